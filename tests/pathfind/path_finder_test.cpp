#include "characters/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows separated by '\n': '#' blocked, '.' level 1, a digit that level.
WalkGrid Grid(const std::string& rows, int cellWidth = 1, int cellHeight = 1) {
  std::vector<std::string> lines(1);
  for (char c : rows) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  WalkGrid grid;
  grid.Create(static_cast<int>(lines[0].size()), static_cast<int>(lines.size()), cellWidth,
              cellHeight);
  for (size_t y = 0; y < lines.size(); ++y)
    for (size_t x = 0; x < lines[y].size(); ++x) {
      const char c = lines[y][x];
      grid.SetCell(static_cast<int>(x), static_cast<int>(y), c == '#' ? 0 : c == '.' ? 1 : c - '0');
    }
  return grid;
}

using Points = std::vector<std::pair<int, int>>;

Points PathOf(const WalkGrid& grid) {
  Points points;
  for (int i = 0; i < PathPointCount(grid); ++i)
    points.emplace_back(grid.path[2 * i], grid.path[2 * i + 1]);
  return points;
}

// Every point on a walkable cell, every segment in line of sight, and every
// pixel the walk between two points crosses on a walkable cell.
void ExpectWalkable(const WalkGrid& grid) {
  const Points p = PathOf(grid);
  const int cw = grid.CellWidth(), ch = grid.CellHeight();
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NE(grid.LevelAt(p[i].first, p[i].second), 0) << "point " << i;
    if (i + 1 == p.size()) break;
    const int ax = p[i].first / cw, ay = p[i].second / ch;
    const int bx = p[i + 1].first / cw, by = p[i + 1].second / ch;
    EXPECT_TRUE(CellsVisible(grid, ax, ay, bx, by))
        << "segment " << i << " (" << ax << "," << ay << ")-(" << bx << "," << by << ")";
    const int dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
    const int steps = 4 * std::max(std::abs(dx), std::abs(dy));
    for (int s = 1; s < steps; ++s) {
      const int x = static_cast<int>(std::floor(p[i].first + double(s) * dx / steps));
      const int y = static_cast<int>(std::floor(p[i].second + double(s) * dy / steps));
      EXPECT_NE(grid.LevelAt(x, y), 0) << "segment " << i << " crosses pixel " << x << "," << y;
    }
  }
}

}  // namespace

