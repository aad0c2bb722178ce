// The virtual character on a scene of its own: created and registered by its
// VirtChar node, stand loops with variants and "Breathe", idle gestures,
// talk nodes following the voice's speech intervals, state changes with and
// without transition nodes, and nodes that are missing or go away.

#include "characters/character_virt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_world.h"
#include "engine/engine_clock.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "scene/anim_set.h"
#include "scene/object_2d.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_node.h"
#include "script/script_threads.h"
#include "tests/support/test_support.h"

namespace {

// Stands in for the sound side: a test fills in which file speaks a text and where its speech
// lies, then moves `position` and `playing` by hand to put a voice at an exact moment. No time
// passes in it by itself, so a voice ends only when a test or a call to Stop says so.
class CFakeVoices : public ICharacterVoices {
 public:
  struct TVoice {
    bool playing = false;
    int position = 0;
    std::vector<int> cues;
  };
  // A text id without an entry here has no voice: VoiceFile answers -1 for it.
  std::map<int, int> fileOfText;
  std::map<int, TVoice> voices;
  std::vector<float> volumes;

  int VoiceFile(int textId) override {
    auto it = fileOfText.find(textId);
    return it == fileOfText.end() ? -1 : it->second;
  }
  bool Play(int fileId, float volume) override {
    // Indexing creates the entry of an unknown file. The cues are left alone, so a test can set
    // them before the voice starts, but a position set beforehand goes back to 0.
    voices[fileId].playing = true;
    voices[fileId].position = 0;
    volumes.push_back(volume);
    return true;
  }
  void Stop(int fileId) override { voices[fileId].playing = false; }
  bool IsPlaying(int fileId) override { return voices[fileId].playing; }
  int Position(int fileId) override {
    // -1 stands for a silent file, because 0 is a valid position at the start of a playing one.
    return voices[fileId].playing ? voices[fileId].position : -1;
  }
  int Cues(int fileId, const int** cues) override {
    // The caller gets a pointer into the map's own vector. It holds while the test leaves these
    // cues unchanged; adding other voices does not move a map entry.
    TVoice& v = voices[fileId];
    *cues = v.cues.data();
    return static_cast<int>(v.cues.size());
  }
};

// Frame counts of the pictures of the Object2D nodes (period 80 ms each).
const std::map<std::string, int> kFrames = {
    {"StayA", 3}, {"StayB", 3}, {"BoreA", 2},  {"BoreB", 2},     {"TalkA", 4},
    {"Body", 5},  {"Trans", 3}, {"S1Stay", 2}, {"S1Breathe", 2}, {"Still", 1}};

std::string Node2D(const std::string& name) {
  return "<node>\nName=" + name + "\n<Object2D>\nType=OnTop\n</Object2D>\n</node>\n";
}

// One item of an Anims list. `id` is the character state the item belongs to; for a "Transition"
// `par` is the state it leads to, so Anim(0, "Transition", "Trans", 1) is played on the way from
// state 0 to 1.
std::string Anim(int id, const char* type, const char* record, int par = 0) {
  return "<item>\nId=" + std::to_string(id) + "\nType=" + type + "\nRecord=" + record +
         "\nPar=" + std::to_string(par) + "\n</item>\n";
}

// Builds the scene the fixture's tests share: the picture nodes of kFrames, two timed AnimSet
// nodes and the node "virt" with states 0 to 5. State 0 has variants of most roles, 1 adds
// "Breathe", 2 uses the AnimSets, 3 has no "Stay", 4 names a node that does not exist and 5 stands
// on a one-frame picture. Changing an item here shifts the counts and node names the tests expect.
std::string SceneText() {
  std::string s = "<scene>\n</scene>\n";
  for (const auto& [name, frames] : kFrames) s += Node2D(name);
  s += "<node>\nName=Loop\n<AnimSet>\nTimeLength=200\nRepeat=1\n</AnimSet>\n</node>\n";
  s += "<node>\nName=LoopBody\n<AnimSet>\nTimeLength=700\nRepeat=1\n</AnimSet>\n</node>\n";
  // The fraction in PosX is deliberate input for the talk anchor check, which expects 400: the
  // position is cut, not rounded to 401.
  s += "<node>\nName=virt\nPosX=400.7\nPosY=550\n<VirtChar>\nCharacter=virt_Dorno\nVolumeMult=0.5\n"
       "<Color>\nR=10\nG=20\nB=30\nA=200\n</Color>\n<Anims>\n";
  s += Anim(0, "Stay", "StayA") + Anim(0, "Stay", "StayB") + Anim(0, "Boring", "BoreA") +
       Anim(0, "Boring", "BoreB") + Anim(0, "Talk", "TalkA") + Anim(0, "BodyTalk", "Body") +
       Anim(0, "Transition", "Trans", 1) + Anim(0, "Transition", "Missing", 4);
  s += Anim(1, "Stay", "S1Stay") + Anim(1, "Breathe", "S1Breathe") +
       Anim(1, "Transition", "Trans", 0);
  s += Anim(2, "Stay", "Loop") + Anim(2, "BodyTalk", "LoopBody");
  s += Anim(3, "Boring", "BoreA");
  s += Anim(4, "Stay", "Missing");
  s += Anim(5, "Stay", "Still") + Anim(5, "Talk", "TalkA");
  s += "</Anims>\n</VirtChar>\n</node>\n";
  return s;
}

// Sets up a scene, a character world and fake voices for one test, and puts the replaced global
// settings back afterwards. The character itself does not exist until a test calls Create.
class VirtCharacter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The texture limits are global, so they are saved before the test's own values go in and are
    // restored in TearDown.
    savedCaps_ = TextureCaps();
    TextureCaps() = {1024, false, 10};
    DrawList().SetGlEnabled(false);
    // The loaders have to be registered before LoadFromMemory below, which meets Object2D and
    // VirtChar blocks in the text.
    RegisterObject2DAndSoundLoaders();
    RegisterVirtCharacterLoader();
    RegisterCharacterWaitTests();
    // The platform time is set first, so that the engine clock is reset against 0 and not against
    // what an earlier test left.
    TestPlatformInstance()->now = 0;
    ResetEngineClock();
    previousClock_ = SetCharacterClock(nullptr);
    previousVoices_ = SetCharacterVoices(&voices_);
    world_ = std::make_unique<CharacterWorld>(800, 600);
    // A fixed seed makes choices drawn from std::rand the same in each run. The tests still accept
    // either variant where one is picked freely.
    std::srand(11);

