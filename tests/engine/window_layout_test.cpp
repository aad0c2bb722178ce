/*
 * Checks the arithmetic that holds a window's client area to the ratio of 1920 x 1200 art, 1.6.
 * One table starts from the full art size and reads back the client size that fits a work area.
 * The other hands in proposed outer rectangles with the dragged edge and compares the corrected
 * ones. Sizes and halves are cut to whole pixels, so the expected numbers depend on where the
 * cutting happens.
 */
#include "engine/window_layout.h"

#include <gtest/gtest.h>

TEST(WindowLayout, AdjustResolutionFitsTheWorkAreaKeepingTheRatio) {
  struct {
    const char* name;
    int workWidth, workHeight, frameWidth, frameHeight;
    // The expected client size. The frame comes off the work area before the ratio is applied:
    // 1080 - 39 leaves 1041, and 1041 * 1.6 = 1665.6 is cut to 1665.
    int width, height;
  } cases[] = {
      {"fits: unchanged", 2560, 1440, 16, 39, 1920, 1200},
      {"exactly fits", 1936, 1239, 16, 39, 1920, 1200},
      {"wider work area: by height", 1600, 900, 0, 0, 1440, 900},
      {"by height with a frame", 1920, 1080, 16, 39, 1665, 1041},
      {"taller work area: by width", 1280, 1024, 0, 0, 1280, 800},
      {"by width with a frame", 1296, 1100, 16, 39, 1280, 800},
      {"too tall only", 1920, 1080, 0, 0, 1728, 1080},
      {"half-size screen", 960, 600, 0, 0, 960, 600},
  };
  for (const auto& c : cases) {
    // Both are in-out arguments, so they must be set afresh for each case.
    int width = 1920, height = 1200;
    FitClientToWorkArea(width, height, c.workWidth, c.workHeight, c.frameWidth, c.frameHeight);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

TEST(WindowLayout, SizingKeepsTheArtRatio) {
  // Client rectangles plus a frame of 16 x 39; art 1920x1200; work area 2560x1440.
  const int fw = 16, fh = 39;
  // The ratio holds for the client area while the rule takes outer edges, so the frame is added
  // here.
  auto outer = [&](int left, int top, int cw, int ch) {
    return TWindowRect{left, top, left + cw + fw, top + ch + fh};
  };
  struct {
    const char* name;
    TWindowRect proposed;
    TSizingEdge edge;
    // A side drag keeps the vertical centre, each half cut: 100 + 619 - 319 = 400. The limit at 0
    // comes before the cap: for 2500 wide the top would be 519 - 800 = -281, becomes 0, and the
    // bottom 1601 then puts the capped top at 161.
    TWindowRect result;
  } cases[] = {
      {"right edge to 960: height 600, centred on the old centre", outer(100, 100, 960, 1200),
       SizingRight, TWindowRect{100, 100 + 619 - 319, 100 + 976, 100 + 619 - 319 + 639}},
      {"left edge keeps the centre, top not below 0", outer(0, 0, 800, 1200), SizingLeft,
       TWindowRect{0, 619 - 269, 816, 619 - 269 + 539}},
      {"bottom edge to 600: width 960", outer(500, 50, 1920, 600), SizingBottom,
       TWindowRect{500 + 968 - 488, 50, 500 + 968 - 488 + 976, 50 + 639}},
      {"bottom-right corner follows the width", outer(10, 20, 800, 100), SizingBottomRight,
       TWindowRect{10, 20, 10 + 816, 20 + 500 + fh}},
      {"bottom-left corner follows the width", outer(10, 20, 800, 100), SizingBottomLeft,
       TWindowRect{10, 20, 10 + 816, 20 + 500 + fh}},
      {"top-left corner follows the height", outer(500, 300, 100, 500), SizingTopLeft,
       TWindowRect{500 + 116 - 800 - fw, 300, 500 + 116, 300 + 539}},
      {"top-right corner follows the height", outer(500, 300, 100, 500), SizingTopRight,
       TWindowRect{500, 300, 500 + 800 + fw, 300 + 539}},
      // The cap: 2544 / 1.6 = 1590 does not fit 1401, so 1401 x 2241.
      {"left edge growing past the top stops at 0", outer(0, 0, 1600, 100), SizingLeft,
       TWindowRect{0, 0, 1616, 1000 + fh}},
      // Height 1562 + 39 reaches the cap 1440: the top edge moves to bottom - cap.
      {"right edge beyond the work area: the cap, the top edge moves", outer(0, 0, 2500, 1000),
       SizingRight, TWindowRect{0, 1601 - 1440, 2241 + fw, 1601}},
      {"bottom-right beyond the work area: the cap, bottom and right move", outer(5, 0, 2400, 500),
       SizingBottomRight, TWindowRect{5, 0, 5 + 2241 + fw, 1401 + fh}},
  };
  for (const auto& c : cases) {
    TWindowRect r = KeepAspectWhileSizing(c.proposed, c.edge, 1920, 1200, fw, fh, 2560, 1440);
    EXPECT_EQ(r.left, c.result.left) << c.name;
    EXPECT_EQ(r.top, c.result.top) << c.name;
    EXPECT_EQ(r.right, c.result.right) << c.name;
    EXPECT_EQ(r.bottom, c.result.bottom) << c.name;
  }
}

// 1.6f is slightly more than 1.6, so the quotient taken in double precision falls just under 600
// and would be cut to 599.
TEST(WindowLayout, RightEdgeTo960GivesExactly600) {
  // 960 / 1.6f must come out as 600, not 599.
  TWindowRect r =
      KeepAspectWhileSizing({0, 0, 960, 1200}, SizingRight, 1920, 1200, 0, 0, 1920, 1200);
  EXPECT_EQ(r.Width(), 960);
  EXPECT_EQ(r.Height(), 600);
}
