/*
 * Runs script commands against a small in-memory scene, a hero that only records its orders, and a
 * clock the tests move by hand. A test starts a script thread, moves time with Tick, then looks at
 * node visibility, the hero's records and Trace, where the script notes how far it got. The script
 * lambdas capture nothing, so scene, hero, clock and trace are globals that SetUp refills for each
 * test. SetUp also swaps in clocks, voices, names and the interface scene, and TearDown puts the
 * earlier ones back.
 */
#include "commands/script_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_base.h"
#include "characters/character_world.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_objects.h"
#include "script/script_registry.h"
#include "script/script_threads.h"
#include "tests/scene/scene_fixture.h"

namespace {

// One time value stands behind both clocks and the timed objects, so a single change moves
// scripts, characters and animations together.
int g_now = 0;
int TestClock() { return g_now; }
int32_t CharClock() { return g_now; }

std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

const char* kFile = "\\Scenes\\Test\\Test.scn";

// A scene with two hero positions, a plain object node, the fade nodes,
// the black node and the music nodes.
const char* kSceneText =
    "<node>\nName=uDoor\n<CharPos2D>\nPosX=100\nPosY=200\nPhase=Left\n</CharPos2D>\n</node>\n"
    "<node>\nName=uBench\n<CharPos3D>\nPosX=1.5\nPosY=2\nRotation=450\n</CharPos3D>\n</node>\n"
    "<node>\nName=pVase\n</node>\n"
    "<node>\nName=Cerno\n</node>\n"
    "<node>\nName=FadeOut\n</node>\n<node>\nName=FadeOutFast\n</node>\n"
    "<node>\nName=FadeIn\n</node>\n<node>\nName=FadeInFast\n</node>\n"
    "<node>\nName=Mus_Venkov\n</node>\n<node>\nName=Mus_Londyn\n</node>\n"
    "<node>\nName=Mus_Oscari\n</node>\n";

// The objects are given this loader's address, so it is a function static that outlives them. Its
// schema is for TPropsObject2D, the same record AddTimed sets on each object.
CSceneObjectLoader& TimedLoader() {
  static CSceneObjectLoader loader("TestTimed", ObjectTypeObject2D, &PropsSchema<TPropsObject2D>);
  return loader;
}

// An animation of a fixed length on the test clock: done that long after
// it was shown.
class CTimedObject : public CSceneObject {
 public:
  CTimedObject(int length) : CSceneObject(&TimedLoader()), length_(length) {}
  // Showing again restarts the run: with length 300, shown at 1000, it is done from 1300 on.
  void Show(int) override { endAt_ = g_now + length_; }
  bool IsDone(int) override { return g_now >= endAt_; }

 private:
  int length_;
  // Zero means an object that was never shown already counts as done, since the tests' clock
  // starts at 1000.
  int endAt_ = 0;
};

// The hero, answering the state queries from plain fields.
class CTestHero : public CCharacterBase {
 public:
  CTestHero() : CCharacterBase("Dorno", nullptr, nullptr) {}
  // Each call takes a new id and overwrites the old one, which is how a waiting script can tell
  // its own walk from a later one. The walk lasts until the test clears `walking`.
  int GotoPos(const CharacterPos& pos) override {
    targets.push_back(pos);
    walking = true;
    walkId = Characters().TakeActionId();
    return walkId;
  }
  // The id is written even when the hero stands still, so the caller can compare tickets in both
  // cases.
  bool IsWalking(int& id) override {
    id = walkId;
    return walking;
  }
  void StartAction(int role) override {
    actions.push_back(role);
    inAction = true;
  }
  bool IsInAction() override { return inAction; }
  bool IsIdle() override { return idle; }

