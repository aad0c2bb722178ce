// Arbitrary bytes as a play file (first byte even) or an input recording
// (odd) run on the demo game folder: the play runner carries out the play
// file's commands frame by frame, a recording's events are posted at their
// frames, for at most kFrames frames an input. The game keeps running from
// one input to the next, as it would under a long play file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "fuzz/engine_fuzz_support.h"
#include "platform/test/test_platform.h"
#include "runtime/input_driver.h"
#include "runtime/input_record.h"
#include "runtime/play_runner.h"
#include "runtime/play_script.h"

namespace {

// Frames of 40 ms: 24 s of game time an input at most.
constexpr int kFrames = 600;
constexpr int kStepMs = 40;

// A frame read back as a small grey picture; screenshots are not written.
bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = 8, height = 5;
  rgba.assign(size_t(width) * height * 4, 128);
  return true;
}
bool WriteShot(const std::string&, const std::vector<uint8_t>&, int, int) { return true; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzEngine(TG_FUZZ_DEMO_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int line = 0;
  std::string error;
  if ((data[0] & 1) == 0) {
    std::vector<TPlayCommand> commands;
    if (!ParsePlayScript(text, commands, line, error)) return 0;
    CInputDriver input;
    input.SetStep(kStepMs);
    CPlayRunner runner("fuzz.play", std::move(commands), input, {ReadFrame, WriteShot}, false);
    for (int64_t frame = 0; frame < kFrames && !runner.Finished() && !runner.Failed(); ++frame) {
      runner.FrameStarting(frame);
      RunFuzzFrame(kStepMs);
      runner.FrameDrawn();
    }
    if (std::getenv("TG_FUZZ_DEBUG"))
      std::fprintf(stderr, "play: %s %s\n", runner.Finished() ? "finished" : "cut",
                   runner.Failure().c_str());
    return 0;
  }
  TRecording recording;
  if (!ParseRecording(text, recording, line, error)) return 0;
  const int step =
      recording.fixedStep > 0 && recording.fixedStep <= 1000 ? recording.fixedStep : kStepMs;
  size_t next = 0;
  for (int64_t frame = 0; frame < kFrames && frame <= recording.endFrame; ++frame) {
    while (next < recording.events.size() && recording.events[next].frame <= frame)
      EventQueue().Post(recording.events[next++].event);
    RunFuzzFrame(step);
  }
  return 0;
}
