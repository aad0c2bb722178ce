// The block-transform codec: 16 x 16 blocks of 4:2:0 YCbCr coded as
// run-length coefficients, turned into samples with the IJG "islow" inverse
// DCT. The stream is bounded everywhere: a short or bad stream stops the
// picture, it never reads or writes outside the buffers.

#include <algorithm>
#include <cstring>

#include "render/picture_codec.h"
#include "render/picture_tables.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int64_t kFix_0_298631336 = 2446;
constexpr int64_t kFix_0_390180644 = 3196;
constexpr int64_t kFix_0_541196100 = 4433;
constexpr int64_t kFix_0_765366865 = 6270;
constexpr int64_t kFix_0_899976223 = 7373;
constexpr int64_t kFix_1_175875602 = 9633;
constexpr int64_t kFix_1_501321110 = 12299;
constexpr int64_t kFix_1_847759065 = 15137;
constexpr int64_t kFix_1_961570560 = 16069;
constexpr int64_t kFix_2_053119869 = 16819;
constexpr int64_t kFix_2_562915447 = 20995;
constexpr int64_t kFix_3_072711026 = 25172;
constexpr int kRangeMask = 1023;

struct TReader {
  const uint8_t* p;
  const uint8_t* end;
  bool bad = false;

  uint8_t U8() {
    if (p < end) return *p++;
    bad = true;
    return 0;
  }
  int16_t S16() {
    if (end - p >= 2) {
      int16_t v = static_cast<int16_t>(p[0] | (p[1] << 8));
      p += 2;
      return v;
    }
    p = end;
    bad = true;
    return 0;
  }
};

// 256 alpha bytes, row-major over the block.
void ReadAlphaPlane(TReader& in, uint8_t* plane) {
  int n = 0;
  while (n < 256 && !in.bad) {
    uint8_t a = in.U8();
    int count = a & 0x7F;
    if (a & 0x80) {
      uint8_t v = in.U8();
      int fill = std::min(count, 256 - n);
      std::memset(plane + n, v, static_cast<size_t>(fill));
      n += fill;
    } else {
      for (int i = 0; i < count; ++i) {
        uint8_t v = in.U8();
        if (n < 256) plane[n++] = v;
      }
    }
  }
  if (n < 256) std::memset(plane + n, 0, static_cast<size_t>(256 - n));
}

// 64 run-length coded coefficients in zig-zag order, stored in natural order.
void ReadCoefficientsChecked(TReader& in, int16_t* coef) {
  std::memset(coef, 0, 64 * sizeof(int16_t));
  int n = 0;
  while (n < 64 && !in.bad) {
    uint8_t d = in.U8();
    int k = (d & 0x3F) + 1;
    switch (d & 0xC0) {
      case 0x00: {
        int16_t v = static_cast<int8_t>(in.U8());
        for (int i = 0; i < k && n < 64; ++i) coef[kZigZagToNatural[n++]] = v;
        break;
      }
      case 0x40: {
        int16_t v = in.S16();
        for (int i = 0; i < k && n < 64; ++i) coef[kZigZagToNatural[n++]] = v;
        break;
      }
      case 0x80:
        for (int i = 0; i < k; ++i) {
          int16_t v = static_cast<int8_t>(in.U8());
          if (n < 64) coef[kZigZagToNatural[n++]] = v;
        }
        break;
      default:
        for (int i = 0; i < k; ++i) {
          int16_t v = in.S16();
          if (n < 64) coef[kZigZagToNatural[n++]] = v;
        }
        break;
    }
  }
}

// The most one coefficient block can take: 63 three-byte runs and a 64-value
// 16-bit literal.
constexpr ptrdiff_t kMaxCoefficientBytes = 63 * 3 + 1 + 128;