TEST(NearestCell, MovesThePointToTheNearestMatchingCorner) {
  struct TCase {
    const char* what;
    const char* rows;
    int cell, level;
    std::pair<int, int> point, want;
    bool found;
  };
  // clang-format off
  const TCase cases[] = {
      {"a point in a matching cell gives its corner",
       "...\n"
       "...",
       4, 1, {6, 7}, {4, 4}, true},
      {"top row wins a tie with the bottom row",
       "#2#\n"
       "#1#\n"
       "#2#",
       1, 2, {1, 1}, {1, 0}, true},
      {"the nearer side cell beats the first corner of the ring",
       "2##\n"
       "2##\n"
       "###",
       1, 2, {1, 1}, {0, 1}, true},
      {"a cell of the next ring beats a far corner",
       "#########\n"
       "#.#######\n"
       "#########\n"
       "#########\n"
       "########.\n"
       "#########\n"
       "#########\n"
       "#########\n"
       "#########",
       1, 1, {4, 4}, {8, 4}, true},
      {"level -1 takes any walkable cell",
       "###\n"
       "#3#\n"
       "###",
       2, -1, {0, 0}, {2, 2}, true},
      {"another level does not count",
       "1#2\n"
       "###",
       1, 2, {0, 0}, {2, 0}, true},
      {"left of the grid: the clamped cell itself",
       "...\n"
       "...\n"
       "...",
       4, 1, {-50, 5}, {0, 4}, true},
      {"beyond the bottom right: the corner cell",
       "...\n"
       "...\n"
       "...",
       4, 1, {999, 999}, {8, 8}, true},
      {"a grid taller than wide is searched to its bottom",
       "##\n"
       "##\n"
       "##\n"
       "##\n"
       "##\n"
       ".#",
       1, -1, {1, 0}, {0, 5}, true},
      {"no matching cell: the clamped cell's corner",
       "..\n"
       "..",
       1, 3, {100, -3}, {1, 0}, false},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const WalkGrid grid = Grid(c.rows, c.cell, c.cell);
    std::pair<int, int> p = c.point;
    EXPECT_EQ(NearestCell(grid, c.level, p.first, p.second), c.found) << c.what;
    EXPECT_EQ(p, c.want) << c.what;
  }
  WalkGrid empty;
  int x = 7, y = 9;
  EXPECT_FALSE(NearestCell(empty, -1, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
}

// The line between the two cells' top-left corners, the way the hero
// walks it: every cell it passes through, the same from either end.
TEST(CellsVisible, ExaminesEveryCellTheWalkBetweenTheCornersCrosses) {
  const WalkGrid grid = Grid(
      "....\n"
      ".#..\n"
      "....");
  struct TCase {
    int ax, ay, bx, by;
    bool visible;
  };
  const TCase cases[] = {
      {1, 1, 1, 1, true},               // identical points, even on a blocked cell
      {0, 0, 3, 0, true},               // along a free row
      {0, 1, 3, 1, false},              // through the blocked cell
      {0, 0, 3, 2, false},              // crosses (1,1) at x 1.5..2
      {3, 2, 0, 0, false},              // the same line from the other end
      {0, 2, 2, 1, false},              // up and right: at x 1..2 the line is in row 1
      {2, 1, 0, 2, false},              // the same from the other end
      {2, 0, 3, 2, true},               // down column 2, then into (3,2) at its corner
      {0, 2, 0, 0, true},               // up the free column 0
      {0, 0, 2, 2, false},              // the diagonal runs through (1,1)
      {1, 0, 3, 2, true},               // corner to corner: (1,0), (2,1), (3,2) only
      {0, 0, 0, 3, false},              // ends outside the grid
      {-1, 0, 2, 0, false},             // begins outside the grid
      {0, 0, INT_MAX, INT_MIN, false},  // far outside: nothing is stepped
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CellsVisible(grid, c.ax, c.ay, c.bx, c.by), c.visible)
        << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by;
}

TEST(FindPath, LineOfSightGivesTheTwoCorners) {
  WalkGrid grid = Grid(
      "......\n"
      "......\n"
      "....##",
      4, 4);
  PathOutcome outcome;
  ASSERT_EQ(FindPath(grid, 5, 6, 13, 10, &outcome), 2);
  EXPECT_EQ(outcome, PathOutcome::Direct);
  EXPECT_EQ(PathOf(grid), (Points{{4, 4}, {12, 8}}));
  EXPECT_TRUE(grid.visited.empty()) << "no search needed, no buffer";
}

TEST(FindPath, StartAndGoalOffTheWalkableCellsMoveToTheNearest) {
  WalkGrid grid = Grid(
      "##....\n"
      "##....\n"
      "######",
      2, 2);
  PathOutcome outcome;
  // The start lies on a blocked cell, the goal beyond the bottom right.
  ASSERT_EQ(FindPath(grid, 1, 1, 500, 500, &outcome), 2);
  EXPECT_EQ(outcome, PathOutcome::Direct);
  EXPECT_EQ(PathOf(grid), (Points{{4, 0}, {10, 2}}));
}

TEST(FindPath, UnconnectedGoalWalksTheStraightLine) {
  WalkGrid grid = Grid(
      "..#..\n"
      "..#..\n"
      "..#..",
      4, 4);
  PathOutcome outcome;
  ASSERT_EQ(FindPath(grid, 0, 0, 16, 8, &outcome), 2);
  EXPECT_EQ(outcome, PathOutcome::Unreachable);
  EXPECT_EQ(PathOf(grid), (Points{{0, 0}, {16, 8}}));
}

TEST(FindPath, GoesAroundAWallThroughItsGap) {
  WalkGrid grid = Grid(
      "..#..\n"
      "..#..\n"
      ".....",
      4, 4);
  PathOutcome outcome;
  const int n = FindPath(grid, 1, 1, 17, 1, &outcome);
  EXPECT_EQ(outcome, PathOutcome::Found);
  // Down into the gap, along it and up out of it: a walk straight up from
  // (8,8) to the goal would cross the wall's lowest cell.
  EXPECT_EQ(PathOf(grid), (Points{{0, 0}, {8, 8}, {12, 8}, {16, 0}}));
  EXPECT_EQ(n, 4);
  ExpectWalkable(grid);
}

TEST(FindPath, TheLastLegIsCheckedForLineOfSightToo) {
  // The smoothing sees the cell next to the goal from the start, but not the
  // goal itself round the corner: without the check the path would be the
  // straight line through (1,1).
  WalkGrid grid = Grid(
      "##.\n"
      "##.\n"
      "...");
  PathOutcome outcome;
  FindPath(grid, 0, 2, 2, 0, &outcome);
  EXPECT_EQ(outcome, PathOutcome::Found);
  // Round the corner: from (1,2) to (2,0) the walk would climb column 1.
  EXPECT_EQ(PathOf(grid), (Points{{0, 2}, {2, 2}, {2, 0}}));
  ExpectWalkable(grid);
}

TEST(FindPath, FollowsTheGridBorder) {
  // Only the outer ring of cells is walkable.
  WalkGrid grid = Grid(
      "......\n"
      ".####.\n"
      ".####.\n"
      "......",
      3, 5);
  PathOutcome outcome;
  FindPath(grid, -10, -10, 1000, 1000, &outcome);
  EXPECT_EQ(outcome, PathOutcome::Found);
  const Points p = PathOf(grid);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p.front(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(p.back(), (std::pair<int, int>{15, 15}));
  // One turn, on the walkable ring.
  EXPECT_NE(grid.LevelAt(p[1].first, p[1].second), 0) << p[1].first << "," << p[1].second;
  ExpectWalkable(grid);
}

TEST(FindPath, AFailedBackwardSearchDoesNotReplaceTheFoundPath) {
  // A comb along row 0: the forward search meets the goal after a few teeth,
  // the backward one pushes a seed for each of the 1000 teeth on the other
  // side of the goal and runs out of seed capacity.
  const int width = 2200;
  WalkGrid grid;
  grid.Create(width, 4, 1, 1);
  for (int x = 0; x < width; ++x) {
    grid.SetCell(x, 0, 1);
    if (x % 2 == 0) grid.SetCell(x, 1, 1);
  }
  grid.SetCell(0, 2, 1);
  grid.SetCell(0, 3, 1);
  PathOutcome outcome;
  FindPath(grid, 0, 3, 50, 0, &outcome);
  EXPECT_EQ(outcome, PathOutcome::Found);
  EXPECT_GE(PathPointCount(grid), 3);
  ExpectWalkable(grid);
}

TEST(FindPath, CapacitiesEndInTheStraightLine) {
  // A serpentine corridor with `turns` turns, 6 cells wide.
  auto serpentine = [](int turns) {
    WalkGrid grid;
    grid.Create(6, 2 * turns + 1, 2, 2);
    for (int row = 0; row <= 2 * turns; ++row)
      for (int x = 0; x < 6; ++x)
        if (row % 2 == 0 || x == ((row / 2) % 2 ? 0 : 5)) grid.SetCell(x, row, 1);
    return grid;
  };
  PathOutcome outcome;
  WalkGrid shortOne = serpentine(40);
  const int n = FindPath(shortOne, 0, 0, 0, 160, &outcome);
  EXPECT_EQ(outcome, PathOutcome::Found);
  EXPECT_GT(n, 40);
  ExpectWalkable(shortOne);
  const std::vector<uint8_t>* buffer = &shortOne.visited;
  const uint8_t* cells = shortOne.visited.data();
  FindPath(shortOne, 10, 0, 10, 160, &outcome);
  EXPECT_EQ(&shortOne.visited, buffer);
  EXPECT_EQ(shortOne.visited.data(), cells) << "the visited buffer is kept";

  WalkGrid longOne = serpentine(700);
  ASSERT_EQ(FindPath(longOne, 0, 0, 0, 2800, &outcome), 2);
  EXPECT_EQ(outcome, PathOutcome::Overflow);
  EXPECT_EQ(PathOf(longOne), (Points{{0, 0}, {0, 2800}}));

  // A comb of more than 1000 teeth and a goal no tooth reaches: the seeds
  // run out before the search can tell.
  WalkGrid comb;
  comb.Create(2200, 3, 1, 1);
  for (int x = 0; x < 2200; ++x) {
    comb.SetCell(x, 0, 1);
    if (x % 2 == 0) comb.SetCell(x, 1, 1);
  }
  comb.SetCell(2199, 2, 1);
  ASSERT_EQ(FindPath(comb, 0, 0, 2199, 2, &outcome), 2);
  EXPECT_EQ(outcome, PathOutcome::Overflow);
  EXPECT_EQ(PathOf(comb), (Points{{0, 0}, {2199, 2}}));
}

TEST(FindPath, EmptyGridKeepsTheGivenPoints) {
  WalkGrid grid;
  PathOutcome outcome;
  ASSERT_EQ(FindPath(grid, 3, 4, 50, 60, &outcome), 2);
  EXPECT_EQ(PathOf(grid), (Points{{3, 4}, {50, 60}}));
}