    scene_ = std::make_unique<CScene>("\\Scenes\\Virt\\Virt.scn");
    const std::string text = SceneText();
    scene_->LoadFromMemory(text.data(), text.size());
    TPictureHeader header;
    header.drawnWidth = header.drawnHeight = header.canvasWidth = header.canvasHeight = 8;
    header.pixelWidth = header.pixelHeight = 8;
    for (const auto& [name, frames] : kFrames) {
      textures_.push_back(std::make_unique<CResourceTexture>(header, frames));
      // The scene text names no picture files, so the frame counts come from these textures. The
      // nodes must be loaded by now, as the lookup result is used directly.
      Object2D(name)->SetOverridePicture(textures_.back().get());
    }
  }
  void TearDown() override {
    // The scene goes first: its VirtChar node owns a character that is registered in the world,
    // and taking it out needs a world that still exists.
    scene_.reset();
    world_.reset();
    SetCharacterVoices(previousVoices_);
    SetCharacterClock(previousClock_);
    TextureCaps() = savedCaps_;
  }

  CSceneObject2D* Object2D(const std::string& name) {
    CSceneNode* node = scene_->FindNode(name.c_str());
    // Gives null both for an unknown node and for one whose object is not a CSceneObject2D;
    // Renderer passes that null on.
    return node ? dynamic_cast<CSceneObject2D*>(node->Object2D()) : nullptr;
  }
  CRender2D* Renderer(const std::string& name) {
    CSceneObject2D* o = Object2D(name);
    return o ? o->Renderer() : nullptr;
  }
  // Only for names that are in the scene, since the node is used without a check.
  bool Visible(const std::string& name) { return scene_->FindNode(name.c_str())->Visible(); }

  // Shows the VirtChar node: the character is made and registered.
  CCharacterVirt* Create() {
    scene_->FindNode("virt")->Show();
    auto* c = dynamic_cast<CCharacterVirt*>(world_->Find("virt_Dorno"));
    // The function returns a value, so a fatal ASSERT cannot be used here; a caller that must not
    // go on with null checks the result itself.
    EXPECT_NE(c, nullptr);
    return c;
  }
  // The wrap of the node shown now, as its renderer's update marks it.
  void EndShownAnimation(CCharacterVirt* c) {
    // Works for picture nodes only. An AnimSet node such as "Loop" has no 2D renderer, so tests of
    // it let time pass through Frames instead.
    CRender2D* r = Renderer(c->ShownNode());
    ASSERT_NE(r, nullptr) << c->ShownNode();
    r->Anim().finished = true;
  }
  // Frames of the main loop: clock, node pass, characters, draw.
  void Frames(int count, int ms) {
    for (int i = 0; i < count; ++i) {
      // Splits a long frame into clock advances of at most kMaxFrameAdvance: a frame of that limit
      // plus 10 ms becomes two steps, the limit and then 10. The scene and the characters still
      // see it as one frame.
      for (int left = ms; left > 0; left -= kMaxFrameAdvance) {
        TestPlatformInstance()->now +=
            static_cast<uint32_t>(left < kMaxFrameAdvance ? left : kMaxFrameAdvance);
        AdvanceEngineClock();
      }
      scene_->NodePass(EngineClock());
      // Characters tick before the update pass, so an animation end marked by a renderer's update
      // is noticed by its character in the next frame.
      world_->TickAll();
      DrawList().UpdatePass();
      DrawList().DrawPass();
    }
  }
  bool WaitHolds(int kind, const char* name) {
    // The braces zero the fields that are not set here, so the condition depends on kind and name
    // alone.
    WaitCondition w{};
    w.kind = kind;
    w.name = name;
    return WaitConditionHolds(w);
  }

  CFakeVoices voices_;
  std::unique_ptr<CharacterWorld> world_;
  std::vector<std::unique_ptr<CResourceTexture>> textures_;  // outlive the scene
  std::unique_ptr<CScene> scene_;

 private:
  TTextureCaps savedCaps_;
  CharacterClockFn previousClock_ = nullptr;
  ICharacterVoices* previousVoices_ = nullptr;
};

