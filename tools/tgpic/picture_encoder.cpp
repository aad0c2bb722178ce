/*
 * Turns RGBA pixels into stored pictures, and lists of frames into animation files. A picture goes
 * through a fixed path: a crop box is chosen, the pixels are copied out and alpha-adjusted, one of
 * two codecs turns them into a byte stream, and a header goes in front of the stream, which is
 * zlib-packed first unless packing is off. Both codecs leave out what the decoder's buffer already
 * holds, so the encoder must compare against exactly what a decoder would have there. An animation
 * fixes one box for its frames, runs the same picture path per frame, and appends a packed index
 * with frame offsets, event words and sound names.
 */
#include "tools/tgpic/picture_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace {

// ITU-T T.81 Annex K tables, natural order.
const uint8_t kLumaK[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                            14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                            18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const uint8_t kChromaK[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                              24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Zig-zag position k -> natural index.
const uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Alpha values the run-length codec can carry: k * 8, with 31 read as 255.
int RleAlphaStep(int a) {
  // Tries the 32 steps and keeps the closest. The strict comparison lets the lower step win a tie:
  // alpha 4 lies midway between 0 and 8 and gives step 0, while alpha 5 gives step 1. Near the
  // top, 247 gives step 30 (240) and 248 gives step 31 (255).
  int best = 0, bestDiff = 1000;
  for (int k = 0; k < 32; ++k) {
    int v = k == 31 ? 255 : k * 8;
    int d = std::abs(v - a);
    if (d < bestDiff) bestDiff = d, best = k;
  }
  return best;
}

// The byte nearest v whose low bits (under mask) equal bits.
uint8_t NearestWithLowBits(int v, int mask, int bits) {
  int best = 0, bestDiff = 1000;
  // Forcing the low bits can move the value away from v, so the neighbours one step of mask + 1
  // below and above compete too. For v = 200, mask = 3, bits = 3 the base is 203 and the
  // candidates are 199, 203 and 207; 199 wins with a distance of 1. The base itself lies in 0..255
  // for a byte v, so a candidate always remains.
  int base = (v & ~mask) | bits;
  for (int c : {base - mask - 1, base, base + mask + 1}) {
    if (c < 0 || c > 255) continue;
    int d = std::abs(c - v);
    if (d < bestDiff) bestDiff = d, best = c;
  }
  return static_cast<uint8_t>(best);
}

// Writes a run-length code: kind in the top two bits, then the count. The kinds are 0 skip pixels,
// 1 literal pixels, 2 one repeated pixel and 3 move down rows. Bit 0x20 marks the two-byte form,
// which leaves 5 + 8 bits for the count. Kind 2 with n = 300 becomes 0xA1 0x2C. Callers must keep
// n between 1 and kMaxRleCount, since a larger count would spill into the flag bits.
void PutCount(std::vector<uint8_t>& out, int kind, size_t n) {
  if (n < 32) {
    out.push_back(static_cast<uint8_t>((kind << 6) | n));
  } else {
    out.push_back(static_cast<uint8_t>((kind << 6) | 0x20 | (n >> 8)));
    out.push_back(static_cast<uint8_t>(n & 0xFF));
  }
}
// The largest count that fits the 13 bits of the two-byte form in PutCount.
constexpr size_t kMaxRleCount = 8191;

std::vector<uint8_t> Pack(const std::vector<uint8_t>& stream) {
  // compressBound gives the worst-case packed size, so incompressible input fits as well. The
  // variable then serves as input and output: compress2 reads the capacity from it and leaves the
  // real length there, to which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(stream.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()), 9) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  out.resize(size);
  return out;
}

// Stores the low 16 bits in little-endian order whatever the host's byte order; negative values
// come out in two's complement.
void Put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WriteHeader(const TPictureHeader& h, uint8_t* b) {
  // Clearing first gives the bytes that no field below covers, such as 22-23 and 32-33, a defined
  // value, so equal input yields equal files.
  std::memset(b, 0, kPictureHeaderSize);
  Put16(b + 0, h.drawnWidth);
  Put16(b + 2, h.drawnHeight);
  Put16(b + 4, h.canvasWidth);
  Put16(b + 6, h.canvasHeight);
  Put16(b + 8, h.pixelWidth);
  Put16(b + 10, h.pixelHeight);
  Put16(b + 12, h.offsetX);
  Put16(b + 14, h.offsetY);
  uint32_t scaleBits;
  // The float is stored as its raw bit pattern; memcpy reads it without breaking the aliasing
  // rules.
  std::memcpy(&scaleBits, &h.scale, 4);
  Put32(b + 16, scaleBits);
  Put16(b + 20, h.alphaKind);
  Put32(b + 24, static_cast<uint32_t>(h.unpackedSize));
  Put32(b + 28, static_cast<uint32_t>(h.packedSize));
  Put16(b + 34, h.compression);
}

bool Opaque(const TRgbaImage& image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255) return false;
  return true;
}

// The pixels the codec is given: cropped, padded with transparency outside
// the image, alpha applied as the alpha kind asks.
std::vector<uint8_t> Prepare(const TRgbaImage& image, const TCropBox& box, int alphaKind) {
  // The zero fill is what makes the padding transparent: pixels of the box that fall outside the
  // image are passed over below and stay 0, whatever the alpha kind.
  std::vector<uint8_t> out(static_cast<size_t>(box.width) * box.height * 4, 0);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      int sx = box.x + x, sy = box.y + y;
      uint8_t* d = out.data() + (static_cast<size_t>(y) * box.width + x) * 4;
      if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
      const uint8_t* s = image.At(sx, sy);
      std::memcpy(d, s, 4);
      if (alphaKind == AlphaOpaque) {
        d[3] = 255;
      } else if (alphaKind == AlphaPremultiplied) {
        // Adding 127 before the division rounds to the nearest value: colour 200 at alpha 128
        // gives (25600 + 127) / 255 = 100. It reads from the source pixel s, so the order of the
        // channels does not matter.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
      }
    }
  }
  return out;
}

}  // namespace

