// The sprite character on a scene of its own: walks along found paths to
// their end and the walk wait, facing by direction, depth scale from the walk
// level, footsteps per animation frame, action and transition animations
// chosen by role and state, and the fatal messages of wrong positions.

#include "characters/character_2d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_world.h"
#include "persist/settings.h"
#include "props/props_manager.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/object_2d.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "script/script_threads.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

int32_t g_now = 0;
int32_t FakeClock() { return g_now; }

class CRecordingFootsteps : public ICharacterFootsteps {
 public:
  void Footstep(int x, int y) override { steps.push_back({x, y}); }
  std::vector<std::pair<int, int>> steps;
};

TRgbaImage Solid(int w, int h, uint8_t r) {
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int i = 0; i < w * h; ++i) img.rgba[size_t(i) * 4] = r;
  return img;
}

// One phase of a record: facing, file, pivot, play direction, repeat count,
// the Pars list and the footstep frames (offsets 1, 2).
struct TPhaseSpec {
  const char* facing;
  const char* file;
  int repeat;
  std::vector<int> pars;
  std::vector<int> stepFrames;
};
struct TRecordSpec {
  const char* role;
  int id;
  int par;
  std::vector<TPhaseSpec> phases;
};

class Character2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    std::srand(3);
    previousClock_ = SetCharacterClock(FakeClock);
    previousSteps_ = SetCharacterFootsteps(&footsteps_);
    saved_ = TextureCaps();
    TextureCaps() = {1024, false, 10};
    DrawList().SetGlEnabled(false);
    RegisterTextureFactories();
    RegisterObject2DAndSoundLoaders();
    std::vector<TRgbaImage> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Solid(8, 16, uint8_t(i * 40)));
    TPictureEncodeOptions o;
    TPictureEncodeOptions still;
    still.crop = false;
    std::vector<TArchiveEntry> entries = {
        {"\\Chars\\Four.ani", 1, {{EncodeAnimation(frames, o, false, 80, {}), false}}},
        {"\\Chars\\Still.pic", 2, {{EncodePicture(Solid(8, 16, 9), still), true}}},
    };
    std::string error;
    ASSERT_TRUE(WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error))
        << error;
    TArchiveSpec archive{"resource.res", 0};
    manager_.Open(dir_.path() + "/", &archive, 1, 1920, 1200);
    world_ = std::make_unique<CharacterWorld>(1920, 1200);
    RegisterCharacterWaitTests();
    // 30 x 30 cells of 10 pixels, all level 1, with a wall at column 10
    // from row 0 to row 24.
    WalkGrid& grid = scene_.WalkGridOf();
    grid.Create(30, 30, 10, 10);
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 30; ++c) grid.SetCell(c, r, (c == 10 && r < 25) ? 0 : 1);
    world_->EnterScene(&scene_);
    level_ = Props().New<TPropsWalkLevel>();
    level_->Id = 1;
    level_->y1 = 0;
    level_->scale1 = 0.5f;
    level_->y2 = 400;
    level_->scale2 = 1.5f;
    world_->SetWalkLevel(1, level_);
    walked_ = WalkedStep.Get();
  }
  void TearDown() override {
    hero_.reset();
    world_.reset();
    if (def_) Props().Free(def_);
    Props().Free(level_);
    WalkedStep.Set(walked_);
    SetCharacterFootsteps(previousSteps_);
    SetCharacterClock(previousClock_);
    TextureCaps() = saved_;
  }

  void Define(const std::vector<TRecordSpec>& records) {
    const TPropsStructDef& s = PropsSchema<TPropsChar2D>;
    def_ = Props().New<TPropsChar2D>();
    Props().SetByPath(s, def_, "Character", "Hero");
    for (const TRecordSpec& r : records) {
      int i = Props().AddItems(s, def_, "Anims", 1);
      std::string a = "Anims[" + std::to_string(i) + "]";
      Props().SetByPath(s, def_, (a + ".Type").c_str(), r.role);
      Props().SetByPath(s, def_, (a + ".Id").c_str(), std::to_string(r.id).c_str());
      Props().SetByPath(s, def_, (a + ".Par").c_str(), std::to_string(r.par).c_str());
      for (const TPhaseSpec& p : r.phases) {
        int j = Props().AddItems(s, def_, (a + ".Phases").c_str(), 1);
        std::string ph = a + ".Phases[" + std::to_string(j) + "]";
        Props().SetByPath(s, def_, (ph + ".Type").c_str(), p.facing);
        Props().SetByPath(s, def_, (ph + ".File").c_str(), p.file);
        Props().SetByPath(s, def_, (ph + ".RepeatCount").c_str(), std::to_string(p.repeat).c_str());
        for (int v : p.pars) {
          int k = Props().AddItems(s, def_, (ph + ".Pars").c_str(), 1);
          Props().SetByPath(s, def_, (ph + ".Pars[" + std::to_string(k) + "].Par").c_str(),
                            std::to_string(v).c_str());
        }
        for (int f : p.stepFrames) {
          int k = Props().AddItems(s, def_, (ph + ".Sounds").c_str(), 1);
          std::string e = ph + ".Sounds[" + std::to_string(k) + "]";
          Props().SetByPath(s, def_, (e + ".Phase").c_str(), std::to_string(f).c_str());
          Props().SetByPath(s, def_, (e + ".OffsetX").c_str(), "1");
          Props().SetByPath(s, def_, (e + ".OffsetY").c_str(), "2");
        }
      }
    }
    hero_ = std::make_unique<CCharacter2D>(def_, &scene_);
  }

  // The standard hero: "Stay" and "Walk" in four facings, a still "Stay".
  void DefineWalker(std::vector<int> stepFrames = {}) {
    std::vector<TPhaseSpec> walk;
    for (const char* f :
         {"Down", "Up", "Left", "Right", "LeftDown", "RightDown", "LeftUp", "RightUp"})
      walk.push_back({f, "\\Chars\\Four.ani", 0, {}, stepFrames});
    Define(
        {{"Stay",
          0,
          0,
          {{"Down", "\\Chars\\Still.pic", 1, {}, {}}, {"Left", "\\Chars\\Still.pic", 1, {}, {}}}},
         {"Walk", 0, 0, walk}});
  }

  // One frame: the sprite's animation, the node movement, the character.
  void Frame(int ms = 300) {
    g_now += ms;
    if (CSceneObject2D* o = hero_->SpriteObject())
      if (o->Renderer()) o->Renderer()->Anim().Step(g_now);
    scene_.NodePass(g_now);
    hero_->Tick();
  }

  bool WalkWaitHolds(int id) {
    WaitCondition c;
    c.kind = WaitKindWalk;
    c.name = "Hero";
    c.param1 = id;
    return WaitConditionHolds(c);
  }

  TPropsNode* Node() { return hero_->SpriteNode()->Props(); }

  CTempDir dir_;
  CResourceCache cache_{50000000};
  CResourceManager manager_;
  TTextureCaps saved_;
  CScene scene_{"\\Scenes\\Walk.scn"};
  std::unique_ptr<CharacterWorld> world_;
  TPropsWalkLevel* level_ = nullptr;
  TPropsChar2D* def_ = nullptr;
  std::unique_ptr<CCharacter2D> hero_;
  CRecordingFootsteps footsteps_;
  CharacterClockFn previousClock_ = nullptr;
  ICharacterFootsteps* previousSteps_ = nullptr;
  int walked_ = 0;
};