void ReadCoefficients(TReader& in, int16_t* coef) {
  if (in.end - in.p < kMaxCoefficientBytes) return ReadCoefficientsChecked(in, coef);
  // Enough stream left: no per-byte checks. The codes always set all 64.
  const uint8_t* p = in.p;
  int n = 0;
  while (n < 64) {
    uint8_t d = *p++;
    int k = (d & 0x3F) + 1;
    int stop = n + k < 64 ? n + k : 64;
    switch (d & 0xC0) {
      case 0x00: {
        int16_t v = static_cast<int8_t>(*p++);
        while (n < stop) coef[kZigZagToNatural[n++]] = v;
        break;
      }
      case 0x40: {
        int16_t v = static_cast<int16_t>(p[0] | (p[1] << 8));
        p += 2;
        while (n < stop) coef[kZigZagToNatural[n++]] = v;
        break;
      }
      case 0x80:
        for (int i = 0; n < stop; ++i) coef[kZigZagToNatural[n++]] = static_cast<int8_t>(p[i]);
        p += k;
        break;
      default:
        for (int i = 0; n < stop; ++i) coef[kZigZagToNatural[n++]] = static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        p += 2 * k;
        break;
    }
  }
  in.p = p;
}

// Writes one 16 x 16 block of RGBA, clipped to the picture's columns and the
// buffer's end.
struct TBlockTarget {
  uint8_t* dest;
  size_t pitch;
  size_t destSize;
  size_t columns;  // pixels per row that may be written

  // Pointer to the block's first pixel when all of it fits, else nullptr.
  uint8_t* Whole(size_t bx, size_t by) const {
    size_t x = bx * 16, y = by * 16;
    if (x + 16 > columns) return nullptr;
    if ((y + 15) * pitch + (x + 16) * 4 > destSize) return nullptr;
    return dest + y * pitch + x * 4;
  }
  bool Inside(size_t x, size_t y) const { return x < columns && y * pitch + x * 4 + 4 <= destSize; }
};

void FillBlock(const TBlockTarget& t, size_t bx, size_t by, const uint8_t rgb[3], const uint8_t* alpha,
               uint8_t uniformAlpha) {
  uint8_t* base = t.Whole(bx, by);
  if (!base && bx * 16 >= t.columns) return;
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) {
      uint8_t* p;
      if (base) {
        p = base + y * t.pitch + x * 4;
      } else {
        if (!t.Inside(bx * 16 + x, by * 16 + y)) continue;
        p = t.dest + (by * 16 + y) * t.pitch + (bx * 16 + x) * 4;
      }
      p[0] = rgb[0];
      p[1] = rgb[1];
      p[2] = rgb[2];
      p[3] = alpha ? alpha[y * 16 + x] : uniformAlpha;
    }
  }
}

void DecodeTransformedBlock(TReader& in, int alphaMode, const TQuantTables& quant, const TBlockTarget& t,
                            size_t bx, size_t by) {
  const TPictureTables& tables = PictureTables();
  uint8_t planeBytes[256];
  const uint8_t* alpha;
  if (alphaMode == 2) {
    ReadAlphaPlane(in, planeBytes);
    alpha = planeBytes;
  } else if (alphaMode == 1) {
    alpha = tables.alphaMasks[in.U8() / 8];
  } else {
    alpha = tables.alphaMasks[kAlphaMaskOpaque];
  }

  int16_t coef[64];
  uint8_t luma[4][64];
  uint8_t cb[64], cr[64];
  for (int i = 0; i < 4; ++i) {
    ReadCoefficients(in, coef);
    InverseDctIslow(coef, quant.luma, luma[i], 8);
  }
  ReadCoefficients(in, coef);
  InverseDctIslow(coef, quant.chroma, cb, 8);
  ReadCoefficients(in, coef);
  InverseDctIslow(coef, quant.chroma, cr, 8);

  const uint8_t* limit = tables.rangeLimit;
  uint8_t* base = t.Whole(bx, by);
  if (base) {
    // Each chroma sample covers 2 x 2 pixels: its three terms are looked up once.
    for (size_t cy = 0; cy < 8; ++cy) {
      for (size_t cx = 0; cx < 8; ++cx) {
        int cbv = cb[cy * 8 + cx], crv = cr[cy * 8 + cx];
        int cred = tables.crRed[crv];
        int cgreen = (tables.cbGreen[cbv] + tables.crGreen[crv]) >> 16;
        int cblue = tables.cbBlue[cbv];
        for (size_t dy = 0; dy < 2; ++dy) {
          size_t y = cy * 2 + dy;
          const uint8_t* yRow = luma[(y >> 3) * 2 + (cx >> 2)] + (y & 7) * 8 + (cx & 3) * 2;
          uint8_t* p = base + y * t.pitch + cx * 8;
          const uint8_t* a = alpha + y * 16 + cx * 2;
          for (size_t dx = 0; dx < 2; ++dx, p += 4) {
            int lum = yRow[dx];
            // One 4-byte store per pixel; the bytes stay in R, G, B, A order.
            uint8_t px[4] = {limit[lum + cred], limit[lum + cgreen], limit[lum + cblue], a[dx]};
            std::memcpy(p, px, 4);
          }
        }
      }
    }
    return;
  }
  if (bx * 16 >= t.columns) return;
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) {
      if (!t.Inside(bx * 16 + x, by * 16 + y)) continue;
      uint8_t* p = t.dest + (by * 16 + y) * t.pitch + (bx * 16 + x) * 4;
      int lum = luma[(y >> 3) * 2 + (x >> 3)][(y & 7) * 8 + (x & 7)];
      int cbv = cb[(y >> 1) * 8 + (x >> 1)], crv = cr[(y >> 1) * 8 + (x >> 1)];
      p[0] = limit[lum + tables.crRed[crv]];
      p[1] = limit[lum + ((tables.cbGreen[cbv] + tables.crGreen[crv]) >> 16)];
      p[2] = limit[lum + tables.cbBlue[cbv]];
      p[3] = alpha[y * 16 + x];
    }
  }
}

}  // namespace