void QuantizeRlePixel(const uint8_t rgba[4], uint8_t out[3], uint8_t decoded[4]) {
  // The five bits of the alpha step are spread over the low bits of the colour bytes: bits 3-4 in
  // the first, bit 0 in the second, bits 1-2 in the third. Alpha 104 is step 13 (binary 01101), so
  // the low bits become 1, 1 and 2. A change to this split has to be matched by the decoder.
  int k = RleAlphaStep(rgba[3]);
  if (k == 0) {
    // Invisible: zero bytes draw exactly what a skipped pixel leaves in a
    // cleared buffer.
    std::memset(out, 0, 3);
    std::memset(decoded, 0, 4);
    return;
  }
  out[0] = NearestWithLowBits(rgba[0], 3, k >> 3);
  out[1] = NearestWithLowBits(rgba[1], 1, k & 1);
  out[2] = NearestWithLowBits(rgba[2], 3, (k >> 1) & 3);
  decoded[0] = out[0];
  decoded[1] = out[1];
  decoded[2] = out[2];
  decoded[3] = static_cast<uint8_t>(k == 31 ? 255 : k * 8);
}

// Works row by row: quantise the pixels, mark those that must be drawn, then cover the row up to
// its last drawn pixel with skip, repeat and literal codes. Previous, if given, must have the same
// size and pitch and hold decoded values, because it is compared with quantised pixels rather than
// with the source.
std::vector<uint8_t> EncodeRleStream(const uint8_t* rgba, int width, int height, size_t pitch,
                                     const uint8_t* previous) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * 3);
  std::vector<uint8_t> decoded(static_cast<size_t>(width) * 4);
  std::vector<bool> draw(static_cast<size_t>(width));
  int cursorRow = 0;  // the decoder's current row
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
    const uint8_t* prev = previous ? previous + static_cast<size_t>(y) * pitch : nullptr;
    // Stays -1 if the row has nothing to draw. Pixels after the last drawn one get no code at all,
    // since the next row code leaves them behind.
    int last = -1;
    for (int x = 0; x < width; ++x) {
      QuantizeRlePixel(row + x * 4, &bytes[x * 3], &decoded[x * 4]);
      // Skipped pixels keep what the buffer holds: zero, or the previous frame.
      bool same = prev ? std::memcmp(&decoded[x * 4], prev + x * 4, 4) == 0 : decoded[x * 4 + 3] == 0;
      draw[x] = !same;
      if (draw[x]) last = x;
    }
    if (last < 0) continue;
    // Rows without drawn pixels are made up for here, in a single jump to the next row that has
    // some. With drawn rows 0 and 5, one code with count 5 is written; jumps above kMaxRleCount
    // are split.
    for (int jump = y - cursorRow; jump > 0;) {
      int n = std::min<int>(jump, static_cast<int>(kMaxRleCount));
      PutCount(out, 3, static_cast<size_t>(n));
      jump -= n;
    }
    cursorRow = y;
    int x = 0;
    while (x <= last) {
      if (!draw[x]) {
        int n = 0;
        while (x + n <= last && !draw[x + n] && n < static_cast<int>(kMaxRleCount)) ++n;
        PutCount(out, 0, static_cast<size_t>(n));
        x += n;
        continue;
      }
      int run = 1;
      // The comparison uses the three stored bytes, which also carry the alpha step, so equal
      // bytes mean equal decoded pixels.
      while (x + run <= last && draw[x + run] && run < static_cast<int>(kMaxRleCount) &&
             std::memcmp(&bytes[(x + run) * 3], &bytes[x * 3], 3) == 0)
        ++run;
      // Two equal pixels already pay off: a short repeat takes 1 + 3 bytes, the same two as
      // literals take 6 plus their count.
      if (run >= 2) {
        PutCount(out, 2, static_cast<size_t>(run));
        out.insert(out.end(), &bytes[x * 3], &bytes[x * 3] + 3);
        x += run;
        continue;
      }
      int n = 0;
      while (x + n <= last && draw[x + n] && n < static_cast<int>(kMaxRleCount)) {
        // A literal stretch ends just before two equal pixels, so that the next pass of the outer
        // loop can start a repeat there. For pixels A B C C the literal covers A B and the repeat
        // covers both C.
        if (x + n + 1 <= last && draw[x + n + 1] &&
            std::memcmp(&bytes[(x + n) * 3], &bytes[(x + n + 1) * 3], 3) == 0)
          break;
        ++n;
      }
      if (n == 0) n = 1;
      PutCount(out, 1, static_cast<size_t>(n));
      out.insert(out.end(), &bytes[x * 3], &bytes[(x + n) * 3]);
      x += n;
    }
  }
  out.push_back(0xC0);  // row code 0: end of picture
  return out;
}

