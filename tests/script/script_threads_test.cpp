/*
 * Drives the script scheduler from a hand-set clock and checks in what order scripts run, yield,
 * stop and fail. A test requests scripts with StartScriptThread, and each RunScriptThreads call is
 * one tick that gives them control. The scripts append to the shared Trace, which the test
 * compares with the expected order. TStackGuard counts how many script stacks are still alive, so
 * a test can tell a parked script from an ended one. Between ticks the tests move g_now
 * themselves, so nothing depends on real time.
 */
#include "script/script_threads.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace {

int g_now = 0;
int TestClock() { return g_now; }

std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Counts live objects on script stacks: a script ended on the spot must
// destroy what it holds.
struct TStackGuard {
  static int& Live() {
    static int live = 0;
    return live;
  }
  TStackGuard() { ++Live(); }
  ~TStackGuard() { --Live(); }
};

class ScriptThreads : public testing::Test {
 protected:
  void SetUp() override {
    // The old clock is kept because TearDown must put it back; TestClock reads a variable that
    // only these tests set.
    previousClock_ = SetScriptClock(TestClock);
    g_now = 0;
    Trace().clear();
    TStackGuard::Live() = 0;
  }
  void TearDown() override {
    // Scripts still waiting hold a TStackGuard, so they must be ended before the live count is
    // checked. This is also what lets a test return with scripts left over.
    ReleaseScriptThreads();
    SetScriptClock(previousClock_);
    EXPECT_EQ(TStackGuard::Live(), 0);
    for (int i = 0; i < kScriptThreadSlots; ++i) {
      EXPECT_EQ(GetScriptThreadSlot(i)->state, ScriptThreadFree) << "slot " << i;
    }
  }
  ScriptClockFn previousClock_ = nullptr;
};

// A slot keeps the id of its last script after that script ends, so tests can look up a stopped
// script and find its slot free. The result is null once the slot has been given to a newer
// script, and callers use it unchecked.
ScriptThreadSlot* SlotOf(int id) {
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    if (GetScriptThreadSlot(i)->id == id) return GetScriptThreadSlot(i);
  }
  return nullptr;
}

void ChildScript(ScriptThreadSlot*) { Trace().push_back("child"); }

void ParentScript(ScriptThreadSlot*) {
  int child = StartScriptThread(ChildScript);
  Trace().push_back(SlotOf(child)->state == ScriptThreadStartRequested ? "parent: child requested"
                                                                       : "parent: child state?");
  // With the clock at 0 this deadline is ahead, so the parent yields here and the child gets its
  // turn within the same tick.
  WaitFor(CurrentScriptThread(), WaitUntil(1000));
  Trace().push_back("parent after wait");
}

void FirstScript(ScriptThreadSlot*) { Trace().push_back("first"); }

TEST_F(ScriptThreads, ScriptStartedFromScriptRunsInTheSameTick) {
  // Slot 0 finishes before the parent in slot 1 runs, so the child takes the
  // parked slot 0, which the ordered pass has already passed.
  StartScriptThread(FirstScript);
  int parent = StartScriptThread(ParentScript);
  EXPECT_TRUE(Trace().empty()) << "a start request does not run the script";
  RunScriptThreads();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"first", "parent: child requested", "child"}));
  EXPECT_TRUE(IsScriptThreadRunning(parent));
  // The clock equals the deadline exactly: WaitUntil holds from that moment on, not only after it.
  g_now = 1000;
  RunScriptThreads();
  EXPECT_EQ(Trace().back(), "parent after wait");
  // The id -1 asks whether any script is running at all.
  EXPECT_FALSE(IsScriptThreadRunning(-1));
}

void WaitingScript(ScriptThreadSlot* slot) {
  TStackGuard guard;
  std::string onTheHeap(200, 'x');  // ASan would report it if never freed
  Trace().push_back("before wait");
  WaitFor(slot, WaitUntil(500));
  Trace().push_back("after wait");
}

TEST_F(ScriptThreads, StoppingAWaitingScriptSkipsTheRestAndUnwindsItsStack) {
  int id = StartScriptThread(WaitingScript);
  RunScriptThreads();
  // One live guard shows that the script is parked inside WaitFor with its stack intact. The test
  // stops here otherwise, since the checks below would prove nothing.
  ASSERT_EQ(TStackGuard::Live(), 1);
  // Stopping a started script only marks its slot; the stack is unwound in the next
  // RunScriptThreads.
  StopScriptThread(id);
  EXPECT_EQ(SlotOf(id)->state, ScriptThreadStopRequested);
  g_now = 500;  // the condition holds now, but the script is ended instead
  RunScriptThreads();
  EXPECT_EQ(Trace(), std::vector<std::string>{"before wait"});
  EXPECT_EQ(TStackGuard::Live(), 0);
  EXPECT_EQ(SlotOf(id)->state, ScriptThreadFree);
  EXPECT_FALSE(SlotOf(id)->thread.joinable()) << "a stopped slot loses its thread";
}