TEST(Character2DFacing, FromDirectionBySector) {
  struct {
    int dx, dy;
    Facing want;
  } cases[] = {
      {10, 0, Facing::Right},
      {10, -10, Facing::RightUp},
      {0, -10, Facing::Up},
      {-10, -10, Facing::LeftUp},
      {-10, 0, Facing::Left},
      {-10, 10, Facing::LeftDown},
      {0, 10, Facing::Down},
      {10, 10, Facing::RightDown},
      {0, 0, Facing::Right},
      // The "RightDown" sector ends at 327 degrees: 35 degrees below the x
      // axis is "RightDown", 31 is already "Right".
      {100, 70, Facing::RightDown},
      {100, 62, Facing::Right},
      // 23 degrees up is "RightUp", 22 is still "Right".
      {100, -43, Facing::RightUp},
      {100, -40, Facing::Right},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FacingFromPoints(500, 500, 500 + c.dx, 500 + c.dy), c.want) << c.dx << "," << c.dy;
  EXPECT_EQ(WaypointCost(0, 0, 3, 0), 3);
  EXPECT_EQ(WaypointCost(0, 0, 0, -3), 3);
  EXPECT_EQ(WaypointCost(0, 0, 3, -3), 4);
}

TEST_F(Character2DTest, WalkAroundWallArrivesAndEndsItsWait) {
  DefineWalker();
  hero_->SetPos(CharacterPos::Pos2D(50, 50, Facing::Down));
  ASSERT_EQ(Node()->PosX, 50);
  const int first = world_->ActionCounter();
  int id = hero_->GotoPos(CharacterPos::Pos2D(150, 50, Facing::Left));
  EXPECT_EQ(id, first);
  EXPECT_EQ(world_->ActionCounter(), first + 1);
  EXPECT_EQ(hero_->Activity(), Activity2DWalk);
  EXPECT_FALSE(WalkWaitHolds(id));
  // The wall forces a detour below row 25: the path is no straight line.
  ASSERT_GE(hero_->Path().size(), 6u);
  int deepest = 0;
  for (size_t i = 1; i < hero_->Path().size(); i += 2)
    deepest = std::max(deepest, hero_->Path()[i]);
  EXPECT_GE(deepest, 250);
  int maxY = 0;
  for (int i = 0; i < 20000 && hero_->Activity() != Activity2DIdle; ++i) {
    Frame();
    maxY = std::max(maxY, static_cast<int>(Node()->PosY));
    // Past the wall only through the gap (the path's corner points may
    // clip the wall's last cell by a few pixels).
    if (Node()->PosX >= 100 && Node()->PosX < 110) {
      EXPECT_GE(Node()->PosY, 240) << Node()->PosX;
    }
  }
  EXPECT_EQ(hero_->Activity(), Activity2DIdle);
  EXPECT_EQ(Node()->PosX, 150);
  EXPECT_EQ(Node()->PosY, 50);
  EXPECT_GE(maxY, 250);
  EXPECT_TRUE(WalkWaitHolds(id));
  // Arrived facing the asked direction, standing.
  ASSERT_NE(hero_->CurrentRecord(), nullptr);
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Stay));
  EXPECT_EQ(hero_->CurrentFacing(), Facing::Left);
}