void EncodeQuantTables(int quality, uint16_t luma[64], uint16_t chroma[64]) {
  // Quality 50 uses the base tables as they are; lower values enlarge the divisors and higher ones
  // shrink them. Quality 80 gives scale 40, so the first luma entry becomes (16 * 40 + 50) / 100 =
  // 6. Quality must be above 0 because it divides here.
  int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  for (int i = 0; i < 64; ++i) {
    // The lower bound of 1 matters because the entries are used as divisors; the upper bound of
    // 255 is reached at low quality, where a chroma entry of 99 at scale 500 would be 495.
    luma[i] = static_cast<uint16_t>(std::clamp((kLumaK[i] * scale + 50) / 100, 1, 255));
    chroma[i] = static_cast<uint16_t>(std::clamp((kChromaK[i] * scale + 50) / 100, 1, 255));
  }
}

// Splits the two-dimensional transform into a pass over the rows and a pass over the columns,
// which costs far fewer multiplications than the direct sum. Samples and output are 8 x 8 in row
// order, with horizontal frequency along a row of the output. With this scaling a block of the
// constant value s gives 8 * s in out[0] and zero, up to rounding, elsewhere.
void ForwardDct(const double* samples, double* out) {
  struct TCosTable {
    double c[8][8];
    TCosTable() {
      for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x) c[u][x] = std::cos((2 * x + 1) * u * M_PI / 16);
    }
  };
  // Built on the first call and shared by later ones; C++ guarantees that the initialisation runs
  // once even with several threads.
  static const TCosTable table;
  const auto& cosTable = table.c;
  double tmp[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += samples[y * 8 + x] * cosTable[u][x];
      tmp[y * 8 + u] = s * (u == 0 ? M_SQRT1_2 : 1.0) / 2;
    }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += tmp[y * 8 + u] * cosTable[v][y];
      out[v * 8 + u] = s * (v == 0 ? M_SQRT1_2 : 1.0) / 2;
    }
}

