#pragma once
// Animation sets read from scene text into a scene held in memory, a
// target node with an object that records what the set hands it, and the
// engine clock moved by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "props/scene_load.h"
#include "scene/anim_set.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tests/support/test_support.h"

// One key section: the header, then the variant's own statements.
inline std::string Key(int time, float transition, const std::string& fields) {
  char header[96];
  snprintf(header, sizeof header, "<item>\n<Hdr>\nTime=%d\nTransition=%g\n</Hdr>\n", time,
           transition);
  return header + fields + "\n</item>\n";
}

inline std::string Track(const std::string& variant, const std::vector<std::string>& keys) {
  std::string text = "<item>\n<Keys:" + variant + ">\n";
  for (const std::string& k : keys) text += k;
  return text + "</Keys>\n</item>\n";
}

inline std::string NodeEntry(const std::string& node, const std::vector<std::string>& tracks) {
  std::string text = "<item>\nNode=" + node + "\n<Tracks>\n";
  for (const std::string& t : tracks) text += t;
  return text + "</Tracks>\n</item>\n";
}

inline std::string AnimSetText(int timeLength, int repeat, const std::vector<std::string>& nodes) {
  std::string text = "<AnimSet>\nTimeLength=" + std::to_string(timeLength) +
                     "\nRepeat=" + std::to_string(repeat) + "\n<Nodes>\n";
  for (const std::string& n : nodes) text += n;
  return text + "</Nodes>\n</AnimSet>\n";
}

// Reads the object sections of `text` into `node` with the registered
// loaders, as the scene reader does, under the file name "anim.scn".
inline void LoadObjects(CScene& scene, CSceneNode* node, const std::string& text) {
  CSceneLoad parser(text.data(), text.size(), "anim.scn");
  while (parser.NextToken() == TSceneToken::StartTag) {
    CSceneObjectLoader* loader = SceneObjectLoaders().Find(parser.Key());
    ASSERT_NE(loader, nullptr) << parser.Key();
    loader->SetContext(&parser, &scene, node);
    loader->Load();
  }
}

// Log lines written since construction.
class CLogCapture {
 public:
  CLogCapture() : start_(TestPlatformInstance()->debugLines.size()) {}
  std::vector<std::string> Lines() const {
    const auto& all = TestPlatformInstance()->debugLines;
    return std::vector<std::string>(all.begin() + static_cast<long>(start_), all.end());
  }
  bool Contains(const std::string& part) const {
    for (const std::string& line : Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  size_t start_;
};

// What the animation set hands the objects of its target node.
struct TApplied {
  int slot, keyType, timeSinceKey;
  float weight;
  TPropsColor color;  // Obj2D_Color keys
};
struct TRecord {
  std::vector<std::pair<int, bool>> slotCalls;
  std::vector<TApplied> applied;
};

class CRecordingObject : public CSceneObject {
 public:
  CRecordingObject(CSceneObjectLoader* loader, TRecord& record)
      : CSceneObject(loader), record_(record) {}
  void SetAnimSlot(int slot, bool active) override { record_.slotCalls.push_back({slot, active}); }
  void ApplyAnimKey(int slot, int keyType, const void* key, int timeSinceKey,
                    float weight) override {
    TApplied a{slot, keyType, timeSinceKey, weight, {}};
    if (keyType == AnimKeyObj2DColor)
      a.color = static_cast<const TPropsAnimKeyObj2DColor*>(key)->Color;
    record_.applied.push_back(a);
  }

 private:
  TRecord& record_;
};

class AnimSetTest : public testing::Test {
 protected:
  void SetUp() override {
    TestPlatformInstance()->now = 0;
    ResetEngineClock();
    holder = scene.CreateNode("Anim", nullptr);
    target = scene.CreateNode("Target", nullptr);
    static CSceneObjectLoader recorderLoader("TestRecorder", ObjectTypeObject2D,
                                             &PropsSchema<TPropsColor>);
    target->AddObject(new CRecordingObject(&recorderLoader, record));
  }

  // The set read from `text` into the node "Anim".
  CSceneObjectAnimSet* Load(const std::string& text, CSceneNode* node = nullptr) {
    node = node ? node : holder;
    LoadObjects(scene, node, text);
    return dynamic_cast<CSceneObjectAnimSet*>(node->GetObject(ObjectTypeAnimSet));
  }

  // Moves the engine clock to `ms` in frames of at most 70 ms, without
  // ticking anything.
  void RunClockTo(int ms) {
    while (EngineClock() < ms) {
      TestPlatformInstance()->now +=
          static_cast<uint32_t>(std::min(kMaxFrameAdvance, ms - EngineClock()));
      AdvanceEngineClock();
    }
  }
  void TickAt(CSceneObjectAnimSet* set, int ms) {
    RunClockTo(ms);
    set->Tick();
  }

  TRecord record;  // outlives the scene, whose unload still tells the recorder
  CScene scene{"\\Scenes\\Anim.scn"};
  CSceneNode* holder = nullptr;
  CSceneNode* target = nullptr;
};
