#include "characters/path_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// States of a cell in the visited buffer.
constexpr uint8_t kFree = 0;
constexpr uint8_t kBlocked = 1;
constexpr uint8_t kVisited = 2;

struct TCell {
  int x, y;
  bool operator==(const TCell&) const = default;
};

bool Matches(uint8_t cell, int level) { return level == -1 ? cell != 0 : cell == level; }

long long SquaredDistance(int dx, int dy) {
  return static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
}

// Truncated Euclidean distance in cells.
int CellDistance(TCell a, TCell b) {
  return static_cast<int>(std::sqrt(static_cast<double>(SquaredDistance(b.x - a.x, b.y - a.y))));
}

// Calls visit(x, y) for the cells of the square ring at Chebyshev distance i
// around (cx, cy) inside the grid: top row, bottom row (both left to right),
// then the left and right columns top to bottom without the corners.
template <class Visit>
void ForRing(const WalkGrid& grid, int cx, int cy, int i, Visit visit) {
  const int x0 = std::max(cx - i, 0), x1 = std::min(cx + i, grid.Width() - 1);
  for (int y : {cy - i, cy + i}) {
    if (y < 0 || y >= grid.Height()) continue;
    for (int x = x0; x <= x1; ++x) visit(x, y);
  }
  const int y0 = std::max(cy - i + 1, 0), y1 = std::min(cy + i - 1, grid.Height() - 1);
  for (int x : {cx - i, cx + i}) {
    if (x < 0 || x >= grid.Width()) continue;
    for (int y = y0; y <= y1; ++y) visit(x, y);
  }
}

// One scanline search over the visited buffer towards grid.targetCell,
// recording its way back into grid.path.
class CPathSearch {
 public:
  explicit CPathSearch(WalkGrid& grid) : grid_(grid), w_(grid.Width()), h_(grid.Height()) {}

  // Resets the buffers, path := [first], searches from `from` for `target`
  // and appends `last`. False when nothing was found or a capacity ran out
  // (overflowed() tells which).
  bool Run(TCell from, TCell target, TCell first, TCell last) {
    const size_t cells = static_cast<size_t>(w_) * h_;
    grid_.visited.resize(cells);
    const uint8_t* bytes = grid_.Cells();
    for (size_t i = 0; i < cells; ++i) grid_.visited[i] = bytes[i] ? kFree : kBlocked;
    visited_ = grid_.visited.data();
    grid_.seedStack.clear();
    grid_.seedStack.reserve(5 * kMaxPathSeeds);
    grid_.path.clear();
    grid_.path.reserve(2 * kMaxPathPoints);
    depth_ = 0;
    overflow_ = false;
    grid_.targetCell = target.y * w_ + target.x;
    Record(first.x, first.y);
    if (!Explore(from.x, from.y) || overflow_) return false;
    Record(last.x, last.y);
    return !overflow_;
  }
  bool overflowed() const { return overflow_; }

 private:
  uint8_t& At(int x, int y) { return visited_[static_cast<size_t>(y) * w_ + x]; }

  void Record(int x, int y) {
    if (grid_.path.size() >= 2 * static_cast<size_t>(kMaxPathPoints)) {
      overflow_ = true;
      return;
    }
    grid_.path.push_back(x);
    grid_.path.push_back(y);
  }

  void PushSeed(const PathSeed& s) {
    if (grid_.seedStack.size() >= 5 * static_cast<size_t>(kMaxPathSeeds)) {
      overflow_ = true;
      return;
    }
    grid_.seedStack.insert(grid_.seedStack.end(),
                           {s.x, s.row, s.scannedRow, s.scanColumn, s.depth});
  }
  PathSeed TopSeed() const {
    const int32_t* s = grid_.seedStack.data() + grid_.seedStack.size() - 5;
    return {s[0], s[1], s[2], s[3], s[4]};
  }
  void PopSeed() { grid_.seedStack.resize(grid_.seedStack.size() - 5); }

  // Marks one cell of a row run, pushes seeds where a neighbour row opens
  // up after blocked cells; true when it is the target.
  bool VisitRunCell(int x, int row, int x0, const int (&rows)[2], bool (&flags)[2]) {
    At(x, row) = kVisited;
    for (int n = 0; n < 2; ++n) {
      if (rows[n] < 0 || rows[n] >= h_) continue;
      if (At(x, rows[n]) == kBlocked) {
        flags[n] = true;
      } else if (flags[n]) {
        PushSeed({x, rows[n], row, x0, depth_});
        flags[n] = false;
      }
    }
    return row * w_ + x == grid_.targetCell;
  }

  // Marks the free run of `row` through x0; true when the target is in it.
  bool ScanRow(int x0, int row) {
    const int rows[2] = {row + 1, row - 1};
    bool flags[2];
    for (int n = 0; n < 2; ++n)
      flags[n] = rows[n] >= 0 && rows[n] < h_ && At(x0, rows[n]) == kBlocked;
    for (int x = x0 - 1; x >= 0 && At(x, row) == kFree && !overflow_; --x)
      if (VisitRunCell(x, row, x0, rows, flags)) return true;
    flags[0] = flags[1] = false;
    for (int x = x0; x < w_ && At(x, row) == kFree && !overflow_; ++x)
      if (VisitRunCell(x, row, x0, rows, flags)) return true;
    return false;
  }