// Reorders 64 coefficients to zig-zag, where zeros tend to gather at the end, and writes them as
// repeats and literals. The top two bits of a code choose the form: 0x00 repeat of a byte, 0x40
// repeat of a 16-bit value, 0x80 literal bytes, 0xC0 literal 16-bit values. The low six bits hold
// the count minus one. There is no end code, so the counts must add up to exactly 64. A value 5
// followed by 63 zeros gives 0x80 0x05 0x3E 0x00.
void EncodeCoefficients(const int16_t* natural, std::vector<uint8_t>& out) {
  int16_t z[64];
  for (int i = 0; i < 64; ++i) z[i] = natural[kZigZag[i]];
  auto runAt = [&](int i) {
    int r = 1;
    while (i + r < 64 && z[i + r] == z[i]) ++r;
    return r;
  };
  auto fits8 = [](int v) { return v >= -128 && v <= 127; };
  auto put16 = [&](int16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
  };
  int i = 0;
  while (i < 64) {
    int r = runAt(i);
    if (r >= 2) {
      if (fits8(z[i])) {
        out.push_back(static_cast<uint8_t>(r - 1));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(z[i])));
      } else {
        out.push_back(static_cast<uint8_t>(0x40 | (r - 1)));
        put16(z[i]);
      }
      i += r;
      continue;
    }
    int j = i + 1;
    while (j < 64 && runAt(j) < 2) ++j;
    bool small = true;
    // One value outside -128..127 makes the whole literal stretch 16 bits wide, as the width is
    // stated once in the code byte.
    for (int k = i; k < j; ++k) small = small && fits8(z[k]);
    out.push_back(static_cast<uint8_t>((small ? 0x80 : 0xC0) | (j - i - 1)));
    for (int k = i; k < j; ++k) {
      if (small)
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(z[k])));
      else
        put16(z[k]);
    }
    i = j;
  }
}