TEST_F(Character2DTest, WalkFacesItsDirectionAndFinishWalkJumpsToTheEnd) {
  DefineWalker();
  hero_->SetPos(CharacterPos::Pos2D(200, 100, Facing::Down));
  int id = hero_->GotoPos(CharacterPos::Pos2D(200, 20, Facing::None));
  Frame();
  Frame();
  ASSERT_NE(hero_->CurrentRecord(), nullptr);
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Walk));
  EXPECT_EQ(hero_->CurrentFacing(), Facing::Up);
  EXPECT_LT(Node()->PosY, 100);
  const int finished = CharSpeedCount.Get();
  hero_->FinishWalk();
  EXPECT_EQ(CharSpeedCount.Get(), finished + 1);
  CharSpeedCount.Set(finished);
  EXPECT_EQ(Node()->PosX, 200);
  EXPECT_EQ(Node()->PosY, 20);
  EXPECT_EQ(hero_->Activity(), Activity2DIdle);
  EXPECT_TRUE(WalkWaitHolds(id));
  // No facing asked: the direction of the last segment, as the nearest
  // phase of "Stay" ("Up" has none and falls to the last phase, "Left").
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Stay));
  EXPECT_EQ(hero_->CurrentFacing(), Facing::Left);
}

TEST_F(Character2DTest, GotoOwnPositionTurnsAndTargetsOffTheMapFail) {
  DefineWalker();
  hero_->SetPos(CharacterPos::Pos2D(50, 50, Facing::Down));
  int before = world_->ActionCounter();
  int id = hero_->GotoPos(CharacterPos::Pos2D(50, 50, Facing::Left));
  EXPECT_EQ(id, before);
  EXPECT_EQ(hero_->Activity(), Activity2DIdle);
  EXPECT_EQ(hero_->CurrentFacing(), Facing::Left);
  // Inside the wall with a facing: fatal, no walk.
  EXPECT_FATAL(EXPECT_EQ(hero_->GotoPos(CharacterPos::Pos2D(105, 50, Facing::Down)), -1),
               "Action out of map!");
  EXPECT_EQ(hero_->Activity(), Activity2DIdle);
  EXPECT_FATAL(EXPECT_EQ(hero_->GotoPos(CharacterPos::Pos3D(1, 2, 0)), -1),
               "2D character GotoPos needs to have 2D position!");
  EXPECT_FATAL(hero_->SetPos(CharacterPos::Pos3D(1, 2, 0)),
               "2D character SetPos needs to have 2D position!");
  // Without a facing the target moves to the nearest walkable cell.
  hero_->GotoPos(CharacterPos::Pos2D(105, 50, Facing::None));
  EXPECT_EQ(hero_->Activity(), Activity2DWalk);
  hero_->FinishWalk();
  EXPECT_NE(world_->CurrentWalkGrid()->LevelAt(int(Node()->PosX), int(Node()->PosY)), 0);
  EXPECT_EQ(Node()->PosY, 50);
}

