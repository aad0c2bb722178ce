#include "script/script_threads.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/engine_clock.h"
#include "engine/log.h"
#include "platform/crash_signals.h"

namespace {

struct TScriptThreads {
  ScriptThreadSlot slots[kScriptThreadSlots];
  // The main thread waits on it while a script holds the baton.
  std::binary_semaphore mainEvent{0};
};

// Created once and never freed: a parked thread's std::thread must never be
// destroyed while it is joinable.
TScriptThreads* g_threads = nullptr;

int g_nextId = 0;
int g_priorityId = -1;
bool g_batonHeld = false;

// A fatal error raised on a script thread, waiting for the main thread.
char g_errorBuffer[kScriptErrorBufferSize];
bool g_errorPending = false;

// The fatal handler the main thread had when it handed the baton over; it is
// swapped for ScriptThreadFatal for as long as a script holds the baton.
FatalHandler g_mainFatalPath = nullptr;

WaitConditionTest g_waitTests[kWaitKindCount] = {};

ScriptClockFn g_clock = EngineClock;

thread_local ScriptThreadSlot* t_currentSlot = nullptr;

TScriptThreads& Threads() {
  if (!g_threads) {
    g_threads = new TScriptThreads;
    for (int i = 0; i < kScriptThreadSlots; ++i) g_threads->slots[i].index = i;
  }
  return *g_threads;
}

// Script thread side: give the baton back and wait for it again.
void YieldToMain(ScriptThreadSlot* slot) {
  Threads().mainEvent.release();
  slot->wakeEvent.acquire();
}

// The fatal path while a script holds the baton. On the script thread the
// message goes to the main thread, which raises it on its own fatal path;
// should that return, the script carries on like any caller of a fatal
// error whose handler returns.
void ScriptThreadFatal(const char* message) {
  ScriptThreadSlot* slot = t_currentSlot;
  if (!slot) {
    (g_mainFatalPath ? g_mainFatalPath : DefaultFatalHandler)(message);
    return;
  }
  snprintf(g_errorBuffer, sizeof g_errorBuffer, "%s", message);
  g_errorPending = true;
  YieldToMain(slot);
  // The main thread's fatal path did not return: the slot is being ended.
  // While already unwinding, throwing again would terminate the process.
  if (slot->state == ScriptThreadStopRequested && std::uncaught_exceptions() == 0) {
    throw TScriptThreadEnd{};
  }
}

// Main thread side: wait until the script yields, ends or leaves its thread,
// raising on the main thread's fatal path any fatal error it hands over.
void WaitForScript(ScriptThreadSlot* slot) {
  TScriptThreads& threads = Threads();
  for (;;) {
    g_batonHeld = true;
    threads.mainEvent.acquire();
    g_batonHeld = false;
    if (!g_errorPending) break;
    std::string message = g_errorBuffer;
    g_errorPending = false;
    g_errorBuffer[0] = 0;
    SetFatalHandler(g_mainFatalPath);
    // Should the fatal path not return (the process ends, a test throws),
    // the script is left to be ended at the next step of its slot.
    int state = slot->state;
    slot->state = ScriptThreadStopRequested;
    Log(LogFatal, "%s", message.c_str());
    slot->state = state;
    g_mainFatalPath = SetFatalHandler(ScriptThreadFatal);
    slot->wakeEvent.release();
  }
}

void ThreadBody(ScriptThreadSlot* slot) {
  t_currentSlot = slot;
  GiveThreadSignalStack();
  try {
    for (;;) {
      if (slot->entry) slot->entry(slot);
      slot->state = ScriptThreadFinished;
      YieldToMain(slot);
      // Woken again: restarted in state 2, or released in state 1.
      if (slot->state == ScriptThreadStopRequested) break;
    }
  } catch (const TScriptThreadEnd&) {
  }
  slot->exited = true;
  Threads().mainEvent.release();
}

// Hands the baton to the slot, creating its thread the first time.
void Resume(ScriptThreadSlot* slot) {
  g_mainFatalPath = SetFatalHandler(ScriptThreadFatal);
  if (!slot->thread.joinable()) {
    slot->exited = false;
    slot->thread = std::thread(ThreadBody, slot);
  } else {
    slot->wakeEvent.release();
  }
  WaitForScript(slot);
  SetFatalHandler(g_mainFatalPath);
}

// Ends a stopped slot's thread: the woken script sees state 1 and unwinds.
void EndSlot(ScriptThreadSlot* slot) {
  if (slot->thread.joinable()) {
    g_mainFatalPath = SetFatalHandler(ScriptThreadFatal);
    while (!slot->exited) {
      slot->state = ScriptThreadStopRequested;
      slot->wakeEvent.release();
      WaitForScript(slot);
    }
    SetFatalHandler(g_mainFatalPath);
    slot->thread.join();
    slot->thread = std::thread();
  }
  slot->state = ScriptThreadFree;
}

void StepSlot(ScriptThreadSlot* slot) {
  switch (slot->state) {
    case ScriptThreadStartRequested:
      slot->state = ScriptThreadRunning;
      slot->wait = WaitCondition{};
      Resume(slot);
      break;
    case ScriptThreadStopRequested:
      EndSlot(slot);
      break;
    case ScriptThreadRunning:
      if (WaitConditionHolds(slot->wait)) {
        Resume(slot);
        if (slot->state == ScriptThreadStopRequested) EndSlot(slot);
      }
      break;
    default:
      break;
  }
}

ScriptThreadSlot* SlotWithId(int id) {
  for (ScriptThreadSlot& slot : Threads().slots) {
    if (slot.id == id) return &slot;
  }
  return nullptr;
}

void StopSlot(ScriptThreadSlot& slot) {
  if (slot.state == ScriptThreadRunning) {
    slot.state = ScriptThreadStopRequested;
  } else if (slot.state == ScriptThreadStartRequested) {
    slot.state = slot.thread.joinable() ? ScriptThreadFinished : ScriptThreadFree;
  }
}

// Steps the priority script until no script asks for another.
void PriorityPass() {
  while (g_priorityId != -1) {
    int id = g_priorityId;
    if (ScriptThreadSlot* slot = SlotWithId(id)) StepSlot(slot);
    if (g_priorityId == id) g_priorityId = -1;
  }
}

}  // namespace