namespace {

// Writes a run of whole blocks, either skipped or filled with one colour. Up to 63 blocks fit one
// code byte; longer runs use three bytes with a 20-bit count, so skipping 300 blocks gives 0xC0
// 0x01 0x2C. Runs beyond 0xFFFFF are split, and a split fill repeats its colour. The colour is not
// read for a skip.
void PutRun(std::vector<uint8_t>& out, bool skip, size_t count, const uint8_t* rgba) {
  while (count > 0) {
    size_t n = std::min<size_t>(count, 0xFFFFF);
    if (n < 64) {
      out.push_back(static_cast<uint8_t>((skip ? 0x00 : 0x40) | n));
    } else {
      out.push_back(static_cast<uint8_t>((skip ? 0xC0 : 0xD0) | (n >> 16)));
      out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
      out.push_back(static_cast<uint8_t>(n & 0xFF));
    }
    if (!skip) out.insert(out.end(), rgba, rgba + 4);
    count -= n;
  }
}

// Run-length codes the 256 alpha values of a block. A byte with the top bit set means a repeat of
// the next byte, otherwise that many literal values follow; both counts stop at 127. Pairs stay in
// literals, since a repeat takes two bytes too and would break the stretch. A plane filled with
// 100 becomes two repeats of 127 and a literal of 2, seven bytes in all.
void PutAlphaPlane(std::vector<uint8_t>& out, const uint8_t* plane) {
  int i = 0;
  while (i < 256) {
    int r = 1;
    while (i + r < 256 && r < 127 && plane[i + r] == plane[i]) ++r;
    if (r >= 3) {
      out.push_back(static_cast<uint8_t>(0x80 | r));
      out.push_back(plane[i]);
      i += r;
      continue;
    }
    int j = i;
    while (j < 256 && j - i < 127) {
      if (j + 2 < 256 && plane[j] == plane[j + 1] && plane[j] == plane[j + 2]) break;
      ++j;
    }
    if (j == i) j = i + 1;
    out.push_back(static_cast<uint8_t>(j - i));
    out.insert(out.end(), plane + i, plane + j);
    i = j;
  }
}

// Writes one 16 x 16 block: an alpha marker with its data, four luma blocks, then one block each
// for cb and cr at half resolution. The marker comes first and also tells the block apart from the
// run codes and from 0xE0 and 0xF0. The alpha array must already hold the alpha values of this
// block.
void EncodeTransformed(std::vector<uint8_t>& out, const uint8_t* block, size_t pitch, const uint8_t* alpha,
                       const uint16_t* luma, const uint16_t* chroma) {
  bool opaque = true, uniform = true;
  for (int i = 0; i < 256; ++i) {
    opaque = opaque && alpha[i] == 255;
    uniform = uniform && alpha[i] == alpha[0];
  }
  if (opaque) {
    out.push_back(0x80);
  } else if (uniform && alpha[0] % 8 == 0) {
    out.push_back(0x81);
    out.push_back(alpha[0]);
  } else {
    out.push_back(0x82);
    PutAlphaPlane(out, alpha);
  }
  double y[256], cb[256], cr[256];
  for (int py = 0; py < 16; ++py)
    for (int px = 0; px < 16; ++px) {
      const uint8_t* p = block + py * pitch + px * 4;
      double r = p[0], g = p[1], b = p[2];
      y[py * 16 + px] = 0.299 * r + 0.587 * g + 0.114 * b;
      cb[py * 16 + px] = -0.168735892 * r - 0.331264108 * g + 0.5 * b + 128;
      cr[py * 16 + px] = 0.5 * r - 0.418687589 * g - 0.081312411 * b + 128;
    }
  double samples[64], coef[64];
  int16_t q[64];
  // Transforms and quantises whatever samples holds at that moment, so it must be filled anew
  // before each call. A coefficient of 100 with a divisor of 6 is stored as 17.
  auto emit = [&](const uint16_t* table) {
    ForwardDct(samples, coef);
    for (int i = 0; i < 64; ++i)
      q[i] = static_cast<int16_t>(std::clamp(std::lround(coef[i] / table[i]), -32768L, 32767L));
    EncodeCoefficients(q, out);
  };
  for (int b = 0; b < 4; ++b) {
    // Bit 0 of b selects the right half and bit 1 the lower half, which gives the order top left,
    // top right, bottom left, bottom right.
    int ox = (b & 1) * 8, oy = (b >> 1) * 8;
    for (int i = 0; i < 64; ++i) samples[i] = y[(oy + i / 8) * 16 + ox + i % 8] - 128;
    emit(luma);
  }
  for (const double* plane : {cb, cr}) {
    for (int i = 0; i < 64; ++i) {
      // Maps a chroma sample to the top left of its 2 x 2 pixels; sample 9 is row 1, column 1 and
      // averages pixels (2,2) to (3,3).
      int cx = (i % 8) * 2, cy = (i / 8) * 2;
      samples[i] = (plane[cy * 16 + cx] + plane[cy * 16 + cx + 1] + plane[(cy + 1) * 16 + cx] +
                    plane[(cy + 1) * 16 + cx + 1]) / 4 - 128;
    }
    emit(chroma);
  }
}

}  // namespace

