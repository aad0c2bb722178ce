// Arbitrary bytes as a savegame loaded into the running episode, as a
// player's damaged or edited save reaches it: written as a slot's file in
// the user folder and loaded through the adventure interface (the game
// map, the interface's saved scene, inventory, hints and cursor), then the
// entered scene's start scripts and the interface run for some frames. The
// episode keeps running from one input to the next.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/engine_fuzz_support.h"
#include "platform/test/test_platform.h"
#include "ui/adv_interface.h"

namespace {

constexpr int kFrames = 90;
constexpr const char* kSlot = "Dorno7Save7";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzEngine(TG_FUZZ_EPISODE_DIR);
  for (int frame = 0; frame < 30; ++frame) RunFuzzFrame();  // into the menu
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  CAdvInterface* adventure = AdvInterface();
  if (!adventure) return 0;
  std::ofstream(FuzzUserFolder() + kSlot + ".sav", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const int failed = adventure->Load(kSlot);
  for (int frame = 0; frame < kFrames; ++frame) RunFuzzFrame();
  if (std::getenv("TG_FUZZ_DEBUG"))
    std::fprintf(stderr, "load: %s\n", failed ? "failed" : "entered");
  return 0;
}
