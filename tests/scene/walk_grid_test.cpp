/*
 * Checks WalkGrid, a grid of cell values laid over a pixel area: its size in cells, the decoding
 * of its run-length program, the lookup by pixel and the colours of its overlay. The tests fill a
 * small grid with SetCell or DecodeData and read it back through Cell, LevelAt or OverlayPixels.
 * Row turns one row into a string of digits so that decoded rows can be compared at a glance.
 */
#include "scene/walk_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cells of row `row` as digits (values below 10 only).
std::string Row(const WalkGrid& grid, int row) {
  std::string s;
  for (int c = 0; c < grid.Width(); ++c) s += static_cast<char>('0' + grid.Cell(c, row));
  return s;
}

}  // namespace

TEST(WalkGrid, SizesCountPartialCellsAsWhole) {
  struct TCase {
    int dimX, dimY, cellX, cellY, width, height;
  };
  // Sizes are rounded up: 1921 / 4 is 480 with one pixel over, so 481 cells, and 10 / 3 gives 4. A
  // dimension of 0 gives no cells in that direction.
  const TCase cases[] = {{1921, 1200, 4, 4, 481, 300},
                         {1920, 1200, 4, 4, 480, 300},
                         {3, 1, 4, 4, 1, 1},
                         {0, 100, 4, 4, 0, 25},
                         {10, 10, 3, 5, 4, 2}};
  for (const TCase& c : cases) {
    WalkGrid grid;
    grid.CreateForPixels(c.dimX, c.dimY, c.cellX, c.cellY);
    EXPECT_EQ(grid.Width(), c.width) << c.dimX;
    EXPECT_EQ(grid.Height(), c.height) << c.dimY;
  }
}

TEST(WalkGrid, DecodesTheRunLengthProgram) {
  WalkGrid grid;
  grid.Create(5, 3, 2, 2);
  // fill 2 (with 7), value 3 x2, skip 1, next row, fill-value 5 x5, end.
  const uint8_t program[] = {0x02, 0x00, 0x02, 0x20, 0x03, 0x00, 0x01, 0x40,
                             0x01, 0x60, 0x05, 0x20, 0x05, 0x00, 0x00, 0x80};
  // The program is a run of 16-bit little-endian words with the operation in the high bits and a
  // count in the low ones. 0x0002 fills two cells with the 7 passed in, 0x2002 fills two with the
  // next word (3), 0x4001 skips a cell, 0x6001 goes to the start of the next row and 0x8000 ends.
  ASSERT_TRUE(grid.DecodeData(program, sizeof program, 7));
  EXPECT_EQ(Row(grid, 0), "77330");
  EXPECT_EQ(Row(grid, 1), "55555");
  EXPECT_EQ(Row(grid, 2), "00000");
  // Later programs overwrite; skipped cells keep what they had.
  const uint8_t over[] = {0x01, 0x40, 0x01, 0x00, 0x00, 0x80};
  // Skipping one cell and filling one with 1 turns 77330 into 71330.
  ASSERT_TRUE(grid.DecodeData(over, sizeof over, 1));
  EXPECT_EQ(Row(grid, 0), "71330");
  EXPECT_TRUE(grid.DecodeData(nullptr, 0, 1)) << "an empty program is valid";
  EXPECT_EQ(Row(grid, 0), "71330");
}

TEST(WalkGrid, RejectsBrokenPrograms) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    // Decoding does not roll back: runs before the error stay in the grid. The run at fault writes
    // nothing, so a fill of 6 in a row of 5 leaves zeros. An odd length is refused before the
    // first word is carried out, or row 0 would start with a 2.
    const char* row0;  // what the failed decode left behind
  };
  const std::vector<TCase> cases = {
      {"no end word", {0x02, 0x00}, "22000"},
      {"end word before the last", {0x01, 0x00, 0x00, 0x80, 0x01, 0x00}, "20000"},
      {"odd length", {0x01, 0x00, 0x00}, "00000"},
      {"value word missing", {0x02, 0x20}, "00000"},
      {"fill past the row", {0x06, 0x00, 0x00, 0x80}, "00000"},
      {"skip past the row", {0x06, 0x40, 0x00, 0x80}, "00000"},
      {"rows past the grid", {0x04, 0x60, 0x00, 0x80}, "00000"},
      {"unknown operation", {0x01, 0xA0, 0x00, 0x80}, "00000"},
      {"unknown operation 0xE000", {0x00, 0xE0, 0x00, 0x80}, "00000"},
  };
  for (const TCase& c : cases) {
    WalkGrid grid;
    grid.Create(5, 3, 1, 1);
    EXPECT_FALSE(grid.DecodeData(c.bytes.data(), c.bytes.size(), 2)) << c.what;
    EXPECT_EQ(Row(grid, 0), c.row0) << c.what;
  }
  // Down to the last row exactly is fine, writing below it is not.
  WalkGrid grid;
  grid.Create(2, 2, 1, 1);
  const uint8_t last[] = {0x01, 0x60, 0x02, 0x00, 0x00, 0x80};
  EXPECT_TRUE(grid.DecodeData(last, sizeof last, 4));
  // Two rows down from row 0 is row 2, one past the last row of this grid.
  const uint8_t below[] = {0x02, 0x60, 0x01, 0x00, 0x00, 0x80};
  EXPECT_FALSE(grid.DecodeData(below, sizeof below, 4));
}

TEST(WalkGrid, LevelAtUsesCellsAndIsZeroOutside) {
  WalkGrid grid;
  grid.Create(3, 2, 4, 4);
  grid.SetCell(0, 0, 6);
  grid.SetCell(2, 1, 9);
  struct TCase {
    int x, y, level;
  };
  // Pixels are divided by the cell size: (11, 7) falls in cell (2, 1), while x = 12 would be
  // column 3 of a grid three wide. Negative pixels need a check of their own, since integer
  // division turns -1 / 4 into 0 and would hit cell (0, 0).
  const TCase cases[] = {{0, 0, 6}, {3, 3, 6},  {-1, 0, 0}, {0, -3, 0}, {-4, -4, 0},
                         {8, 4, 9}, {11, 7, 9}, {12, 4, 0}, {8, 8, 0}};
  for (const TCase& c : cases) EXPECT_EQ(grid.LevelAt(c.x, c.y), c.level) << c.x << "," << c.y;
}

TEST(WalkGrid, OverlayPaletteWrapsEverySixteenValues) {
  WalkGrid grid;
  grid.Create(4, 1, 1, 1);
  grid.SetCell(1, 0, 1);
  grid.SetCell(2, 0, 10);
  // (17 - 1) % 16 is 0, the colour of value 1: opaque black, unlike the transparent black of value
  // 0.
  grid.SetCell(3, 0, 17);
  std::vector<uint8_t> px = grid.OverlayPixels();
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 4, px.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 8, px.begin() + 12),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 12, px.end()), (std::vector<uint8_t>{0, 0, 0, 255}));
}
