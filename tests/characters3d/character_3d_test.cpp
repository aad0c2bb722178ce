// The 3D character headless on a small archive: the definition messages,
// the walk-end table, turns, a turn on the spot and a walk with footsteps.

#include "characters/character_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/character_2d.h"
#include "characters/character_world.h"
#include "engine/engine_clock.h"
#include "render/draw_list.h"
#include "render/skinned.h"
#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "tests/support/test_support.h"
#include "tools/tgmodel/model_writer.h"
#include "tools/tgpack/archive_writer.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class CRecordingFootsteps : public ICharacterFootsteps {
 public:
  void Footstep(int x, int y) override { steps.push_back({x, y}); }
  std::vector<std::pair<int, int>> steps;
};

std::vector<uint8_t> Anim(std::vector<int32_t> times) {
  std::vector<TSkinAnimBone> bones(1);
  for (size_t i = 0; i < times.size(); ++i)
    bones[0].keys.push_back({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  return WriteSkinAnimation(times, bones);
}

std::vector<uint8_t> Body() {
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  spec.meshKind = 1;
  const float n[3] = {0, 0, 1}, w[2] = {0, 0};
  const int bones[3] = {0, 0, 0};
  const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  for (const auto& p : points) {
    AppendSkinnedVertex(spec.vertices, 1, p, n, 0, 0, bones, 0, w);
    ++spec.vertexCount;
  }
  spec.indices = {0, 1, 2};
  return WriteModelFile(spec);
}

TArchiveEntry Raw(const char* name, int type, std::vector<uint8_t> bytes) {
  return {name, type, {{std::move(bytes), true}}};
}

class Character3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrawList().SetGlEnabled(false);
    RegisterSkinnFactory();
    RegisterChar3DLoader();
    previousSteps_ = SetCharacterFootsteps(&footsteps_);
    std::vector<TArchiveEntry> entries = {
        Raw("\\C\\Body.skn", 7, Body()),         Raw("\\C\\Walk.ani", 0, Anim({0, 100, 200, 300})),
        Raw("\\C\\Start.ani", 0, Anim({0, 50})), Raw("\\C\\End.ani", 0, Anim({0, 50})),
        Raw("\\C\\End8.ani", 0, Anim({0, 60})),
    };
    std::string error;
    ASSERT_TRUE(WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error))
        << error;
    TArchiveSpec archive{"resource.res", 0};
    manager_.Open(dir_.path() + "/", &archive, 1, 1920, 1200);
    world_ = std::make_unique<CharacterWorld>(1920, 1200);
  }
  void TearDown() override {
    scene_.reset();
    world_.reset();
    SetCharacterFootsteps(previousSteps_);
  }

  // A scene of one Char3D whose Anims are `anims` (scene text items).
  CCharacter3D* Load(const std::string& anims) {
    scene_ = std::make_unique<CScene>("\\Scenes\\Walk3D.scn");
    const std::string text =
        "<scene>\nWalk3DX1=-10\nWalk3DX2=10\nWalk3DY1=-10\nWalk3DY2=10\nWalk3DDimX=20\n"
        "Walk3DDimY=20\n</scene>\n<node>\nName=Fig\n<Char3D>\nCharacter=Fig\n"
        "BodyFile=\\C\\Body.skn\nShadowType=None\n<WalkPoints>\n<item>\nPhase=1\nx=0\ny=0\n"
        "</item>\n</WalkPoints>\n<Anims>\n" +
        anims + "</Anims>\n</Char3D>\n</node>\n";
    scene_->LoadFromMemory(text.data(), text.size());
    CSceneNode* node = scene_->FindNode("Fig");
    return node ? Character3DOf(node->GetObject(ObjectTypeChar3D)) : nullptr;
  }

  static std::string Item(const char* type, const char* file, std::vector<int> pars = {},
                          std::vector<float> fpars = {}) {
    std::string s = std::string("<item>\nType=") + type + "\nFile=" + file + "\n";
    if (!pars.empty()) {
      s += "<Pars>\n";
      for (int p : pars) s += "<item>\nPar=" + std::to_string(p) + "\n</item>\n";
      s += "</Pars>\n";
    }
    if (!fpars.empty()) {
      s += "<FPars>\n";
      for (float p : fpars) s += "<item>\nPar=" + std::to_string(p) + "\n</item>\n";
      s += "</FPars>\n";
    }
    return s + "</item>\n";
  }

  std::string Walker() {
    return Item("Walk", "\\C\\Walk.ani", {}, {0.1f, 0.1f, 0.1f}) +
           Item("WalkStart", "\\C\\Start.ani") + Item("WalkEnd", "\\C\\End.ani", {0}) +
           Item("WalkEnd", "\\C\\End8.ani", {8});
  }

  void Run(CCharacter3D* c, int ms) {
    for (int t = 0; t < ms; t += 10) {
      AdvanceClock(10);
      c->Tick();
    }
  }

  CTempDir dir_;
  CResourceCache cache_{50000000};
  CResourceManager manager_;
  std::unique_ptr<CharacterWorld> world_;
  std::unique_ptr<CScene> scene_;
  CRecordingFootsteps footsteps_;
  ICharacterFootsteps* previousSteps_ = nullptr;
};

}  // namespace

