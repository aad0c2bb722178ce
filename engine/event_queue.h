#pragma once
// Input events: the ring the window procedure and the start-up post into and
// the frame tick takes from, and the mapping of window coordinates into the
// game's logical coordinates that happens when an event is posted.

#include <cstdint>

struct InputEvent {
  int32_t type = 0;
  int32_t param1 = 0;  // x, key code, character code or wheel notches
  int32_t param2 = 0;  // y for pointer events
  int32_t param3 = 0;  // carried along
};

enum TInputEventType {
  EventPointerMoved = 1,
  EventPointerLeft = 2,
  EventLeftReleased = 3,
  EventLeftPressed = 4,
  EventRightReleased = 5,
  EventRightPressed = 6,
  EventMiddleReleased = 7,
  EventMiddlePressed = 8,
  EventWheel = 9,
  EventKeyPressed = 16,
  EventKeyReleased = 17,
  EventCharTyped = 18,
};

// Coordinate state read by the mapping. The renderer fills the viewport at
// the first frame after it was marked stale (viewportLeft == -1).
struct TViewState {
  int viewportLeft = -1, viewportTop = 0;
  int viewportWidth = 0, viewportHeight = 0;
  int clientWidth = 0, clientHeight = 0;
  // The project file sets the logical size; until it is read the game's own
  // 1920x1200 art size stands.
  int logicalWidth = 1920, logicalHeight = 1200;
  // The art resolution the resource manager picks; the window keeps its
  // ratio while the user resizes.
  int artWidth = 1920, artHeight = 1200;
};
TViewState& ViewState();
inline void MarkViewportStale() { ViewState().viewportLeft = -1; }
// A stale viewport becomes the whole client area.
inline void ResolveStaleViewport(TViewState& view) {
  if (view.viewportLeft == -1) {
    view.viewportLeft = 0;
    view.viewportTop = 0;
    view.viewportWidth = view.clientWidth;
    view.viewportHeight = view.clientHeight;
  }
}

// Maps the coordinates of pointer events (types 1, 3..8, 10..12) in place.
void MapEventCoordinates(InputEvent& event, const TViewState& view);
// The inverse for a point: logical units to client pixels.
void LogicalToClient(int& x, int& y, const TViewState& view);
// Puts the system pointer on a logical point (a keyboard or gamepad
// selection moved it there).
void MovePointerTo(int logicalX, int logicalY);

class CEventQueue {
 public:
  static constexpr int kSlots = 256;  // holds at most 255 events
  static constexpr int kTakePerTick = 20;
  using Consumer = void (*)(const InputEvent& event);

  void Reset() {
    write_ = read_ = 0;
    busy_ = false;
  }
  // Stores the event as it is (already mapped); a move replaces a move that
  // is the last event queued. Fatal when full or re-entered.
  void Post(const InputEvent& event);
  // Hands up to kTakePerTick events to consumer; returns how many.
  int Take(Consumer consumer);
  int Count() const { return (write_ - read_ + kSlots) % kSlots; }

 private:
  InputEvent slots_[kSlots];
  int write_ = 0, read_ = 0;
  bool busy_ = false;
};
CEventQueue& EventQueue();

// Maps the event's coordinates with ViewState() and posts it to EventQueue().
void PostEvent(InputEvent event);