TEST_F(VirtCharacter, NodeCreatesRegistersAndTakesItsCharacterAlong) {
  CCharacterVirt* c = Create();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind(), CharacterKindVirt);
  EXPECT_FLOAT_EQ(c->VoiceVolume(), 0.5f);
  EXPECT_EQ(c->StayCount(), 2);
  EXPECT_EQ(c->BoringCount(), 2);
  EXPECT_FALSE(c->HasBreathe());
  // Which of the two variants comes first is a free choice, so both are accepted.
  EXPECT_TRUE(c->ShownNode() == "StayA" || c->ShownNode() == "StayB") << c->ShownNode();
  EXPECT_TRUE(Visible(c->ShownNode()));
  EXPECT_TRUE(c->IsShown());
  EXPECT_TRUE(c->IsIdle());

  // Talk table: "Talk" needs no time, "BodyTalk" (5 frames - 1) x 80 ms.
  ASSERT_EQ(c->TalkAnimCount(), 2);
  EXPECT_EQ(c->TalkAnim(0).role, static_cast<int>(AnimRole::Talk));
  EXPECT_EQ(c->TalkAnim(0).minRemaining, 0);
  EXPECT_EQ(c->TalkAnim(1).role, static_cast<int>(AnimRole::BodyTalk));
  EXPECT_EQ(c->TalkAnim(1).minRemaining, 320);
  EXPECT_EQ(c->TalkAnim(1).selector, 0);

  int r, g, b, a, x, y, kind;
  c->GetTextColor(r, g, b, a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 200}));
  c->GetTalkAnchorKind(x, y, kind);
  EXPECT_EQ((std::vector<int>{x, y, kind}), (std::vector<int>{400, 550, 2}));

  // Showing the node again keeps the one character.
  scene_->FindNode("virt")->Show();
  EXPECT_EQ(world_->Find("virt_Dorno"), c);

  const std::string shown = c->ShownNode();
  // Hiding the node destroys its character, so `c` must not be used after this line; that is why
  // the shown name was copied before.
  scene_->FindNode("virt")->Hide();
  EXPECT_EQ(world_->Find("virt_Dorno"), nullptr);
  EXPECT_FALSE(Visible(shown)) << "the character hides its node when it goes";

  // Unloading the scene with a live character: it hides a node of a scene
  // that is being torn down (checked under the sanitizers).
  Create();
  scene_->Unload();
  EXPECT_EQ(world_->Find("virt_Dorno"), nullptr);
}