// Visits the 16 x 16 blocks in reading order and picks the cheapest form that fits: skip, one
// colour, one RGB with an alpha plane, or transform. Width and height should be multiples of 16,
// as UnionBox delivers them, because a remainder is not visited. A run may continue from one row
// of blocks into the next.
std::vector<uint8_t> EncodeBlockStream(const uint8_t* rgba, int width, int height, size_t pitch, int quality,
                                       const uint8_t* previous) {
  uint16_t luma[64], chroma[64];
  EncodeQuantTables(quality, luma, chroma);
  std::vector<uint8_t> out;
  size_t run = 0;
  bool runSkip = false;
  uint8_t runColour[4] = {0, 0, 0, 0};
  auto flush = [&] {
    if (run > 0) PutRun(out, runSkip, run, runColour);
    run = 0;
  };
  uint8_t alpha[256];
  for (int by = 0; by < height / 16; ++by) {
    for (int bx = 0; bx < width / 16; ++bx) {
      const uint8_t* block = rgba + static_cast<size_t>(by) * 16 * pitch + bx * 64;
      bool unchanged = previous != nullptr, clear = true, oneColour = true, oneRgb = true;
      for (int py = 0; py < 16; ++py) {
        const uint8_t* row = block + py * pitch;
        // The same offset is used in both images, so previous must share size and pitch. Source
        // pixels are compared here, not decoded ones: an unchanged block keeps the lossy result
        // that the decoder already has.
        if (previous && std::memcmp(row, previous + (row - rgba), 64) != 0) unchanged = false;
        for (int px = 0; px < 16; ++px) {
          const uint8_t* p = row + px * 4;
          alpha[py * 16 + px] = p[3];
          clear = clear && p[3] == 0;
          oneColour = oneColour && std::memcmp(p, block, 4) == 0;
          oneRgb = oneRgb && std::memcmp(p, block, 3) == 0;
        }
      }
      bool skip = previous ? unchanged : clear;
      if (clear && !skip) {
        // Cleared in a delta frame: drawn as the transparent black a whole
        // frame leaves.
        oneColour = true;
      }
      if (skip) {
        if (run > 0 && !runSkip) flush();
        runSkip = true;
        ++run;
        continue;
      }
      if (oneColour) {
        static const uint8_t kClear[4] = {0, 0, 0, 0};
        // Colours under zero alpha may differ within a clear block, so a fixed zero colour stands
        // in for them and neighbouring clear blocks can share a run.
        const uint8_t* colour = clear ? kClear : block;
        if (run > 0 && (runSkip || std::memcmp(runColour, colour, 4) != 0)) flush();
        runSkip = false;
        std::memcpy(runColour, colour, 4);
        ++run;
        continue;
      }
      // The pending run covers blocks before this one and has to be written first, or the decoder
      // would place this block too early.
      flush();
      if (oneRgb) {
        out.push_back(0xE0);
        out.insert(out.end(), block, block + 3);
        PutAlphaPlane(out, alpha);
      } else {
        EncodeTransformed(out, block, pitch, alpha, luma, chroma);
      }
    }
  }
  flush();
  out.push_back(0xF0);
  return out;
}

TCropBox FindCropBox(const TRgbaImage& image, TPictureCodec codec) {
  // Starts as an inverted box, so the first visible pixel sets all four edges, and x1 still at -1
  // afterwards means that nothing is visible.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  // Alpha that the codec stores as 0 counts as transparent.
  int threshold = codec == PictureCodecRle ? 4 : 1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y)[3] >= threshold) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  TCropBox box;
  // An empty image still gets the smallest box its codec can store, so later steps never meet a
  // size of zero.
  if (x1 < 0) return codec == PictureCodecBlock ? TCropBox{0, 0, 16, 16} : TCropBox{0, 0, 1, 1};
  box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  // The union of the box with itself leaves it as it is, apart from growing it to whole blocks for
  // the block codec.
  return UnionBox(box, box, codec, image.width, image.height);
}

TCropBox UnionBox(const TCropBox& a, const TCropBox& b, TPictureCodec codec, int width, int height) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  TCropBox box{x0, y0, x1 - x0, y1 - y0};
  if (codec == PictureCodecBlock) {
    // Whole blocks only: grow right and down, then left and up to stay in
    // the image where it allows.
    auto grow = [](int& origin, int& size, int limit) {
      // Rounds up to a multiple of 16. With origin 70, size 20 and limit 100 the size becomes 32,
      // which would end at 102, so the origin moves to 68 and the box still covers 70 to 89. If
      // the limit is smaller than the padded size, the origin becomes 0 and the box reaches beyond
      // the image; Prepare fills that part.
      int padded = (size + 15) / 16 * 16;
      int end = origin + padded;
      if (end > limit) origin = std::max(0, limit - padded);
      size = padded;
    };
    grow(box.x, box.width, width);
    grow(box.y, box.height, height);
  }
  return box;
}

