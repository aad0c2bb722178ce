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
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/render_3d.h"
#include "render/skinned.h"
#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "scene/walk_grid.h"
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

// One key pose whose bone 0 stands `lift` above the model.
std::vector<uint8_t> LiftedPose(float lift) {
  std::vector<TSkinAnimBone> bones(1);
  bones[0].keys.assign(2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, lift});
  return WriteSkinAnimation({0, 100}, bones);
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
        Raw("\\C\\End8.ani", 0, Anim({0, 60})),  Raw("\\C\\Lift.ani", 0, LiftedPose(5)),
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
  // `keys` are further Char3D keys.
  CCharacter3D* Load(const std::string& anims, const std::string& keys = "") {
    scene_ = std::make_unique<CScene>("\\Scenes\\Walk3D.scn");
    const std::string text =
        "<scene>\nWalk3DX1=-10\nWalk3DX2=10\nWalk3DY1=-10\nWalk3DY2=10\nWalk3DDimX=20\n"
        "Walk3DDimY=20\n</scene>\n<node>\nName=Fig\n<Char3D>\nCharacter=Fig\n"
        "BodyFile=\\C\\Body.skn\nShadowType=None\n" +
        keys +
        "<WalkPoints>\n<item>\nPhase=1\nx=0\ny=0\n"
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

// Stand in the middle of a walk ends it where the character stands, and a
// FinishWalk after it keeps it there; so does Stand while starting.
TEST_F(Character3DTest, StandKeepsTheCharacterWhereItStands) {
  CCharacter3D* c = Load(Walker());
  ASSERT_NE(c, nullptr);
  for (bool finish : {false, true}) {
    c->SetPos(CharacterPos::Pos3D(0, 0, kPi / 2));
    CharacterPos target = CharacterPos::Pos3D(1, 0, 0);
    target.rotation = -1;
    c->GotoPos(target);
    for (int t = 0; t < 3000 && c->X() < 0.3f; t += 10) Run(c, 10);
    ASSERT_EQ(c->State(), State3DWalking);
    const float x = c->X();
    ASSERT_LT(x, 0.9f);
    c->Stand();
    EXPECT_EQ(c->State(), State3DEnding);
    EXPECT_FLOAT_EQ(c->X(), x) << finish;
    if (finish) c->FinishWalk();
    Run(c, 1000);
    EXPECT_EQ(c->State(), State3DStanding);
    EXPECT_FLOAT_EQ(c->X(), x) << finish;
    EXPECT_FLOAT_EQ(c->Y(), 0) << finish;
  }
  c->SetPos(CharacterPos::Pos3D(0, 0, kPi / 2));
  c->GotoPos(CharacterPos::Pos3D(1, 0, 0));
  ASSERT_EQ(c->State(), State3DStarting);
  c->Stand();
  c->FinishWalk();
  Run(c, 1000);
  EXPECT_EQ(c->State(), State3DStanding);
  EXPECT_FLOAT_EQ(c->X(), 0);
}

// A click on the character's own spot: nothing happens, not even a turn.
TEST_F(Character3DTest, GotoXYOntoItsOwnSpotLeavesItAlone) {
  CCharacter3D* c = Load(Walker());
  ASSERT_NE(c, nullptr);
  const TViewState saved = ViewState();
  ViewState().logicalWidth = 1920;
  ViewState().logicalHeight = 1200;
  // The identity camera puts the floor's origin at the screen's middle.
  c->SetPos(CharacterPos::Pos3D(0, 0, kPi / 2));
  const int id = c->GotoXY(960, 600, -1);
  EXPECT_GE(id, 0);
  EXPECT_EQ(c->State(), State3DStanding);
  Run(c, 1500);
  EXPECT_NEAR(c->Rotation(), kPi / 2, 1e-4f);
  EXPECT_FLOAT_EQ(c->X(), 0);
  ViewState() = saved;
}

// The marked hero's SetPos lands on the walk area; others go where told.
TEST_F(Character3DTest, HeroSetPosLandsOnTheWalkArea) {
  CCharacter3D* c = Load(Walker());
  ASSERT_NE(c, nullptr);
  // Cells 5..14 of both axes are level 2, column 12 of them level 3; a
  // cell is one unit of the floor from -10.
  WalkGrid grid;
  grid.Create(20, 20, 1, 1);
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) grid.SetCell(x, y, x == 12 ? 3 : 2);
  world_->SetWalkGrids(&grid, nullptr);
  struct {
    bool hero, shown;
    float x, y;
    float wantX, wantY;
    int wantLevel;
  } cases[] = {
      {false, true, -9.5f, -9.5f, -9.5f, -9.5f, 0},  // not the hero
      {true, true, 0.3f, 0.4f, 0.3f, 0.4f, 2},       // on a walkable cell: as it is
      {true, true, -8.5f, 0.2f, -5, 0, 2},           // a cell of level 0: the nearest walkable
      {true, true, 30, 0.5f, 4, 0, 2},               // outside: clamped, then the nearest
      {true, true, 2.5f, 1.5f, 2.5f, 1.5f, 3},       // another level becomes the current one
      {true, false, 0.5f, 0.5f, 0.5f, 0.5f, 3},      // hidden: the level stays
  };
  for (const auto& k : cases) {
    world_->MarkHero(k.hero ? "Fig" : "Dorno");
    if (k.shown)
      c->Show();
    else
      c->Hide();
    c->SetPos(CharacterPos::Pos3D(k.x, k.y, 0));
    EXPECT_FLOAT_EQ(c->X(), k.wantX) << k.x;
    EXPECT_FLOAT_EQ(c->Y(), k.wantY) << k.x;
    if (k.wantLevel) EXPECT_EQ(c->WalkLevel(), k.wantLevel) << k.x;
  }
  // No walkable cell at all: SetPos changes nothing.
  c->Show();
  grid.Clear();
  c->SetPos(CharacterPos::Pos3D(-3, -3, kPi));
  EXPECT_FLOAT_EQ(c->X(), 0.5f);
  EXPECT_FLOAT_EQ(c->Rotation(), 0);
  world_->SetWalkGrids(nullptr, nullptr);
}

