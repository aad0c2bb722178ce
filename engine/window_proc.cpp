/*
 * Turns window-system events into queued input events and reacts to resizing, activation and
 * closing. WindowProc dispatches on the event kind; pointer and key events are posted only while
 * the loop is running, and a playing video gets the Escape key, size, paint and graph events
 * instead. Pointer position, leave tracking and the last requested client size live in file-wide
 * variables that carry over from one event to the next, so the result of an event depends on those
 * before it.
 */
#include "engine/window_proc.h"

#include <cstdint>

#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/window_layout.h"
#include "video/video_player.h"

namespace {
// Written by moves and presses; button releases report this position rather than their own.
int16_t g_lastX = 0, g_lastY = 0;
bool g_leaveTracking = false;
bool g_minimized = false;
// The client size the aspect rule asked for; its own size event is not
// corrected again, so truncation cannot shrink the window step by step.
int g_requestedWidth = -1, g_requestedHeight = -1;

void Post(int type, int param1 = 0, int param2 = 0) {
  InputEvent event;
  event.type = type;
  event.param1 = param1;
  event.param2 = param2;
  PostEvent(event);
}

bool Running() { return LoopState() == LoopRunning; }

// Pointer input on the window frame counts only in full screen, where there
// is no frame and the whole window is the game.
bool IgnoredNonClient(const TWindowEvent& event) {
  return event.nonClient && !Platform().IsFullScreen();
}

// The size event of a windowed resize: the platform has no sizing
// notification, so the edge is inferred from what changed and the rule is
// applied to the finished size.
void KeepAspect(int width, int height) {
  IPlatform& platform = Platform();
  if (platform.IsFullScreen()) return;
  if (width == g_requestedWidth && height == g_requestedHeight) {
    g_requestedWidth = g_requestedHeight = -1;
    return;
  }
  TViewState& view = ViewState();
  // Compared with the stored client size, so HandleSize must call this before it stores the new
  // one.
  bool widthChanged = width != view.clientWidth;
  bool heightChanged = height != view.clientHeight;
  if (!widthChanged && !heightChanged) return;
  // Example at 2:1: 1000x500 stretched to 1200x500 changed just the width, so it counts as a
  // right-edge drag and, if the work area allows, 1200x600 is requested. Its size event then
  // matches the request and passes unchanged.
  TSizingEdge edge = widthChanged && heightChanged ? SizingBottomRight
                     : widthChanged                ? SizingRight
                                                   : SizingBottom;
  int x, y, clientWidth, clientHeight, frameWidth, frameHeight, workWidth, workHeight;
  platform.GetClientRect(x, y, clientWidth, clientHeight);
  platform.GetFrameSize(frameWidth, frameHeight);
  platform.GetWorkArea(workWidth, workHeight);
  // The outer rectangle in client-origin terms: only its size and relative
  // movement matter to the rule.
  TWindowRect proposed{x, y, x + width + frameWidth, y + height + frameHeight};
  TWindowRect result = KeepAspectWhileSizing(proposed, edge, view.artWidth, view.artHeight,
                                             frameWidth, frameHeight, workWidth, workHeight);
  int newWidth = result.Width() - frameWidth;
  int newHeight = result.Height() - frameHeight;
  // The size is already right, so no request is left waiting for a size event that would not come.
  if (newWidth == width && newHeight == height) return;
  g_requestedWidth = newWidth;
  g_requestedHeight = newHeight;
  platform.SetClientRect(result.left, result.top, newWidth, newHeight);
}

// Camera keys while the adjustment is on; true when the key was one of them.
bool AdjustCamera(int key) {
  TCameraAdjustment& camera = CameraAdjustment();
  if (!camera.enabled) return false;
  switch (key) {
    case KeyLeft:
      camera.horizontal += 100;
      break;
    case KeyRight:
      camera.horizontal -= 100;
      break;
    case KeyUp:
      camera.vertical -= 100;
      break;
    case KeyDown:
      camera.vertical += 100;
      break;
    case KeyPadPlus:
      camera.distance -= 100;
      break;
    case KeyPadMinus:
      camera.distance += 100;
      break;
    // Other keys go on to the normal key mapping even while the adjustment is on.
    default:
      return false;
  }
  if (camera.recompute) camera.recompute();
  return true;
}

void HandleKey(const TWindowEvent& event, bool pressed) {
  // Outside the running state keys are dropped, except that Escape skips a video, on press and on
  // release alike.
  if (!Running()) {
    if (event.key == KeyEscape && VideoPlayer()) VideoPlayer()->SkipVideo();
    return;
  }
  if (AdjustCamera(event.key)) return;
  int code = MapKey(event.key, event.mods);
  if (code >= 0) Post(pressed ? EventKeyPressed : EventKeyReleased, code);
}

void HandleSize(int width, int height) {
  Log(LogInfo, "WM_SIZE %i,%i", width, height);
  // An empty client area is ignored: the last real size stays stored and no ratio is computed from
  // zero.
  if (width <= 0 || height <= 0) return;
  KeepAspect(width, height);
  TViewState& view = ViewState();
  view.clientWidth = width;
  view.clientHeight = height;
  MarkViewportStale();
  if (!Running()) {
    if (LoopState() == LoopPlayingVideo && VideoPlayer())
      VideoPlayer()->UpdateVideoWindow(width, height);
  } else if (FirstFrameDrawn()) {
    // Redraws at once instead of waiting for the loop, but not before the first frame has been
    // drawn.
    DrawAndPresentFrame();
  }
}

void HandleActivate(bool active) {
  if (active) {
    Log(LogInfo, "TGEngine is active");
    if (g_minimized) {
      Log(LogInfo, "**** UNPAUSE");
      g_minimized = false;
    }
    return;
  }
  Log(LogInfo, "TGEngine is not active");
  if (Platform().IsFullScreen()) Platform().MinimizeWindow();
}

const int kPressed[3] = {EventLeftPressed, EventRightPressed, EventMiddlePressed};
const int kReleased[3] = {EventLeftReleased, EventRightReleased, EventMiddleReleased};
}  // namespace