namespace {

// One 8-point pass of the islow inverse DCT over in[0], in[step], ...,
// in[7 * step]; T is the accumulator type (the library's JLONG). The results
// are left scaled by 2 ** kConstBits.
template <class T>
inline void IdctPoints(T i0, T i1, T i2, T i3, T i4, T i5, T i6, T i7, T out[8]) {
  T z1 = (i2 + i6) * T(kFix_0_541196100);
  T tmp2 = z1 + i6 * T(-kFix_1_847759065);
  T tmp3 = z1 + i2 * T(kFix_0_765366865);
  T tmp0 = (i0 + i4) * T(1 << kConstBits);
  T tmp1 = (i0 - i4) * T(1 << kConstBits);
  T tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
  T tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;

  tmp0 = i7, tmp1 = i5, tmp2 = i3, tmp3 = i1;
  z1 = tmp0 + tmp3;
  T z2 = tmp1 + tmp2;
  T z3 = tmp0 + tmp2;
  T z4 = tmp1 + tmp3;
  T z5 = (z3 + z4) * T(kFix_1_175875602);
  tmp0 *= T(kFix_0_298631336);
  tmp1 *= T(kFix_2_053119869);
  tmp2 *= T(kFix_3_072711026);
  tmp3 *= T(kFix_1_501321110);
  z1 *= T(-kFix_0_899976223);
  z2 *= T(-kFix_2_562915447);
  z3 *= T(-kFix_1_961570560);
  z4 *= T(-kFix_0_390180644);
  z3 += z5;
  z4 += z5;
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;

  out[0] = tmp10 + tmp3;
  out[7] = tmp10 - tmp3;
  out[1] = tmp11 + tmp2;
  out[6] = tmp11 - tmp2;
  out[2] = tmp12 + tmp1;
  out[5] = tmp12 - tmp1;
  out[3] = tmp13 + tmp0;
  out[4] = tmp13 - tmp0;
}

template <class T>
inline T DescaleT(T x, int n) {
  return (x + (T(1) << (n - 1))) >> n;
}

template <class T>
void IdctColumns(const int* d, int* ws) {
  constexpr int s = kConstBits - kPass1Bits;
  for (int col = 0; col < 8; ++col) {
    const int* in = d + col;
    int* w = ws + col;
    if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
      int dc = in[0] * (1 << kPass1Bits);
      for (int r = 0; r < 8; ++r) w[r * 8] = dc;
      continue;
    }
    T o[8];
    IdctPoints<T>(in[0], in[8], in[16], in[24], in[32], in[40], in[48], in[56], o);
    for (int r = 0; r < 8; ++r) w[r * 8] = static_cast<int>(DescaleT<T>(o[r], s));
  }
}