TEST_F(VirtCharacter, StandLoopVariantsNeverRepeatAndBreatheReplacesStay) {
  CCharacterVirt* c = Create();
  // Keeps idle gestures out, so that a finished stand loop can only be followed by another stand
  // loop.
  c->SetBoringAllowed(false);
  std::string previous = c->ShownNode();
  int a = 0, b = 0;
  for (int i = 0; i < 30; ++i) {
    EndShownAnimation(c);
    c->Tick();
    ASSERT_NE(c->ShownNode(), previous) << "loop " << i;
    previous = c->ShownNode();
    (previous == "StayA" ? a : b)++;
    EXPECT_FALSE(Visible(previous == "StayA" ? "StayB" : "StayA"));
  }
  // Two variants that never repeat must alternate strictly, so 30 loops give 15 of each whichever
  // came first.
  EXPECT_EQ(a, 15);
  EXPECT_EQ(b, 15);

  // State 1: "Stay" then "Breathe": the stand loop is always the Breathe node.
  c->SetStateId(1, false);
  EXPECT_TRUE(c->HasBreathe());
  // "Breathe" is not counted as a further stand variant: the count stays at the one "Stay" item.
  EXPECT_EQ(c->StayCount(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(c->ShownNode(), "S1Breathe");
    EndShownAnimation(c);
    c->Tick();
  }
  EXPECT_FALSE(Visible("S1Stay"));
}

TEST_F(VirtCharacter, RealFramesEndTheStandLoopAndRestartIt) {
  CCharacterVirt* c = Create();
  c->SetBoringAllowed(false);
  const std::string first = c->ShownNode();
  // 3 frames of 80 ms: playing for the first 240 ms.
  Frames(2, 80);
  EXPECT_EQ(c->ShownNode(), first);
  EXPECT_TRUE(VirtNodeAnimating(scene_->FindNode(first.c_str())));
  // Brings the total to 400 ms. The first variant was still shown at 160 ms, so its successor has
  // run for at most 240 of its own 240 ms, less the frame in which it started, and is still
  // animating.
  Frames(3, 80);
  EXPECT_NE(c->ShownNode(), first);
  EXPECT_TRUE(VirtNodeAnimating(scene_->FindNode(c->ShownNode().c_str())));

  // An AnimSet node: playing until its 200 ms have passed once.
  c->SetStateId(2, false);
  EXPECT_EQ(c->ShownNode(), "Loop");
  ASSERT_EQ(c->TalkAnimCount(), 1);
  // An AnimSet has no frames to count, so the time needed is the TimeLength of "LoopBody".
  EXPECT_EQ(c->TalkAnim(0).minRemaining, 700);
  auto* set =
      dynamic_cast<CSceneObjectAnimSet*>(scene_->FindNode("Loop")->GetObject(ObjectTypeAnimSet));
  ASSERT_NE(set, nullptr);
  // 140 of the 200 ms have passed here; the next two frames reach 210 and 280.
  Frames(2, 70);
  EXPECT_TRUE(VirtNodeAnimating(scene_->FindNode("Loop")));
  Frames(2, 70);  // the set has held at its end; the loop starts over
  // These two values show a real restart: the set is no longer held at a fixed time and has no
  // finished loop counted.
  EXPECT_EQ(set->FixedTime(), -1);
  EXPECT_EQ(set->LoopCount(), 0);
  EXPECT_TRUE(Visible("Loop"));
}

TEST_F(VirtCharacter, IdleGesturesWhenDueAndAllowed) {
  CCharacterVirt* c = Create();
  c->SetBoringAllowed(true);
  // The clock stands still in this test, as Frames is not called, so a gesture set 1000 ms ahead
  // cannot fall due by itself.
  c->SetNextBoring(EngineClock() + 1000);
  EndShownAnimation(c);
  c->Tick();
  EXPECT_EQ(c->Activity(), VirtActivityIdle) << "not due yet";

  std::string lastBoring;
  for (int round = 0; round < 6; ++round) {
    c->SetNextBoring(EngineClock());
    // A due gesture waits for the stand loop to finish, so the end has to be marked before the
    // tick.
    EndShownAnimation(c);
    c->Tick();
    ASSERT_EQ(c->Activity(), VirtActivityBoring);
    EXPECT_FALSE(c->IsIdle());
    EXPECT_FALSE(WaitHolds(WaitKindIdle, "virt_Dorno"));
    // The scene object reports the same as the script wait: the VirtChar node is not done while a
    // gesture plays.
    EXPECT_FALSE(scene_->FindNode("virt")->GetObject(ObjectTypeVirtChar)->IsDone(-1));
    ASSERT_TRUE(c->ShownNode() == "BoreA" || c->ShownNode() == "BoreB") << c->ShownNode();
    EXPECT_NE(c->ShownNode(), lastBoring) << "two gestures alternate";
    lastBoring = c->ShownNode();
    c->Tick();  // still playing: nothing changes
    EXPECT_EQ(c->ShownNode(), lastBoring);
    EndShownAnimation(c);
    c->Tick();
    EXPECT_EQ(c->Activity(), VirtActivityIdle);
    EXPECT_TRUE(WaitHolds(WaitKindIdle, "virt_Dorno"));
    EXPECT_GT(c->NextBoring(), EngineClock()) << "the idle timer starts again";
  }

  // Not allowed: the timer keeps moving and no gesture starts.
  c->SetBoringAllowed(false);
  c->SetNextBoring(EngineClock());
  EndShownAnimation(c);
  c->Tick();
  EXPECT_EQ(c->Activity(), VirtActivityIdle);
  EXPECT_GT(c->NextBoring(), EngineClock());
}

TEST_F(VirtCharacter, TalkNodesFollowTheSpeechIntervals) {
  CCharacterVirt* c = Create();
  c->SetBoringAllowed(false);
  voices_.fileOfText[5] = 77;
  // Cues are pairs of start and end: speech from 0 to 1000 and from 1500 to 1600, with a pause
  // between them.
  voices_.voices[77].cues = {0, 1000, 1500, 1600};
  c->Say(5);
  EXPECT_EQ(voices_.volumes.back(), 0.5f);
  EXPECT_EQ(c->Activity(), VirtActivityTalking);
  const std::string talk = c->ShownNode();
  EXPECT_TRUE(talk == "TalkA" || talk == "Body") << talk;
  EXPECT_FALSE(c->IsIdle());

  // Speaking: a finished talk node is followed by a talk node again.
  voices_.voices[77].position = 100;
  EndShownAnimation(c);
  c->Tick();
  EXPECT_TRUE(c->ShownNode() == "TalkA" || c->ShownNode() == "Body");

  // Between the intervals the node holds on its first frame.
  voices_.voices[77].position = 1200;
  // Moves the picture off its first frame, so that the check for frame 0 below proves the hold
  // rewinds it. Both talk nodes have more than two frames.
  Renderer(c->ShownNode())->Anim().frame = 2;
  c->Tick();
  const std::string held = c->ShownNode();
  EXPECT_TRUE(c->Frozen());
  EXPECT_EQ(Renderer(held)->CurrentFrame(), 0);
  EXPECT_TRUE(Renderer(held)->Anim().stopped);
  for (int i = 0; i < 3; ++i) c->Tick();
  EXPECT_EQ(c->ShownNode(), held) << "a held node is not replaced while the voice pauses";
  EXPECT_TRUE(c->Frozen());

  // Speech again: only "Talk" fits the 50 ms left of the interval.
  voices_.voices[77].position = 1550;
  c->Tick();
  EXPECT_FALSE(c->Frozen());
  EXPECT_EQ(c->ShownNode(), "TalkA");
  EXPECT_FALSE(Renderer("TalkA")->Anim().stopped);
  EXPECT_EQ(c->Activity(), VirtActivityTalking);

  // The voice ends: back to the stand loop.
  voices_.voices[77].playing = false;
  // The end of the voice is enough: the stand loop returns although the talk node's animation was
  // not marked as finished.
  c->Tick();
  EXPECT_EQ(c->TalkMode(), TalkModeNone);
  EXPECT_EQ(c->Activity(), VirtActivityIdle);
  EXPECT_TRUE(c->ShownNode() == "StayA" || c->ShownNode() == "StayB");
  EXPECT_FALSE(Visible("TalkA"));
}

TEST_F(VirtCharacter, SilenceWithoutATalkNodeResumesTheHeldNode) {
  CCharacterVirt* c = Create();
  c->SetStateId(5, false);
  c->SetBoringAllowed(false);
  // State 5: a one-frame stand picture and a talk node.
  voices_.fileOfText[6] = 78;
  // Speech from 0 to 100 and from 2000 to 3000; 2100 below therefore lies in the second interval.
  voices_.voices[78].cues = {0, 100, 2000, 3000};
  voices_.voices[78].position = 500;
  c->Say(6);
  // "TalkA" is the only talk node of state 5, so here the choice is certain.
  EXPECT_EQ(c->ShownNode(), "TalkA");
  c->Tick();
  EXPECT_TRUE(c->Frozen());
  // Speaking resumes with the talk node.
  voices_.voices[78].position = 2100;
  c->Tick();
  EXPECT_FALSE(c->Frozen());
  EXPECT_EQ(c->ShownNode(), "TalkA");
  c->StopTalk();
  EXPECT_EQ(c->ShownNode(), "Still");
  // The voice is switched on by hand and silence is requested directly, without Say, so the stand
  // picture and not a talk node is on show when the hold is tried.
  voices_.voices[78].playing = true;
  voices_.voices[78].position = 500;
  c->SetTalkSilence(true);
  EXPECT_FALSE(c->Frozen()) << "a one-frame picture has nothing to hold";
}

TEST_F(VirtCharacter, StateChangesWithAndWithoutTransitions) {
  CCharacterVirt* c = Create();
  c->SetStateId(0, true);  // same state: nothing
  EXPECT_EQ(c->Activity(), VirtActivityIdle);

  c->SetStateId(1, true);
  EXPECT_EQ(c->StateId(), 1);
  EXPECT_EQ(c->Activity(), VirtActivityTransition);
  EXPECT_EQ(c->ShownNode(), "Trans");
  EXPECT_FALSE(Visible("StayA") || Visible("StayB"));
  EXPECT_TRUE(c->IsInTransition());
  EXPECT_FALSE(WaitHolds(WaitKindTransition, "virt_Dorno"));
  c->Tick();
  EXPECT_EQ(c->ShownNode(), "Trans");
  EndShownAnimation(c);
  // IsInTransition follows the animation itself and turns false as soon as it has finished, while
  // the activity changes only with the next tick.
  EXPECT_FALSE(c->IsInTransition());
  c->Tick();
  EXPECT_EQ(c->Activity(), VirtActivityIdle);
  EXPECT_EQ(c->ShownNode(), "S1Breathe");
  EXPECT_TRUE(WaitHolds(WaitKindTransition, "virt_Dorno"));

  // Without transitions the new stand loop comes at once.
  c->SetStateId(0, false);
  EXPECT_EQ(c->Activity(), VirtActivityIdle);
  EXPECT_TRUE(c->ShownNode() == "StayA" || c->ShownNode() == "StayB");
  EXPECT_FALSE(Visible("S1Breathe"));

  // A transition to a missing node, a state without "Stay", a "Stay" naming
  // a missing node: nothing is shown, nothing breaks.
  c->SetStateId(4, true);
  // The activity is entered even though its node is missing. With nothing to play, IsInTransition
  // is false at once, and the next tick moves on to the stand loop.
  EXPECT_EQ(c->Activity(), VirtActivityTransition);
  EXPECT_FALSE(c->IsShown());
  EXPECT_FALSE(c->IsInTransition());
  c->Tick();
  EXPECT_EQ(c->Activity(), VirtActivityIdle);
  EXPECT_FALSE(c->IsShown());
  // State 3 has only a gesture, and a gesture is not used in place of the missing stand loop.
  c->SetStateId(3, false);
  EXPECT_FALSE(c->IsShown());
  EXPECT_FALSE(Visible("BoreA"));
  EXPECT_EQ(c->TalkAnimCount(), 0);
  c->StartTalkAnim();
  EXPECT_EQ(c->Activity(), VirtActivityIdle) << "no talk entry: no talking activity";
}

// A character whose stand loop alternates between a plain node and a node
// holding a second virtual character creates that character in one frame
// and destroys it in the next, while the frame tick is between the two.
TEST(VirtCharacterWorld, ATickMayCreateAndDestroyTheCharacterAfterIt) {
  DrawList().SetGlEnabled(false);
  RegisterObject2DAndSoundLoaders();
  RegisterVirtCharacterLoader();
  TestPlatformInstance()->now = 0;
  ResetEngineClock();
  CFakeVoices voices;
  ICharacterVoices* previousVoices = SetCharacterVoices(&voices);
  auto world = std::make_unique<CharacterWorld>(800, 600);
  std::srand(5);
  // Text of a node holding a virtual character. The node name and the character name differ,
  // because the scene is searched by the one and the world by the other.
  auto virt = [](const char* node, const char* name, std::string anims) {
    return "<node>\nName=" + std::string(node) + "\n<VirtChar>\nCharacter=" + name + "\n<Anims>\n" +
           anims + "</Anims>\n</VirtChar>\n</node>\n";
  };
  std::string text = "<scene>\n</scene>\n" + Node2D("Plain") + Node2D("PlainB") + Node2D("PlainC");
  text += virt("Holder", "b_virt", Anim(0, "Stay", "PlainB"));
  // Showing "Holder" as a stand picture also creates b_virt, since that node holds a character of
  // its own; changing to "Plain" hides it and so destroys b_virt.
  text += virt("OwnerA", "a_virt", Anim(0, "Stay", "Holder") + Anim(0, "Stay", "Plain"));
  text += virt("OwnerC", "c_virt", Anim(0, "Stay", "PlainC"));
  auto scene = std::make_unique<CScene>("\\Scenes\\Virt\\World.scn");
  scene->LoadFromMemory(text.data(), text.size());
  scene->FindNode("OwnerC")->Show();
  scene->FindNode("OwnerA")->Show();
  auto* a = dynamic_cast<CCharacterVirt*>(world->Find("a_virt"));
  ASSERT_NE(a, nullptr);
  a->SetBoringAllowed(false);
  int created = 0, destroyed = 0;
  for (int frame = 0; frame < 8; ++frame) {
    // Compared around the tick, so that b_virt already existing before the first frame, when
    // "Holder" was picked at the start, is not counted as a creation.
    const bool before = world->Find("b_virt") != nullptr;
    world->TickAll();
    const bool after = world->Find("b_virt") != nullptr;
    created += !before && after;
    destroyed += before && !after;
    EXPECT_EQ(after, a->ShownNode() == "Holder") << "frame " << frame;
    // c_virt must survive the registrations and removals that happen during the tick, with its own
    // stand node unchanged.
    ASSERT_NE(world->Find("c_virt"), nullptr);
    EXPECT_EQ(dynamic_cast<CCharacterVirt*>(world->Find("c_virt"))->ShownNode(), "PlainC");
  }
  // The nodes have no pictures and the clock does not move, so the stand variant can change with
  // each tick. Eight changes make 4 creations and 4 destructions; 3 of each is the least accepted.
  EXPECT_GE(created, 3);
  EXPECT_GE(destroyed, 3);
  // The scene is released while the world and the fake voices still exist, because its characters
  // leave the world as they go.
  scene.reset();
  world.reset();
  SetCharacterVoices(previousVoices);
}

TEST_F(VirtCharacter, HiddenStaysHiddenUntilShown) {
  CCharacterVirt* c = Create();
  const std::string shown = c->ShownNode();
  c->Hide();
  EXPECT_FALSE(c->IsShown());
  EXPECT_FALSE(Visible(shown));
  for (int i = 0; i < 3; ++i) c->Tick();
  // The state is still taken over while hidden, which is why Show below brings up the stand loop
  // of state 1 and not the node that was hidden.
  c->SetStateId(1, false);
  EXPECT_FALSE(c->IsShown()) << "the frame tick and state changes do not bring it back";
  c->Show();
  EXPECT_EQ(c->ShownNode(), "S1Breathe");
  EXPECT_GT(c->NextBoring(), EngineClock());
}

}  // namespace