  // Scans column x up and down from row y, then follows the seeds pushed
  // at this depth. On success the way back is recorded.
  bool Explore(int x, int y) {
    for (int row = y - 1; row >= 0 && At(x, row) == kFree && !overflow_; --row) {
      if (ScanRow(x, row)) {
        Record(x, row);
        return true;
      }
    }
    for (int row = y; row < h_ && At(x, row) == kFree && !overflow_; ++row) {
      if (ScanRow(x, row)) {
        Record(x, row);
        return true;
      }
    }
    // Recursion depth is bounded by the seed stack: each open frame holds
    // its seed on the stack.
    while (!overflow_ && !grid_.seedStack.empty() && TopSeed().depth == depth_) {
      const PathSeed seed = TopSeed();
      ++depth_;
      if (Explore(seed.x, seed.row)) {
        Record(seed.x, seed.scannedRow);
        Record(seed.scanColumn, seed.scannedRow);
        return true;
      }
      --depth_;
      PopSeed();
    }
    return false;
  }

  WalkGrid& grid_;
  const int w_, h_;
  uint8_t* visited_ = nullptr;
  int depth_ = 0;
  bool overflow_ = false;
};

// Line-of-sight smoothing of a raw path; returns the summed truncated
// segment lengths, or -1 when the result would exceed the point capacity.
int Smooth(const WalkGrid& grid, const std::vector<TCell>& p, std::vector<TCell>& out) {
  out.clear();
  const size_t n = p.size();
  out.push_back(p[0]);
  TCell anchor = p[0];
  TCell previous{};
  bool havePrevious = false;
  auto examine = [&](TCell cell) {
    if (havePrevious && !CellsVisible(grid, anchor.x, anchor.y, cell.x, cell.y)) {
      out.push_back(previous);
      anchor = previous;
    }
    previous = cell;
    havePrevious = true;
  };
  for (size_t k = 1; k + 1 < n; ++k) {
    const TCell a = p[k], b = p[k + 1];
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Raw segments are vertical or horizontal; other ones are stepped like
    // the line test.
    for (int s = 0; s < steps; ++s) {
      if (std::abs(dx) >= std::abs(dy))
        examine({a.x + (dx > 0 ? s : -s), a.y + s * dy / steps});
      else
        examine({a.x + s * dx / steps, a.y + (dy > 0 ? s : -s)});
    }
  }
  // The end point must be seen from the last anchor too, or the last
  // segment would cut through blocked cells.
  if (n >= 2) {
    if (havePrevious && !(previous == p[n - 1]) &&
        !CellsVisible(grid, anchor.x, anchor.y, p[n - 1].x, p[n - 1].y)) {
      out.push_back(previous);
    }
    out.push_back(p[n - 1]);
  }
  if (out.size() > static_cast<size_t>(kMaxPathPoints)) return -1;
  int length = 0;
  for (size_t i = 1; i < out.size(); ++i) length += CellDistance(out[i - 1], out[i]);
  return length;
}

// The smoothed candidates of a raw path in both orders; `best` (start to
// goal) is replaced only by a strictly shorter one. `rawStartsAtGoal` tells
// the orientation of `raw`.
void OfferCandidates(const WalkGrid& grid, std::vector<TCell> raw, bool rawStartsAtGoal,
                     std::vector<TCell>& best, int& bestLength) {
  std::vector<TCell> out;
  for (int pass = 0; pass < 2; ++pass) {
    const int length = Smooth(grid, raw, out);
    if (length >= 0 && (bestLength < 0 || length < bestLength)) {
      if (rawStartsAtGoal) std::reverse(out.begin(), out.end());
      best = out;
      bestLength = length;
    }
    std::reverse(raw.begin(), raw.end());
    rawStartsAtGoal = !rawStartsAtGoal;
  }
}

std::vector<TCell> RawPath(const WalkGrid& grid) {
  std::vector<TCell> raw(grid.path.size() / 2);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = {grid.path[2 * i], grid.path[2 * i + 1]};
  return raw;
}

void StorePath(WalkGrid& grid, const std::vector<TCell>& cells) {
  grid.path.clear();
  for (const TCell& c : cells) {
    grid.path.push_back(c.x * grid.CellWidth());
    grid.path.push_back(c.y * grid.CellHeight());
  }
}

}  // namespace