template <class T>
void IdctRows(const int* ws, const uint8_t* rangeLimit, uint8_t* out, size_t stride) {
  constexpr int s = kConstBits + kPass1Bits + 3;
  for (int row = 0; row < 8; ++row) {
    const int* w = ws + row * 8;
    uint8_t* o = out + row * stride;
    if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
      uint8_t v = rangeLimit[static_cast<int>(DescaleT<T>(w[0], kPass1Bits + 3)) & kRangeMask];
      std::memset(o, v, 8);
      continue;
    }
    T r[8];
    IdctPoints<T>(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], r);
    for (int i = 0; i < 8; ++i) o[i] = rangeLimit[static_cast<int>(DescaleT<T>(r[i], s)) & kRangeMask];
  }
}

}  // namespace

void InverseDctIslow(const int16_t* coef, const uint16_t* quant, uint8_t* out, size_t stride) {
  const uint8_t* rangeLimit = PictureTables().rangeLimit + 128;
  int d[64], ws[64];
  for (int i = 0; i < 64; ++i) d[i] = coef[i] * quant[i];
  // Pass 1: columns into the work array, scaled up by 2 ** kPass1Bits.
  IdctColumns<int64_t>(d, ws);
  // Pass 2: rows into samples, removing the scaling and the DCT's factor 8.
  IdctRows<int64_t>(ws, rangeLimit, out, stride);
}

bool DecodeBlockPicture(const TPictureHeader& h, const uint8_t* data, size_t dataSize, uint8_t* dest,
                        size_t pitch, size_t destSize) {
  const uint8_t* stream = data;
  size_t streamSize = dataSize;
  thread_local std::vector<uint8_t> inflated;
  if (h.packedSize > 0) {
    if (static_cast<size_t>(h.packedSize) > dataSize || h.unpackedSize <= 0) return false;
    if (!InflateExact(data, static_cast<size_t>(h.packedSize), static_cast<size_t>(h.unpackedSize), inflated))
      return false;
    stream = inflated.data();
    streamSize = inflated.size();
  } else if (h.unpackedSize > 0) {
    streamSize = std::min(streamSize, static_cast<size_t>(h.unpackedSize));
  }
  if (h.pixelWidth <= 0 || h.pixelHeight <= 0) return true;

  const TQuantTables& quant = QuantTables((h.compression - 2) * 10);
  const TBlockTarget target{dest, pitch, destSize, std::min<size_t>(static_cast<size_t>(h.pixelWidth), pitch / 4)};
  const size_t blocksX = static_cast<size_t>(h.pixelWidth) / 16;
  const size_t blocksY = static_cast<size_t>(h.pixelHeight) / 16;

  TReader in{stream, stream + streamSize};
  size_t run = 0;
  bool skip = false;
  uint8_t runColour[4] = {0, 0, 0, 0};
  uint8_t plane[256];
  for (size_t by = 0; by < blocksY; ++by) {
    // Rows below the buffer can draw nothing: the rest of the stream is moot.
    if (by * 16 * pitch >= destSize) return true;
    for (size_t bx = 0; bx < blocksX; ++bx) {
      if (run > 0) {
        if (!skip) FillBlock(target, bx, by, runColour, nullptr, runColour[3]);
        --run;
        continue;
      }
      uint8_t x = in.U8();
      if (in.bad) return true;
      if (x < 0x80) {
        run = x & 0x3F;
        skip = x < 0x40;
        if (!skip)
          for (uint8_t& c : runColour) c = in.U8();
      } else if (x < 0xC0) {
        DecodeTransformedBlock(in, x & 0x0F, quant, target, bx, by);
      } else if (x < 0xE0) {
        run = static_cast<size_t>(x & 0x0F) * 65536;
        run += static_cast<size_t>(in.U8()) * 256;
        run += in.U8();
        skip = x < 0xD0;
        if (!skip)
          for (uint8_t& c : runColour) c = in.U8();
      } else if (x < 0xF0) {
        uint8_t rgb[3] = {in.U8(), in.U8(), in.U8()};
        ReadAlphaPlane(in, plane);
        FillBlock(target, bx, by, rgb, plane, 0);
      } else {
        return true;
      }
      if (in.bad) return true;
      // A run starts at the block that carried its code.
      if (x < 0x80 || (x >= 0xC0 && x < 0xE0)) {
        if (run > 0) {
          if (!skip) FillBlock(target, bx, by, runColour, nullptr, runColour[3]);
          --run;
        }
      }
    }
  }
  return true;
}