std::vector<uint8_t> EncodePicture(const TRgbaImage& image, const TPictureEncodeOptions& o,
                                   const TRgbaImage* previous, const TCropBox* forcedBox) {
  if (image.width <= 0 || image.height <= 0 || image.width > 32767 || image.height > 32767)
    throw std::runtime_error("picture size out of range");
  // The steps of 10 come from the header, which has no quality field of its own: the quality is
  // folded into the compression number below.
  if (o.codec == PictureCodecBlock && (o.quality < 10 || o.quality > 90 || o.quality % 10 != 0))
    throw std::runtime_error("quality must be 10 to 90 in steps of 10");
  int alphaKind = o.alphaKind >= 0 ? o.alphaKind : (Opaque(image) ? AlphaOpaque : AlphaStraight);
  TCropBox box;
  if (forcedBox)
    box = *forcedBox;
  else if (o.crop)
    box = FindCropBox(image, o.codec);
  else
    box = UnionBox({0, 0, image.width, image.height}, {0, 0, image.width, image.height}, o.codec,
                   image.width, image.height);

  std::vector<uint8_t> pixels = Prepare(image, box, alphaKind);
  std::vector<uint8_t> prevPixels;
  // The previous frame goes through the same box and alpha kind, so that both buffers have the
  // same layout and can be compared byte by byte.
  if (previous) prevPixels = Prepare(*previous, box, alphaKind);
  size_t pitch = static_cast<size_t>(box.width) * 4;

  TPictureHeader h;
  h.pixelWidth = static_cast<int16_t>(box.width);
  h.pixelHeight = static_cast<int16_t>(box.height);
  h.drawnWidth = static_cast<int16_t>(o.drawnWidth >= 0 ? o.drawnWidth : box.width);
  h.drawnHeight = static_cast<int16_t>(o.drawnHeight >= 0 ? o.drawnHeight : box.height);
  h.canvasWidth = static_cast<int16_t>(o.canvasWidth >= 0 ? o.canvasWidth : image.width);
  h.canvasHeight = static_cast<int16_t>(o.canvasHeight >= 0 ? o.canvasHeight : image.height);
  // The crop origin becomes the offset, which keeps a cropped picture at its place on the canvas.
  // Negative offsets are usable values, hence a sentinel other than -1.
  h.offsetX = static_cast<int16_t>(o.offsetX != TPictureEncodeOptions::kNoOffset ? o.offsetX : box.x);
  h.offsetY = static_cast<int16_t>(o.offsetY != TPictureEncodeOptions::kNoOffset ? o.offsetY : box.y);
  h.scale = 1.0f;
  h.alphaKind = static_cast<int16_t>(alphaKind);

  std::vector<uint8_t> stream;
  bool pack = true;
  if (o.codec == PictureCodecRle) {
    // In a delta frame the decoder holds the previous frame's decoded pixels.
    std::vector<uint8_t> prevDecoded;
    if (previous) {
      prevDecoded.resize(prevPixels.size());
      uint8_t bytes[3];
      for (size_t i = 0; i < prevPixels.size(); i += 4) QuantizeRlePixel(&prevPixels[i], bytes, &prevDecoded[i]);
    }
    stream = EncodeRleStream(pixels.data(), box.width, box.height, pitch, previous ? prevDecoded.data() : nullptr);
    h.compression = GfxCompressionRle;
    pack = o.pack;
  } else {
    stream = EncodeBlockStream(pixels.data(), box.width, box.height, pitch, o.quality,
                               previous ? prevPixels.data() : nullptr);
    // Quality 10 to 90 becomes compression 3 to 11; 80 gives 10.
    h.compression = static_cast<int16_t>(o.quality / 10 + 2);
  }
  std::vector<uint8_t> data = pack ? Pack(stream) : stream;
  h.unpackedSize = static_cast<int32_t>(stream.size());
  // A packed size of 0 records that the data follows unpacked.
  h.packedSize = pack ? static_cast<int32_t>(data.size()) : 0;
  uint8_t head[kPictureHeaderSize];
  WriteHeader(h, head);
  std::vector<uint8_t> out(head, head + kPictureHeaderSize);
  out.reserve(kPictureHeaderSize + data.size());
  std::copy(data.begin(), data.end(), std::back_inserter(out));
  return out;
}

