// One path search across the walk grid of a 1921 x 1200 scene with 4 x 4
// cells (481 x 300): through a row of walls whose gaps alternate between
// top and bottom, across a field of scattered blocks and through rooms
// (the grids of the path tests), against a textbook A* on the same cells
// (8-connected, no corner cutting, octile estimate, a binary heap), timed in
// turn round after round. Counters: time_x (engine over A*, CPU) and
// length_x (walked length over the A* path's), lower is better. The
// nearest-cell search from the middle of a large blocked area for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

#include "bench/bench_ratio.h"
#include "characters/path_finder.h"
#include "platform/test/test_platform.h"
#include "tests/pathfind/path_grids.h"

namespace {

using path_grids::Blocks;
using path_grids::Fill;
using path_grids::kCell;
using path_grids::kHeight;
using path_grids::Rooms;
using path_grids::Walls;

// Textbook A* from cell to cell; returns the path's length in cells, or -1.
double TextbookAStar(const WalkGrid& grid, int sx, int sy, int gx, int gy) {
  const int w = grid.Width(), h = grid.Height();
  const uint8_t* cells = grid.Cells();
  auto walkable = [&](int x, int y) { return cells[size_t(y) * size_t(w) + size_t(x)] != 0; };
  std::vector<double> cost(size_t(w) * h, 1e300);
  std::vector<char> closed(size_t(w) * h, 0);
  using TOpen = std::pair<double, int>;
  std::priority_queue<TOpen, std::vector<TOpen>, std::greater<TOpen>> open;
  auto estimate = [&](int x, int y) {
    const int dx = std::abs(gx - x), dy = std::abs(gy - y);
    return std::max(dx, dy) + (M_SQRT2 - 1) * std::min(dx, dy);
  };
  const int goal = gy * w + gx;
  cost[size_t(sy * w + sx)] = 0;
  open.push({estimate(sx, sy), sy * w + sx});
  while (!open.empty()) {
    const int i = open.top().second;
    open.pop();
    if (closed[size_t(i)]) continue;
    closed[size_t(i)] = 1;
    if (i == goal) return cost[size_t(i)];
    const int x = i % w, y = i / w;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= w || ny >= h || !walkable(nx, ny)) continue;
        if (dx && dy && (!walkable(nx, y) || !walkable(x, ny))) continue;
        const size_t n = size_t(ny * w + nx);
        const double g = cost[size_t(i)] + (dx && dy ? M_SQRT2 : 1.0);
        if (closed[n] || g >= cost[n]) continue;
        cost[n] = g;
        open.push({g + estimate(nx, ny), int(n)});
      }
  }
  return -1;
}

// The engine's search against the textbook A* in the same run, with the
// walked lengths in cells.
void RunSearch(benchmark::State& state, WalkGrid& grid, int fx = 8, int fy = 600, int tx = 1910,
               int ty = 600) {
  InstallTestPlatform();
  PathOutcome outcome = PathOutcome::Direct;
  int points = 0;
  double textbook = 0;
  std::vector<TRatioTimes> t;
  for (auto _ : state)
    t = TimeSideBySide({[&] {
                          points = FindPath(grid, fx, fy, tx, ty, &outcome);
                          benchmark::DoNotOptimize(grid.path.data());
                        },
                        [&] {
                          textbook =
                              TextbookAStar(grid, fx / kCell, fy / kCell, tx / kCell, ty / kCell);
                          benchmark::DoNotOptimize(textbook);
                        }},
                       15, 5);
  double length = 0;
  for (int i = 0; i + 1 < points; ++i)
    length += std::hypot(grid.path[2 * i + 2] - grid.path[2 * i],
                         grid.path[2 * i + 3] - grid.path[2 * i + 1]) /
              kCell;
  state.counters["points"] = points;
  state.counters["found"] = outcome == PathOutcome::Found;
  state.counters["cells_walked"] = length;
  state.counters["engine_us"] = 1000 * t[0].cpuMs;
  state.counters["astar_us"] = 1000 * t[1].cpuMs;
  state.counters["time_x"] = t[0].cpuMs / t[1].cpuMs;
  state.counters["length_x"] = textbook > 0 ? length / textbook : 0;
}

void BM_FindPathThroughWalls(benchmark::State& state) {
  WalkGrid grid = Walls();
  RunSearch(state, grid);
}
BENCHMARK(BM_FindPathThroughWalls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossBlocks(benchmark::State& state) {
  WalkGrid grid = Blocks();
  RunSearch(state, grid);
}
BENCHMARK(BM_FindPathAcrossBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FindPathThroughRooms(benchmark::State& state) {
  WalkGrid grid = Rooms();
  RunSearch(state, grid, 40, 40, 1880, 1160);
}
BENCHMARK(BM_FindPathThroughRooms)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NearestCellInABlockedArea(benchmark::State& state) {
  InstallTestPlatform();
  WalkGrid grid;
  grid.CreateForPixels(1921, 1200, kCell, kCell);
  Fill(grid, 0, 0, 20, kHeight, 1);
  for (auto _ : state) {
    int x = 1900, y = 600;
    NearestCell(grid, -1, x, y);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_NearestCellInABlockedArea)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