struct TWaitCase {
  const char* name;
  WaitCondition condition;
  int clockAtStart;
  int ticksToFinish;  // with the clock moved to 100 after the first tick
};

// A script function receives nothing but its slot, so the condition under test is passed through
// this global.
WaitCondition g_caseCondition;

void WaitCaseScript(ScriptThreadSlot* slot) {
  Trace().push_back("start");
  WaitFor(slot, g_caseCondition);
  Trace().push_back("end");
}

TEST_F(ScriptThreads, AConditionThatAlreadyHoldsDoesNotYield) {
  const TWaitCase cases[] = {
      {"deadline reached", WaitUntil(0), 0, 1},
      {"deadline passed", WaitUntil(5), 10, 1},
      {"deadline ahead", WaitUntil(100), 0, 2},
      {"one tick always yields", WaitOneTick(), 0, 2},
      {"unknown kind holds", WaitCondition{99, nullptr, nullptr, 0, 0}, 0, 1},
  };
  for (const TWaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Trace().clear();
    g_now = c.clockAtStart;
    g_caseCondition = c.condition;
    StartScriptThread(WaitCaseScript);
    int ticks = 0;
    // The limit of five ticks keeps a condition that never holds from hanging the test; it then
    // fails on the tick count. For "deadline ahead", tick 1 runs at clock 0 and yields, the clock
    // moves to 100, and tick 2 finishes the script, which gives 2.
    while (IsScriptThreadRunning(-1) && ticks < 5) {
      RunScriptThreads();
      ++ticks;
      g_now = 100;
    }
    EXPECT_EQ(ticks, c.ticksToFinish);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"start", "end"}));
  }
}

void ForeverScript(ScriptThreadSlot* slot) {
  TStackGuard guard;
  // No test moves the clock to INT_MAX, so this script leaves its slot only by being stopped or
  // released.
  WaitFor(slot, WaitUntil(INT_MAX));
}

