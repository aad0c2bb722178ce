// Paths over arbitrary walk grids between arbitrary points. Every search must
// end, return 2 to 1000 cell corners from the start's to the goal's nearest
// walkable cell, and a found path must step only over walkable cells in line
// of sight. The outcome is checked against a plain flood fill: a found path
// needs a connection, an unreachable goal needs none. The nearest-cell search
// is checked against a brute-force minimum.
//
// Input: width, height, cell sizes and cell mode, four int16 points, a level,
// then the cells (one bit each, or one byte each modulo 3).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "characters/path_finder.h"
#include "engine/log.h"
#include "platform/test/test_platform.h"

namespace {

void FatalIsABug(const char* message) {
  std::fprintf(stderr, "fatal error: %s\n", message);
  std::abort();
}

void Fail(const char* what) {
  std::fprintf(stderr, "path check failed: %s\n", what);
  std::abort();
}

int Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// The line test written out again: step along the longer axis, the other
// coordinate by truncating division; every cell inside and walkable.
bool LineWalkable(const WalkGrid& grid, int ax, int ay, int bx, int by) {
  const int dx = bx - ax, dy = by - ay;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int n = adx >= ady ? adx : ady;
  for (int k = 0; k <= n; ++k) {
    const int x = adx >= ady ? ax + (dx < 0 ? -k : k) : ax + (n ? k * dx / n : 0);
    const int y = adx >= ady ? ay + (n ? k * dy / n : 0) : ay + (dy < 0 ? -k : k);
    if (x < 0 || y < 0 || x >= grid.Width() || y >= grid.Height() || !grid.Cell(x, y)) return false;
  }
  return true;
}

bool Connected(const WalkGrid& grid, int sx, int sy, int gx, int gy) {
  const int w = grid.Width(), h = grid.Height();
  if (!grid.Cell(sx, sy) || !grid.Cell(gx, gy)) return false;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::deque<int> open = {sy * w + sx};
  seen[sy * w + sx] = 1;
  while (!open.empty()) {
    const int c = open.front();
    open.pop_front();
    const int x = c % w, y = c / w;
    if (x == gx && y == gy) return true;
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : next) {
      if (!grid.Cell(n[0], n[1])) continue;  // also outside
      const int i = n[1] * w + n[0];
      if (!seen[i]) {
        seen[i] = 1;
        open.push_back(i);
      }
    }
  }
  return false;
}

// The nearest-cell result must be a matching cell at the smallest squared
// distance from the point's clamped cell.
void CheckNearest(const WalkGrid& grid, int level, int px, int py) {
  const int w = grid.Width(), h = grid.Height();
  int cx = px / grid.CellWidth(), cy = py / grid.CellHeight();
  cx = cx < 0 ? 0 : cx >= w ? w - 1 : cx;
  cy = cy < 0 ? 0 : cy >= h ? h - 1 : cy;
  long long best = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = grid.Cell(x, y);
      if (level == -1 ? v == 0 : v != level) continue;
      const long long d = 1LL * (x - cx) * (x - cx) + 1LL * (y - cy) * (y - cy);
      if (best < 0 || d < best) best = d;
    }
  int x = px, y = py;
  const bool found = NearestCell(grid, level, x, y);
  if (found != (best >= 0)) Fail("nearest cell found flag");
  if (x % grid.CellWidth() || y % grid.CellHeight()) Fail("nearest cell not on a corner");
  const int rx = x / grid.CellWidth(), ry = y / grid.CellHeight();
  if (!found) {
    if (rx != cx || ry != cy) Fail("no match must give the clamped cell");
    return;
  }
  const long long d = 1LL * (rx - cx) * (rx - cx) + 1LL * (ry - cy) * (ry - cy);
  if (d != best) Fail("nearest cell is not the nearest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialised = [] {
    InstallTestPlatform();
    SetFatalHandler(FatalIsABug);
    return true;
  }();
  (void)initialised;
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  if (size < 12) return 0;
  const int w = 1 + data[0] % 64, h = 1 + data[1] % 64;
  const int cw = 1 + (data[2] & 7), ch = 1 + (data[2] >> 3 & 7);
  const bool bitCells = (data[2] & 0x40) == 0;
  const int points[4] = {Int16At(data + 3), Int16At(data + 5), Int16At(data + 7),
                         Int16At(data + 9)};
  const int level = data[11] % 4 == 3 ? -1 : data[11] % 4;
  const uint8_t* cells = data + 12;
  const size_t cellBytes = size - 12;

  WalkGrid grid;
  grid.Create(w, h, cw, ch);
  for (int i = 0; i < w * h; ++i) {
    uint8_t v = 0;
    if (bitCells) {
      if (static_cast<size_t>(i / 8) < cellBytes) v = cells[i / 8] >> (i % 8) & 1;
    } else if (static_cast<size_t>(i) < cellBytes) {
      v = cells[i] % 3;
    }
    grid.SetCell(i % w, i / w, v);
  }

  CheckNearest(grid, level, points[0], points[1]);
  CheckNearest(grid, -1, points[2], points[3]);

  PathOutcome outcome;
  const int count = FindPath(grid, points[0], points[1], points[2], points[3], &outcome);
  if (count < 2 || count > kMaxPathPoints) Fail("point count");
  if (PathPointCount(grid) != count) Fail("count differs from the buffer");
  const std::vector<int32_t> path = grid.path;

  int sx = points[0], sy = points[1], gx = points[2], gy = points[3];
  NearestCell(grid, -1, sx, sy);
  NearestCell(grid, -1, gx, gy);
  if (path[0] != sx || path[1] != sy) Fail("path does not begin at the start's cell");
  if (path[2 * count - 2] != gx || path[2 * count - 1] != gy) Fail("path does not end at the goal");
  for (int i = 0; i < count; ++i) {
    const int x = path[2 * i], y = path[2 * i + 1];
    if (x % cw || y % ch || x < 0 || y < 0 || x / cw >= w || y / ch >= h)
      Fail("point is not a cell corner of the grid");
  }
  const bool connected = Connected(grid, sx / cw, sy / ch, gx / cw, gy / ch);
  if (outcome == PathOutcome::Found && !connected) Fail("found a path that cannot exist");
  if (outcome == PathOutcome::Unreachable && connected) Fail("missed a connected goal");
  bool anyWalkable = false;
  for (int i = 0; i < w * h && !anyWalkable; ++i) anyWalkable = grid.Cells()[i] != 0;
  // Only without any walkable cell may a path stand on a blocked one (the
  // start is its own goal, and identical points are in line of sight).
  if ((outcome == PathOutcome::Direct || outcome == PathOutcome::Found) && anyWalkable) {
    for (int i = 0; i < count; ++i)
      if (!grid.LevelAt(path[2 * i], path[2 * i + 1])) Fail("point on a blocked cell");
    for (int i = 0; i + 1 < count; ++i) {
      const int ax = path[2 * i] / cw, ay = path[2 * i + 1] / ch;
      const int bx = path[2 * i + 2] / cw, by = path[2 * i + 3] / ch;
      // The smoothing looks along the path in either direction.
      if (!LineWalkable(grid, ax, ay, bx, by) && !LineWalkable(grid, bx, by, ax, ay))
        Fail("segment crosses a blocked cell");
    }
  }
  // A search leaves nothing behind that changes the next one.
  PathOutcome again;
  if (FindPath(grid, points[0], points[1], points[2], points[3], &again) != count ||
      again != outcome || grid.path != path)
    Fail("a repeated search differs");
  return 0;
}
