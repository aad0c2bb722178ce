/*
 * Fills the lookup tables for range limiting, colour conversion and alpha masks, and derives the
 * quantisation tables by scaling two base tables. Both sets live in static storage, so the
 * references handed out stay valid. Once flags make concurrent first callers wait for a single
 * build, and a flag per quality slot means a slot is computed when first asked for.
 */
#include "render/picture_tables.h"

#include <cstring>
#include <mutex>

const uint8_t kBaseLumaQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

const uint8_t kBaseChromaQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

const int kZigZagToNatural[80] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

namespace {

TPictureTables gTables;
std::once_flag gTablesOnce;

TQuantTables gQuant[10];
std::once_flag gQuantOnce[10];

void BuildTables() {
  TPictureTables& t = gTables;
  uint8_t* table = t.rangeTable + 256;
  std::memset(t.rangeTable, 0, 256);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // From here index v stands for sample v + 128. Negative values wrapped modulo 1024 land in the
  // tail: -1 becomes 1023 and reads 127.
  table += 128;  // where the inverse DCT's masked index starts
  for (int i = 128; i < 512; ++i) table[i] = 255;
  std::memset(table + 512, 0, 384);
  for (int i = 0; i < 128; ++i) table[896 + i] = static_cast<uint8_t>(i);
  t.rangeLimit = t.rangeTable + 256;

  constexpr int kScaleBits = 16;
  constexpr int64_t kOneHalf = int64_t{1} << (kScaleBits - 1);
  auto fix = [](double x) { return static_cast<int64_t>(x * (1 << kScaleBits) + 0.5); };
  for (int i = 0; i < 256; ++i) {
    int64_t x = i - 128;
    t.crRed[i] = static_cast<int>((fix(1.40200) * x + kOneHalf) >> kScaleBits);
    t.cbBlue[i] = static_cast<int>((fix(1.77200) * x + kOneHalf) >> kScaleBits);
    t.crGreen[i] = static_cast<int32_t>(-fix(0.71414) * x);
    // Only this half of the green sum carries the rounding term, so adding both and shifting by 16
    // rounds once.
    t.cbGreen[i] = static_cast<int32_t>(-fix(0.34414) * x + kOneHalf);
  }
  for (int k = 0; k < 32; ++k) std::memset(t.alphaMasks[k], k * 8, 256);
  // Mask 31 reaches just 248, so full opacity needs its own entry.
  std::memset(t.alphaMasks[kAlphaMaskOpaque], 255, 256);
}

}  // namespace

void InitPictureTables() { std::call_once(gTablesOnce, BuildTables); }

const TPictureTables& PictureTables() {
  InitPictureTables();
  return gTables;
}

void ScaleQuantTable(const uint8_t* base, int quality, uint16_t* out) {
  if (quality <= 0) quality = 1;
  if (quality > 100) quality = 100;
  // Quality 50 keeps the base values; a base of 16 becomes 80 at quality 10 and 3 at quality 90.
  int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  for (int i = 0; i < 64; ++i) {
    long v = (static_cast<long>(base[i]) * scale + 50) / 100;
    if (v < 1) v = 1;
    if (v > 255) v = 255;
    out[i] = static_cast<uint16_t>(v);
  }
}

const TQuantTables& QuantTables(int quality) {
  // Rounds down to a multiple of ten: 85 uses slot 7, quality 80.
  int slot = quality / 10 - 1;
  if (slot < 0) slot = 0;
  if (slot > 9) slot = 9;
  std::call_once(gQuantOnce[slot], [slot] {
    ScaleQuantTable(kBaseLumaQuant, (slot + 1) * 10, gQuant[slot].luma);
    ScaleQuantTable(kBaseChromaQuant, (slot + 1) * 10, gQuant[slot].chroma);
  });
  return gQuant[slot];
}
