#pragma once
// Window geometry rules, kept free of any window system so that they can be
// checked headless: fitting the requested client size into the desktop work
// area, and keeping the art's aspect ratio while the user resizes.

// Shrinks the client size to what fits the work area once a window frame of
// frameWidth x frameHeight (outer minus client) is added, keeping the ratio.
void FitClientToWorkArea(int& width, int& height, int workWidth, int workHeight, int frameWidth,
                         int frameHeight);

struct TWindowRect {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The edge or corner being dragged.
enum TSizingEdge {
  SizingLeft,
  SizingRight,
  SizingTop,
  SizingBottom,
  SizingTopLeft,
  SizingTopRight,
  SizingBottomLeft,
  SizingBottomRight,
};

// The outer rectangle a proposed outer rectangle becomes so that its client
// area keeps the ratio artWidth:artHeight, capped to the work area.
TWindowRect KeepAspectWhileSizing(TWindowRect proposed, TSizingEdge edge, int artWidth,
                                  int artHeight, int frameWidth, int frameHeight, int workWidth,
                                  int workHeight);