TEST_F(Character3DTest, DefinitionMessages) {
  const std::string walk = Item("Walk", "\\C\\Walk.ani");
  const std::string end0 = Item("WalkEnd", "\\C\\End.ani", {0});
  struct {
    std::string anims;
    const char* message;
  } cases[] = {
      {walk + walk + end0, "Character has more than one walk animation!"},
      {walk + Item("WalkEnd", "\\C\\End.ani"),
       "Character has walk end animation without parameters!"},
      {walk + end0 + end0, "Character walk end animation number 0 already defined."},
      {walk + end0 + Item("WalkEnd", "\\C\\End.ani", {50}),
       "Character walk end animation number 50 out of range."},
      {walk + Item("WalkEnd", "\\C\\End.ani", {3}), "Character has not walk stop anim in phase 0!"},
      {Item("Stay", "\\C\\End.ani") + Item("Stay", "\\C\\End.ani"),
       "Character has more than one staying animation!"},
      {Item("Breathe", "\\C\\End.ani") + Item("Breathe", "\\C\\End.ani"),
       "Character has more than one breathe animation!"},
  };
  for (const auto& c : cases) {
    CFatalRecorder fatal;
    ASSERT_NE(Load(c.anims), nullptr);
    ASSERT_FALSE(fatal.Messages().empty()) << c.message;
    EXPECT_EQ(fatal.Messages()[0], c.message);
  }
  // Eleven idle gestures: the eleventh is refused.
  std::string boring;
  for (int i = 0; i < 11; ++i) boring += Item("Boring", "\\C\\End.ani");
  CFatalRecorder fatal;
  Load(boring);
  ASSERT_EQ(fatal.Messages().size(), 1u);
  EXPECT_EQ(fatal.Messages()[0],
            "Character has more than permitted number of body boring animation!");
}

TEST_F(Character3DTest, EndTableAndTurns) {
  CFatalRecorder fatal;
  CCharacter3D* c = Load(Walker());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(fatal.Messages().empty());
  for (int frame = 0; frame < kWalkEndSlots; ++frame)
    EXPECT_EQ(c->WalkEndFor(frame), frame < 8 ? "\\C\\End.ani" : "\\C\\End8.ani") << frame;
  EXPECT_EQ(c->WalkEndFor(70), "\\C\\End8.ani");
  // A quarter turn takes a second; three quarters go the short way.
  for (float target : {kPi / 2, 3 * kPi / 2}) {
    c->SetPos(CharacterPos::Pos3D(0, 0, 0));
    const int start = EngineClock();
    c->TurnTo(target);
    EXPECT_EQ(c->TurnEnd() - start, 1000) << target;
    Run(c, 500);
    const float half = target < kPi ? kPi / 4 : 2 * kPi - kPi / 4;
    EXPECT_NEAR(c->Rotation(), half, 0.05f) << target;
    Run(c, 600);
    EXPECT_NEAR(c->Rotation(), target, 1e-4f);
  }
}

TEST_F(Character3DTest, TurnOnTheSpotAndAWalkWithFootsteps) {
  CCharacter3D* c = Load(Walker());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetPos().x3, 0);
  // Its own place with a new rotation: walk start, end 0, turning there.
  c->SetPos(CharacterPos::Pos3D(2, 3, 0));
  const int id = c->GotoPos(CharacterPos::Pos3D(2, 3, kPi / 2));
  EXPECT_GE(id, 0);
  EXPECT_EQ(c->State(), State3DStarting);
  Run(c, 100);
  EXPECT_EQ(c->State(), State3DEnding);
  Run(c, 1200);
  EXPECT_EQ(c->State(), State3DStanding);
  EXPECT_NEAR(c->Rotation(), kPi / 2, 1e-4f);
  EXPECT_FLOAT_EQ(c->X(), 2);
  // The same place and rotation: nothing to do.
  EXPECT_GE(c->GotoPos(CharacterPos::Pos3D(2, 3, kPi / 2)), 0);
  EXPECT_EQ(c->State(), State3DStanding);

  // One unit along +x at 0.1 a 100 ms frame, a footstep in every walk
  // cycle's frame 1.
  footsteps_.steps.clear();
  c->SetPos(CharacterPos::Pos3D(0, 0, kPi / 2));
  CharacterPos target = CharacterPos::Pos3D(1, 0, 0);
  target.rotation = -1;  // keep the walk's heading
  c->GotoPos(target);
  int walking = 0;
  float lastX = 0;
  bool forward = true;
  for (int t = 0; t < 3000 && c->State() != State3DStanding; t += 10) {
    Run(c, 10);
    if (c->State() == State3DWalking) ++walking;
    forward = forward && c->X() >= lastX - 1e-5f;
    lastX = c->X();
  }
  EXPECT_EQ(c->State(), State3DStanding);
  EXPECT_TRUE(forward);
  EXPECT_NEAR(walking * 10, 1000, 120);
  EXPECT_FLOAT_EQ(c->X(), 1);
  EXPECT_FLOAT_EQ(c->Y(), 0);
  EXPECT_NEAR(c->Rotation(), kPi / 2, 1e-4f);
  EXPECT_GE(footsteps_.steps.size(), 3u);
  EXPECT_LE(footsteps_.steps.size(), 4u);
}