TEST_F(Character2DTest, DepthScaleFollowsTheWalkLevel) {
  DefineWalker();
  // Scale 0.5 at y 0 to 1.5 at y 400, direction 0: linear in y.
  for (int y : {100, 200, 250}) {
    hero_->SetPos(CharacterPos::Pos2D(50, y, Facing::Down));
    Frame(10);
    float want = 0.5f + (1.5f - 0.5f) * y / 400.0f;
    EXPECT_NEAR(Node()->ScaleX, want, 1e-5) << y;
    EXPECT_NEAR(Node()->ScaleY, want, 1e-5) << y;
    EXPECT_EQ(hero_->LastWalkLevel(), 1);
  }
  // Off the grid the last level stays; without that level the scale is 1.
  hero_->SetFixedOrder(false, 0);
  world_->SetWalkLevel(1, nullptr);
  Frame(10);
  EXPECT_FLOAT_EQ(Node()->ScaleX, 1.0f);
  // The draw order follows y.
  EXPECT_EQ(hero_->SpriteObject()->Props2D()->Order, 250);
  hero_->SetFixedOrder(true, 7);
  Frame(10);
  EXPECT_EQ(hero_->SpriteObject()->Props2D()->Order, 7);
}

TEST_F(Character2DTest, FootstepsPlayOnTheirFramesWhileWalking) {
  // Frames 1 and 3 of each four-frame walk cycle put a foot down.
  DefineWalker({1, 3});
  hero_->SetPos(CharacterPos::Pos2D(200, 250, Facing::Down));
  hero_->GotoPos(CharacterPos::Pos2D(200, 200, Facing::None));
  std::vector<int> frames;
  for (int i = 0; i < 9; ++i) {
    Frame(100);
    frames.push_back(hero_->CurrentFrame());
  }
  ASSERT_EQ(hero_->Activity(), Activity2DWalk);
  int expected = 0;
  for (int f : frames) expected += (f == 1 || f == 3);
  EXPECT_GE(expected, 4);
  ASSERT_EQ(footsteps_.steps.size(), size_t(expected));
  EXPECT_EQ(WalkedStep.Get(), walked_ + expected);
  // At the offsets from the sprite's feet, which move up.
  EXPECT_EQ(footsteps_.steps[0].first, 201);
  EXPECT_LE(footsteps_.steps.back().second, footsteps_.steps[0].second);
  EXPECT_LT(footsteps_.steps.back().second, 252);
}