TEST_F(ScriptThreads, TheEleventhStartIsFatal) {
  int ids[kScriptThreadSlots];
  for (int& id : ids) id = StartScriptThread(ForeverScript);
  // Ids are handed out in sequence, which the check at the end of this test builds on.
  for (int i = 1; i < kScriptThreadSlots; ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
  EXPECT_FATAL(StartScriptThread(ForeverScript), "Out of threads!");
  {
    CFatalRecorder recorder;
    // The recorder lets the fatal call return, so the value given to the caller can be seen.
    EXPECT_EQ(StartScriptThread(ForeverScript), -1);
  }
  // Started and waiting they still hold every slot.
  RunScriptThreads();
  EXPECT_FATAL(StartScriptThread(ForeverScript), "Out of threads!");
  // Failed requests used up ids too.
  StopScriptThread(ids[3]);
  // The stop takes effect in this tick; until then the slot is still taken.
  RunScriptThreads();
  // Three refused starts used up the three ids after the last good one, so this start gets the
  // fourth.
  EXPECT_EQ(StartScriptThread(ForeverScript), ids[kScriptThreadSlots - 1] + 4);
}

void FatalScript(ScriptThreadSlot*) {
  TStackGuard guard;
  Trace().push_back("before");
  Log(LogFatal, "Script %s!", "failed");
  Trace().push_back("after");
}

std::thread::id g_handlerThread;
std::vector<std::string> g_handled;
void RecordingHandler(const char* message) {
  // Stores the calling thread, so the test can tell on which side the handler ran.
  g_handlerThread = std::this_thread::get_id();
  g_handled.push_back(message);
}

TEST_F(ScriptThreads, AFatalErrorOnAScriptThreadReachesTheMainThreadsFatalPath) {
  g_handled.clear();
  FatalHandler previous = SetFatalHandler(RecordingHandler);
  StartScriptThread(FatalScript);
  RunScriptThreads();
  SetFatalHandler(previous);
  EXPECT_EQ(g_handled, std::vector<std::string>{"Script failed!"});
  // The script raised the error on its own thread, yet the handler ran on the thread that called
  // RunScriptThreads.
  EXPECT_EQ(g_handlerThread, std::this_thread::get_id());
  // A fatal path that returns lets the script go on, as for any caller.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"before", "after"}));
}

TEST_F(ScriptThreads, TheDefaultFatalPathShowsTheBoxAndExitsWithOne) {
  CTestPlatform& platform = *TestPlatformInstance();
  platform.boxes.clear();
  StartScriptThread(FatalScript);
  // The exit arrives as an exception out of RunScriptThreads, on the test's own thread. Thrown on
  // the script's std::thread and not caught there, it would end the whole test binary.
  try {
    RunScriptThreads();
    FAIL() << "the process did not end";
  } catch (const TProcessExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "Error");
  EXPECT_EQ(platform.boxes[0].text, "Script failed!");
  EXPECT_EQ(TStackGuard::Live(), 1);  // the script sleeps until it is ended
  // Ends the sleeping script, which unwinds its guard. The trace is read only afterwards, to show
  // that the script did not run on to "after" while being ended.
  ReleaseScriptThreads();
  EXPECT_EQ(Trace(), std::vector<std::string>{"before"});
}

void LongFatalScript(ScriptThreadSlot*) { Log(LogFatal, "%s", std::string(3000, 'e').c_str()); }

TEST_F(ScriptThreads, AHandedOverMessageIsCutToTheBuffer) {
  CFatalRecorder recorder;
  StartScriptThread(LongFatalScript);
  RunScriptThreads();
  ASSERT_EQ(CFatalRecorder::Messages().size(), 1u);
  // One byte of the buffer goes to the terminating zero. The 3000 characters sent must stay longer
  // than the buffer, or nothing would be cut.
  EXPECT_EQ(CFatalRecorder::Messages()[0], std::string(kScriptErrorBufferSize - 1, 'e'));
}

void AbortingScript(ScriptThreadSlot* slot) {
  TStackGuard guard;
  Trace().push_back("abort");
  AbortScript(slot);
}

TEST_F(ScriptThreads, AbortScriptEndsTheScriptInTheSameStep) {
  int id = StartScriptThread(AbortingScript);
  // A single tick is enough here, whereas a waiting script stopped from outside needs another one
  // to unwind.
  RunScriptThreads();
  EXPECT_EQ(Trace(), std::vector<std::string>{"abort"});
  EXPECT_EQ(TStackGuard::Live(), 0);
  EXPECT_EQ(SlotOf(id)->state, ScriptThreadFree);
}

std::thread::id g_scriptThread;
void RecordThreadScript(ScriptThreadSlot*) { g_scriptThread = std::this_thread::get_id(); }

TEST_F(ScriptThreads, AFinishedSlotParksItsThreadForTheNextStart) {
  int first = StartScriptThread(RecordThreadScript);
  RunScriptThreads();
  ScriptThreadSlot* slot = SlotOf(first);
  ASSERT_EQ(slot->state, ScriptThreadFinished);
  EXPECT_TRUE(slot->thread.joinable());
  // Copied now because the second run overwrites g_scriptThread.
  std::thread::id firstThread = g_scriptThread;
  // Slot 0 is finished: it is preferred over the free slots.
  int second = StartScriptThread(RecordThreadScript);
  EXPECT_EQ(SlotOf(second), slot);
  RunScriptThreads();
  EXPECT_EQ(g_scriptThread, firstThread);
  // A start that is dropped keeps the parked thread; one never run frees.
  int third = StartScriptThread(RecordThreadScript);
  // No tick has run since the start, so the request is withdrawn at once. The slot goes back to
  // finished because its thread from the earlier runs is still parked there.
  StopScriptThread(third);
  EXPECT_EQ(slot->state, ScriptThreadFinished);
  int fourth = StartScriptThread(ForeverScript);
  // The fourth script has taken the finished slot, so this one lands in a slot that has no thread
  // and returns to free when its start is dropped.
  int fifth = StartScriptThread(ForeverScript);
  StopScriptThread(fifth);
  EXPECT_EQ(SlotOf(fifth)->state, ScriptThreadFree);
  StopScriptThread(fourth);
}

void NamedScript(ScriptThreadSlot* slot) {
  Trace().push_back("slot " + std::to_string(slot->index));
}

TEST_F(ScriptThreads, ThePriorityScriptRunsFirst) {
  StartScriptThread(NamedScript);
  StartScriptThread(NamedScript);
  int last = StartScriptThread(NamedScript);
  // The three scripts sit in slots 0, 1 and 2. Priority moves slot 2 to the front, and the others
  // keep their slot order.
  SetPriorityScriptThread(last);
  RunScriptThreads();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"slot 2", "slot 0", "slot 1"}));
  // The priority is used up by the run and has to be set again for another one.
  EXPECT_EQ(PriorityScriptThread(), -1);
}