  std::vector<CharacterPos> targets;
  std::vector<int> actions;
  bool walking = false;
  int walkId = -1;
  bool inAction = false;
  bool idle = true;
};

class CVoices : public ICharacterVoices {
 public:
  // Looking up a file that was never played inserts false, so unknown files read as silent.
  std::map<int, bool> playing;
  // Text 5 is the one line with a voice, file 50; other texts get -1.
  int VoiceFile(int textId) override { return textId == 5 ? 50 : -1; }
  // The assignment's own value is returned, so playing always reports success.
  bool Play(int fileId, float) override { return playing[fileId] = true; }
  void Stop(int fileId) override { playing[fileId] = false; }
  bool IsPlaying(int fileId) override { return playing[fileId]; }
  int Position(int fileId) override { return playing[fileId] ? 0 : -1; }
  int Cues(int, const int** cues) override {
    *cues = nullptr;
    return 0;
  }
};

// Plain views of what the fixture's scene_ and hero_ own, valid from SetUp until TearDown.
CScene* g_scene = nullptr;
CTestHero* g_hero = nullptr;

// The names must match nodes in kSceneText, as the fade and music commands look their nodes up by
// them.
TScriptNames FixtureNames() {
  TScriptNames n;
  n.hero = "Dorno";
  n.musicNodes = {"Mus_Venkov", "Mus_Londyn", "Mus_Oscari"};
  n.fadeOut = "FadeOut", n.fadeOutFast = "FadeOutFast";
  n.fadeIn = "FadeIn", n.fadeInFast = "FadeInFast";
  n.blackNode = "Cerno";
  return n;
}

class ScriptCommands : public testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    Trace().clear();
    previousClock_ = SetScriptClock(TestClock);
    previousCharClock_ = SetCharacterClock(CharClock);
    previousVoices_ = SetCharacterVoices(&voices_);
    // The world comes before the hero and, in TearDown, goes after it, so the hero has a world for
    // its whole life.
    world_ = std::make_unique<CharacterWorld>(1920, 1200);
    RegisterCharacterWaitTests();
    // The archive pairs the file name with the scene text and must exist before the scene of that
    // name is loaded.
    archive_ = std::make_unique<CSceneArchive>(
        std::vector<std::pair<std::string, std::string>>{{kFile, kSceneText}});
    scene_ = std::make_unique<CScene>(kFile);
    scene_->Load();
    g_scene = scene_.get();
    previousUi_ = SetInterfaceScene(g_scene);
    // The names are copied out before the fixture's own replace them; the copy is what TearDown
    // restores.
    previousNames_ = ScriptNames();
    SetScriptNames(FixtureNames());
    hero_ = std::make_unique<CTestHero>();
    g_hero = hero_.get();
  }
  void TearDown() override {
    // Threads and scheduled scripts go first, while the scene and hero they may still be waiting
    // on exist.
    ReleaseScriptThreads();
    ClearScheduledScripts();
    SetInterfaceScene(previousUi_);
    SetScriptNames(previousNames_);
    hero_.reset();
    scene_.reset();
    archive_.reset();
    world_.reset();
    SetCharacterVoices(previousVoices_);
    SetCharacterClock(previousCharClock_);
    SetScriptClock(previousClock_);
  }
  // A missing name is reported but the null pointer is still returned, so callers must use names
  // from kSceneText.
  CSceneNode* Node(const char* name) {
    CSceneNode* node = g_scene->FindNode(name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
  void AddTimed(const char* name, int length) {
    auto* object = new CTimedObject(length);
    object->SetProps(Props().New<TPropsObject2D>());
    Node(name)->AddObject(object);
  }
  // Runs one tick of the scheduler after moving the clock.
  void Tick(int ms) {
    // Time moves before the threads run, so a wait that falls due exactly at the new time ends in
    // this same tick. Tick(0) runs the threads without any time passing.
    g_now += ms;
    RunScriptThreads();
  }

  CVoices voices_;
  std::unique_ptr<CharacterWorld> world_;
  std::unique_ptr<CSceneArchive> archive_;
  std::unique_ptr<CScene> scene_;
  std::unique_ptr<CTestHero> hero_;

 private:
  ScriptClockFn previousClock_ = nullptr;
  CharacterClockFn previousCharClock_ = nullptr;
  ICharacterVoices* previousVoices_ = nullptr;
  CScene* previousUi_ = nullptr;
  TScriptNames previousNames_;
};

// The vase is shown at 1000 with length 300: at 1200 the script still waits, at 1300 it goes on
// and the node is hidden again.
TEST_F(ScriptCommands, PlayNodeAndWaitShowsWaitsForTheAnimationAndHides) {
  AddTimed("pVase", 300);
  StartScriptThread([](ScriptThreadSlot* slot) {
    PlayNodeAndWait(slot, g_scene, "pVase");
    Trace().push_back("played");
  });
  Tick(0);
  EXPECT_TRUE(Node("pVase")->Visible());
  EXPECT_TRUE(Trace().empty());
  Tick(200);
  EXPECT_TRUE(Trace().empty());
  Tick(100);
  EXPECT_EQ(Trace(), std::vector<std::string>{"played"});
  EXPECT_FALSE(Node("pVase")->Visible());
  EXPECT_FALSE(IsScriptThreadRunning(-1));

  // A node hidden by someone else while a script waits for it ends the wait.
  StartScriptThread([](ScriptThreadSlot* slot) {
    NodeShow(g_scene->FindNode("pVase"));
    // The second showing, at 1300, would last until 1600. Hiding the node ends the wait with the
    // clock still at 1300.
    WaitAnimation(slot, g_scene, "pVase", -1);
    Trace().push_back("hidden");
  });
  Tick(0);
  EXPECT_EQ(Trace().size(), 1u);
  Node("pVase")->Hide();
  Tick(0);
  EXPECT_EQ(Trace().back(), "hidden");
}

TEST_F(ScriptCommands, WalkHeroToWalksToThePositionAndWaits) {
  StartScriptThread([](ScriptThreadSlot* slot) {
    WalkHeroTo(slot, g_scene, "uDoor");
    Trace().push_back("at door");
    WalkHeroTo(slot, g_scene, "uBench");
    Trace().push_back("at bench");
  });
  Tick(0);
  ASSERT_EQ(g_hero->targets.size(), 1u);
  EXPECT_EQ(g_hero->targets[0].kind, CharacterPos2D);
  EXPECT_EQ(g_hero->targets[0].x, 100);
  EXPECT_EQ(g_hero->targets[0].y, 200);
  EXPECT_EQ(g_hero->targets[0].facing, Facing::Left);
  Tick(100);
  EXPECT_TRUE(Trace().empty());

  // Clearing the flag while the id stays the same is an arrival. The script then runs on to its
  // second walk in the same tick, so two targets are recorded.
  g_hero->walking = false;
  Tick(16);
  EXPECT_EQ(Trace(), std::vector<std::string>{"at door"});
  ASSERT_EQ(g_hero->targets.size(), 2u);
  // 3D: degrees turned into radians within 0..2 pi (450 is a quarter turn).
  EXPECT_EQ(g_hero->targets[1].kind, CharacterPos3D);
  EXPECT_FLOAT_EQ(g_hero->targets[1].x3, 1.5f);
  EXPECT_FLOAT_EQ(g_hero->targets[1].y3, 2.0f);
  EXPECT_NEAR(g_hero->targets[1].rotation, 3.14159265f / 2, 1e-4);
  g_hero->walking = false;
  Tick(16);
  EXPECT_EQ(Trace().back(), "at bench");
}

// A script whose walk was replaced must not carry on as if the hero had arrived: its thread ends
// and the line after the walk never runs.
TEST_F(ScriptCommands, WalkReplacedByAnotherAbortsTheScript) {
  StartScriptThread([](ScriptThreadSlot* slot) {
    WalkHeroTo(slot, g_scene, "uDoor");
    Trace().push_back("after walk");
  });
  Tick(0);
  // The player clicks elsewhere: a new walk under a new ticket.
  g_hero->GotoPos(CharacterPos::Pos2D(5, 5, Facing::None));
  Tick(16);
  // Even the end of the newer walk does not wake the old script.
  g_hero->walking = false;
  Tick(16);
  Tick(16);
  EXPECT_TRUE(Trace().empty());
  EXPECT_FALSE(IsScriptThreadRunning(-1));
}

// A node without a position and a name not in the scene give the same message, and the hero gets
// no order. The null slot is enough because neither call gets as far as waiting.
TEST_F(ScriptCommands, WalkToANodeWithoutPositionIsFatal) {
  EXPECT_FATAL(WalkHeroTo(nullptr, g_scene, "pVase"), "Node is not Character position!");
  EXPECT_FATAL(WalkHeroTo(nullptr, g_scene, "uNowhere"), "Node is not Character position!");
  EXPECT_TRUE(g_hero->targets.empty());
}

// Two waits in a row: HeroSay itself holds until the hero is idle, then WaitFor holds until the
// line is over. Text 5 is used because it has a voice.
TEST_F(ScriptCommands, HeroSayWaitsForABusyHeroThenForTheEndOfTheLine) {
  g_hero->idle = false;
  StartScriptThread([](ScriptThreadSlot* slot) {
    WaitFor(slot, HeroSay(slot, 5));
    Trace().push_back("said");
  });
  Tick(0);
  EXPECT_FALSE(g_hero->IsTalking());  // still waiting for the hero
  g_hero->idle = true;
  Tick(16);
  EXPECT_TRUE(g_hero->IsTalking());
  EXPECT_TRUE(voices_.playing[50]);
  Tick(500);
  // The fixture's Tick runs only the script threads, so the hero has to be ticked by hand for its
  // talking state to move on.
  g_hero->Tick();
  Tick(0);
  EXPECT_TRUE(Trace().empty());  // the voice still plays

  voices_.playing[50] = false;
  // The clock is moved directly so that the hero sees the new time, and stops talking, before the
  // script checks on it.
  g_now += 60000;  // past any subtitle time
  g_hero->Tick();
  Tick(0);
  EXPECT_FALSE(g_hero->IsTalking());
  EXPECT_EQ(Trace(), std::vector<std::string>{"said"});
}

// What the gesture does to the node depends on its visibility when the action starts: a visible
// one is stored as the node to hide, a hidden one as the node to show. The next test covers the
// hidden case.
TEST_F(ScriptCommands, HeroActionStartsThePendingGestureAndWaits) {
  Node("pVase")->Show();
  StartScriptThread([](ScriptThreadSlot* slot) {
    WaitFor(slot, HeroAction(g_scene, static_cast<int>(AnimRole::PickUp), "pVase"));
    Trace().push_back("taken");
  });
  Tick(0);
  EXPECT_EQ(g_hero->actions, std::vector<int>{static_cast<int>(AnimRole::PickUp)});
  EXPECT_EQ(g_hero->PendingAction().scene, g_scene);
  EXPECT_EQ(g_hero->PendingAction().hideNode, "pVase");  // shown: the gesture takes it
  EXPECT_EQ(g_hero->PendingAction().showNode, "");
  Tick(16);
  EXPECT_TRUE(Trace().empty());
  g_hero->inAction = false;
  Tick(16);
  EXPECT_EQ(Trace(), std::vector<std::string>{"taken"});
}

TEST_F(ScriptCommands, HeroActionOnAHiddenNodeShowsItAtTheActionFrame) {
  Node("pVase")->Hide();
  StartScriptThread([](ScriptThreadSlot* slot) {
    WaitFor(slot, HeroAction(g_scene, static_cast<int>(AnimRole::GiveMiddle), "pVase"));
  });
  Tick(0);
  EXPECT_EQ(g_hero->PendingAction().showNode, "pVase");  // a door the gesture opens
  EXPECT_EQ(g_hero->PendingAction().hideNode, "");
  // Ending the gesture lets the script finish inside the test.
  g_hero->inAction = false;
  Tick(16);
}

// Timeline: the slow fade runs from 1000 to 1500, the pause lasts until 2500, and the fast fade in
// ends at 3000. The black node must stay visible through all of it, or the scene would show
// between the fades.
TEST_F(ScriptCommands, FadeOutThenInWaitsForEachAndLeavesTheBlackNodeHidden) {
  for (const char* name : {"FadeOut", "FadeOutFast", "FadeIn", "FadeInFast"}) AddTimed(name, 500);
  StartScriptThread([](ScriptThreadSlot* slot) {
    FadeOut(slot, false);
    Trace().push_back("out");
    WaitTime(slot, 1000);
    FadeIn(slot, true);
    Trace().push_back("in");
  });
  Tick(0);
  EXPECT_TRUE(Node("Cerno")->Visible());
  EXPECT_TRUE(Node("FadeOut")->Visible());
  EXPECT_FALSE(Node("FadeOutFast")->Visible());
  Tick(400);
  EXPECT_TRUE(Trace().empty());
  Tick(100);
  EXPECT_EQ(Trace(), std::vector<std::string>{"out"});
  EXPECT_TRUE(Node("Cerno")->Visible());  // the screen stays black
  // At 2500 the pause ends and the fade in starts within one tick, so the old fade node is already
  // hidden and the new one visible.
  Tick(1000);
  EXPECT_FALSE(Node("FadeOut")->Visible());
  EXPECT_TRUE(Node("FadeInFast")->Visible());
  EXPECT_TRUE(Node("Cerno")->Visible());
  Tick(499);
  EXPECT_EQ(Trace().size(), 1u);
  Tick(1);
  EXPECT_EQ(Trace().back(), "in");
  EXPECT_FALSE(Node("Cerno")->Visible());
}

// Two nodes are shown by hand first, so the test proves that each other music node is hidden, not
// just the last one played.
TEST_F(ScriptCommands, PlayMusicShowsOneMusicNodeAndNoneStopsAll) {
  Node("Mus_Venkov")->Show();
  Node("Mus_Oscari")->Show();
  PlayMusic("Mus_Londyn");
  EXPECT_FALSE(Node("Mus_Venkov")->Visible());
  EXPECT_TRUE(Node("Mus_Londyn")->Visible());
  EXPECT_FALSE(Node("Mus_Oscari")->Visible());
  PlayMusic(nullptr);
  for (const char* name : {"Mus_Venkov", "Mus_Londyn", "Mus_Oscari"})
    EXPECT_FALSE(Node(name)->Visible()) << name;
}

CScriptItem g_item("I.It_CommandTest", "Item_CommandTest", 7);

TEST_F(ScriptCommands, ItemsAreGivenAndTakenFromAScript) {
  // The item is a global and keeps its state between runs, so it starts from a reset.
  g_item.Reset();
  StartScriptThread([](ScriptThreadSlot* slot) {
    SetItemCarried(&g_item, 1);
    WaitTime(slot, 100);
    SetItemCarried(&g_item, 0);
    Trace().push_back("taken back");
  });
  Tick(0);
  EXPECT_TRUE(g_item.IsCarried());
  // The time of acquiring is the script clock at the moment of giving, still 1000 here.
  EXPECT_EQ(g_item.acquiredAt, 1000);
  Tick(99);
  EXPECT_TRUE(g_item.IsCarried());
  Tick(1);
  EXPECT_FALSE(g_item.IsCarried());
  EXPECT_EQ(Trace(), std::vector<std::string>{"taken back"});
}

// Scheduling the same function twice leaves one entry. An entry stays while its thread is alive,
// here until the 100 ms wait ends, and is dropped by the next RunScheduledScripts after that.
TEST_F(ScriptCommands, ScheduledScriptsRunOnceWhenDueAndLeaveTheListWhenEnded) {
  ScriptFunction script = [](ScriptThreadSlot* slot) {
    Trace().push_back("run");
    WaitTime(slot, 100);
  };
  ScheduleScript(script);
  ScheduleScript(script);  // only made due again
  EXPECT_EQ(ScheduledScriptCount(), 1);
  RunScheduledScripts();
  Tick(0);
  RunScheduledScripts();  // not due again: not started twice
  Tick(0);
  EXPECT_EQ(Trace().size(), 1u);
  EXPECT_EQ(ScheduledScriptCount(), 1);  // its thread still waits
  Tick(100);
  RunScheduledScripts();
  EXPECT_EQ(ScheduledScriptCount(), 0);

  ScheduleScript(script);
  EnterScene(nullptr, "uDoor");  // entering a scene empties the list
  EXPECT_EQ(ScheduledScriptCount(), 0);
}

// Readiness follows the hero's idle flag, found by name. Null and empty names share one fatal
// message, while an unknown name is quoted in another.
TEST_F(ScriptCommands, CharacterCommandsGoThroughTheRegistry) {
  g_hero->idle = false;
  EXPECT_FALSE(IsCharacterReady("Dorno"));
  g_hero->idle = true;
  EXPECT_TRUE(IsCharacterReady("Dorno"));
  EXPECT_FATAL(CharacterShow(nullptr), "Empty charatcer could not be used.");
  EXPECT_FATAL(CharacterHide(""), "Empty charatcer could not be used.");
  EXPECT_FATAL(PlaceCharacter("Nobody", CharacterPos::Pos2D(1, 2, Facing::Up)),
               "Character 'Nobody' is not shown.");
}

int g_cutscenes = 0, g_clicksCleared = 0;
const char* g_enteredNode = nullptr;

TEST_F(ScriptCommands, InterfaceCommandsCallTheInterfaceHooksAndClickWaitsTimeOut) {
  g_cutscenes = g_clicksCleared = 0;
  g_enteredNode = nullptr;
  TScriptInterfaceHooks hooks;
  // Beginning adds 1 and ending adds 10, so the sum shows which ran: 1 inside the cutscene, 11
  // after it.
  hooks.beginCutscene = [] { g_cutscenes += 1; };
  hooks.endCutscene = [] { g_cutscenes += 10; };
  hooks.clearClickFlag = [] { ++g_clicksCleared; };
  hooks.enterScene = [](CScriptScene*, const char* node, const CharacterPos*) {
    g_enteredNode = node;
  };
  // The fixture does not handle these hooks, so the test keeps the earlier set and restores it at
  // its end.
  TScriptInterfaceHooks previous = SetScriptInterfaceHooks(hooks);
  StartScriptThread([](ScriptThreadSlot* slot) {
    BeginCutscene();
    // The limit is a point in time, not a length: 1000 + 300 = 1300. No click comes, so the script
    // still waits at 1299 and goes on at 1300.
    WaitClick(slot, g_now + 300);
    EndCutscene();
    EnterScene(nullptr, "uDoor");
  });
  Tick(0);
  EXPECT_EQ(g_cutscenes, 1);
  EXPECT_EQ(g_clicksCleared, 1);
  Tick(299);
  EXPECT_EQ(g_cutscenes, 1);
  Tick(1);
  EXPECT_EQ(g_cutscenes, 11);
  EXPECT_STREQ(g_enteredNode, "uDoor");
  SetScriptInterfaceHooks(previous);
}

TEST_F(ScriptCommands, CreateTextNodeMakesAShownTemporaryTextNode) {
  CSceneNode* node = CreateTextNode(g_scene, 2, 7, 10, 20, 300, 1);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Name()[0], ':');  // auto-named: the caller owns it
  EXPECT_TRUE(node->Visible());
  EXPECT_FLOAT_EQ(node->Props()->PosX, 10.0f);
  EXPECT_FLOAT_EQ(node->Props()->PosY, 20.0f);
  CSceneObject* text = node->GetObject(ObjectTypeText);
  ASSERT_NE(text, nullptr);
  // The cast holds because the object was fetched by its text type.
  const auto* rec = static_cast<const TPropsText*>(text->GetProps());
  EXPECT_EQ(rec->Font, 2);
  EXPECT_EQ(rec->Text, 7);
  EXPECT_EQ(rec->MaxWidth, 300);
  EXPECT_EQ(rec->TextAlign, 1);
  delete node;
}

}  // namespace
