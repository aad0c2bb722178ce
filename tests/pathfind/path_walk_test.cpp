// Paths as the hero walks them: a straight line between consecutive points
// (top-left pixels of cells), every pixel of which must lie on a walkable
// cell, and a walked length near the shortest way round the obstacles.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "characters/path_finder.h"
#include "tests/pathfind/path_grids.h"

namespace {

// What sampling a path found: how many samples fell on blocked cells, out of how many, and the
// length walked. Points shared by two segments are sampled twice.
struct TWalk {
  int blockedSamples = 0, samples = 0;
  double length = 0;  // in cells
};

// Samples each segment four times per pixel of its longer axis.
TWalk Walk(const WalkGrid& grid) {
  TWalk walk;
  const int n = PathPointCount(grid);
  for (int i = 0; i + 1 < n; ++i) {
    const double ax = grid.path[2 * i], ay = grid.path[2 * i + 1];
    const double bx = grid.path[2 * i + 2], by = grid.path[2 * i + 3];
    // Two equal points give 0 steps; the loop then takes one sample, and t stays 0 instead of
    // dividing by zero.
    const int steps = 4 * static_cast<int>(std::max(std::abs(bx - ax), std::abs(by - ay)));
    for (int s = 0; s <= steps; ++s) {
      const double t = steps ? double(s) / steps : 0;
      // Rounding down keeps a position left of or above the grid negative; a plain cast would move
      // -0.5 to pixel 0.
      const int px = static_cast<int>(std::floor(ax + t * (bx - ax)));
      const int py = static_cast<int>(std::floor(ay + t * (by - ay)));
      ++walk.samples;
      if (grid.LevelAt(px, py) == 0) ++walk.blockedSamples;
    }
    // Each axis is divided by its own cell size, so the sum is in cells and can be compared with
    // the result of Shortest.
    walk.length += std::hypot((bx - ax) / grid.CellWidth(), (by - ay) / grid.CellHeight());
  }
  return walk;
}

// The shortest 8-connected way over walkable cells (diagonals only past two
// free neighbours), in cells.
double Shortest(const WalkGrid& grid, int ax, int ay, int bx, int by) {
  const int w = grid.Width(), h = grid.Height();
  std::vector<double> dist(size_t(w) * h, std::numeric_limits<double>::infinity());
  using TItem = std::pair<double, int>;
  // std::greater puts the smallest distance on top, which Dijkstra's search needs.
  std::priority_queue<TItem, std::vector<TItem>, std::greater<TItem>> open;
  dist[size_t(ay) * w + ax] = 0;
  open.push({0, ay * w + ax});
  while (!open.empty()) {
    auto [d, i] = open.top();
    open.pop();
    // A cell is pushed again whenever a shorter way to it turns up; the older, longer entries are
    // dropped here.
    if (d > dist[i]) continue;
    const int x = i % w, y = i / w;
    // Steps have positive cost, so the first time the goal comes off the queue its distance is
    // final.
    if (x == bx && y == by) return d;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= w || ny >= h || !grid.Cell(nx, ny)) continue;
        // A diagonal from (0,0) to (1,1) needs both (1,0) and (0,1) free, so the way cannot cut a
        // blocked corner.
        if (dx && dy && (!grid.Cell(x + dx, y) || !grid.Cell(x, y + dy))) continue;
        const double nd = d + (dx && dy ? std::sqrt(2.0) : 1.0);
        if (nd < dist[size_t(ny) * w + nx]) {
          dist[size_t(ny) * w + nx] = nd;
          open.push({nd, ny * w + nx});
        }
      }
  }
  // The goal cannot be reached; the caller's check for a length above 0 catches this.
  return -1;
}

struct TCase {
  const char* name;
  WalkGrid (*grid)();
  int ax, ay, bx, by;  // pixels
};

}  // namespace

TEST(PathWalk, NoWalkedPixelIsBlockedAndTheLengthIsNearTheShortest) {
  const TCase cases[] = {
      {"walls", path_grids::Walls, 8, 600, 1910, 600},
      {"blocks", path_grids::Blocks, 8, 600, 1910, 600},
      {"rooms", path_grids::Rooms, 40, 40, 1880, 1160},
      {"rooms", path_grids::Rooms, 1880, 40, 40, 1160},
      {"rooms", path_grids::Rooms, 900, 600, 40, 40},
      {"rooms", path_grids::Rooms, 80, 620, 1700, 300},
  };
  for (const TCase& c : cases)
    for (int reverse = 0; reverse < 2; ++reverse) {
      // FindPath writes its path into the grid, so each direction starts from a newly built one.
      WalkGrid grid = c.grid();
      const int fx = reverse ? c.bx : c.ax, fy = reverse ? c.by : c.ay;
      const int tx = reverse ? c.ax : c.bx, ty = reverse ? c.ay : c.by;
      SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(fx) + "," + std::to_string(fy) +
                   " to " + std::to_string(tx) + "," + std::to_string(ty));
      PathOutcome outcome;
      FindPath(grid, fx, fy, tx, ty, &outcome);
      ASSERT_EQ(outcome, PathOutcome::Found);
      const TWalk walk = Walk(grid);
      EXPECT_EQ(walk.blockedSamples, 0) << "of " << walk.samples;
      const double shortest = Shortest(grid, fx / path_grids::kCell, fy / path_grids::kCell,
                                       tx / path_grids::kCell, ty / path_grids::kCell);
      ASSERT_GT(shortest, 0);
      // Just an upper bound: a straight walk may beat the 8-connected way. Going 3 cells across
      // and 1 down is 3.16 long, against 2 + 1.41 = 3.41 in steps.
      EXPECT_LE(walk.length, 1.1 * shortest)
          << "walked " << walk.length << ", shortest " << shortest;
    }
}