WaitCondition WaitUntil(int deadline) {
  WaitCondition condition;
  condition.kind = WaitKindTime;
  condition.param1 = deadline;
  return condition;
}

WaitCondition WaitOneTick() {
  WaitCondition condition;
  condition.kind = WaitKindOneTick;
  return condition;
}

void InitScriptThreads() { Threads(); }

ScriptThreadSlot* GetScriptThreadSlot(int index) {
  if (index < 0 || index >= kScriptThreadSlots) return nullptr;
  return &Threads().slots[index];
}

int ScriptThreadsStarted() { return g_nextId; }

int StartScriptThread(ScriptFunction entry, void* argument) {
  int id = g_nextId++;
  TScriptThreads& threads = Threads();
  ScriptThreadSlot* chosen = nullptr;
  for (ScriptThreadSlot& slot : threads.slots) {
    if (slot.state == ScriptThreadFinished) {
      chosen = &slot;
      break;
    }
  }
  if (!chosen) {
    for (ScriptThreadSlot& slot : threads.slots) {
      if (slot.state == ScriptThreadFree) {
        chosen = &slot;
        break;
      }
    }
  }
  if (!chosen) {
    Log(LogFatal, "Out of threads!");
    return -1;
  }
  chosen->entry = entry;
  chosen->argument = argument;
  chosen->id = id;
  chosen->wait = WaitCondition{};
  chosen->state = ScriptThreadStartRequested;
  return id;
}

void StopScriptThread(int id) {
  if (ScriptThreadSlot* slot = SlotWithId(id)) StopSlot(*slot);
}

