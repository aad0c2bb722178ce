// One path search across the walk grid of a 1921 x 1200 scene with 4 x 4
// cells (481 x 300): through a row of walls whose gaps alternate between
// top and bottom, and across a field of scattered blocks. The nearest-cell
// search from the middle of a large blocked area for comparison.
#include <benchmark/benchmark.h>

#include <random>

#include "characters/path_finder.h"
#include "platform/test/test_platform.h"

namespace {

constexpr int kWidth = 481, kHeight = 300, kCell = 4;

void Fill(WalkGrid& grid, int x0, int y0, int x1, int y1, uint8_t value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) grid.SetCell(x, y, value);
}

// Eight walls of 6 cells, gaps of 20 cells at the bottom and top in turn.
WalkGrid Walls() {
  WalkGrid grid;
  grid.CreateForPixels(1921, 1200, kCell, kCell);
  Fill(grid, 0, 0, kWidth, kHeight, 1);
  for (int i = 0; i < 8; ++i) {
    const int x = 40 + i * 52;
    if (i % 2)
      Fill(grid, x, 20, x + 6, kHeight, 0);
    else
      Fill(grid, x, 0, x + 6, kHeight - 20, 0);
  }
  return grid;
}

// 400 blocks of 4..24 cells on a side, placed by a fixed seed.
WalkGrid Blocks() {
  WalkGrid grid;
  grid.CreateForPixels(1921, 1200, kCell, kCell);
  Fill(grid, 0, 0, kWidth, kHeight, 1);
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    const int x = static_cast<int>(random() % kWidth), y = static_cast<int>(random() % kHeight);
    const int w = 4 + static_cast<int>(random() % 21), h = 4 + static_cast<int>(random() % 21);
    Fill(grid, x, y, std::min(x + w, kWidth), std::min(y + h, kHeight), 0);
  }
  // Keep the two ends walkable.
  Fill(grid, 0, 140, 8, 160, 1);
  Fill(grid, kWidth - 8, 140, kWidth, 160, 1);
  return grid;
}

void RunSearch(benchmark::State& state, WalkGrid& grid) {
  InstallTestPlatform();
  PathOutcome outcome = PathOutcome::Direct;
  int points = 0;
  for (auto _ : state) {
    points = FindPath(grid, 8, 600, 1910, 600, &outcome);
    benchmark::DoNotOptimize(grid.path.data());
  }
  state.counters["points"] = points;
  state.counters["found"] = outcome == PathOutcome::Found;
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
