// Object2D and Sound scene objects on a scene of their own: Show arguments,
// the layer rule, animation slots combined at the transform, IsDone, bounds
// measured by attaching the file, and the sound object's choice, restart
// and music rules through a recording sound player.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "props/props_manager.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_2d.h"
#include "scene/object_sound.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

TRgbaImage Solid(int w, int h, uint8_t r) {
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int i = 0; i < w * h; ++i) img.rgba[size_t(i) * 4] = r;
  return img;
}

// Cropping is off so that the encoded picture keeps its full size, which the bounds checks rely
// on.
std::vector<uint8_t> Picture(int w, int h) {
  TPictureEncodeOptions o;
  o.crop = false;
  return EncodePicture(Solid(w, h, 90), o);
}

// Stands in for the sound system: calls go into a log in order, and a started sound counts as
// playing until Stop is called for it, since nothing here ends by itself.
class CRecordingPlayer : public ISceneSoundPlayer {
 public:
  // An unknown name gives -1; the second argument plays no part in the lookup.
  int FindSound(const char* name, int) override {
    auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
  }
  void Play(int fileId, bool loop, int group, float volume) override {
    // The volume is logged in thousandths. Adding 0.5 before the cast rounds it, so a float
    // slightly below 0.4 still reads v400 and not v399.
    calls.push_back("play " + std::to_string(fileId) + (loop ? " loop" : "") + " g" + std::to_string(group) + " v" +
                    std::to_string(int(volume * 1000 + 0.5f)));
    playing.insert(fileId);
  }
  void Stop(int fileId) override {
    calls.push_back("stop " + std::to_string(fileId));
    playing.erase(fileId);
  }
  bool IsPlaying(int fileId) override { return playing.count(fileId) != 0; }
  std::map<std::string, int> ids{{"Rain", 100}, {"Wind", 101}, {"Theme", 102}};
  std::vector<std::string> calls;
  std::set<int> playing;
};

// Gives each test a small archive on disk, an open resource manager, a recording player and an
// empty scene. The global settings it changes, texture limits and sound player, are saved in SetUp
// and put back in TearDown.
class SceneObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = TextureCaps();
    TextureCaps() = {1024, false, 10};
    DrawList().SetGlEnabled(false);
    RegisterTextureFactories();
    // Object types are created through a registry, so this must run before a test adds an object
    // or loads a scene; Make and MakeSound check that the registered classes are the ones they
    // get.
    RegisterObject2DAndSoundLoaders();
    std::vector<TRgbaImage> frames;
    for (int i = 0; i < 10; ++i) frames.push_back(Solid(8, 8, uint8_t(i * 20)));
    TPictureEncodeOptions o;
    // The sound keys have a gap (no Sound2) and an empty last entry, to test how the loader
    // numbers what it keeps.
    std::string scn =
        "<node>\nName=Pic\n<Object2D>\nPicture=\\Pic\\Still.pic\nType=Background\nOrderLevel=4\nOrder=2\n</Object2D>\n</node>\n"
        "<node>\nName=Amb\n<Sound>\nSound1=Rain\nSound3=Wind\nSound4=\n</Sound>\n</node>\n";
    std::vector<TArchiveEntry> entries = {
        {"\\Pic\\Still.pic", 2, {{Picture(40, 20), true}}},
        {"\\Pic\\Other.pic", 2, {{Picture(16, 12), true}}},
        {"\\Pic\\Ten.ani", 1, {{EncodeAnimation(frames, o, false, 80, {}), false}}},
        {"\\Scenes\\T.scn", 0, {{std::vector<uint8_t>(scn.begin(), scn.end()), true}}},
    };
    std::string error;
    // The archive has to be complete on disk before the manager opens it by directory and name.
    ASSERT_TRUE(WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error)) << error;
    TArchiveSpec archive{"resource.res", 0};
    manager_.Open(dir_.path() + "/", &archive, 1, 1920, 1200);
    previous_ = SetSceneSoundPlayer(&player_);
  }
  void TearDown() override {
    SetSceneSoundPlayer(previous_);
    TextureCaps() = saved_;
  }

  // A node with an Object2D of `picture`.
  CSceneObject2D* Make(const char* name, const char* picture, int type = Object2DOnTop) {
    // The object is returned unshown, so a test can still change its record before Show reads it.
    // A null picture leaves the key unset.
    CSceneNode* node = scene_.CreateNode(name, nullptr);
    auto* object = dynamic_cast<CSceneObject2D*>(node->AddObjectOfType(ObjectTypeObject2D));
    EXPECT_NE(object, nullptr) << "the registry makes drawing 2D objects";
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
    // EXPECT and the null pointer goes back to the caller.
    if (!object) return nullptr;
    if (picture) SetRecordKey(PropsSchema<TPropsObject2D>, object->Props2D(), "Picture", picture);
    object->Props2D()->Type = type;
    return object;
  }

  CSceneObjectSound* MakeSound(const char* name, std::vector<const char*> sounds, int type = 0) {
    CSceneNode* node = scene_.CreateNode(name, nullptr);
    auto* object = dynamic_cast<CSceneObjectSound*>(node->AddObjectOfType(ObjectTypeSound));
    EXPECT_NE(object, nullptr);
    if (!object) return nullptr;
    TPropsSound* rec = object->PropsSound();
    for (const char* s : sounds) {
      // AddItems returns the index of the new item, which then forms the path of its Sound key,
      // for example Items[1].Sound for the second name.
      int i = Props().AddItems(PropsSchema<TPropsSound>, rec, "Items", 1);
      Props().SetByPath(PropsSchema<TPropsSound>, rec, ("Items[" + std::to_string(i) + "].Sound").c_str(), s);
    }
    rec->Type = type;
    return object;
  }

  // Members are destroyed in reverse order, so the scene goes first, while the manager, the cache
  // and the player its objects use still exist.
  TTextureCaps saved_;
  CTempDir dir_;
  CResourceCache cache_{50000000};
  CResourceManager manager_;
  CRecordingPlayer player_;
  ISceneSoundPlayer* previous_ = nullptr;
  CScene scene_{"\\Scenes\\Test.scn"};
};