std::vector<uint8_t> EncodeAnimation(const std::vector<TRgbaImage>& frames, const TPictureEncodeOptions& o,
                                     bool delta, int periodMs, const std::vector<TAnimEvent>& events) {
  if (frames.empty()) throw std::runtime_error("an animation needs at least one frame");
  for (const TRgbaImage& f : frames)
    if (f.width != frames[0].width || f.height != frames[0].height)
      throw std::runtime_error("all frames must have the same size");
  // One box for all frames: every frame decodes at the same place.
  TCropBox box = o.crop ? FindCropBox(frames[0], o.codec) : TCropBox{0, 0, frames[0].width, frames[0].height};
  for (size_t i = 1; i < frames.size() && o.crop; ++i)
    box = UnionBox(box, FindCropBox(frames[i], o.codec), o.codec, frames[0].width, frames[0].height);
  if (!o.crop) box = UnionBox(box, box, o.codec, frames[0].width, frames[0].height);

  // Room for the header is kept at the front and filled in at the end, so the offsets collected
  // below count from the start of the file.
  std::vector<uint8_t> file(kAnimationHeaderSize);
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < frames.size(); ++i) {
    offsets.push_back(static_cast<uint32_t>(file.size()));
    // The shared box is passed in and takes precedence over the crop option. In delta mode the
    // first frame has no predecessor and is stored whole.
    std::vector<uint8_t> pic = EncodePicture(frames[i], o, delta && i > 0 ? &frames[i - 1] : nullptr, &box);
    file.insert(file.end(), pic.begin(), pic.end());
  }
  std::vector<uint32_t> words(frames.size(), 0);
  std::string names;
  // The index begins with two 32-bit values per frame, an offset and an event word, so the names
  // start at 8 bytes per frame. Sound offsets count from the start of the unpacked index: with 10
  // frames the first name is at 80.
  size_t namesBase = frames.size() * 8;
  for (const TAnimEvent& e : events) {
    if (e.frame < 0 || e.frame >= static_cast<int>(frames.size()))
      throw std::runtime_error("event frame out of range");
    if (e.type < 1 || e.type > 3) throw std::runtime_error("event type must be 1, 2 or 3");
    if (e.volume < 0 || e.volume > 1000) throw std::runtime_error("event volume must be 0 to 1000");
    size_t offset = namesBase + names.size();
    if (offset > 0x3FFFF) throw std::runtime_error("too many event sound names");
    names += e.sound;
    names.push_back('\0');
    // There is one word per frame, so a later event for the same frame replaces an earlier one.
    words[static_cast<size_t>(e.frame)] =
        MakeFrameEvent(e.type, e.volume == 1000 ? 0 : e.volume, static_cast<uint32_t>(offset));
  }
  std::vector<uint8_t> index;
  auto put32 = [&](uint32_t v) {
    for (int b = 0; b < 4; ++b) index.push_back(static_cast<uint8_t>(v >> (8 * b)));
  };
  for (uint32_t v : offsets) put32(v);
  for (uint32_t v : words) put32(v);
  index.insert(index.end(), names.begin(), names.end());

  // The header must be complete before the index is appended: the append may move the buffer and
  // leave this pointer dangling, and file.size() is the index position just until then.
  uint8_t* head = file.data();
  Put32(head + 0, static_cast<uint32_t>(frames.size()));
  Put16(head + 4, delta ? 0 : kAnimationWholeFrames);
  Put16(head + 6, periodMs);
  Put32(head + 8, 0);
  Put32(head + 12, static_cast<uint32_t>(file.size()));
  // This is the size before packing; the packed index simply runs to the end of the file.
  Put32(head + 16, static_cast<uint32_t>(index.size()));
  std::vector<uint8_t> packed = Pack(index);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}
