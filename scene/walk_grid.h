#pragma once
// A byte grid over a scene: the click grid (hotspot ids), the walk grid
// (walk-level ids) and the walk-sound grid (footstep sets). Cell 0 is
// nothing, 1..254 an id, 255 no id. Map objects paint it with a run-length
// program of 16-bit little-endian words (DecodeData).

#include <cstddef>
#include <cstdint>
#include <vector>

class WalkGrid {
 public:
  // Opcodes in the top three bits of a program word.
  static constexpr uint16_t kOpFill = 0x0000;
  static constexpr uint16_t kOpFillValue = 0x2000;
  static constexpr uint16_t kOpSkip = 0x4000;
  static constexpr uint16_t kOpNextRows = 0x6000;
  static constexpr uint16_t kOpEnd = 0x8000;

  // `width` x `height` cells of `cellWidth` x `cellHeight` pixels, all 0.
  void Create(int width, int height, int cellWidth, int cellHeight);
  // A grid covering `pixelsX` x `pixelsY` pixels; a partial cell at the
  // right or bottom edge counts as a whole one.
  void CreateForPixels(int pixelsX, int pixelsY, int cellWidth, int cellHeight);
  void Free();
  void Clear();  // every cell 0

  // Runs the program in `bytes`; false (cells written so far stay) on a bad
  // opcode, a count past the grid, a missing value or end word, or an odd
  // length. An empty program is valid and changes nothing.
  bool DecodeData(const uint8_t* bytes, size_t length, uint8_t fillValue);
  // The cell under pixel (x, y); 0 outside the grid or for negative points.
  uint8_t LevelAt(int x, int y) const;
  uint8_t Cell(int column, int row) const;
  void SetCell(int column, int row, uint8_t value);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  const uint8_t* Cells() const { return cells_.data(); }
  bool Empty() const { return cells_.empty(); }

  // RGBA pixels of the debug overlay, one per cell: 0 transparent, value r
  // colour (r - 1) mod 16 of the overlay palette.
  std::vector<uint8_t> OverlayPixels() const;

  // Working buffers of the path search; they belong to the grid.
  std::vector<uint8_t> visited;
  std::vector<int32_t> seedStack;
  std::vector<int32_t> path;
  int targetCell = -1;

 private:
  int width_ = 0, height_ = 0;
  int cellWidth_ = 1, cellHeight_ = 1;
  std::vector<uint8_t> cells_;
};