// The fake shadow hangs on its shadow bone, and on bone 0 without one.
TEST_F(Character3DTest, FakeShadowHangsOnBoneZeroWithoutAShadowBone) {
  const bool realShadows = EngineValues().realShadows;
  EngineValues().realShadows = false;
  const std::string stay = Item("Stay", "\\C\\Lift.ani");
  for (const char* bone : {"", "ShadowBoneName=Missing\n"}) {
    CCharacter3D* c = Load(stay, std::string("ShadowFile=\\C\\Shadow.mdl\n") + bone);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->FakeShadow(), nullptr);
    c->SetPos(CharacterPos::Pos3D(3, 4, 0));
    Run(c, 20);
    const TMatrix4& hung = c->FakeShadow()->BaseMatrix();
    const TMatrix4& bone0 = c->Body()->Bones()[0];
    EXPECT_FLOAT_EQ(bone0.m[3][2], 5);  // the pose lifts bone 0
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(hung.m[r][k], bone0.m[r][k]) << bone;
  }
  EngineValues().realShadows = realShadows;
}

// Bones are found by their place in the Bones list, and the body has 60
// bone blocks: a face or shadow bone further down is refused with a
// warning and counts as not named.
TEST_F(Character3DTest, BonesPastTheBodysBlocksAreRefused) {
  std::string bones = "<Bones>\n";
  for (int i = 0; i < 1000; ++i) bones += "<item>\nName=B" + std::to_string(i) + "\n</item>\n";
  bones += "</Bones>\n";
  int plainX = 0, plainY = 0;
  CCharacter3D* plain = Load("");
  ASSERT_NE(plain, nullptr);
  plain->GetTalkAnchor(plainX, plainY);
  const struct {
    const char* bone;
    bool refused;
  } cases[] = {{"B59", false}, {"B60", true}, {"B999", true}};
  for (const auto& c : cases) {
    TestPlatformInstance()->debugLines.clear();
    const std::string names =
        std::string("FaceBoneName=") + c.bone + "\nShadowBoneName=" + c.bone + "\n";
    CCharacter3D* character = Load("", bones + names);
    ASSERT_NE(character, nullptr) << c.bone;
    int warnings = 0;
    for (const std::string& line : TestPlatformInstance()->debugLines)
      warnings += line.find(std::string("bone '") + c.bone + "'") != std::string::npos;
    EXPECT_EQ(warnings, c.refused ? 2 : 0) << c.bone;
    int x = 0, y = 0;
    character->GetTalkAnchor(x, y);  // at the origin: through the shadow bone when it has one
    if (c.refused) {
      EXPECT_EQ(x, plainX) << c.bone;
      EXPECT_EQ(y, plainY) << c.bone;
    }
  }
}
