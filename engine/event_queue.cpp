#include "engine/event_queue.h"

#include "engine/log.h"
#include "platform/platform.h"

TViewState& ViewState() {
  static TViewState view;
  return view;
}

CEventQueue& EventQueue() {
  static CEventQueue queue;
  return queue;
}

namespace {
bool IsPointerEvent(int type) {
  return type == 1 || (type >= 3 && type <= 8) || (type >= 10 && type <= 12);
}
}  // namespace

void MapEventCoordinates(InputEvent& event, const TViewState& view) {
  if (!IsPointerEvent(event.type)) return;
  int left = 0, top = 0;
  if (view.viewportLeft != -1) {
    left = view.viewportLeft;
    top = view.viewportTop;
    event.param1 -= left;
    event.param2 -= top;
    if (event.param1 < 0) event.param1 = 0;
    if (event.param2 < 0) event.param2 = 0;
    if (event.param1 > view.viewportWidth) event.param1 = view.viewportWidth;
    if (event.param2 > view.viewportHeight) event.param2 = view.viewportHeight;
  }
  if (view.clientWidth > 0) {
    int width = view.clientWidth - 2 * left;
    int height = view.clientHeight - 2 * top;
    // 64-bit products: a 32-bit x * logical width overflows only for absurd
    // inputs, but the division result always fits.
    if (width > 0) event.param1 = int32_t(int64_t(event.param1) * view.logicalWidth / width);
    if (height > 0) event.param2 = int32_t(int64_t(event.param2) * view.logicalHeight / height);
  }
}

void LogicalToClient(int& x, int& y, const TViewState& view) {
  int left = 0, top = 0;
  if (view.viewportLeft != -1) left = view.viewportLeft, top = view.viewportTop;
  const int width = view.clientWidth - 2 * left, height = view.clientHeight - 2 * top;
  if (view.clientWidth > 0 && view.logicalWidth > 0 && width > 0)
    x = int(int64_t(x) * width / view.logicalWidth);
  if (view.clientHeight > 0 && view.logicalHeight > 0 && height > 0)
    y = int(int64_t(y) * height / view.logicalHeight);
  x += left;
  y += top;
}

void MovePointerTo(int logicalX, int logicalY) {
  int x = logicalX, y = logicalY;
  LogicalToClient(x, y, ViewState());
  Platform().SetCursorPos(x, y);
}

void CEventQueue::Post(const InputEvent& event) {
  if (busy_) {
    Log(LogFatal, "Reentrant error in event queue!");
    return;
  }
  // Cleared on every way out, also when a fatal handler throws.
  struct TBusy {
    bool& flag;
    explicit TBusy(bool& f) : flag(f) { flag = true; }
    ~TBusy() { flag = false; }
  } busy(busy_);
  // A move right after a move not yet taken only updates its position: fast
  // pointers and slow frames never fill the queue, and no other event is
  // dropped or reordered.
  if (event.type == EventPointerMoved && read_ != write_) {
    InputEvent& last = slots_[(write_ + kSlots - 1) % kSlots];
    if (last.type == EventPointerMoved) {
      last = event;
      return;
    }
  }
  int next = (write_ + 1) % kSlots;
  if (next == read_) {
    Log(LogFatal, "Queue full!");
    return;
  }
  slots_[write_] = event;
  write_ = next;
}

int CEventQueue::Take(Consumer consumer) {
  int taken = 0;
  while (taken < kTakePerTick) {
    if (busy_) {
      Log(LogFatal, "Reentrant error in event queue!");
      break;
    }
    if (read_ == write_) break;
    InputEvent event = slots_[read_];
    read_ = (read_ + 1) % kSlots;
    ++taken;
    if (consumer) consumer(event);
  }
  return taken;
}

void PostEvent(InputEvent event) {
  MapEventCoordinates(event, ViewState());
  EventQueue().Post(event);
}
