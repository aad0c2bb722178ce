/*
 * Computes window sizes that keep a width-to-height ratio and fit the work area, using plain
 * arithmetic with no state. Frame sizes are taken off first because the ratio applies to the
 * client area alone, and are added back where an outer rectangle is returned.
 */
#include "engine/window_layout.h"

void FitClientToWorkArea(int& width, int& height, int workWidth, int workHeight, int frameWidth,
                         int frameHeight) {
  int availableWidth = workWidth - frameWidth;
  int availableHeight = workHeight - frameHeight;
  if (width <= availableWidth && height <= availableHeight) return;
  float ratio = float(width) / float(height);
  // The tighter side decides. A 1600x800 request with 1200x700 available needs width 1400 at full
  // height, so the width is cut to 1200 and the height becomes 600.
  if (float(availableWidth) >= float(availableHeight) * ratio) {
    width = int(float(availableHeight) * ratio);
    height = availableHeight;
  } else {
    width = availableWidth;
    height = int(float(availableWidth) / ratio);
  }
}

TWindowRect KeepAspectWhileSizing(TWindowRect rect, TSizingEdge edge, int artWidth, int artHeight,
                                  int frameWidth, int frameHeight, int workWidth, int workHeight) {
  // Float on purpose: 960 / 1.6f is exactly 600, in double it is 599.99...
  float ratio = float(artWidth) / float(artHeight);
  int clientWidth = rect.Width() - frameWidth;
  int clientHeight = rect.Height() - frameHeight;

  // The largest size with the right ratio: full width first, or full height when that comes out
  // too tall.
  int capWidth = workWidth - frameWidth;
  int capHeight = int(float(capWidth) / ratio);
  if (capHeight > workHeight - frameHeight) {
    capHeight = workHeight - frameHeight;
    capWidth = int(float(capHeight) * ratio);
  }
  capWidth += frameWidth;
  capHeight += frameHeight;

  switch (edge) {
    case SizingLeft:
    case SizingRight: {
      // A dragged side sets the other dimension, which grows around its old centre: at 2:1 with a
      // frame height of 30, client width 800 gives height 430, so top 100 and bottom 500 become 85
      // and 515.
      int height = int(float(clientWidth) / ratio) + frameHeight;
      int centre = (rect.top + rect.bottom) / 2;
      rect.top = centre - height / 2;
      if (rect.top < 0) rect.top = 0;
      rect.bottom = rect.top + height;
      break;
    }
    case SizingTop:
    case SizingBottom: {
      int width = int(float(clientHeight) * ratio) + frameWidth;
      int centre = (rect.left + rect.right) / 2;
      rect.left = centre - width / 2;
      if (rect.left < 0) rect.left = 0;
      rect.right = rect.left + width;
      break;
    }
    case SizingTopLeft:
      rect.left = rect.right - int(float(clientHeight) * ratio) - frameWidth;
      break;
    case SizingTopRight:
      rect.right = rect.left + int(float(clientHeight) * ratio) + frameWidth;
      break;
    case SizingBottomLeft:
    case SizingBottomRight:
      rect.bottom = rect.top + int(float(clientWidth) / ratio) + frameHeight;
      break;
  }

  // Once either side reaches the cap both are set to it, and the edge away from the drag stays
  // put.
  if (rect.Height() >= capHeight || rect.Width() >= capWidth) {
    bool bottomMoves =
        edge == SizingBottom || edge == SizingBottomLeft || edge == SizingBottomRight;
    bool rightMoves = edge == SizingRight || edge == SizingTopRight || edge == SizingBottomRight;
    if (bottomMoves)
      rect.bottom = rect.top + capHeight;
    else
      rect.top = rect.bottom - capHeight;
    if (rightMoves)
      rect.right = rect.left + capWidth;
    else
      rect.left = rect.right - capWidth;
  }
  return rect;
}