// The argument of Show picks the start: -2 plays from frame 0, -1 holds the last frame, a valid
// number holds that frame, and one past the end holds frame 0.
TEST_F(SceneObjects, ShowArgumentsAndNoPicture) {
  CSceneObject2D* anim = Make("Anim", "\\Pic\\Ten.ani");
  ASSERT_NE(anim, nullptr);
  struct Case {
    int argument, frame;
    bool stopped;
  } cases[] = {{3, 3, true}, {-1, 9, true}, {99, 0, true}, {-2, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // Hiding first makes every case a fresh show instead of a change to an object already visible.
    anim->Node()->Hide();
    anim->Node()->Show(c.argument);
    ASSERT_NE(anim->Renderer(), nullptr);
    EXPECT_EQ(anim->Renderer()->CurrentFrame(), c.frame);
    EXPECT_EQ(anim->Renderer()->Anim().stopped, c.stopped);
  }
  anim->Node()->Hide();
  // Hide ends the renderer, so a pointer to it must not be kept across a hide; it has to be
  // fetched again after Show.
  EXPECT_EQ(anim->Renderer(), nullptr);
  EXPECT_EQ(manager_.ReferenceCount(manager_.FindFile("\\Pic\\Ten.ani")), 0) << "hiding detaches the picture";

  // Without a picture Show makes no renderer. There are no bounds to report, and IsDone is true so
  // that nothing waits for an animation that cannot run.
  CSceneObject2D* none = Make("None", nullptr);
  none->Node()->Show();
  EXPECT_EQ(none->Renderer(), nullptr);
  float l, r, t, b;
  EXPECT_FALSE(none->GetBounds(l, r, t, b));
  EXPECT_TRUE(none->IsDone(-1));
}

// Background and on-top objects take the layer from OrderLevel and the depth key from Order. The
// two depth types ignore both: their layer is 0 and the key comes from z1, (1 - 0.25) * 1000000 =
// 750000.
TEST_F(SceneObjects, LayerRule) {
  struct Case {
    int type;
    int pass, layer, depth;
  } cases[] = {{Object2DBackground, 1, 4, 2}, {Object2DOnTop, 9, 4, 2}, {Object2DDepth, 7, 0, 750000},
               {Object2DDepthBefShadow, 3, 0, 750000}};
  // The objects of all cases stay in the same scene, so each node gets a name of its own.
  const char* names[] = {"L0", "L1", "L2", "L3"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CSceneObject2D* o = Make(names[n++], "\\Pic\\Still.pic", c.type);
    o->Props2D()->OrderLevel = 4;
    o->Props2D()->Order = 2;
    o->Props2D()->z1 = 0.25f;
    o->Node()->Show();
    CRender2D* r = o->Renderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Pass(), c.pass);
    EXPECT_EQ(r->Layer(), c.layer);
    EXPECT_EQ(r->DepthKey(), c.depth);
  }
}

