// The cost of passing the baton: one resume and yield of a waiting script,
// a script run on a parked thread, and a stopped script whose thread is
// created and joined again.
#include <benchmark/benchmark.h>

#include <climits>

#include "platform/test/test_platform.h"
#include "script/script_threads.h"

namespace {

void YieldForever(ScriptThreadSlot* slot) {
  for (;;) WaitFor(slot, WaitOneTick());
}

void Empty(ScriptThreadSlot*) {}

void WaitForever(ScriptThreadSlot* slot) { WaitFor(slot, WaitUntil(INT_MAX)); }

void BM_ResumeAndYield(benchmark::State& state) {
  InstallTestPlatform();
  StartScriptThread(YieldForever);
  RunScriptThreads();
  for (auto _ : state) RunScriptThreads();
  ReleaseScriptThreads();
}
BENCHMARK(BM_ResumeAndYield);

void BM_StartOnParkedThread(benchmark::State& state) {
  InstallTestPlatform();
  for (auto _ : state) {
    StartScriptThread(Empty);
    RunScriptThreads();
  }
  ReleaseScriptThreads();
}
BENCHMARK(BM_StartOnParkedThread);

void BM_StartAndStop(benchmark::State& state) {
  InstallTestPlatform();
  for (auto _ : state) {
    int id = StartScriptThread(WaitForever);
    RunScriptThreads();
    StopScriptThread(id);
    RunScriptThreads();
  }
  ReleaseScriptThreads();
}
BENCHMARK(BM_StartAndStop);

}  // namespace

BENCHMARK_MAIN();
