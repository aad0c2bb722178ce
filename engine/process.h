#pragma once
// Processes: objects the frame tick hands every input event to and then ticks
// once per frame, in registration order.

struct InputEvent;

class CProcess {
 public:
  virtual ~CProcess() = default;
  virtual void HandleEvent(const InputEvent& event) = 0;
  virtual void Tick() = 0;
};

void RegisterProcess(CProcess* process);
void UnregisterProcess(CProcess* process);
// Delivers one event: the user-interface tree first, then every process.
void DeliverEvent(const InputEvent& event);
void TickProcesses();
