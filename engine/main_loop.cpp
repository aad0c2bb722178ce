/*
 * Drives the program one pass at a time: a quit request ends it, a waiting window event is handled
 * alone, and otherwise it sleeps and steps a small state machine. A pending clip name moves that
 * machine from drawing frames, through giving up the GL context, to playing. When the clip ends or
 * a hand-over step fails, it returns to drawing frames.
 */
#include "engine/main_loop.h"

#include <cstdint>
#include <cstdio>

#include "engine/engine_hooks.h"
#include "engine/engine_tick.h"
#include "engine/log.h"
#include "engine/window_proc.h"
#include "platform/platform.h"
#include "video/video_player.h"

namespace {
int g_state = LoopRunning;
uint32_t g_stateTime = 0;
bool g_firstFrameDrawn = false;
bool g_quit = false;
char g_pendingVideo[kPendingVideoMax] = {};
IVideoPlayer* g_player = nullptr;

bool WaitedLongEnough() {
  // Subtracting first and then reading the result as signed survives the tick counter's wrap: from
  // 0xFFFFFFF0 to 0x60 gives 112, which is more than 100.
  return int32_t(Platform().GetTickCount() - g_stateTime) > kHandOverWaitMs;
}

// Losing the GL context for good leaves nothing to draw with.
void RecreateContextOrExit() {
  if (!Platform().CreateGLContext()) Platform().ExitProcess(1);
}

void StepState() {
  IPlatform& platform = Platform();
  switch (g_state) {
    case LoopRunning:
      DrawAndPresentFrame();
      if (g_pendingVideo[0]) {
        // GPU resources have to go now, while the context still exists; the next state deletes it.
        if (EngineHooks().releaseGpuResources) EngineHooks().releaseGpuResources();
        g_stateTime = platform.GetTickCount();
        g_state = LoopLeavingGL;
      }
      break;
    case LoopLeavingGL:
      if (!WaitedLongEnough()) break;
      if (!platform.HasContext()) {
        g_state = LoopRunning;
      } else if (!platform.MakeContextCurrent(false)) {
        // Without clearing the name, the next frame would start the same hand-over again.
        g_pendingVideo[0] = 0;
        g_state = LoopRunning;
      } else if (platform.DeleteContext()) {
        g_stateTime = platform.GetTickCount();
        g_state = LoopStartingVideo;
      } else {
        g_pendingVideo[0] = 0;
        // The context survived but was released just above, so it must be current again before a
        // frame is drawn.
        if (!platform.MakeContextCurrent(true)) platform.ExitProcess(1);
        g_state = LoopRunning;
      }
      break;
    case LoopStartingVideo:
      if (!WaitedLongEnough()) break;
      if (g_player && g_player->StartVideo()) {
        g_pendingVideo[0] = 0;
        g_state = LoopPlayingVideo;
      } else {
        RecreateContextOrExit();
        g_pendingVideo[0] = 0;
        g_state = LoopRunning;
      }
      break;
    case LoopPlayingVideo:
      if (g_player && g_player->PollVideo()) break;
      g_state = LoopRunning;
      RecreateContextOrExit();
      break;
  }
}
}  // namespace

int LoopState() { return g_state; }
bool FirstFrameDrawn() { return g_firstFrameDrawn; }

void RequestVideo(const char* name) {
  // Null or "" withdraws a pending request, and a name over 259 characters is cut.
  snprintf(g_pendingVideo, sizeof g_pendingVideo, "%s", name ? name : "");
}
const char* PendingVideo() { return g_pendingVideo; }

void SetVideoPlayer(IVideoPlayer* player) { g_player = player; }
IVideoPlayer* VideoPlayer() { return g_player; }

void PostQuitMessage() { g_quit = true; }

void DrawAndPresentFrame() {
  if (EngineHooks().frameStarting) EngineHooks().frameStarting();
  TickEngine();
  if (EngineHooks().frameDrawn) EngineHooks().frameDrawn();
  Platform().SwapBuffers();
  g_firstFrameDrawn = true;
}

bool MainLoopPass() {
  if (g_quit) {
    // Clearing the flag lets the loop be run again after this exit.
    g_quit = false;
    Log(LogInfo, "Exiting O.K.");
    return true;
  }
  TWindowEvent event;
  // One event per pass and no sleep after it: the state does not advance until the event queue is
  // empty.
  if (Platform().PollEvent(event)) {
    WindowProc(event);
    return false;
  }
  Platform().Sleep(kLoopSleepMs);
  StepState();
  return false;
}

int RunMainLoop() {
  while (!MainLoopPass()) {
  }
  return 0;
}

void ResetMainLoop() {
  g_state = LoopRunning;
  g_stateTime = 0;
  g_firstFrameDrawn = false;
  g_quit = false;
  g_pendingVideo[0] = 0;
}