TEST_F(SceneObjects, SlotsCombineAtTheTransform) {
  CSceneObject2D* o = Make("S", "\\Pic\\Still.pic", Object2DOnTop);
  o->Props2D()->Color = {200, 100, 255, 200};
  o->Node()->Show();
  CSceneNode* node = o->Node();
  // Slots 0 and 2 are active together, so the test shows how values from two slots are merged:
  // colours multiply, offsets add, and the grid takes the maximum.
  node->SetAnimSlot(0, true);
  node->SetAnimSlot(2, true);
  TPropsAnimKeyObj2DColor half{};
  half.Color = {255, 255, 255, 128};
  o->ApplyAnimKey(0, AnimKeyObj2DColor, &half, 0, 1);
  o->ApplyAnimKey(2, AnimKeyObj2DColor, &half, 0, 1);
  TPropsAnimKeyObj2DOrder up{};
  up.OrderLevel = 2;
  o->ApplyAnimKey(2, AnimKeyObj2DOrder, &up, 0, 1);
  TPropsAnimKeyObj2DDeformation d0{}, d2{};
  // X2 is set in both slots and adds up to 5 + 2 = 7; Y4 comes from slot 2 alone. They land at
  // indices 2 and 7 of the eight offsets.
  d0.X2 = 5, d0.Net = 3, d2.X2 = 2, d2.Y4 = 7, d2.Net = 2;
  o->ApplyAnimKey(0, AnimKeyObj2DDeformation, &d0, 0, 1);
  o->ApplyAnimKey(2, AnimKeyObj2DDeformation, &d2, 0, 1);
  TPropsAnimKeyObj2DTile tile{};
  tile.TileX = 3, tile.TileY = 0;
  o->ApplyAnimKey(2, AnimKeyObj2DTile, &tile, 0, 1);
  TPropsAnimKeyObj2DPicture other{};
  // The field is a non-const char pointer, hence the cast; the key refers to a literal, which
  // lives for the whole program.
  other.Picture = const_cast<char*>("\\Pic\\Other.pic");
  o->ApplyAnimKey(2, AnimKeyObj2DPicture, &other, 0, 1);
  // The keys set above are combined here and passed to the renderer, so its values are read after
  // this pass.
  scene_.TransformPass();

  CRender2D* r = o->Renderer();
  ASSERT_NE(r, nullptr);
  // 200 * (128/255)^2 = 50.4 -> 50; the other channels keep theirs.
  EXPECT_FLOAT_EQ(r->Color()[3], 50 / 255.0f);
  EXPECT_FLOAT_EQ(r->Color()[0], 200 / 255.0f);
  EXPECT_EQ(r->Layer(), 2) << "OrderLevel 0 + 2 while the slot is active";
  EXPECT_EQ(r->Deformation()[2], 7);
  EXPECT_EQ(r->Deformation()[7], 7);
  EXPECT_EQ(r->GridSize(), 3) << "the largest Net";
  EXPECT_EQ(r->RepeatX(), 3);
  EXPECT_EQ(r->RepeatY(), 1) << "at least 1";
  EXPECT_EQ(r->FileId(), manager_.FindFile("\\Pic\\Other.pic"));
  float l, right, t, b;
  ASSERT_TRUE(o->GetBounds(l, right, t, b));
  // The bounds follow the picture that the slot put in, 16 x 12, not the object's own 40 x 20.
  EXPECT_EQ(right, 16);
  EXPECT_EQ(b, 12);

  // An empty picture key returns to Picture once no other slot sets one.
  TPropsAnimKeyObj2DPicture empty{};
  o->ApplyAnimKey(2, AnimKeyObj2DPicture, &empty, 0, 1);
  node->SetAnimSlot(0, false);
  scene_.TransformPass();
  EXPECT_EQ(r->FileId(), manager_.FindFile("\\Pic\\Still.pic"));
  // Slot 2 still holds its colour key: 200 * 128 / 255 = 100.4, cut to 100.
  EXPECT_FLOAT_EQ(r->Color()[3], 100 / 255.0f) << "one slot at half alpha";
  node->SetAnimSlot(2, false);
  scene_.TransformPass();
  EXPECT_EQ(r->Layer(), 0) << "the order offset ends with its slot";
  EXPECT_EQ(manager_.ReferenceCount(manager_.FindFile("\\Pic\\Other.pic")), 0);
}

