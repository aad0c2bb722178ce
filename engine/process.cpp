/*
 * Keeps the registered processes in one list and hands events and ticks along it.
 */
#include "engine/process.h"

#include <algorithm>
#include <vector>

#include "engine/engine_hooks.h"

namespace {
std::vector<CProcess*>& Processes() {
  // Built on first use, so processes may register during static initialisation.
  static std::vector<CProcess*> processes;
  return processes;
}
}  // namespace

void RegisterProcess(CProcess* process) { Processes().push_back(process); }

void UnregisterProcess(CProcess* process) {
  auto& list = Processes();
  // Removes every entry for this pointer, even if it was registered twice; the object itself is
  // not deleted.
  list.erase(std::remove(list.begin(), list.end(), process), list.end());
}

void DeliverEvent(const InputEvent& event) {
  if (EngineHooks().uiEvent) EngineHooks().uiEvent(event);
  // By index: a handler may register another process.
  auto& list = Processes();
  for (size_t i = 0; i < list.size(); ++i) list[i]->HandleEvent(event);
}

void TickProcesses() {
  auto& list = Processes();
  for (size_t i = 0; i < list.size(); ++i) list[i]->Tick();
}
