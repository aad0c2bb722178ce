#pragma once
// Path finding on a walk grid: the nearest walkable cell of a point, and the
// path a 2D character walks between two points. The search is a scanline
// flood fill that records its way back; the result is smoothed by line of
// sight. Working buffers are the grid's own (visited, seedStack, path,
// targetCell).

#include <cstdint>

#include "scene/walk_grid.h"

// A pending scanline seed, kept in WalkGrid::seedStack as five int32s.
struct PathSeed {
  int32_t x, row;      // the seed cell
  int32_t scannedRow;  // the row that was being scanned when it was pushed
  int32_t scanColumn;  // the column at which that row's scan began
  int32_t depth;       // the search depth at which it was pushed
};

inline constexpr int kMaxPathSeeds = 1000;
inline constexpr int kMaxPathPoints = 1000;

// How FindPath came to its points.
enum class PathOutcome {
  Direct,       // the goal is in line of sight: [start, goal]
  Found,        // a searched, smoothed path
  Unreachable,  // no connection: the straight [start, goal]
  Overflow,     // a capacity was exceeded: the straight [start, goal]
};

// Moves (x, y) in place to the top-left pixel of the nearest cell whose
// byte equals `level` (any non-zero byte when level is -1). False, with the
// point on the corner of the clamped cell, when no cell matches; false and
// unchanged on an empty grid.
bool NearestCell(const WalkGrid& grid, int level, int& x, int& y);

// Line of sight between two cells: every cell stepped along the larger axis
// lies inside the grid and is walkable.
bool CellsVisible(const WalkGrid& grid, int ax, int ay, int bx, int by);

// Finds the path from pixel (fromX, fromY) to (toX, toY); returns the number
// of points, always 2 or more. The points (top-left pixels of cells, start
// first) are in grid.path as x, y pairs. On an empty grid the path is the two
// given points.
int FindPath(WalkGrid& grid, int fromX, int fromY, int toX, int toY,
             PathOutcome* outcome = nullptr);

inline int PathPointCount(const WalkGrid& grid) { return static_cast<int>(grid.path.size() / 2); }
