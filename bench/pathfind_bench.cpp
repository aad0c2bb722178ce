// One path search across the walk grid of a 1921 x 1200 scene with 4 x 4
// cells (481 x 300): through a row of walls whose gaps alternate between
// top and bottom, across a field of scattered blocks and through rooms
// (the grids of the path tests). The nearest-cell search from the middle of
// a large blocked area for comparison.
#include <benchmark/benchmark.h>

#include <cmath>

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

// Also reports the walked length in cells.
void RunSearch(benchmark::State& state, WalkGrid& grid, int fx = 8, int fy = 600, int tx = 1910,
               int ty = 600) {
  InstallTestPlatform();
  PathOutcome outcome = PathOutcome::Direct;
  int points = 0;
  for (auto _ : state) {
    points = FindPath(grid, fx, fy, tx, ty, &outcome);
    benchmark::DoNotOptimize(grid.path.data());
  }
  double length = 0;
  for (int i = 0; i + 1 < points; ++i)
    length += std::hypot(grid.path[2 * i + 2] - grid.path[2 * i],
                         grid.path[2 * i + 3] - grid.path[2 * i + 1]) /
              kCell;
  state.counters["points"] = points;
  state.counters["found"] = outcome == PathOutcome::Found;
  state.counters["cells_walked"] = length;
}

void BM_FindPathThroughWalls(benchmark::State& state) {
  WalkGrid grid = Walls();
  RunSearch(state, grid);
}
BENCHMARK(BM_FindPathThroughWalls)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossBlocks(benchmark::State& state) {
  WalkGrid grid = Blocks();
  RunSearch(state, grid);
}
BENCHMARK(BM_FindPathAcrossBlocks)->Unit(benchmark::kMicrosecond);

void BM_FindPathThroughRooms(benchmark::State& state) {
  WalkGrid grid = Rooms();
  RunSearch(state, grid, 40, 40, 1880, 1160);
}
BENCHMARK(BM_FindPathThroughRooms)->Unit(benchmark::kMicrosecond);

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
