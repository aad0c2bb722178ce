#pragma once
// Script threads: every running script has a thread of its own, and control
// passes between the main thread and the script threads like a baton, so at
// any moment exactly one of them runs game code and game data need no locks.
// The main thread hands the baton over from RunScriptThreads and gets it back
// when the script ends or waits for a condition that does not hold yet.

#include <semaphore>
#include <thread>

struct ScriptThreadSlot;

// A script: receives its own slot as its only argument.
using ScriptFunction = void (*)(ScriptThreadSlot* slot);

enum TScriptThreadState {
  ScriptThreadFree = 0,
  ScriptThreadStopRequested = 1,
  ScriptThreadRunning = 2,   // running or waiting
  ScriptThreadFinished = 3,  // the thread is parked for reuse
  ScriptThreadStartRequested = 4,
};

enum TWaitKind {
  WaitKindTime = 1,           // param1 deadline: the engine clock has reached it
  WaitKindNodeAnimation = 2,  // object scene, name node, param1 animation parameter
  WaitKindWalk = 3,           // name character, param1 walk ticket
  WaitKindTalk = 4,           // name character: talk mode is 0
  WaitKindAction = 5,         // name character, param1: IsInAction is false
  WaitKindTransition = 6,     // name character, param1: IsInTransition is false
  WaitKindExtra = 7,          // name character, param1, param2: IsPlayingExtra is false
  WaitKindIdle = 8,           // name character: IsIdle
  WaitKindAnimation3D = 9,    // name 3D character, param1 animation, param2 thread id or -1
  WaitKindOneTick = 10,       // object scene, name node: yields for one tick
  WaitKindSound = 11,         // object scene, name node: gone, or its sound has ended
  WaitKindSpeech = 12,        // name character: stopped speaking
  WaitKindClick = 13,         // param1 deadline or 0: passed, or the interface's click flag
  WaitKindNodeHidden = 14,    // object scene, name node: gone or hidden
};
constexpr int kWaitKindCount = 15;  // kinds 0..14

// What a waiting script waits for. Kinds outside 1..14 hold at once.
struct WaitCondition {
  int kind = 0;
  const void* object = nullptr;  // the scene, for the node kinds
  const char* name = nullptr;    // node or character name
  int param1 = 0;
  int param2 = 0;
};

WaitCondition WaitUntil(int deadline);  // kind 1
WaitCondition WaitOneTick();            // kind 10

struct ScriptThreadSlot {
  ScriptFunction entry = nullptr;
  int state = ScriptThreadFree;
  int index = 0;
  int id = -1;
  std::binary_semaphore wakeEvent{0};
  std::thread thread;  // not joinable until the slot's thread is first created
  void* argument = nullptr;
  WaitCondition wait;

  // Set by the thread as it leaves its body, so ending it cannot deadlock
  // on a script that swallowed the end of its thread.
  bool exited = false;
};

constexpr int kScriptThreadSlots = 10;

// The ten slots, created on first use (by the engine initialisation) and
// never freed, so parked threads may outlive static destruction.
void InitScriptThreads();
ScriptThreadSlot* GetScriptThreadSlot(int index);

// Takes a slot (a finished one first, so its parked thread is reused; else
// the first free one) and requests the start: the scheduler runs the script.
// Returns the run's id; no slot left is the fatal error "Out of threads!"
// and -1.
int StartScriptThread(ScriptFunction entry, void* argument = nullptr);
// A running or waiting script is ended at the next step of its slot; a start
// not yet carried out is dropped.
void StopScriptThread(int id);
void StopAllScriptThreads();
// How many script threads have been started so far (ids run on from 0).
int ScriptThreadsStarted();
// True when the slot with that id (any slot for -1) is running, waiting or
// about to start.
bool IsScriptThreadRunning(int id);

// The scheduler, called once per frame tick from the main thread.
void RunScriptThreads();

// The id of a script to step before all others in this tick; -1 for none.
void SetPriorityScriptThread(int id);
int PriorityScriptThread();

// Inside a script: returns at once when `condition` holds, else yields until
// the scheduler finds it holds. A script stopped meanwhile ends on the spot.
void WaitFor(ScriptThreadSlot* slot, const WaitCondition& condition);
// Inside a script: stops it and ends it when the scheduler steps it.
[[noreturn]] void AbortScript(ScriptThreadSlot* slot);

// Thrown inside a stopped script to unwind its stack up to its thread body:
// the one exception that crosses engine calls. Scripts must not swallow it
// (a catch (...) that does is caught again at the script's next wait).
struct TScriptThreadEnd {};

// The slot whose thread calls this; nullptr on every other thread.
ScriptThreadSlot* CurrentScriptThread();
// True while a script thread holds the baton.
bool ScriptHoldsBaton();

// Tests of the wait kinds whose objects belong to other subsystems
// (scenes, characters, 3D characters, the adventure interface). Each
// registers its own; `test` reports whether its part of the condition holds.
// Until one is registered, kinds 2 to 9, 11, 12 and 14 hold at once, and
// the click flag of kind 13 counts as not set.
using WaitConditionTest = bool (*)(const WaitCondition& condition);
WaitConditionTest SetWaitConditionTest(int kind, WaitConditionTest test);  // returns the previous
bool WaitConditionHolds(const WaitCondition& condition);

// The clock that waits and item acquisition read: the engine clock, unless
// a test puts its own in its place (nullptr restores the engine clock).
using ScriptClockFn = int (*)();
ScriptClockFn SetScriptClock(ScriptClockFn clock);  // returns the previous
int ScriptClock();

// Ends every script thread, parked ones included, and frees every slot.
// For tests and orderly shutdown; must be called from the main thread.
void ReleaseScriptThreads();

// Size of the buffer that carries a script thread's fatal error to the main
// thread, terminator included; longer messages are cut.
constexpr int kScriptErrorBufferSize = 1048;