void StopAllScriptThreads() {
  for (ScriptThreadSlot& slot : Threads().slots) StopSlot(slot);
}

bool IsScriptThreadRunning(int id) {
  for (const ScriptThreadSlot& slot : Threads().slots) {
    if ((id == -1 || slot.id == id) &&
        (slot.state == ScriptThreadRunning || slot.state == ScriptThreadStartRequested)) {
      return true;
    }
  }
  return false;
}

void RunScriptThreads() {
  TScriptThreads& threads = Threads();
  bool again = true;
  while (again) {
    again = false;
    PriorityPass();
    for (ScriptThreadSlot& slot : threads.slots) {
      StepSlot(&slot);
      if (g_priorityId != -1) {
        again = true;
        break;
      }
    }
    if (again) continue;
    // Scripts started or stopped by other scripts start or end in this tick.
    for (int pass = 0; pass < 100 && !again; ++pass) {
      bool found = false;
      for (ScriptThreadSlot& slot : threads.slots) {
        if (slot.state != ScriptThreadStartRequested && slot.state != ScriptThreadStopRequested) {
          continue;
        }
        found = true;
        StepSlot(&slot);
        if (g_priorityId != -1) {
          again = true;
          break;
        }
      }
      if (!found) break;
    }
  }
}

void SetPriorityScriptThread(int id) { g_priorityId = id; }
int PriorityScriptThread() { return g_priorityId; }

void WaitFor(ScriptThreadSlot* slot, const WaitCondition& condition) {
  slot->wait = condition;
  if (condition.kind != WaitKindOneTick && WaitConditionHolds(condition)) return;
  YieldToMain(slot);
  if (slot->state == ScriptThreadStopRequested) throw TScriptThreadEnd{};
}

void AbortScript(ScriptThreadSlot* slot) {
  slot->state = ScriptThreadStopRequested;
  for (;;) {
    YieldToMain(slot);
    if (slot->state == ScriptThreadStopRequested) throw TScriptThreadEnd{};
  }
}

ScriptThreadSlot* CurrentScriptThread() { return t_currentSlot; }
bool ScriptHoldsBaton() { return g_batonHeld; }

WaitConditionTest SetWaitConditionTest(int kind, WaitConditionTest test) {
  if (kind < 0 || kind >= kWaitKindCount) return nullptr;
  WaitConditionTest previous = g_waitTests[kind];
  g_waitTests[kind] = test;
  return previous;
}

bool WaitConditionHolds(const WaitCondition& condition) {
  int kind = condition.kind;
  WaitConditionTest test = kind >= 0 && kind < kWaitKindCount ? g_waitTests[kind] : nullptr;
  switch (kind) {
    case WaitKindTime:
      return ScriptClock() >= condition.param1;
    case WaitKindOneTick:
      return true;
    case WaitKindAnimation3D:
      return (!test || test(condition)) &&
             (condition.param2 == -1 || !IsScriptThreadRunning(condition.param2));
    case WaitKindClick:
      return (condition.param1 > 0 && ScriptClock() >= condition.param1) ||
             (test && test(condition));
    case WaitKindNodeAnimation:
    case WaitKindWalk:
    case WaitKindTalk:
    case WaitKindAction:
    case WaitKindTransition:
    case WaitKindExtra:
    case WaitKindIdle:
    case WaitKindSound:
    case WaitKindSpeech:
    case WaitKindNodeHidden:
      return !test || test(condition);
    default:
      return true;
  }
}

ScriptClockFn SetScriptClock(ScriptClockFn clock) {
  ScriptClockFn previous = g_clock;
  g_clock = clock ? clock : EngineClock;
  return previous;
}

int ScriptClock() { return g_clock(); }

void ReleaseScriptThreads() {
  for (ScriptThreadSlot& slot : Threads().slots) {
    if (slot.state == ScriptThreadStartRequested) {
      slot.state = slot.thread.joinable() ? ScriptThreadFinished : ScriptThreadFree;
    }
    EndSlot(&slot);
  }
  g_priorityId = -1;
}