// Measuring works on a hidden object by attaching its file for a moment, which must leave no
// reference behind. A hidden object also counts as done, whatever frame is asked for.
TEST_F(SceneObjects, IsDoneAndBoundsWithoutRenderer) {
  CSceneObject2D* o = Make("A", "\\Pic\\Ten.ani");
  int id = manager_.FindFile("\\Pic\\Ten.ani");
  float l, r, t, b;
  ASSERT_TRUE(o->GetBounds(l, r, t, b));
  EXPECT_EQ(r, 8);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(manager_.ReferenceCount(id), 0) << "attached to measure, then detached";
  EXPECT_TRUE(o->IsDone(5));
  o->Node()->Show();
  TAnimPlayer& a = o->Renderer()->Anim();
  // The frame is set by hand while the animation plays, so IsDone can be checked before and after
  // frame 5 without moving the clock.
  a.frame = 4;
  EXPECT_FALSE(o->IsDone(5));
  EXPECT_FALSE(o->IsDone(-1));
  a.frame = 6;
  EXPECT_TRUE(o->IsDone(5));
  EXPECT_EQ(manager_.ReferenceCount(id), 1);
}

TEST_F(SceneObjects, SteppedMovementFollowsThePicturesFrames) {
  CSceneObject2D* o = Make("Walker", "\\Pic\\Ten.ani");
  CSceneNode* node = o->Node();
  // One distance per picture frame. The table is static so that it outlives the node, which
  // belongs to the fixture's scene and exists longer than this function.
  static const float steps[10] = {3, 5, 7, 0, 0, 0, 0, 0, 0, 0};
  node->SetStepTable(steps, 10);
  node->Props()->ScaleX = 2;
  AdvanceEngineClock();
  node->Show();  // plays: the first step is due one period (80 ms) later
  node->Move(1, 0, 1);
  node->AdvanceMovement(EngineClock());
  EXPECT_EQ(node->Props()->PosX, 0) << "no frame step due yet";
  // Two moves of 40 ms add up to one period of 80 ms, when the first step falls due.
  for (int i = 0; i < 2; ++i) {
    TestPlatformInstance()->now += 40;
    AdvanceEngineClock();
  }
  // The movement is advanced before the picture, so frame 0 is still shown and its distance
  // counts: 3 * 2 = 6.
  node->AdvanceMovement(EngineClock());
  EXPECT_EQ(node->Props()->PosX, 6) << "step of frame 0 times ScaleX";
  o->Renderer()->Update();  // the picture steps to frame 1
  node->AdvanceMovement(EngineClock());
  EXPECT_EQ(node->Props()->PosX, 6) << "the next step is not due yet";
  // With the animation stopped, 120 ms pass without a step. If it still played, frame 1 would add
  // 5 * 2 = 10 and PosX would be 16.
  o->Renderer()->ShowFrame(1);  // stopped: no more steps
  TestPlatformInstance()->now += 60;
  AdvanceEngineClock();
  TestPlatformInstance()->now += 60;
  AdvanceEngineClock();
  node->AdvanceMovement(EngineClock());
  EXPECT_EQ(node->Props()->PosX, 6);
}

