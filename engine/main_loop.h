#pragma once
// The main loop: drains window events, sleeps 16 ms and acts on its state.
// Besides running frames it hands the window to the video player and back:
// the GL context is deleted while a clip plays and created again afterwards.

class IVideoPlayer;

enum TLoopState {
  LoopRunning = 0,        // frames are drawn
  LoopLeavingGL = 1,      // a video is pending; the context goes next
  LoopStartingVideo = 2,  // the context is gone; the player starts next
  LoopPlayingVideo = 3,   // the player owns the window
};

constexpr int kLoopSleepMs = 16;
constexpr int kHandOverWaitMs = 100;  // each hand-over step waits more than this
constexpr int kPendingVideoMax = 260;

int LoopState();
bool FirstFrameDrawn();

// A request for a clip by its base name; acted on after the current frame is
// presented.
void RequestVideo(const char* name);
const char* PendingVideo();  // "" when none

// The player, or nullptr when there is none (every request then fails).
void SetVideoPlayer(IVideoPlayer* player);
IVideoPlayer* VideoPlayer();

// Ends the loop at its next pass.
void PostQuitMessage();

// One pass of the loop: a window event if one waits, else the sleep and the
// state's action. True once the quit message was taken.
bool MainLoopPass();
// Runs passes until the quit message; the program's exit code (0).
int RunMainLoop();

// One engine tick, presented at once.
void DrawAndPresentFrame();

// Back to the start state (state 0, nothing pending, no frame drawn).
void ResetMainLoop();
