#pragma once
// Walk grids of a 1921 x 1200 scene with 4 x 4 cells (481 x 300), shared by
// the path tests and the path benchmark: a row of walls whose gaps alternate
// between bottom and top, a field of scattered blocks, and rooms joined by
// doors.

#include <algorithm>
#include <random>

#include "scene/walk_grid.h"

namespace path_grids {

constexpr int kWidth = 481, kHeight = 300, kCell = 4;

inline void Fill(WalkGrid& grid, int x0, int y0, int x1, int y1, uint8_t value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) grid.SetCell(x, y, value);
}

inline WalkGrid Open() {
  WalkGrid grid;
  grid.CreateForPixels(1921, 1200, kCell, kCell);
  Fill(grid, 0, 0, kWidth, kHeight, 1);
  return grid;
}

// Eight walls of 6 cells, gaps of 20 cells at the bottom and top in turn.
inline WalkGrid Walls() {
  WalkGrid grid = Open();
  for (int i = 0; i < 8; ++i) {
    const int x = 40 + i * 52;
    if (i % 2)
      Fill(grid, x, 20, x + 6, kHeight, 0);
    else
      Fill(grid, x, 0, x + 6, kHeight - 20, 0);
  }
  return grid;
}

// 400 blocks of 4..24 cells on a side, placed by a fixed seed; both ends
// of the benchmark's path kept walkable.
inline WalkGrid Blocks() {
  WalkGrid grid = Open();
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    const int x = static_cast<int>(random() % kWidth), y = static_cast<int>(random() % kHeight);
    const int w = 4 + static_cast<int>(random() % 21), h = 4 + static_cast<int>(random() % 21);
    Fill(grid, x, y, std::min(x + w, kWidth), std::min(y + h, kHeight), 0);
  }
  Fill(grid, 0, 140, 8, 160, 1);
  Fill(grid, kWidth - 8, 140, kWidth, 160, 1);
  return grid;
}

// Four by three rooms behind walls of 3 cells, each wall with a door of 8
// cells at a place that changes from wall to wall.
inline WalkGrid Rooms() {
  WalkGrid grid = Open();
  const int roomW = kWidth / 4, roomH = kHeight / 3;
  for (int i = 1; i < 4; ++i) Fill(grid, i * roomW - 1, 0, i * roomW + 2, kHeight, 0);
  for (int j = 1; j < 3; ++j) Fill(grid, 0, j * roomH - 1, kWidth, j * roomH + 2, 0);
  for (int i = 1; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      const int door = j * roomH + 10 + ((i * 7 + j * 13) % (roomH - 28));
      Fill(grid, i * roomW - 1, door, i * roomW + 2, door + 8, 1);
    }
  for (int j = 1; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const int door = i * roomW + 10 + ((i * 17 + j * 5) % (roomW - 28));
      Fill(grid, door, j * roomH - 1, door + 8, j * roomH + 2, 1);
    }
  return grid;
}

}  // namespace path_grids
