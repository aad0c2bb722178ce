// Entering each location scene of the episode (scene file parse, picture
// decode and upload, start script, first frame drawn) against inflating and
// decoding the pictures it brought in with the same codecs and nothing else.
// Usage: SDL_VIDEODRIVER=offscreen bench_scene_entry [GAMEDIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_tick.h"
#include "engine/init_engine.h"
#include "episode/registrations.h"
#include "platform/sdl/sdl_platform.h"
#include "render/picture_animation.h"
#include "render/picture_codec.h"
#include "render/picture_header.h"
#include "resources/resource_cache.h"
#include "resources/resource_manager.h"
#include "runtime/engine_runtime.h"
#include "script/script_registry.h"
#include "ui/adv_interface.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The picture files whose decoded pictures the cache holds.
std::set<int> LoadedPictures() {
  std::set<int> ids;
  if (!HasResourceCache()) return ids;
  for (const CResourceItem* item : ResourceCache().Items())
    if (const CResourceBase* owner = item->Owner()) {
      const CResourceFile* f = ResourceManager().File(owner->FileId());
      if (f && (f->type == 1 || f->type == 2)) ids.insert(owner->FileId());
    }
  return ids;
}

bool DecodeStored(const uint8_t* picture, size_t size, std::vector<uint8_t>& out) {
  TPictureHeader header;
  if (!ReadPictureHeader(picture, size, header) || header.pixelWidth <= 0) return false;
  const size_t pitch = size_t(header.pixelWidth) * 4;
  out.resize(pitch * size_t(header.pixelHeight));
  return DecodePicture(picture, size, out.data(), pitch, out.size());
}

// Reads and decodes the pictures again: single pictures whole, animations
// their first frame (the one drawn on entry).
double DecodeAgain(const std::vector<int>& ids) {
  std::vector<uint8_t> pixels, frame;
  const Clock::time_point t0 = Clock::now();
  for (int id : ids) {
    int size = 0;
    std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(id, &size);
    if (!bytes || size <= 0) continue;
    if (ResourceManager().File(id)->type == 2) {
      DecodeStored(bytes.get(), size_t(size), pixels);
    } else {
      CAnimationFile animation;
      if (animation.OpenMemory(bytes.get(), size_t(size)) && animation.ReadFrame(0, frame))
        DecodeStored(frame.data(), frame.size(), pixels);
    }
  }
  return Ms(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = argc > 1 ? argv[1] : "build/game";
  std::unique_ptr<IPlatform> platform = CreateSdlPlatform();
  SetPlatform(platform.get());
  char userTemplate[] = "/tmp/bench_scene_entry_XXXXXX";
  const char* user = mkdtemp(userTemplate);
  InstallEngineRuntime();
  TInitEngine init;
  init.gameDir = game.c_str();
  init.userDir = user ? user : "/tmp";
  init.language = "ENG";
  init.width = 960;
  init.height = 600;
  if (platform->CreateGLWindow("Dorno 7 Extra", init.width, init.height, 32) != 1) {
    fprintf(stderr, "bench_scene_entry: no GL window\n");
    return 1;
  }
  InitEngine(init);
  if (!AdvInterface()) {
    fprintf(stderr, "bench_scene_entry: %s holds no episode\n", game.c_str());
    return 1;
  }
  const char* scenes[] = {"Doma",      "Byt",   "PredBytem", "VersackoPark",
                          "Prehlidka", "Satna", "Kancelar"};
  printf("%-14s %10s %10s %8s %7s\n", "scene", "entry ms", "decode ms", "ratio", "files");
  double entryTotal = 0, decodeTotal = 0;
  std::vector<uint8_t> pixel;
  for (const char* name : scenes) {
    CScriptScene* scene = FindScriptScene(name);
    if (!scene) continue;
    const std::set<int> before = LoadedPictures();
    const Clock::time_point t0 = Clock::now();
    AdvInterface()->EnterScene(scene, nullptr, nullptr);
    TickEngine();
    int w = 0, h = 0;
    ReadBackBuffer(pixel, w, h);  // waits for the frame to be drawn
    const double entry = Ms(t0, Clock::now());
    std::vector<int> added;
    for (int id : LoadedPictures())
      if (!before.count(id)) added.push_back(id);
    const double decode = DecodeAgain(added);
    entryTotal += entry;
    decodeTotal += decode;
    printf("%-14s %10.1f %10.1f %8.2f %7zu\n", name, entry, decode,
           decode > 0 ? entry / decode : 0.0, added.size());
  }
  printf("%-14s %10.1f %10.1f %8.2f\n", "all", entryTotal, decodeTotal,
         decodeTotal > 0 ? entryTotal / decodeTotal : 0.0);
  platform->KillGLWindow();
  return 0;
}
