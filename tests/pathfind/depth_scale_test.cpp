/*
 * Checks the scale WalkLevelScale gives for a point on a walk level, with tables of hand-computed
 * values. Levels of Type 0 interpolate between two reference points, and the result is held
 * between MinScale and MaxScale. Levels of Type 1 take a zoom from the pair of lines around y and
 * divide it by 3950, and the Type 2 level gives 1. Most calls pass the screen size; one test
 * leaves it out and sets the shared ViewState() instead.
 */
#include "characters/depth_scale.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/event_queue.h"

namespace {

// Builds a Type 0 level. The limits 0.1 and 2.0 are wide enough to leave the interpolated cases
// alone and are reached just by points far outside the two references.
TPropsWalkLevel Directional(float direction, int x1, int y1, float scale1, int x2, int y2,
                            float scale2) {
  TPropsWalkLevel level{};
  level.Type = 0;
  level.direction = direction;
  level.x1 = x1;
  level.y1 = y1;
  level.scale1 = scale1;
  level.x2 = x2;
  level.y2 = y2;
  level.scale2 = scale2;
  level.MinScale = 0.1f;
  level.MaxScale = 2.0f;
  return level;
}

}  // namespace

// Each point is first turned into one coordinate q, here with W = 1920 and H = 1200; direction 0
// takes q = y. At y 600, between 1000 (scale 1.0) and 200 (scale 0.5), the result is 0.5 + 400 /
// 800 * 0.5 = 0.75.
TEST(WalkLevelScale, DirectionalLevelInterpolatesBetweenItsReferencePoints) {
  struct TCase {
    const char* what;
    TPropsWalkLevel level;
    float x, y, scale;
  };
  const std::vector<TCase> cases = {
      {"vertical, between", Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f), 500, 600, 0.75f},
      {"vertical, at point 1", Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f), 0, 1000, 1.0f},
      {"vertical, at point 2", Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f), 0, 200, 0.5f},
      {"clamped to MinScale", Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f), 0, -2000, 0.1f},
      {"clamped to MaxScale", Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f), 0, 5000, 2.0f},
      {"equal references give 1", Directional(0, 0, 300, 0.2f, 900, 300, 0.4f), 5, 700, 1.0f},
      // q = x * H / W
      {"direction 1 reads x", Directional(1, 0, 0, 0.5f, 1920, 0, 1.5f), 480, 900, 0.75f},
      // q = H - x * H / W
      {"direction -1 reads x mirrored", Directional(-1, 0, 0, 2.0f, 1920, 0, 1.0f), 960, 0, 1.5f},
      // q = y / 2 + x * H / W / 2
      {"direction 0.5 mixes", Directional(0.5f, 0, 0, 0.5f, 1920, 1200, 1.5f), 960, 0, 0.75f},
      // q = y / 2 + (H - x * H / W) / 2
      {"direction -0.5 mixes mirrored", Directional(-0.5f, 1920, 0, 0.5f, 0, 1200, 1.5f), 1920, 600,
       0.75f},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(WalkLevelScale(c.level, c.x, c.y, 1920, 1200), c.scale, 1e-5) << c.what;

  TPropsWalkLevel narrow = Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f);
  // The interpolated 0.75 now lies below the minimum, so 0.8 comes back.
  narrow.MinScale = 0.8f;
  EXPECT_NEAR(WalkLevelScale(narrow, 0, 600, 1920, 1200), 0.8f, 1e-6);
}

TEST(WalkLevelScale, ReadsTheLogicalScreenOfTheViewState) {
  // The view state is shared by the whole program, so it is copied here and put back at the end.
  // EXPECT_NEAR does not leave the test on failure, so the restore still runs.
  TViewState saved = ViewState();
  ViewState().logicalWidth = 960;
  ViewState().logicalHeight = 600;
  const TPropsWalkLevel level = Directional(1, 0, 0, 0.5f, 960, 0, 1.5f);
  EXPECT_NEAR(WalkLevelScale(level, 480, 0), 1.0f, 1e-6);
  ViewState() = saved;
}

// A pair of lines covers y from its first line up to, but not including, its second; outside every
// pair the zoom is 4096. The whole sum is truncated, not the step: 10 - 2.5 = 7.5 gives 7, where
// cutting the step to 2 would give 8.
TEST(WalkLevelScale, ZoomLinesAndOtherTypes) {
  struct TCase {
    const char* what;
    std::vector<TPropsRodorAdorLine> lines;
    float y;
    int zoom;
  };
  const std::vector<TCase> cases = {
      {"between two lines", {{100, 2000}, {500, 4000}}, 300, 3000},
      {"on the first line", {{100, 2000}, {500, 4000}}, 100, 2000},
      {"on the last line: no pair", {{100, 2000}, {500, 4000}}, 500, 4096},
      {"above every line", {{100, 2000}, {500, 4000}}, 99, 4096},
      {"the pair around y", {{0, 1000}, {100, 2000}, {200, 4000}}, 150, 3000},
      {"truncated", {{0, 0}, {3, 10}}, 1, 3},
      {"truncated toward zero when falling", {{0, 10}, {4, 0}}, 1, 7},
      {"a fractional y", {{100, 2000}, {500, 4000}}, 100.5f, 2002},
      {"one line", {{100, 2000}}, 100, 4096},
      {"no lines", {}, 100, 4096},
  };
  for (const TCase& c : cases) {
    TPropsWalkLevel level{};
    level.Type = 1;
    // The level gets a bare pointer to the elements, so this copy has to live until the call below
    // returns.
    std::vector<TPropsRodorAdorLine> lines = c.lines;
    level.RodorAdorLines.count = static_cast<int32_t>(lines.size());
    level.RodorAdorLines.items = lines.data();
    EXPECT_FLOAT_EQ(WalkLevelScale(level, 0, c.y, 1920, 1200), c.zoom / 3950.0f) << c.what;
  }
  TPropsWalkLevel other = Directional(0, 0, 1000, 1.0f, 0, 200, 0.5f);
  // The fields left from Type 0 would give 0.75 at y 600; with Type 2 they are ignored.
  other.Type = 2;
  EXPECT_EQ(WalkLevelScale(other, 0, 600, 1920, 1200), 1.0f);
}