TCameraAdjustment& CameraAdjustment() {
  static TCameraAdjustment camera;
  return camera;
}

// A release is mapped with the modifiers of its own event: if Ctrl is already up when V is
// released, code 16 gets no release event, so receivers cannot count on one.
int MapKey(int key, int mods) {
  switch (key) {
    case KeyEscape:
      return 0;
    case KeyF5:
      return 1;
    case KeyF6:
      return 2;
    case KeyLeft:
      return 4;
    case KeyUp:
      return 5;
    case KeyRight:
      return 6;
    case KeyDown:
      return 7;
    case KeySpace:
      return 8;
    case KeyEnter:
      return 9;
    case KeyTab:
      return 10;
    case KeyDelete:
      return 12;
    case KeyBackspace:
      return 13;
    case KeyHome:
      return 14;
    case KeyEnd:
      return 15;
    case KeyV:
      // Exactly Ctrl, without Shift or Alt; Shift+Insert is the other way to code 16, and plain V
      // or Insert posts nothing.
      return (mods & ModCtrl) && !(mods & (ModShift | ModAlt)) ? 16 : -1;
    case KeyInsert:
      return (mods & ModShift) && !(mods & (ModCtrl | ModAlt)) ? 16 : -1;
    // Both share code 4 with the left arrow, so a receiver cannot tell the three apart.
    case KeyPadPlus:
    case KeyPadMinus:
      return 4;
    default:
      return -1;
  }
}

void LastPointerPosition(int& x, int& y) {
  x = g_lastX;
  y = g_lastY;
}

void ResetWindowProc() {
  g_lastX = g_lastY = 0;
  g_leaveTracking = false;
  g_minimized = false;
  g_requestedWidth = g_requestedHeight = -1;
}

void WindowProc(const TWindowEvent& event) {
  switch (event.kind) {
    case TWindowEvent::Destroy:
      // Saving comes first, before the loop is told to quit.
      if (EngineHooks().exitSave) EngineHooks().exitSave();
      PostQuitMessage();
      break;
    case TWindowEvent::Minimized:
      Log(LogInfo, "TGEngine is minimized, pausing");
      Log(LogInfo, "**** PAUSE");
      g_minimized = true;
      break;
    case TWindowEvent::Size:
      HandleSize(event.x, event.y);
      break;
    case TWindowEvent::Activate:
      HandleActivate(event.x != 0);
      break;
    case TWindowEvent::MouseMove:
      if (IgnoredNonClient(event)) break;
      // Set before the loop check, so a move seen while a video plays still lets a later leave
      // count.
      g_leaveTracking = true;
      if (!Running()) break;
      g_lastX = int16_t(event.x);
      g_lastY = int16_t(event.y);
      Post(EventPointerMoved, g_lastX, g_lastY);
      break;
    case TWindowEvent::ButtonDown:
      // The range check must hold before the button indexes the three-entry tables.
      if (IgnoredNonClient(event) || !Running() || event.button < 0 || event.button > 2) break;
      g_lastX = int16_t(event.x);
      g_lastY = int16_t(event.y);
      Post(kPressed[event.button], g_lastX, g_lastY);
      break;
    case TWindowEvent::ButtonUp:
      if (IgnoredNonClient(event) || !Running() || event.button < 0 || event.button > 2) break;
      Post(kReleased[event.button], g_lastX, g_lastY);
      break;
    case TWindowEvent::Wheel:
      // Whole steps only: 240 gives 2, -120 gives -1, and 60 gives 0, which is still posted.
      if (Running()) Post(EventWheel, event.x / 120);
      break;
    case TWindowEvent::KeyDown:
    case TWindowEvent::KeyUp:
      HandleKey(event, event.kind == TWindowEvent::KeyDown);
      break;
    case TWindowEvent::Char:
      // Control characters are left out; Enter and Backspace are posted as key codes 9 and 13
      // instead.
      if (event.x >= 32) Post(EventCharTyped, event.x);
      break;
    case TWindowEvent::Leave:
      // Only a leave that follows a move in the window counts, as with a
      // requested leave notification.
      if (Platform().IsFullScreen() || !g_leaveTracking) break;
      Log(LogInfo, "Mouse leaves");
      g_leaveTracking = false;
      if (Running()) Post(EventPointerLeft);
      break;
    case TWindowEvent::Paint:
      if (LoopState() == LoopPlayingVideo && VideoPlayer()) VideoPlayer()->Repaint();
      break;
    case TWindowEvent::GraphNotify:
      if (LoopState() == LoopPlayingVideo && VideoPlayer()) VideoPlayer()->HandleGraphEvents();
      break;
    case TWindowEvent::None:
    case TWindowEvent::Restored:
      break;
  }
}