TEST_F(Character2DTest, ActionChosenByRoleThroughItsTransition) {
  Define({{"Stay", 0, 0, {{"Down", "\\Chars\\Still.pic", 1, {}, {}}}},
          {"Stay", 1, 0, {{"Down", "\\Chars\\Still.pic", 1, {}, {}}}},
          {"Transition", 0, 1, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"PickUp", 1, 0, {{"Down", "\\Chars\\Four.ani", 1, {2}, {}}}},
          {"PushUp", 1, 0, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"PushUp", 0, 0, {{"Down", "\\Chars\\Still.pic", 1, {}, {}}}}});
  CSceneNode* item = scene_.CreateNode("Item_Key", nullptr);
  item->Show();
  ASSERT_TRUE(item->Visible());
  hero_->PendingAction().scene = &scene_;
  hero_->PendingAction().hideNode = "Item_Key";
  hero_->SetActionStateId(1);
  hero_->StartAction(int(AnimRole::PickUp));
  // State 1 is reached through the transition first.
  EXPECT_EQ(hero_->Activity(), Activity2DTransition);
  EXPECT_EQ(hero_->PendingActivity(), Activity2DAction);
  EXPECT_TRUE(hero_->IsInAction());
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Transition));
  for (int i = 0; i < 10 && hero_->Activity() == Activity2DTransition; ++i) Frame(100);
  ASSERT_EQ(hero_->Activity(), Activity2DAction);
  EXPECT_EQ(hero_->StateId(), 1);
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::PickUp));
  EXPECT_EQ(hero_->ActionFrame(), 2);
  // The action frame hides the item, once; then the action ends.
  bool hiddenAtFrame = false;
  for (int i = 0; i < 20 && hero_->IsInAction(); ++i) {
    Frame(100);
    if (!item->Visible() && !hiddenAtFrame) {
      hiddenAtFrame = true;
      EXPECT_EQ(hero_->CurrentFrame(), 2);
      EXPECT_TRUE(hero_->ActionFrameReached());
    }
  }
  EXPECT_TRUE(hiddenAtFrame);
  EXPECT_FALSE(hero_->IsInAction());
  // Desired state is still 0: back through... no transition from 1, so at once.
  EXPECT_EQ(hero_->StateId(), 0);
  EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Stay));
  // In the action state itself the role picks its own record of that state.
  hero_->SetActionStateId(0);
  hero_->StartAction(int(AnimRole::PushUp));
  EXPECT_EQ(hero_->Activity(), Activity2DAction);
  EXPECT_EQ(hero_->CurrentRecord(), &def_->Anims[5]);
  EXPECT_EQ(hero_->ActionFrame(), 6);
}

}  // namespace

namespace {

TEST_F(Character2DTest, ASceneReadsItsCharacterAndUnloadsIt) {
  RegisterChar2DLoader();
  {
    CScene scene("\\Scenes\\Hero.scn");
    std::string text =
        "<scene>\n</"
        "scene>\n<node>\nName=Dorno\n<Char2D>\nCharacter=Loaded\nHeight=120\n<Anims>\n<item>\n"
        "Type=Stay\n<Phases>\n<item>\nType=Left\nFile=\\Chars\\Still.pic\nx=4\ny=15\n</item>\n</"
        "Phases>\n"
        "</item>\n</Anims>\n</Char2D>\n</node>\n";
    scene.LoadFromMemory(text.data(), text.size());
    CSceneNode* node = scene.FindNode("Dorno");
    ASSERT_NE(node, nullptr);
    CCharacter2D* loaded = Character2DOf(node->GetObject(ObjectTypeChar2D));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(world_->Find("Loaded"), loaded);
    EXPECT_EQ(loaded->Kind(), CharacterKind2D);
    // Created standing at (200, 400), the only phase chosen, its pivot set.
    EXPECT_EQ(loaded->GetPos().x, 200);
    EXPECT_EQ(loaded->GetPos().y, 400);
    EXPECT_EQ(loaded->GetPos().facing, Facing::Left);
    EXPECT_EQ(loaded->SpriteNode()->Props()->PivotY, 15);
    EXPECT_TRUE(loaded->IsShown());
    int x = 0, y = 0;
    loaded->GetTalkAnchor(x, y);
    EXPECT_EQ(x, 200);
    // (200, 400) is past the grid: the scale of level 1 there, 1.5.
    EXPECT_EQ(y, 400 - 180);
  }
  EXPECT_EQ(world_->Find("Loaded"), nullptr);
}

}  // namespace

