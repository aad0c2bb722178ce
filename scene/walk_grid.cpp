/*
 * Stores one byte per cell of a scene area and answers which byte lies under a pixel. A create
 * call sets the size and zeroes the cells, DecodeData or SetCell paints them, and LevelAt, Cell
 * and OverlayPixels read them back. Cells lie row by row in one vector, so a cell's index is row *
 * width_ + column. Single-cell reads outside the grid give 0 and such writes are dropped.
 */
#include "scene/walk_grid.h"

#include <algorithm>

void WalkGrid::Create(int width, int height, int cellWidth, int cellHeight) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  // Cell sizes stay at least 1 because LevelAt divides by them.
  cellWidth_ = cellWidth > 0 ? cellWidth : 1;
  cellHeight_ = cellHeight > 0 ? cellHeight : 1;
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  targetCell = -1;
}

void WalkGrid::CreateForPixels(int pixelsX, int pixelsY, int cellWidth, int cellHeight) {
  if (cellWidth <= 0) cellWidth = 1;
  if (cellHeight <= 0) cellHeight = 1;
  // Rounds up, in 64 bits so that adding the cell size cannot overflow: 641 pixels with cells of 8
  // give 648 / 8 = 81 columns.
  long long w = pixelsX > 0 ? (static_cast<long long>(pixelsX) + cellWidth - 1) / cellWidth : 0;
  long long h = pixelsY > 0 ? (static_cast<long long>(pixelsY) + cellHeight - 1) / cellHeight : 0;
  Create(static_cast<int>(w), static_cast<int>(h), cellWidth, cellHeight);
}

void WalkGrid::Free() {
  width_ = height_ = 0;
  cells_ = {};
  visited = {};
  seedStack = {};
  path = {};
  targetCell = -1;
}

void WalkGrid::Clear() { std::fill(cells_.begin(), cells_.end(), 0); }

bool WalkGrid::DecodeData(const uint8_t* bytes, size_t length, uint8_t fillValue) {
  if (length == 0) return true;
  if (length % 2 != 0 || !bytes) return false;
  size_t words = length / 2;
  int column = 0, row = 0;
  auto word = [bytes](size_t i) {
    return static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  };
  // A run must end inside its row, as runs never wrap. Zero-length runs pass even when row equals
  // height_, which kOpNextRows may reach.
  auto fits = [&](int n) { return n == 0 || (row < height_ && column + n <= width_); };
  for (size_t i = 0; i < words; ++i) {
    uint16_t w = word(i);
    // The low 13 bits hold the count, 0 to 8191: 0x4003 skips three cells, and 0x2002 followed by
    // 0x0007 writes 7 into the next two.
    int n = w & 0x1FFF;
    switch (w & 0xE000) {
      case kOpFill:
      case kOpFillValue: {
        uint8_t value = fillValue;
        if ((w & 0xE000) == kOpFillValue) {
          if (i + 1 >= words) return false;
          value = static_cast<uint8_t>(word(++i) & 0xFF);
        }
        if (!fits(n)) return false;
        std::fill_n(cells_.begin() + static_cast<long>(row) * width_ + column, n, value);
        column += n;
        break;
      }
      case kOpSkip:
        if (!fits(n)) return false;
        column += n;
        break;
      case kOpNextRows:
        if (row + n > height_) return false;
        row += n;
        column = 0;
        break;
      case kOpEnd:
        return i + 1 == words;
      default:
        return false;
    }
  }
  return false;
}

uint8_t WalkGrid::LevelAt(int x, int y) const {
  // Tested before dividing, since division truncates toward zero and x = -1 with cells of 8 would
  // land in column 0.
  if (x < 0 || y < 0) return 0;
  int column = x / cellWidth_, row = y / cellHeight_;
  return Cell(column, row);
}

uint8_t WalkGrid::Cell(int column, int row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
  return cells_[static_cast<size_t>(row) * width_ + column];
}

void WalkGrid::SetCell(int column, int row, uint8_t value) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
  cells_[static_cast<size_t>(row) * width_ + column] = value;
}

std::vector<uint8_t> WalkGrid::OverlayPixels() const {
  static const uint8_t kPalette[16][3] = {
      {0, 0, 0},     {127, 0, 0},     {0, 127, 0},     {127, 127, 0},  {0, 0, 127}, {127, 0, 127},
      {0, 127, 127}, {191, 191, 191}, {127, 127, 127}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  std::vector<uint8_t> pixels(cells_.size() * 4, 0);
  for (size_t i = 0; i < cells_.size(); ++i) {
    uint8_t r = cells_[i];
    if (r == 0) continue;
    // Values 1 and 17 both take entry 0, which is black but opaque, unlike the transparent cell 0.
    const uint8_t* c = kPalette[(r - 1) % 16];
    pixels[4 * i] = c[0];
    pixels[4 * i + 1] = c[1];
    pixels[4 * i + 2] = c[2];
    pixels[4 * i + 3] = 255;
  }
  return pixels;
}
