#include "characters/path_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>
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
    uint8_t* visited = grid_.visited.data();
    static_assert(kFree == 0 && kBlocked == 1);
    for (size_t i = 0; i < cells; ++i) visited[i] = static_cast<uint8_t>(bytes[i] == 0);
    visited_ = visited;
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

// Walked length of a path in cells.
double PathLength(const std::vector<TCell>& p) {
  double length = 0;
  for (size_t i = 1; i < p.size(); ++i)
    length +=
        std::sqrt(static_cast<double>(SquaredDistance(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y)));
  return length;
}

// The shortest way over walkable cells, 8-connected (diagonal steps only
// past two walkable neighbours, costs 10 and 14), start to goal; empty when
// the goal cannot be reached.
std::vector<TCell> ShortestCells(const WalkGrid& grid, TCell start, TCell goal) {
  const int w = grid.Width(), h = grid.Height();
  const size_t cells = static_cast<size_t>(w) * h;
  // Reused from search to search (a grid of 480 x 300 cells needs 1.2 MB);
  // searches run on the main thread or on a script thread holding the baton.
  static std::vector<uint32_t> cost;
  static std::vector<int32_t> from;
  cost.assign(cells, UINT32_MAX);
  from.resize(cells);
  const uint8_t* walkable = grid.Cells();
  auto estimate = [&](int x, int y) {
    const int ex = std::abs(goal.x - x), ey = std::abs(goal.y - y);
    return static_cast<uint32_t>(10 * std::max(ex, ey) + 4 * std::min(ex, ey));
  };
  // With the octile estimate a step raises the estimated total by 0 to 28,
  // so open cells wait in 32 buckets by estimated total, taken in turn.
  constexpr int kBuckets = 32;
  static std::vector<int32_t> buckets[kBuckets];
  for (std::vector<int32_t>& bucket : buckets) bucket.clear();
  const int32_t first = start.y * w + start.x, last = goal.y * w + goal.x;
  cost[first] = 0;
  from[first] = -1;
  uint32_t current = estimate(start.x, start.y);
  buckets[current % kBuckets].push_back(first);
  size_t waiting = 1;
  while (waiting > 0) {
    std::vector<int32_t>& bucket = buckets[current % kBuckets];
    if (bucket.empty()) {
      ++current;
      continue;
    }
    const int32_t i = bucket.back();
    bucket.pop_back();
    --waiting;
    const int x = i % w, y = i / w;
    const uint32_t g = cost[i];
    if (g + estimate(x, y) != current) continue;  // reached more cheaply since
    if (i == last) break;
    for (int dy = -1; dy <= 1; ++dy) {
      const int ny = y + dy;
      if (ny < 0 || ny >= h) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        if ((dx == 0 && dy == 0) || nx < 0 || nx >= w) continue;
        const int32_t n = ny * w + nx;
        if (!walkable[n]) continue;
        if (dx && dy && (!walkable[y * w + nx] || !walkable[ny * w + x])) continue;
        const uint32_t ng = g + (dx && dy ? 14 : 10);
        if (ng >= cost[n]) continue;
        cost[n] = ng;
        from[n] = i;
        buckets[(ng + estimate(nx, ny)) % kBuckets].push_back(n);
        ++waiting;
      }
    }
  }
  std::vector<TCell> path;
  if (cost[last] == UINT32_MAX) return path;
  for (int32_t i = last; i != -1; i = from[i]) path.push_back({i % w, i / w});
  std::reverse(path.begin(), path.end());
  return path;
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
  // With both ends inside, every cell examined lies in their bounding box.
  if (!grid.Cell(ax, ay) || !grid.Cell(bx, by)) return false;
  const uint8_t* cells = grid.Cells();
  const size_t width = static_cast<size_t>(grid.Width());
  auto free = [&](int x, int y) { return cells[static_cast<size_t>(y) * width + x] != 0; };
  if (ax == bx) {
    for (int y = std::min(ay, by) + 1; y < std::max(ay, by); ++y)
      if (!free(ax, y)) return false;
    return true;
  }
  // The hero walks the straight line between the cells' top-left corners,
  // so every cell that line passes through is examined, whichever end it
  // starts from. Column c holds the part with c <= x < c + 1; its rows
  // follow from y at both edges of the column (exact rationals).
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const long long dx = bx - ax, dy = by - ay;
  auto floorDiv = [](long long n, long long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
  for (int c = ax; c < bx; ++c) {
    const long long n0 = (c - ax) * dy, n1 = (c + 1 - ax) * dy;
    long long top, bottom;
    if (dy >= 0) {
      top = floorDiv(n0, dx);
      bottom = std::max(top, -floorDiv(-n1, dx) - 1);  // rows below y at the right edge
    } else {
      top = floorDiv(n1, dx);
      bottom = floorDiv(n0, dx);
    }
    for (long long r = top; r <= bottom; ++r)
      if (!free(c, static_cast<int>(ay + r))) return false;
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
  // failed one would offer the straight line through blocked cells. Its
  // candidates matter: without them the hero cut the corner of a blocked
  // region (found by the soak from the street's checkpoint).
  if (search.Run(goal, start, start, goal))
    OfferCandidates(grid, RawPath(grid), false, best, bestLength);

  // The scanline search follows walls and can wander far round obstacles;
  // the smoothed shortest way replaces it when it is clearly shorter.
  if (bestLength >= 0) {
    const std::vector<TCell> shortest = ShortestCells(grid, start, goal);
    std::vector<TCell> smoothed;
    if (shortest.size() >= 2 && Smooth(grid, shortest, smoothed) >= 0 &&
        PathLength(smoothed) * 1.05 < PathLength(best))
      best = smoothed;
  }

  if (bestLength < 0) {
    result = PathOutcome::Overflow;
    StorePath(grid, straight);
    return 2;
  }
  result = PathOutcome::Found;
  StorePath(grid, best);
  return PathPointCount(grid);
}