// Here the objects come from scene text in the archive instead of Make, so the loader has to
// create the same classes and fill their records.
TEST_F(SceneObjects, SceneFileMakesDrawingAndPlayingObjects) {
  CScene scene("\\Scenes\\T.scn");
  scene.Load();
  CSceneNode* pic = scene.FindNode("Pic");
  ASSERT_NE(pic, nullptr);
  auto* o = dynamic_cast<CSceneObject2D*>(pic->GetObject(ObjectTypeObject2D));
  ASSERT_NE(o, nullptr);
  pic->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  // Type=Background in the text selects pass 1, and OrderLevel=4 becomes the layer.
  EXPECT_EQ(o->Renderer()->Pass(), 1);
  EXPECT_EQ(o->Renderer()->Layer(), 4);
  int level = 0;
  EXPECT_TRUE(o->GetOrderLevel(level));
  EXPECT_EQ(level, 4);

  auto* s = dynamic_cast<CSceneObjectSound*>(scene.FindNode("Amb")->GetObject(ObjectTypeSound));
  ASSERT_NE(s, nullptr);
  TPropsSound* rec = s->PropsSound();
  ASSERT_EQ(rec->Items.count, 2) << "Sound1 and Sound3; the empty Sound4 is ignored";
  EXPECT_STREQ(rec->Items.begin()[0].Sound, "Rain");
  // Items are packed without gaps, so Sound3 becomes index 1. The text gives no volume, and the
  // record then holds 1000.
  EXPECT_STREQ(rec->Items.begin()[1].Sound, "Wind");
  EXPECT_EQ(rec->Items.begin()[1].Volume, 1000);
  scene.Unload();
}

TEST_F(SceneObjects, SoundChoiceResetAndStop) {
  CSceneObjectSound* s = MakeSound("Amb", {"Rain", "Wind"});
  // The two items get different volumes, so a logged call shows both which sound was chosen and
  // whose volume was used.
  s->PropsSound()->Items.begin()[1].Volume = 400;
  EXPECT_TRUE(s->IsDone(0)) << "never started";
  std::vector<int> chosen;
  // The last item is remembered across Hide. As a choice may not repeat it, two items must
  // alternate, whichever comes first.
  for (int i = 0; i < 6; ++i) {
    s->Node()->Show();
    s->Node()->Hide();
    chosen.push_back(s->LastItem());
  }
  for (size_t i = 1; i < chosen.size(); ++i) EXPECT_NE(chosen[i], chosen[i - 1]) << "two items alternate";
  // The log holds play and stop in turn, so entry 1 is the first stop and must name the sound
  // chosen first: item 0 is file 100, item 1 is file 101.
  EXPECT_EQ(player_.calls[1], "stop " + std::to_string(chosen[0] == 0 ? 100 : 101));
  EXPECT_TRUE(s->IsDone(0));

  // Reset 1: a show while playing starts a new item; Reset 0: ignored.
  player_.calls.clear();
  s->Show(-2);
  EXPECT_FALSE(s->IsDone(0));
  s->Show(-2);
  EXPECT_EQ(player_.calls.size(), 2u);
  s->PropsSound()->Reset = 0;
  s->Show(-2);
  EXPECT_EQ(player_.calls.size(), 2u) << "Reset 0 keeps the playing sound";
  // Either item may come first here, so both are accepted, each with its own volume: 1000 for the
  // first and 400 for the second.
  EXPECT_TRUE(player_.calls[0] == "play 100 g0 v1000" || player_.calls[0] == "play 101 g0 v400") << player_.calls[0];
  s->PropsSound()->Loop = 1;
  // Reset is still 0, so a show during play would be ignored; hiding first lets the next one start
  // a sound, now with Loop set.
  s->Hide();
  s->Show(-2);
  EXPECT_NE(player_.calls.back().find(" loop g0"), std::string::npos) << player_.calls.back();
}

// Type 1 plays in group 1 and is held back by MusicTimeout, counted in minutes. The second show
// makes no call, and hiding it logs no stop either, which is why the log ends with three entries.
TEST_F(SceneObjects, MusicTimeout) {
  CSceneObjectSound* m = MakeSound("Music", {"Theme"}, 1);
  m->PropsSound()->MusicTimeout = 1;
  AdvanceEngineClock();
  m->Node()->Show();
  m->Node()->Hide();
  m->Node()->Show();
  EXPECT_EQ(player_.calls, (std::vector<std::string>{"play 102 g1 v1000", "stop 102"}))
      << "shown again within the timeout: silent";
  // 60000 / 50 + 1 = 1201 moves of 50 ms make 60050 ms, just past the one-minute timeout.
  for (int i = 0; i < 60000 / 50 + 1; ++i) {
    TestPlatformInstance()->now += 50;
    AdvanceEngineClock();
  }
  m->Node()->Hide();
  m->Node()->Show();
  EXPECT_EQ(player_.calls.back(), "play 102 g1 v1000") << "after the timeout it starts again";
  EXPECT_EQ(player_.calls.size(), 3u);
}

}  // namespace
