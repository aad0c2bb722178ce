/*
 * Turns a point of the scene into the drawing scale of a 2D character. The level's Type picks the
 * formula, a projection along a direction or a table of zoom lines, and the short overload
 * supplies the logical screen size from the view state. Nothing is kept between calls.
 */
#include "characters/depth_scale.h"

#include "engine/event_queue.h"

namespace {

// Zoom of a type 1 level whose line table has no pair around y.
constexpr int kDefaultZoom = 4096;
// The zoom that stands for scale 1 (deliberately not 4096).
constexpr double kUnitZoom = 3950.0;

// q reduces a point to one number along the direction, and the result is linear in it: scale1 at
// the first reference point, scale2 at the second. With direction 0, q is just y, so scale 1 at y
// 300 and 0.5 at y 100 give 0.75 at y 200.
float DirectionalScale(const TPropsWalkLevel& level, float px, float py, int screenWidth,
                       int screenHeight) {
  const double g = level.direction;
  const double H = screenHeight, W = screenWidth;
  auto q = [&](double x, double y) {
    const double across = x * H / W;
    return g > 0 ? (1 - g) * y + g * across : (g + 1) * y - g * (H - across);
  };
  const double u = q(level.x1, level.y1), v = q(level.x2, level.y2), a = q(px, py);
  // Equal projections leave no slope to divide by.
  if (u == v) return 1.0f;
  double scale = (level.scale1 - level.scale2) * (a - v) / (u - v) + level.scale2;
  if (scale < level.MinScale) scale = level.MinScale;
  if (scale > level.MaxScale) scale = level.MaxScale;
  return static_cast<float>(scale);
}

float LineScale(const TPropsWalkLevel& level, float py) {
  int zoom = kDefaultZoom;
  const auto& lines = level.RodorAdorLines;
  for (int i = 0; i + 1 < lines.Count(); ++i) {
    const TPropsRodorAdorLine& a = lines[i];
    const TPropsRodorAdorLine& b = lines[i + 1];
    // Half-open, so a shared boundary belongs to the lower pair and two lines of equal Y never
    // match, which keeps the divisor nonzero.
    if (a.Y <= py && py < b.Y) {
      // In doubles: the data's ints may be far apart.
      const double rise = static_cast<double>(b.Zoom) - a.Zoom;
      zoom = static_cast<int>(rise * (py - a.Y) / (static_cast<double>(b.Y) - a.Y) + a.Zoom);
      break;
    }
  }
  return static_cast<float>(zoom / kUnitZoom);
}

}  // namespace

float WalkLevelScale(const TPropsWalkLevel& level, float x, float y, int screenWidth,
                     int screenHeight) {
  switch (level.Type) {
    case 0:
      return DirectionalScale(level, x, y, screenWidth, screenHeight);
    case 1:
      return LineScale(level, y);
    default:
      return 1.0f;
  }
}

float WalkLevelScale(const TPropsWalkLevel& level, float x, float y) {
  const TViewState& view = ViewState();
  return WalkLevelScale(level, x, y, view.logicalWidth, view.logicalHeight);
}
