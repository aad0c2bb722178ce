#pragma once
// The full-screen video player as the main loop and the window procedure see
// it. The main loop gives up the GL context, calls StartVideo, polls until the
// clip has ended and takes the window back.

class IVideoPlayer {
 public:
  virtual ~IVideoPlayer() = default;
  // Plays the pending clip (PendingVideo() of the main loop): 1 when playback
  // runs, 0 on any failure, with nothing left behind.
  virtual int StartVideo() = 0;
  // 1 while the clip plays, 0 once it has ended (the player is torn down).
  virtual int PollVideo() = 0;
  // Drains the player's own notifications (TWindowEvent::GraphNotify).
  virtual void HandleGraphEvents() = 0;
  // Escape while a clip plays.
  virtual void SkipVideo() = 0;
  // The client area changed to width x height while a clip plays.
  virtual void UpdateVideoWindow(int width, int height) = 0;
  // The window needs repainting while a clip plays.
  virtual void Repaint() = 0;
};