namespace {

TEST_F(Character2DTest, TransitionChainKeepsTheWalkThatWaitsForIt) {
  // State 0 reaches state 2 only by way of state 1.
  Define({{"Stay", 0, 0, {{"Down", "\\Chars\\Still.pic", 1, {}, {}}}},
          {"Transition", 0, 1, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"Transition", 1, 2, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"Walk", 2, 0, {{"Up", "\\Chars\\Four.ani", 0, {}, {}}}}});
  static const int table[9] = {0, 1, 1, 0, 1, 2, 0, 1, 2};
  hero_->SetTransitionTable(3, table);
  hero_->SetWalkStateId(2);
  hero_->SetPos(CharacterPos::Pos2D(200, 100, Facing::Down));
  int id = hero_->GotoPos(CharacterPos::Pos2D(200, 90, Facing::None));
  EXPECT_EQ(hero_->Activity(), Activity2DTransition);
  EXPECT_EQ(hero_->PendingActivity(), Activity2DWalk);
  int walking = -1;
  EXPECT_TRUE(hero_->IsWalking(walking));
  EXPECT_EQ(walking, id);
  std::vector<int> states;
  for (int i = 0; i < 40 && hero_->Activity() == Activity2DTransition; ++i) {
    Frame(100);
    if (states.empty() || states.back() != hero_->StateId()) states.push_back(hero_->StateId());
  }
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(hero_->Activity(), Activity2DWalk);
  for (int i = 0; i < 200 && hero_->Activity() == Activity2DWalk; ++i) Frame();
  EXPECT_EQ(Node()->PosY, 90);
  EXPECT_TRUE(WalkWaitHolds(id));
}

TEST_F(Character2DTest, IdleGesturesComeEveryTenSecondsAndNeverRepeat) {
  Define({{"Stay", 0, 0, {{"Down", "\\Chars\\Still.pic", 1, {}, {}}}},
          {"Boring", 0, 0, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"Boring", 0, 0, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}},
          {"Boring", 0, 0, {{"Down", "\\Chars\\Four.ani", 1, {}, {}}}}});
  EXPECT_EQ(hero_->BoringCount(), 3);
  EXPECT_EQ(hero_->NextBoring(), g_now + 10000);
  std::vector<int> played;
  std::vector<int32_t> starts;
  for (int i = 0; i < 2000 && played.size() < 12; ++i) {
    int before = hero_->Activity();
    Frame(100);
    if (before == Activity2DIdle && hero_->Activity() == Activity2DBoring) {
      played.push_back(hero_->LastBoring());
      starts.push_back(g_now);
      EXPECT_EQ(hero_->CurrentRecord()->Type, int(AnimRole::Boring));
    }
  }
  ASSERT_EQ(played.size(), 12u);
  for (size_t i = 1; i < played.size(); ++i) {
    EXPECT_NE(played[i], played[i - 1]) << i;
    // 10 000 ms after the gesture ended (four frames of 80 ms, seen at the
    // next 100 ms frames).
    EXPECT_GE(starts[i] - starts[i - 1], 10000);
    EXPECT_LE(starts[i] - starts[i - 1], 10700);
  }
  // Not allowed: the time keeps moving on.
  for (int i = 0; i < 20 && hero_->Activity() != Activity2DIdle; ++i) Frame(100);
  ASSERT_EQ(hero_->Activity(), Activity2DIdle);
  hero_->SetBoringAllowed(false);
  for (int i = 0; i < 300; ++i) {
    Frame(100);
    EXPECT_NE(hero_->Activity(), Activity2DBoring);
  }
}

}  // namespace