bool NearestCell(const WalkGrid& grid, int level, int& x, int& y) {
  const int w = grid.Width(), h = grid.Height();
  if (w <= 0 || h <= 0) return false;
  int cx = x / grid.CellWidth(), cy = y / grid.CellHeight();
  cx = std::clamp(cx, 0, w - 1);
  cy = std::clamp(cy, 0, h - 1);
  auto corner = [&](int column, int row) {
    x = column * grid.CellWidth();
    y = row * grid.CellHeight();
  };
  // For a point outside the grid the clamped cell is the nearest one, so it
  // is looked at first as well.
  if (Matches(grid.Cell(cx, cy), level)) {
    corner(cx, cy);
    return true;
  }
  // Rings beyond this hold no cell of the grid, however tall or wide.
  const int lastRing = std::max({cx, w - 1 - cx, cy, h - 1 - cy});
  int found = -1;  // ring of the first match
  long long bestDistance = 0;
  int bestX = 0, bestY = 0;
  for (int i = 1; i <= lastRing && found < 0; ++i) {
    ForRing(grid, cx, cy, i, [&](int px, int py) {
      if (found < 0 && Matches(grid.Cell(px, py), level)) {
        found = i;
        bestDistance = SquaredDistance(px - cx, py - cy);
        bestX = px;
        bestY = py;
      }
    });
  }
  if (found < 0) {
    corner(cx, cy);
    return false;
  }
  // A nearer cell may lie in a later ring, up to the first match's distance.
  const int lastNeeded =
      std::min(lastRing, static_cast<int>(std::sqrt(static_cast<double>(bestDistance))));
  for (int i = found; i <= lastNeeded; ++i) {
    ForRing(grid, cx, cy, i, [&](int px, int py) {
      if (!Matches(grid.Cell(px, py), level)) return;
      const long long d = SquaredDistance(px - cx, py - cy);
      if (d < bestDistance) {
        bestDistance = d;
        bestX = px;
        bestY = py;
      }
    });
  }
  corner(bestX, bestY);
  return true;
}

bool CellsVisible(const WalkGrid& grid, int ax, int ay, int bx, int by) {
  if (ax == bx && ay == by) return true;  // identical points
  // Both ends are stepped on. With them inside, every step lies in their
  // bounding box, so the cells are read without further bounds checks.
  if (!grid.Cell(ax, ay) || !grid.Cell(bx, by)) return false;
  const uint8_t* cells = grid.Cells();
  const size_t width = static_cast<size_t>(grid.Width());
  const int dx = bx - ax, dy = by - ay;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const int steps = alongX ? std::abs(dx) : std::abs(dy);
  const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
  const int majorStep = major > 0 ? 1 : -1, minorSign = minor < 0 ? -1 : 1;
  const int minorSize = std::abs(minor);
  // At step k the minor offset is k * minor / steps truncated toward zero,
  // kept as quotient and remainder of k * |minor| instead of dividing.
  int quotient = 0, remainder = 0;
  for (int k = 1; k < steps; ++k) {
    remainder += minorSize;
    if (remainder >= steps) {
      remainder -= steps;
      ++quotient;
    }
    const int along = k * majorStep, across = minorSign * quotient;
    const int x = ax + (alongX ? along : across), y = ay + (alongX ? across : along);
    if (cells[static_cast<size_t>(y) * width + x] == 0) return false;
  }
  return true;
}

int FindPath(WalkGrid& grid, int fromX, int fromY, int toX, int toY, PathOutcome* outcome) {
  PathOutcome ignored;
  PathOutcome& result = outcome ? *outcome : ignored;
  const int w = grid.Width(), h = grid.Height();
  if (w <= 0 || h <= 0) {
    grid.path.assign({fromX, fromY, toX, toY});
    result = PathOutcome::Unreachable;
    return 2;
  }
  NearestCell(grid, -1, fromX, fromY);
  NearestCell(grid, -1, toX, toY);
  const TCell start{std::clamp(fromX / grid.CellWidth(), 0, w - 1),
                    std::clamp(fromY / grid.CellHeight(), 0, h - 1)};
  const TCell goal{std::clamp(toX / grid.CellWidth(), 0, w - 1),
                   std::clamp(toY / grid.CellHeight(), 0, h - 1)};
  const std::vector<TCell> straight = {start, goal};

  if (CellsVisible(grid, start.x, start.y, goal.x, goal.y)) {
    StorePath(grid, straight);
    result = PathOutcome::Direct;
    return 2;
  }

  CPathSearch search(grid);
  if (!search.Run(start, goal, goal, start)) {
    result = search.overflowed() ? PathOutcome::Overflow : PathOutcome::Unreachable;
    StorePath(grid, straight);
    return 2;
  }
  std::vector<TCell> best;
  int bestLength = -1;
  OfferCandidates(grid, RawPath(grid), true, best, bestLength);

  // The backward search only adds candidates when it reached its target: a
  // failed one would offer the straight line through blocked cells.
  if (search.Run(goal, start, start, goal))
    OfferCandidates(grid, RawPath(grid), false, best, bestLength);

  if (bestLength < 0) {
    result = PathOutcome::Overflow;
    StorePath(grid, straight);
    return 2;
  }
  result = PathOutcome::Found;
  StorePath(grid, best);
  return PathPointCount(grid);
}
