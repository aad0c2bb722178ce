// Reads arbitrary bytes as AnimSet and AnimSet2D sections into a node of a
// scene with three target nodes, then plays the sets: shows with the plain,
// end-state and fixed-time arguments, frames of varying length through the
// node pass (sound actions go to a sound manager without a device), hides,
// shows again and unloads. A second set in one node is the one fatal error
// data can cause; it is let through, any other fatal error is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_source.h"
#include "audio/sounds.h"
#include "engine/engine_clock.h"
#include "engine/log.h"
#include "platform/audio_device.h"
#include "platform/test/test_platform.h"
#include "props/scene_load.h"
#include "scene/anim_set.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"

namespace {

void FatalIsAFinding(const char* message) {
  if (strncmp(message, "Object '", 8) == 0) return;  // a duplicate object type
  fprintf(stderr, "fatal error: %s\n", message);
  abort();
}

// Holds no files: every sound action looks its name up and finds nothing.
class CNoSounds : public ISoundSource {
 public:
  int FileCount() const override { return 0; }
  int FindFile(const char*, bool) const override { return -1; }
  bool ReadFile(int, std::vector<uint8_t>&) override { return false; }
};

CSounds& SoundManager() {
  static CAudioOutput* output = [] {
    auto* o = new CAudioOutput();
    o->Init(nullptr, false);
    return o;
  }();
  static CNoSounds source;
  static CSounds* sounds = new CSounds(*output, &source);
  return *sounds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTestPlatform& platform = InstallTestPlatform();
  static bool once = (SetFatalHandler(FatalIsAFinding), SceneObjectLoaders(), SoundManager(), true);
  (void)once;
  platform.debugLines.clear();
  platform.now = 0;
  ResetEngineClock();

  CScene scene("\\Scenes\\Fuzz\\Anim.scn");
  CSceneNode* holder = scene.CreateNode("Anim", nullptr);
  for (const char* name : {"A", "B", "C"}) scene.CreateNode(name, holder);
  {
    CSceneLoad parser(data, size, "\\Scenes\\Fuzz\\Anim.scn");
    for (;;) {
      TSceneToken token = parser.NextToken();
      if (token == TSceneToken::Eof) break;
      if (token != TSceneToken::StartTag) continue;
      CSceneObjectLoader* loader = SceneObjectLoaders().Find(parser.Key());
      if (loader == SceneObjectLoaders().Find("AnimSet") ||
          loader == SceneObjectLoaders().Find("AnimSet2D")) {
        loader->SetContext(&parser, &scene, holder);
        loader->Load();
      } else {
        parser.SkipToEnd(parser.Key());
      }
    }
  }

  // Frame lengths and show arguments from the input's bytes.
  uint32_t seed = static_cast<uint32_t>(size) * 2654435761u;
  for (size_t i = 0; i < size && i < 64; ++i) seed = seed * 31 + data[i];
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  auto* set = dynamic_cast<CSceneObjectAnimSet*>(holder->GetObject(ObjectTypeAnimSet));
  const int arguments[] = {kShowPlain, kShowEndState, 0, 250, static_cast<int>(next(5000))};
  for (int round = 0; round < 3; ++round) {
    holder->Show(arguments[next(5)]);
    for (int frame = 0; frame < 40; ++frame) {
      // Mostly real frames; now and then a stall longer than the clamp.
      platform.now += next(8) == 0 ? 400 + next(3000) : next(71);
      AdvanceEngineClock();
      scene.NodePass(EngineClock());
      if (set) {
        set->IsDone(-1);
        set->IsDone(static_cast<int>(next(2000)));
      }
    }
    scene.TransformPass();  // the slots as the transforms read them
    if (round == 1) holder->Hide();
  }
  scene.Unload();
  return 0;
}
