#pragma once
// Lookup tables of the block-transform picture codec, built once and shared
// by every texture: sample range limiting, YCbCr to RGB, alpha masks and the
// scaled quantisation tables.

#include <cstdint>

struct TPictureTables {
  // 1408 bytes: 256 zeros, then from rangeLimit on 0..255, 384 x 255,
  // 384 zeros and 0..127 again.
  uint8_t rangeTable[1408];
  const uint8_t* rangeLimit;  // rangeTable + 256
  int crRed[256];             // 1.40200 * (x - 128), rounded
  int cbBlue[256];            // 1.77200 * (x - 128), rounded
  int32_t crGreen[256];       // -0.71414 * (x - 128), 16 fractional bits
  int32_t cbGreen[256];       // -0.34414 * (x - 128) + one half, 16 fractional bits
  uint8_t alphaMasks[33][256];  // mask k (0..31) filled with k * 8; mask 32 opaque
};

constexpr int kAlphaMaskOpaque = 32;

// Builds the tables on first call (thread-safe) and returns them.
const TPictureTables& PictureTables();
void InitPictureTables();

// The luminance and chrominance quantisation tables for quality 10..100 in
// steps of 10, natural (row-major) order, built on first use.
struct TQuantTables {
  uint16_t luma[64];
  uint16_t chroma[64];
};
const TQuantTables& QuantTables(int quality);

// The base tables and the scaling, shared with the encoder.
extern const uint8_t kBaseLumaQuant[64];
extern const uint8_t kBaseChromaQuant[64];
void ScaleQuantTable(const uint8_t* base, int quality, uint16_t* out);

// Natural index of the k-th coefficient in zig-zag order (64 entries, then
// 16 entries of 63 so that a bad index stays inside the block).
extern const int kZigZagToNatural[80];