int g_sceneStart = -1;
void SceneStartScript(ScriptThreadSlot*) { Trace().push_back("scene start"); }
void DoorScript(ScriptThreadSlot* slot) {
  TStackGuard guard;
  // Entering another scene: every script stops, the new start script runs first.
  StopAllScriptThreads();
  // Must come after StopAllScriptThreads, which would otherwise drop this request along with the
  // others.
  g_sceneStart = StartScriptThread(SceneStartScript);
  SetPriorityScriptThread(g_sceneStart);
  // The script has marked itself for stopping too, so it does not return from this wait; its guard
  // is destroyed while the stack unwinds.
  WaitFor(slot, WaitOneTick());
  Trace().push_back("door after wait");
}

TEST_F(ScriptThreads, AScriptThatStopsAllIsEndedAndThePriorityScriptRunsInTheSameTick) {
  StartScriptThread(ForeverScript);
  StartScriptThread(DoorScript);
  StartScriptThread(NamedScript);  // never started: its request is dropped
  // In this one tick the first script starts and waits, the door script stops everything and
  // requests the scene start, and that script runs to its end.
  RunScriptThreads();
  EXPECT_EQ(Trace(), std::vector<std::string>{"scene start"});
  EXPECT_EQ(TStackGuard::Live(), 0);
  EXPECT_FALSE(IsScriptThreadRunning(-1));
}

bool g_walking = true;
// Returns true when the wait is over. A condition without a name counts as over, and the null
// check must come before the string is built.
bool WalkTest(const WaitCondition& condition) {
  return !(g_walking && condition.name && std::string(condition.name) == "Dorno");
}

void WalkScript(ScriptThreadSlot* slot) {
  WaitCondition walk;
  walk.kind = WaitKindWalk;
  walk.name = "Dorno";
  WaitFor(slot, walk);
  Trace().push_back("arrived");
}

TEST_F(ScriptThreads, KindsOfOtherSubsystemsAskTheirRegisteredTest) {
  WaitConditionTest previous = SetWaitConditionTest(WaitKindWalk, WalkTest);
  g_walking = true;
  StartScriptThread(WalkScript);
  RunScriptThreads();
  // The second tick asks the test again and still finds the walk going on, so the script stays
  // parked.
  RunScriptThreads();
  EXPECT_TRUE(Trace().empty());
  g_walking = false;
  RunScriptThreads();
  EXPECT_EQ(Trace(), std::vector<std::string>{"arrived"});
  SetWaitConditionTest(WaitKindWalk, previous);

  // Without a test the kind holds; kind 9 also waits for its thread; kind 13
  // waits for its deadline only.
  WaitCondition walk{WaitKindWalk, nullptr, "Dorno", 0, 0};
  EXPECT_TRUE(WaitConditionHolds(walk));
  // The script is only requested, not yet run, and already counts as running for a condition that
  // names its id in param2.
  int id = StartScriptThread(ForeverScript);
  WaitCondition anim3d{WaitKindAnimation3D, nullptr, "Dorno", 0, id};
  EXPECT_FALSE(WaitConditionHolds(anim3d));
  anim3d.param2 = -1;
  EXPECT_TRUE(WaitConditionHolds(anim3d));
  WaitCondition click{WaitKindClick, nullptr, nullptr, 50, 0};
  g_now = 49;
  EXPECT_FALSE(WaitConditionHolds(click));
  g_now = 50;
  EXPECT_TRUE(WaitConditionHolds(click));
  // With param1 at 0 the condition does not hold although the clock is past it, unlike
  // WaitUntil(0), which holds at once.
  click.param1 = 0;
  EXPECT_FALSE(WaitConditionHolds(click));
}

TEST_F(ScriptThreads, AThousandStartStopCyclesLeaveNothingBehind) {
  for (int i = 0; i < 1000; ++i) {
    int id = StartScriptThread(WaitingScript);
    // The clock stays at 0, short of the script's deadline of 500, so each cycle parks the script
    // here and the stop is what ends it.
    RunScriptThreads();
    ASSERT_EQ(TStackGuard::Live(), 1);
    StopScriptThread(id);
    RunScriptThreads();
    ASSERT_EQ(TStackGuard::Live(), 0);
    ASSERT_EQ(SlotOf(id)->state, ScriptThreadFree);
  }
  // One "before wait" per cycle and nothing else: no script got past its wait.
  EXPECT_EQ(Trace().size(), 1000u);
}

}  // namespace
