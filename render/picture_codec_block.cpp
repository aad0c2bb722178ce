// The block-transform codec: 16 x 16 blocks of 4:2:0 YCbCr coded as
// run-length coefficients, turned into samples with the IJG "islow" inverse
// DCT. The stream is bounded everywhere: a short or bad stream stops the
// picture, it never reads or writes outside the buffers.
//
// Speed: coefficients are dequantised while they are read, the inverse DCT
// and the colour conversion run on SSE2 with exactly the library's integer
// arithmetic, and bounds are checked once per block or per code rather than
// per byte. Blocks whose values could overflow the 16-bit lanes take the
// 64-bit scalar path, so every result stays bit-exact. A large picture is
// decoded on two threads, split by block rows (see CRowSplit).

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <immintrin.h>
#define TG_BLOCK_SSE2 1
#else
#define TG_BLOCK_SSE2 0
#endif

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

// ---------------------------------------------------------------------------
// The reference inverse DCT: the library's C code with 64-bit accumulators.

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
    for (int i = 0; i < 8; ++i)
      o[i] = rangeLimit[static_cast<int>(DescaleT<T>(r[i], s)) & kRangeMask];
  }
}

// Dequantised coefficients (natural order) into samples, 64-bit throughout.
void IdctReference(const int* d, const uint8_t* rangeLimit, uint8_t* out, size_t stride) {
  int ws[64];
  // Pass 1: columns into the work array, scaled up by 2 ** kPass1Bits.
  IdctColumns<int64_t>(d, ws);
  // Pass 2: rows into samples, removing the scaling and the DCT's factor 8.
  IdctRows<int64_t>(ws, rangeLimit, out, stride);
}

// A block with only its DC coefficient takes both passes' shortcuts: one value.
inline uint8_t DcOnlySample(int d0, const uint8_t* rangeLimit) {
  return rangeLimit[static_cast<int>(
                        DescaleT<int64_t>(int64_t{d0} * (1 << kPass1Bits), kPass1Bits + 3)) &
                    kRangeMask];
}

// ---------------------------------------------------------------------------
// The SSE2 inverse DCT. Inputs of both passes must lie in [-16384, 16383]:
// then every pairwise 16-bit sum fits its lane and every 32-bit sum of the
// pass stays below 1.46e9, so the results equal the 64-bit code's. The
// column and row shortcuts of the library give the same values as the full
// computation, so they need no special case here.

constexpr int kLaneLimit = 16384;

#if TG_BLOCK_SSE2

inline __m128i Pair(int a, int b) {
  return _mm_set_epi16(static_cast<int16_t>(b), static_cast<int16_t>(a), static_cast<int16_t>(b),
                       static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(a),
                       static_cast<int16_t>(b), static_cast<int16_t>(a));
}

// One 8-point pass over eight lanes at once: x[k] holds input k of every lane.
// Returns the outputs descaled by Shift, packed to 16 bits (saturating).
template <int Shift>
inline void IdctPassSse2(const __m128i x[8], __m128i out[8]) {
  const __m128i round = _mm_set1_epi32(1 << (Shift - 1));
  const __m128i kEven0 = Pair(1 << kConstBits, 1 << kConstBits);
  const __m128i kEven1 = Pair(1 << kConstBits, -(1 << kConstBits));
  const __m128i kTmp3 = Pair(kFix_0_541196100 + kFix_0_765366865, kFix_0_541196100);
  const __m128i kTmp2 = Pair(kFix_0_541196100, kFix_0_541196100 - kFix_1_847759065);
  const __m128i kZ3 = Pair(kFix_1_175875602 - kFix_1_961570560, kFix_1_175875602);
  const __m128i kZ4 = Pair(kFix_1_175875602, kFix_1_175875602 - kFix_0_390180644);
  const __m128i kOdd0 = Pair(-kFix_0_899976223, kFix_0_298631336 - kFix_0_899976223);
  const __m128i kOdd3 = Pair(kFix_1_501321110 - kFix_0_899976223, -kFix_0_899976223);
  const __m128i kOdd1 = Pair(-kFix_2_562915447, kFix_2_053119869 - kFix_2_562915447);
  const __m128i kOdd2 = Pair(kFix_3_072711026 - kFix_2_562915447, -kFix_2_562915447);

  __m128i e04[2] = {_mm_unpacklo_epi16(x[0], x[4]), _mm_unpackhi_epi16(x[0], x[4])};
  __m128i e26[2] = {_mm_unpacklo_epi16(x[2], x[6]), _mm_unpackhi_epi16(x[2], x[6])};
  __m128i s73 = _mm_add_epi16(x[7], x[3]), s51 = _mm_add_epi16(x[5], x[1]);
  __m128i z34[2] = {_mm_unpacklo_epi16(s73, s51), _mm_unpackhi_epi16(s73, s51)};
  __m128i o17[2] = {_mm_unpacklo_epi16(x[1], x[7]), _mm_unpackhi_epi16(x[1], x[7])};
  __m128i o35[2] = {_mm_unpacklo_epi16(x[3], x[5]), _mm_unpackhi_epi16(x[3], x[5])};
  __m128i r[8][2];
  for (int h = 0; h < 2; ++h) {
    __m128i tmp0 = _mm_add_epi32(_mm_madd_epi16(e04[h], kEven0), round);
    __m128i tmp1 = _mm_add_epi32(_mm_madd_epi16(e04[h], kEven1), round);
    __m128i tmp3 = _mm_madd_epi16(e26[h], kTmp3);
    __m128i tmp2 = _mm_madd_epi16(e26[h], kTmp2);
    __m128i tmp10 = _mm_add_epi32(tmp0, tmp3), tmp13 = _mm_sub_epi32(tmp0, tmp3);
    __m128i tmp11 = _mm_add_epi32(tmp1, tmp2), tmp12 = _mm_sub_epi32(tmp1, tmp2);

    __m128i z3 = _mm_madd_epi16(z34[h], kZ3);
    __m128i z4 = _mm_madd_epi16(z34[h], kZ4);
    __m128i odd0 = _mm_add_epi32(_mm_madd_epi16(o17[h], kOdd0), z3);
    __m128i odd3 = _mm_add_epi32(_mm_madd_epi16(o17[h], kOdd3), z4);
    __m128i odd1 = _mm_add_epi32(_mm_madd_epi16(o35[h], kOdd1), z4);
    __m128i odd2 = _mm_add_epi32(_mm_madd_epi16(o35[h], kOdd2), z3);

    r[0][h] = _mm_srai_epi32(_mm_add_epi32(tmp10, odd3), Shift);
    r[7][h] = _mm_srai_epi32(_mm_sub_epi32(tmp10, odd3), Shift);
    r[1][h] = _mm_srai_epi32(_mm_add_epi32(tmp11, odd2), Shift);
    r[6][h] = _mm_srai_epi32(_mm_sub_epi32(tmp11, odd2), Shift);
    r[2][h] = _mm_srai_epi32(_mm_add_epi32(tmp12, odd1), Shift);
    r[5][h] = _mm_srai_epi32(_mm_sub_epi32(tmp12, odd1), Shift);
    r[3][h] = _mm_srai_epi32(_mm_add_epi32(tmp13, odd0), Shift);
    r[4][h] = _mm_srai_epi32(_mm_sub_epi32(tmp13, odd0), Shift);
  }
  for (int k = 0; k < 8; ++k) out[k] = _mm_packs_epi32(r[k][0], r[k][1]);
}

inline void Transpose8x16(__m128i v[8]) {
  __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4), v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5), v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6), v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7), v[7] = _mm_unpackhi_epi64(b3, b7);
}

// The same pass when inputs 4 to 7 are all zero, from inputs 0 to 3; with
// Halves 1 only lanes 0 to 3 are computed (the others give 0).
template <int Shift, int Halves>
inline void IdctPass4Sse2(const __m128i x[4], __m128i out[8]) {
  const __m128i round = _mm_set1_epi32(1 << (Shift - 1));
  constexpr int kOne = 1 << kConstBits;
  const __m128i k10 = Pair(kOne, kFix_0_541196100 + kFix_0_765366865);
  const __m128i k13 = Pair(kOne, -(kFix_0_541196100 + kFix_0_765366865));
  const __m128i k11 = Pair(kOne, kFix_0_541196100);
  const __m128i k12 = Pair(kOne, -kFix_0_541196100);
  const __m128i kOdd0 =
      Pair(kFix_1_175875602 - kFix_0_899976223, kFix_1_175875602 - kFix_1_961570560);
  const __m128i kOdd3 = Pair(
      kFix_1_501321110 - kFix_0_899976223 + kFix_1_175875602 - kFix_0_390180644, kFix_1_175875602);
  const __m128i kOdd1 =
      Pair(kFix_1_175875602 - kFix_0_390180644, kFix_1_175875602 - kFix_2_562915447);
  const __m128i kOdd2 = Pair(
      kFix_1_175875602, kFix_3_072711026 - kFix_2_562915447 + kFix_1_175875602 - kFix_1_961570560);
  __m128i e02[2] = {_mm_unpacklo_epi16(x[0], x[2]), _mm_unpackhi_epi16(x[0], x[2])};
  __m128i o13[2] = {_mm_unpacklo_epi16(x[1], x[3]), _mm_unpackhi_epi16(x[1], x[3])};
  __m128i r[8][2];
  for (int h = 0; h < Halves; ++h) {
    __m128i tmp10 = _mm_add_epi32(_mm_madd_epi16(e02[h], k10), round);
    __m128i tmp13 = _mm_add_epi32(_mm_madd_epi16(e02[h], k13), round);
    __m128i tmp11 = _mm_add_epi32(_mm_madd_epi16(e02[h], k11), round);
    __m128i tmp12 = _mm_add_epi32(_mm_madd_epi16(e02[h], k12), round);
    __m128i odd0 = _mm_madd_epi16(o13[h], kOdd0), odd3 = _mm_madd_epi16(o13[h], kOdd3);
    __m128i odd1 = _mm_madd_epi16(o13[h], kOdd1), odd2 = _mm_madd_epi16(o13[h], kOdd2);
    r[0][h] = _mm_srai_epi32(_mm_add_epi32(tmp10, odd3), Shift);
    r[7][h] = _mm_srai_epi32(_mm_sub_epi32(tmp10, odd3), Shift);
    r[1][h] = _mm_srai_epi32(_mm_add_epi32(tmp11, odd2), Shift);
    r[6][h] = _mm_srai_epi32(_mm_sub_epi32(tmp11, odd2), Shift);
    r[2][h] = _mm_srai_epi32(_mm_add_epi32(tmp12, odd1), Shift);
    r[5][h] = _mm_srai_epi32(_mm_sub_epi32(tmp12, odd1), Shift);
    r[3][h] = _mm_srai_epi32(_mm_add_epi32(tmp13, odd0), Shift);
    r[4][h] = _mm_srai_epi32(_mm_sub_epi32(tmp13, odd0), Shift);
  }
  for (int k = 0; k < 8; ++k)
    out[k] = _mm_packs_epi32(r[k][0], Halves == 2 ? r[k][1] : _mm_setzero_si128());
}

// True when every 16-bit value of v[0..n) lies in [-16384, 16383]: adding
// 16384 then leaves each sign bit clear.
inline bool InLaneRange(const __m128i* v, int n) {
  const __m128i bias = _mm_set1_epi16(kLaneLimit);
  __m128i any = _mm_setzero_si128();
  for (int k = 0; k < n; ++k) any = _mm_or_si128(any, _mm_add_epi16(v[k], bias));
  return (_mm_movemask_epi8(any) & 0xAAAA) == 0;
}

// Pass 2 results (o[k]: output column k, lane = row) into samples.
inline void StoreSamples(__m128i o[8], uint8_t* out, size_t stride) {
  // The library reads its range-limit table at (x & 1023) from centre - 384:
  // x wrapped into [-512, 511], offset by 128 and clamped to 0..255.
  const __m128i half = _mm_set1_epi16(512), mask = _mm_set1_epi16(kRangeMask),
                centre = _mm_set1_epi16(384);
  for (int k = 0; k < 8; ++k)
    o[k] = _mm_sub_epi16(_mm_and_si128(_mm_add_epi16(o[k], half), mask), centre);
  __m128i p01 = _mm_packus_epi16(o[0], o[1]), p23 = _mm_packus_epi16(o[2], o[3]);
  __m128i p45 = _mm_packus_epi16(o[4], o[5]), p67 = _mm_packus_epi16(o[6], o[7]);
  // 8 x 8 byte transpose back to rows.
  __m128i t0 = _mm_unpacklo_epi8(p01, p23), t1 = _mm_unpackhi_epi8(p01, p23);
  __m128i t2 = _mm_unpacklo_epi8(p45, p67), t3 = _mm_unpackhi_epi8(p45, p67);
  __m128i u0 = _mm_unpacklo_epi8(t0, t1), u1 = _mm_unpackhi_epi8(t0, t1);
  __m128i u2 = _mm_unpacklo_epi8(t2, t3), u3 = _mm_unpackhi_epi8(t2, t3);
  __m128i rows[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2),
                     _mm_unpacklo_epi32(u1, u3), _mm_unpackhi_epi32(u1, u3)};
  for (int k = 0; k < 4; ++k) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k) * stride), rows[k]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k + 1) * stride),
                     _mm_unpackhi_epi64(rows[k], rows[k]));
  }
}

// Dequantised coefficients (rows of natural order, all in [-16384, 16383])
// into samples. False, with nothing written, when a value between
// the passes leaves that range; the caller then takes the 64-bit path.
bool IdctSse2(const __m128i v[8], uint8_t* out, size_t stride) {
  __m128i w[8];
  IdctPassSse2<kConstBits - kPass1Bits>(v, w);
  if (!InLaneRange(w, 8)) return false;
  Transpose8x16(w);  // w[k]: column k of every row
  __m128i o[8];
  IdctPassSse2<kConstBits + kPass1Bits + 3>(w, o);
  StoreSamples(o, out, stride);
  return true;
}

// Pass 1 of a block whose non-zero coefficients all lie in the top-left
// 4 x 4 corner (dequantised, zig-zag order), turned for pass 2: c[k] is column k (0..3) of the work
// array, lane = row; columns 4 to 7 are 0. False when a value leaves the
// 16-bit range.
inline bool CornerPass1(const int16_t* zz, __m128i c[4]) {
  // The rows of the corner, gathered from zig-zag positions 0 to 9 with
  // scalar loads (no vector load of freshly written scalars).
  const __m128i v[4] = {_mm_setr_epi16(zz[0], zz[1], zz[5], zz[6], 0, 0, 0, 0),
                        _mm_setr_epi16(zz[2], zz[4], zz[7], 0, 0, 0, 0, 0),
                        _mm_setr_epi16(zz[3], zz[8], 0, 0, 0, 0, 0, 0),
                        _mm_setr_epi16(zz[9], 0, 0, 0, 0, 0, 0, 0)};
  __m128i w[8];
  IdctPass4Sse2<kConstBits - kPass1Bits, 1>(v, w);  // columns 4 to 7 stay 0
  if (!InLaneRange(w, 8)) return false;
  __m128i a0 = _mm_unpacklo_epi16(w[0], w[1]), a1 = _mm_unpacklo_epi16(w[2], w[3]);
  __m128i a2 = _mm_unpacklo_epi16(w[4], w[5]), a3 = _mm_unpacklo_epi16(w[6], w[7]);
  __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpackhi_epi32(a0, a1);
  __m128i b2 = _mm_unpacklo_epi32(a2, a3), b3 = _mm_unpackhi_epi32(a2, a3);
  c[0] = _mm_unpacklo_epi64(b0, b2), c[1] = _mm_unpackhi_epi64(b0, b2);
  c[2] = _mm_unpacklo_epi64(b1, b3), c[3] = _mm_unpackhi_epi64(b1, b3);
  return true;
}

// The inverse DCT of such a corner block: both passes see only four non-zero inputs.
bool IdctSse2Corner(const int16_t* zz, uint8_t* out, size_t stride) {
  __m128i c[4];
  if (!CornerPass1(zz, c)) return false;
  __m128i o[8];
  IdctPass4Sse2<kConstBits + kPass1Bits + 3, 2>(c, o);
  StoreSamples(o, out, stride);
  return true;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define TG_BLOCK_AVX2 1
#define TG_AVX2 __attribute__((target("avx2")))

TG_AVX2 inline __m256i Pair256(int a, int b) {
  return _mm256_set1_epi32(
      static_cast<int>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF)));
}

// The corner block with pass 2 on 256-bit lanes (rows 0-3 low, 4-7 high)
// and the byte transpose done with shuffles. The same arithmetic as
// IdctSse2Corner, so the same results.
TG_AVX2 bool IdctAvx2Corner(const int16_t* zz, uint8_t* out, size_t stride) {
  __m128i c[4];
  if (!CornerPass1(zz, c)) return false;
  constexpr int kShift = kConstBits + kPass1Bits + 3;
  constexpr int kOne = 1 << kConstBits;
  __m256i e = _mm256_set_m128i(_mm_unpackhi_epi16(c[0], c[2]), _mm_unpacklo_epi16(c[0], c[2]));
  __m256i o = _mm256_set_m128i(_mm_unpackhi_epi16(c[1], c[3]), _mm_unpacklo_epi16(c[1], c[3]));
  const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
  __m256i tmp10 = _mm256_add_epi32(
      _mm256_madd_epi16(e, Pair256(kOne, kFix_0_541196100 + kFix_0_765366865)), round);
  __m256i tmp13 = _mm256_add_epi32(
      _mm256_madd_epi16(e, Pair256(kOne, -(kFix_0_541196100 + kFix_0_765366865))), round);
  __m256i tmp11 = _mm256_add_epi32(_mm256_madd_epi16(e, Pair256(kOne, kFix_0_541196100)), round);
  __m256i tmp12 = _mm256_add_epi32(_mm256_madd_epi16(e, Pair256(kOne, -kFix_0_541196100)), round);
  __m256i odd0 = _mm256_madd_epi16(
      o, Pair256(kFix_1_175875602 - kFix_0_899976223, kFix_1_175875602 - kFix_1_961570560));
  __m256i odd3 = _mm256_madd_epi16(
      o, Pair256(kFix_1_501321110 - kFix_0_899976223 + kFix_1_175875602 - kFix_0_390180644,
                 kFix_1_175875602));
  __m256i odd1 = _mm256_madd_epi16(
      o, Pair256(kFix_1_175875602 - kFix_0_390180644, kFix_1_175875602 - kFix_2_562915447));
  __m256i odd2 =
      _mm256_madd_epi16(o, Pair256(kFix_1_175875602, kFix_3_072711026 - kFix_2_562915447 +
                                                         kFix_1_175875602 - kFix_1_961570560));
  __m256i r0 = _mm256_srai_epi32(_mm256_add_epi32(tmp10, odd3), kShift);
  __m256i r7 = _mm256_srai_epi32(_mm256_sub_epi32(tmp10, odd3), kShift);
  __m256i r1 = _mm256_srai_epi32(_mm256_add_epi32(tmp11, odd2), kShift);
  __m256i r6 = _mm256_srai_epi32(_mm256_sub_epi32(tmp11, odd2), kShift);
  __m256i r2 = _mm256_srai_epi32(_mm256_add_epi32(tmp12, odd1), kShift);
  __m256i r5 = _mm256_srai_epi32(_mm256_sub_epi32(tmp12, odd1), kShift);
  __m256i r3 = _mm256_srai_epi32(_mm256_add_epi32(tmp13, odd0), kShift);
  __m256i r4 = _mm256_srai_epi32(_mm256_sub_epi32(tmp13, odd0), kShift);
  // Per 128-bit half: two output columns, four rows each.
  __m256i p[4] = {_mm256_packs_epi32(r0, r1), _mm256_packs_epi32(r2, r3),
                  _mm256_packs_epi32(r4, r5), _mm256_packs_epi32(r6, r7)};
  // The range limit as in StoreSamples.
  const __m256i half = _mm256_set1_epi16(512), mask = _mm256_set1_epi16(kRangeMask),
                centre = _mm256_set1_epi16(384);
  for (int k = 0; k < 4; ++k)
    p[k] = _mm256_sub_epi16(_mm256_and_si256(_mm256_add_epi16(p[k], half), mask), centre);
  // Bytes: per half, columns 0-3 (then 4-7) of four rows, column by column.
  __m256i b0 = _mm256_packus_epi16(p[0], p[1]), b1 = _mm256_packus_epi16(p[2], p[3]);
  const __m256i turn = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4,
                                        8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  b0 = _mm256_shuffle_epi8(b0, turn);  // per half: four rows of columns 0-3
  b1 = _mm256_shuffle_epi8(b1, turn);
  __m256i rows01 = _mm256_unpacklo_epi32(b0, b1);  // rows 0, 1 | rows 4, 5
  __m256i rows23 = _mm256_unpackhi_epi32(b0, b1);  // rows 2, 3 | rows 6, 7
  __m128i q[4] = {_mm256_castsi256_si128(rows01), _mm256_castsi256_si128(rows23),
                  _mm256_extracti128_si256(rows01, 1), _mm256_extracti128_si256(rows23, 1)};
  for (int k = 0; k < 4; ++k) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k) * stride), q[k]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k + 1) * stride),
                     _mm_unpackhi_epi64(q[k], q[k]));
  }
  return true;
}

std::atomic<bool> gAvx2Allowed{true};

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && gAvx2Allowed.load(std::memory_order_relaxed);
}
#else
#define TG_BLOCK_AVX2 0
std::atomic<bool> gAvx2Allowed{true};
inline bool CpuHasAvx2() { return false; }
#endif

#endif

// ---------------------------------------------------------------------------
// The stream.

// One helper thread kept for the life of the process (a thread started per
// picture costs more and lands on a cold core): it runs one job at a time,
// the lower rows of a picture or inflating ahead.
class CHelperThread {
 public:
  static CHelperThread& Instance() {
    static CHelperThread helper;
    return helper;
  }
  // Starts `job` on the helper when it is free; false when another caller
  // has it busy.
  bool TryRun(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    job_ = std::move(job);
    wake_.notify_one();
    return true;
  }
  // Waits until the job started by TryRun has finished.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
  }

 private:
  CHelperThread() : thread_([this] { Loop(); }) {}
  ~CHelperThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || job_; });
      if (quit_) return;
      std::function<void()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void()> job_;
  bool busy_ = false, quit_ = false;
  std::thread thread_;
};

// Inflates a packed stream on a worker thread while the blocks are decoded,
// publishing how many bytes are ready; the decoder reads only those. A
// caller that finds the helper busy gets a thread of its own.
class CInflateAhead {
 public:
  CInflateAhead(const uint8_t* data, size_t size, uint8_t* out, size_t expected)
      : data_(data), size_(size), out_(out), expected_(expected) {
    onHelper_ = CHelperThread::Instance().TryRun([this] { Run(); });
    if (!onHelper_) worker_ = std::thread([this] { Run(); });
  }
  ~CInflateAhead() {
    if (onHelper_)
      CHelperThread::Instance().Wait();
    else
      worker_.join();
  }
  CInflateAhead(const CInflateAhead&) = delete;
  CInflateAhead& operator=(const CInflateAhead&) = delete;

  // The number of bytes ready, waiting until it exceeds `have` or inflating has ended.
  size_t WaitBeyond(size_t have) {
    for (int spins = 0;; ++spins) {
      size_t ready = ready_.load(std::memory_order_acquire);
      if (ready > have) return ready;
      if (state_.load(std::memory_order_acquire) != kRunning)
        return ready_.load(std::memory_order_acquire);
      if (spins > 64) {
        std::this_thread::yield();
      } else {
#if TG_BLOCK_SSE2
        _mm_pause();  // leaves a shared core's cycles to the inflating thread
#endif
      }
    }
  }
  // Waits for the end; true when the stream inflated to exactly the expected size.
  bool Succeeded() {
    while (state_.load(std::memory_order_acquire) == kRunning) std::this_thread::yield();
    return state_.load(std::memory_order_acquire) == kDone;
  }

 private:
  static constexpr int kRunning = 0, kDone = 1, kFailed = 2;
  static constexpr size_t kChunk = 16 * 1024, kFirstChunk = 2 * 1024;

  void Run() {
    z_stream z{};
    int rc = inflateInit(&z);
    bool ok = rc == Z_OK;
    if (ok) {
      z.next_in = const_cast<Bytef*>(data_);
      z.avail_in = static_cast<uInt>(size_);
      z.next_out = out_;
      // As uncompress2: the stream must end with exactly the expected bytes out.
      for (;;) {
        // A short first chunk lets the decoder start early.
        size_t chunk = z.total_out == 0 ? kFirstChunk : kChunk;
        z.avail_out =
            static_cast<uInt>(std::min(chunk, expected_ - static_cast<size_t>(z.total_out)));
        rc = inflate(&z, Z_NO_FLUSH);
        ready_.store(static_cast<size_t>(z.total_out), std::memory_order_release);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
          ok = false;
          break;
        }
      }
      ok = ok && static_cast<size_t>(z.total_out) == expected_;
      inflateEnd(&z);
    }
    state_.store(ok ? kDone : kFailed, std::memory_order_release);
  }

  const uint8_t* data_;
  size_t size_;
  uint8_t* out_;
  size_t expected_;
  std::atomic<size_t> ready_{0};
  std::atomic<int> state_{kRunning};
  bool onHelper_ = false;
  std::thread worker_;  // only when the helper was busy
};

struct TReader {
  const uint8_t* p;
  const uint8_t* end;
  bool bad = false;
  const uint8_t* base = nullptr;  // start of the stream when it arrives in parts
  CInflateAhead* ahead = nullptr;

  // Extends `end` by what has arrived since; false when nothing more will.
  bool More() {
    if (!ahead) return false;
    size_t have = static_cast<size_t>(end - base);
    size_t ready = ahead->WaitBeyond(have);
    end = base + ready;
    return ready > have;
  }
  // True when `n` bytes are ready at p (waiting for them if they may come).
  bool Has(ptrdiff_t n) {
    while (end - p < n)
      if (!More()) return false;
    return true;
  }

  uint8_t U8() {
    if (p < end || More()) return *p++;
    bad = true;
    return 0;
  }
  int16_t S16() {
    if (Has(2)) {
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
      // count literal bytes; the ones beyond the plane are read and dropped.
      in.Has(count);
      ptrdiff_t avail = in.end - in.p;
      int take = count <= avail ? count : static_cast<int>(avail);
      int keep = std::min(take, 256 - n);
      std::memcpy(plane + n, in.p, static_cast<size_t>(keep));
      n += keep;
      in.p += take;
      if (take < count) in.bad = true;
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

#if TG_BLOCK_SSE2
// One coefficient block read with enough stream left for any spelling and 16
// bytes more (no per-byte checks), dequantised as it is read: `qz` is the
// quantisation table in zig-zag order with 16 zeros after it, `zz` receives
// the 64 products in zig-zag order and has 16 spare entries after them
// (16-byte aligned).
// Byte values go 16 at a time, the lanes past the code's count masked to 0.
// Returns the end of the block's codes; `extent` is one past the last
// zig-zag position that may be non-zero, `over` is set when a product
// leaves [-16384, 16383] (then zz holds truncated values).
constexpr ptrdiff_t kFastReadBytes = kMaxCoefficientBytes + 16;

inline const uint8_t* ReadZigZag(const uint8_t* p, const int16_t* qz, int16_t* zz, int& extent,
                                 bool& over) {
  const __m128i zero = _mm_setzero_si128();
  // Ten explicit stores: a loop here becomes a slow string store.
  __m128i* zv = reinterpret_cast<__m128i*>(zz);
  _mm_store_si128(zv + 0, zero), _mm_store_si128(zv + 1, zero), _mm_store_si128(zv + 2, zero);
  _mm_store_si128(zv + 3, zero), _mm_store_si128(zv + 4, zero), _mm_store_si128(zv + 5, zero);
  _mm_store_si128(zv + 6, zero), _mm_store_si128(zv + 7, zero), _mm_store_si128(zv + 8, zero);
  _mm_store_si128(zv + 9, zero);
  const __m128i lanesLo = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                lanesHi = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i bias = _mm_set1_epi16(kLaneLimit);
  __m128i range8 = zero;  // sign bits set where a byte-sized product left the range
  unsigned range16 = 0;   // the same for 16-bit values: bit 15 or above
  int n = 0, ext = 0;
  // Byte-sized values (at most 32640 after dequantising: no 16-bit overflow).
  auto put16 = [&](__m128i lo, __m128i hi, int at, int count) {
    __m128i c = _mm_set1_epi16(static_cast<int16_t>(count));
    lo = _mm_and_si128(lo, _mm_cmpgt_epi16(c, lanesLo));
    hi = _mm_and_si128(hi, _mm_cmpgt_epi16(c, lanesHi));
    lo = _mm_mullo_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(qz + at)));
    hi = _mm_mullo_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(qz + at + 8)));
    range8 = _mm_or_si128(range8, _mm_or_si128(_mm_add_epi16(lo, bias), _mm_add_epi16(hi, bias)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(zz + at), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(zz + at + 8), hi);
  };
  while (n < 64) {
    unsigned c = *p++;
    int k = static_cast<int>(c & 0x3F) + 1;
    int stop = n + k < 64 ? n + k : 64;
    switch (c >> 6) {
      case 0: {
        int v = static_cast<int8_t>(*p++);
        if (v != 0) {
          __m128i vv = _mm_set1_epi16(static_cast<int16_t>(v));
          for (int at = n; at < stop; at += 16) put16(vv, vv, at, stop - at);
          ext = stop;
        }
        break;
      }
      case 2: {
        for (int at = n; at < stop; at += 16) {
          __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (at - n)));
          put16(_mm_srai_epi16(_mm_unpacklo_epi8(zero, raw), 8),
                _mm_srai_epi16(_mm_unpackhi_epi8(zero, raw), 8), at, stop - at);
        }
        p += k;
        ext = stop;
        break;
      }
      case 1: {
        int v = static_cast<int16_t>(p[0] | (p[1] << 8));
        p += 2;
        if (v != 0) {
          for (int i = n; i < stop; ++i) {
            int prod = v * qz[i];
            range16 |= static_cast<unsigned>(prod + kLaneLimit);
            zz[i] = static_cast<int16_t>(prod);
          }
          ext = stop;
        }
        break;
      }
      default: {
        const uint8_t* q = p;
        for (int i = n; i < stop; ++i, q += 2) {
          int prod = static_cast<int16_t>(q[0] | (q[1] << 8)) * qz[i];
          range16 |= static_cast<unsigned>(prod + kLaneLimit);
          zz[i] = static_cast<int16_t>(prod);
        }
        p += 2 * k;
        ext = stop;
        break;
      }
    }
    n = stop;
  }
  extent = ext;
  over = range16 >= 2u * kLaneLimit || (_mm_movemask_epi8(range8) & 0xAAAA) != 0;
  return p;
}

// Zig-zag position of each natural position.
constexpr int kNaturalToZigZag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42, 3,  8,  12, 17, 25, 30,
    41, 43, 9,  11, 18, 24, 31, 40, 44, 53, 10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38,
    46, 51, 55, 60, 21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};
#endif

// ---------------------------------------------------------------------------
// Drawing.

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

struct TDecoder {
  const TPictureTables& tables;
  const uint8_t* idctLimit;  // range-limit table as the inverse DCT reads it
  const TQuantTables& quant;
  alignas(16) int16_t lumaZ[80];  // quantisation tables in zig-zag order, 16 zeros after
  alignas(16) int16_t chromaZ[80];
  TBlockTarget target;
  bool avx2 = false;  // the processor runs the AVX2 transform
};

void FillBlock(const TBlockTarget& t, size_t bx, size_t by, const uint8_t rgb[3],
               const uint8_t* alpha, uint8_t uniformAlpha) {
  uint8_t* base = t.Whole(bx, by);
  if (base) {
#if TG_BLOCK_SSE2
    if (!alpha) {
      uint32_t px =
          rgb[0] | (rgb[1] << 8) | (rgb[2] << 16) | (static_cast<uint32_t>(uniformAlpha) << 24);
      __m128i v = _mm_set1_epi32(static_cast<int>(px));
      for (size_t y = 0; y < 16; ++y) {
        __m128i* p = reinterpret_cast<__m128i*>(base + y * t.pitch);
        _mm_storeu_si128(p, v), _mm_storeu_si128(p + 1, v), _mm_storeu_si128(p + 2, v),
            _mm_storeu_si128(p + 3, v);
      }
      return;
    }
    __m128i rg = _mm_set1_epi16(static_cast<int16_t>(rgb[0] | (rgb[1] << 8)));
    __m128i b = _mm_set1_epi8(static_cast<char>(rgb[2]));
    for (size_t y = 0; y < 16; ++y) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + y * 16));
      __m128i baLo = _mm_unpacklo_epi8(b, a), baHi = _mm_unpackhi_epi8(b, a);
      __m128i* p = reinterpret_cast<__m128i*>(base + y * t.pitch);
      _mm_storeu_si128(p, _mm_unpacklo_epi16(rg, baLo));
      _mm_storeu_si128(p + 1, _mm_unpackhi_epi16(rg, baLo));
      _mm_storeu_si128(p + 2, _mm_unpacklo_epi16(rg, baHi));
      _mm_storeu_si128(p + 3, _mm_unpackhi_epi16(rg, baHi));
    }
    return;
#else
    for (size_t y = 0; y < 16; ++y)
      for (size_t x = 0; x < 16; ++x) {
        uint8_t px[4] = {rgb[0], rgb[1], rgb[2], alpha ? alpha[y * 16 + x] : uniformAlpha};
        std::memcpy(base + y * t.pitch + x * 4, px, 4);
      }
    return;
#endif
  }
  if (bx * 16 >= t.columns) return;
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) {
      if (!t.Inside(bx * 16 + x, by * 16 + y)) continue;
      uint8_t* p = t.dest + (by * 16 + y) * t.pitch + (bx * 16 + x) * 4;
      p[0] = rgb[0];
      p[1] = rgb[1];
      p[2] = rgb[2];
      p[3] = alpha ? alpha[y * 16 + x] : uniformAlpha;
    }
  }
}

// The colour of one pixel from its samples, with the library's tables.
inline void PixelFromSamples(const TPictureTables& tables, int lum, int cbv, int crv, uint8_t alpha,
                             uint8_t* p) {
  const uint8_t* limit = tables.rangeLimit;
  uint8_t px[4] = {limit[lum + tables.crRed[crv]],
                   limit[lum + ((tables.cbGreen[cbv] + tables.crGreen[crv]) >> 16)],
                   limit[lum + tables.cbBlue[cbv]], alpha};
  std::memcpy(p, px, 4);
}

#if TG_BLOCK_SSE2
// (x * k + 32768) >> 16 in eight 16-bit lanes: the high half of the product
// plus the rounding carry out of its low half.
inline __m128i MulRound16(__m128i x, __m128i k) {
  return _mm_add_epi16(_mm_mulhi_epi16(x, k), _mm_srli_epi16(_mm_mullo_epi16(x, k), 15));
}

// The table terms of eight chroma samples, computed: with x = sample - 128,
// red x + (26345x + 32768) >> 16 (that is (91881x + 32768) >> 16), blue
// 2x + (32768 - 14942x) >> 16 (116130x), green
// (18734xr - 22554xb + 32768) >> 16 - xr (-46802xr - 22554xb). Each equals
// the tables' value exactly: the split-off multiples of 65536 leave the
// floor of the shift unchanged.
inline void ChromaTerms(const uint8_t* cb8, const uint8_t* cr8, __m128i& red, __m128i& green,
                        __m128i& blue) {
  const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128);
  __m128i xb = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb8)), zero), centre);
  __m128i xr = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr8)), zero), centre);
  red = _mm_add_epi16(xr, MulRound16(xr, _mm_set1_epi16(26345)));
  blue = _mm_add_epi16(_mm_add_epi16(xb, xb), MulRound16(xb, _mm_set1_epi16(-14942)));
  const __m128i kGreen = Pair(-22554, 18734), half = _mm_set1_epi32(32768);
  __m128i gLo =
      _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(xb, xr), kGreen), half), 16);
  __m128i gHi =
      _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(xb, xr), kGreen), half), 16);
  green = _mm_sub_epi16(_mm_packs_epi32(gLo, gHi), xr);
}

// A term t (|t| < 256) of 8 chroma samples as the bytes max(t, 0) and
// max(-t, 0), each doubled across for 16 pixels: clamp(Y + t) is then Y
// plus the first and minus the second, both saturating.
inline void SplitTerm(__m128i t, __m128i& plus, __m128i& minus) {
  __m128i p = _mm_packus_epi16(t, t),
          m = _mm_packus_epi16(_mm_sub_epi16(_mm_setzero_si128(), t), t);
  plus = _mm_unpacklo_epi8(p, p);
  minus = _mm_unpacklo_epi8(m, m);
}

// 16 pixels of one row from luma bytes, the split chroma terms and alpha
// bytes, written as RGBA.
inline void ConvertRow(const uint8_t* luma, const __m128i terms[6], __m128i alpha, uint8_t* out) {
  __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
  __m128i r = _mm_subs_epu8(_mm_adds_epu8(y, terms[0]), terms[1]);
  __m128i g = _mm_subs_epu8(_mm_adds_epu8(y, terms[2]), terms[3]);
  __m128i b = _mm_subs_epu8(_mm_adds_epu8(y, terms[4]), terms[5]);
  __m128i rgLo = _mm_unpacklo_epi8(r, g), rgHi = _mm_unpackhi_epi8(r, g);
  __m128i baLo = _mm_unpacklo_epi8(b, alpha), baHi = _mm_unpackhi_epi8(b, alpha);
  __m128i* p = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(p, _mm_unpacklo_epi16(rgLo, baLo));
  _mm_storeu_si128(p + 1, _mm_unpackhi_epi16(rgLo, baLo));
  _mm_storeu_si128(p + 2, _mm_unpacklo_epi16(rgHi, baHi));
  _mm_storeu_si128(p + 3, _mm_unpackhi_epi16(rgHi, baHi));
}
#endif

// One whole 16 x 16 block from its samples: luma 16 x 16 (rows 16 bytes
// apart), Cb and Cr 8 x 8, alpha row-major (nullptr: every pixel `uniform`).
void ConvertBlock(const TPictureTables& tables, const uint8_t* luma, const uint8_t* cb,
                  const uint8_t* cr, const uint8_t* alpha, uint8_t uniform, uint8_t* base,
                  size_t pitch) {
#if TG_BLOCK_SSE2
  const __m128i uniformAlpha = _mm_set1_epi8(static_cast<char>(uniform));
  for (size_t cy = 0; cy < 8; ++cy) {
    __m128i red, green, blue, terms[6];
    ChromaTerms(cb + cy * 8, cr + cy * 8, red, green, blue);
    SplitTerm(red, terms[0], terms[1]);
    SplitTerm(green, terms[2], terms[3]);
    SplitTerm(blue, terms[4], terms[5]);
    for (size_t dy = 0; dy < 2; ++dy) {
      size_t y = cy * 2 + dy;
      __m128i a =
          alpha ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + y * 16)) : uniformAlpha;
      ConvertRow(luma + y * 16, terms, a, base + y * pitch);
    }
  }
  (void)tables;
#else
  for (size_t y = 0; y < 16; ++y)
    for (size_t x = 0; x < 16; ++x)
      PixelFromSamples(tables, luma[y * 16 + x], cb[(y >> 1) * 8 + (x >> 1)],
                       cr[(y >> 1) * 8 + (x >> 1)], alpha ? alpha[y * 16 + x] : uniform,
                       base + y * pitch + x * 4);
#endif
}

// One coefficient block into 8 x 8 samples `stride` bytes apart.
void DecodeCoefficientBlock(const TDecoder& dec, TReader& in, const int16_t* qz,
                            const uint16_t* quantNatural, uint8_t* out, size_t stride) {
#if TG_BLOCK_SSE2
  if (in.Has(kFastReadBytes)) {
    alignas(16) int16_t zz[80];
    int extent;
    bool over;
    const uint8_t* start = in.p;
    in.p = ReadZigZag(in.p, qz, zz, extent, over);
    if (!over) {
      if (extent <= 1) {
        uint8_t v = DcOnlySample(zz[0], dec.idctLimit);
        for (int r = 0; r < 8; ++r) std::memset(out + r * stride, v, 8);
        return;
      }
      // Rows are gathered from zig-zag order with scalar loads (no vector
      // load of freshly written scalars). Zig-zag positions 0 to 9 are
      // exactly the top-left 4 x 4 corner.
      if (extent <= 10) {
#if TG_BLOCK_AVX2
        if (dec.avx2 ? IdctAvx2Corner(zz, out, stride) : IdctSse2Corner(zz, out, stride)) return;
#else
        if (IdctSse2Corner(zz, out, stride)) return;
#endif
      } else {
        __m128i v[8];
        for (int r = 0; r < 8; ++r) {
          const int* z = kNaturalToZigZag + r * 8;
          v[r] = _mm_setr_epi16(zz[z[0]], zz[z[1]], zz[z[2]], zz[z[3]], zz[z[4]], zz[z[5]],
                                zz[z[6]], zz[z[7]]);
        }
        if (IdctSse2(v, out, stride)) return;
      }
      // A value between the passes beyond the 16-bit lanes.
      int wide[64];
      for (int i = 0; i < 64; ++i) wide[kZigZagToNatural[i]] = zz[i];
      IdctReference(wide, dec.idctLimit, out, stride);
      return;
    }
    // A product beyond the 16-bit lanes: read the block again, raw.
    in.p = start;
  }
#else
  (void)dec;
  (void)qz;
#endif
  // Near the end of the stream, or large values: every byte checked, the
  // reference transform.
  int16_t coef[64];
  ReadCoefficientsChecked(in, coef);
  InverseDctIslow(coef, quantNatural, out, stride);
}

void DecodeTransformedBlock(const TDecoder& dec, TReader& in, int alphaMode, size_t bx, size_t by) {
  const TPictureTables& tables = dec.tables;
  alignas(16) uint8_t planeBytes[256];
  const uint8_t* alpha = nullptr;
  uint8_t uniform = 255;
  if (alphaMode == 2) {
    ReadAlphaPlane(in, planeBytes);
    alpha = planeBytes;
  } else if (alphaMode == 1) {
    uniform = tables.alphaMasks[in.U8() / 8][0];
  }

  alignas(16) uint8_t luma[256];  // 16 x 16, rows 16 bytes apart
  alignas(16) uint8_t cb[64], cr[64];
  for (int i = 0; i < 4; ++i)
    DecodeCoefficientBlock(dec, in, dec.lumaZ, dec.quant.luma, luma + (i >> 1) * 128 + (i & 1) * 8,
                           16);
  DecodeCoefficientBlock(dec, in, dec.chromaZ, dec.quant.chroma, cb, 8);
  DecodeCoefficientBlock(dec, in, dec.chromaZ, dec.quant.chroma, cr, 8);

  const TBlockTarget& t = dec.target;
  if (uint8_t* base = t.Whole(bx, by)) {
    ConvertBlock(tables, luma, cb, cr, alpha, uniform, base, t.pitch);
    return;
  }
  if (bx * 16 >= t.columns) return;
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) {
      if (!t.Inside(bx * 16 + x, by * 16 + y)) continue;
      uint8_t* p = t.dest + (by * 16 + y) * t.pitch + (bx * 16 + x) * 4;
      size_t c = (y >> 1) * 8 + (x >> 1);
      PixelFromSamples(tables, luma[y * 16 + x], cb[c], cr[c], alpha ? alpha[y * 16 + x] : uniform,
                       p);
    }
  }
}

}  // namespace

#if !TG_BLOCK_SSE2
namespace {
std::atomic<bool> gAvx2Allowed{true};
}  // namespace
#endif

void SetBlockCodecAvx2(bool allowed) { gAvx2Allowed.store(allowed, std::memory_order_relaxed); }

void InverseDctIslow(const int16_t* coef, const uint16_t* quant, uint8_t* out, size_t stride) {
  const uint8_t* rangeLimit = PictureTables().rangeLimit + 128;
  int d[64];
  for (int i = 0; i < 64; ++i) d[i] = coef[i] * quant[i];
  IdctReference(d, rangeLimit, out, stride);
}

namespace {

// The run a row starts in: runs carry over from one block row to the next.
struct TRunState {
  size_t run = 0;
  bool skip = false;
  uint8_t colour[4] = {0, 0, 0, 0};
};

// One block row left to right; false when the stream ends the picture (a bad
// or short stream, or the end code).
bool DecodeRow(const TDecoder& dec, TReader& in, TRunState& s, size_t by, size_t blocksX) {
  const TBlockTarget& target = dec.target;
  alignas(16) uint8_t plane[256];
  for (size_t bx = 0; bx < blocksX; ++bx) {
    if (s.run > 0) {
      if (s.skip) {
        // A skip run passes whole stretches of the row at once.
        size_t n = std::min(s.run, blocksX - bx);
        s.run -= n;
        bx += n - 1;
        continue;
      }
      FillBlock(target, bx, by, s.colour, nullptr, s.colour[3]);
      --s.run;
      continue;
    }
    uint8_t x = in.U8();
    if (in.bad) return false;
    if (x < 0x80) {
      s.run = x & 0x3F;
      s.skip = x < 0x40;
      if (!s.skip)
        for (uint8_t& c : s.colour) c = in.U8();
    } else if (x < 0xC0) {
      DecodeTransformedBlock(dec, in, x & 0x0F, bx, by);
    } else if (x < 0xE0) {
      s.run = static_cast<size_t>(x & 0x0F) * 65536;
      s.run += static_cast<size_t>(in.U8()) * 256;
      s.run += in.U8();
      s.skip = x < 0xD0;
      if (!s.skip)
        for (uint8_t& c : s.colour) c = in.U8();
    } else if (x < 0xF0) {
      uint8_t rgb[3] = {in.U8(), in.U8(), in.U8()};
      ReadAlphaPlane(in, plane);
      FillBlock(target, bx, by, rgb, plane, 0);
    } else {
      return false;
    }
    if (in.bad) return false;
    // A run starts at the block that carried its code.
    if (x < 0x80 || (x >= 0xC0 && x < 0xE0)) {
      if (s.run > 0) {
        if (!s.skip) FillBlock(target, bx, by, s.colour, nullptr, s.colour[3]);
        --s.run;
      }
    }
  }
  return true;
}

// Block rows that can draw anything: rows below the buffer make the rest of
// the stream moot.
size_t DrawnRows(const TBlockTarget& t, size_t blocksY) {
  size_t rowBytes = 16 * t.pitch;
  if (rowBytes == 0) return t.destSize == 0 ? 0 : blocksY;
  return std::min(blocksY, (t.destSize + rowBytes - 1) / rowBytes);
}

// The block positions left to right, top to bottom, until the stream, the
// picture or the buffer ends.
void DecodeBlocks(const TDecoder& dec, TReader& in, size_t blocksX, size_t blocksY) {
  TRunState s;
  const size_t rows = DrawnRows(dec.target, blocksY);
  for (size_t by = 0; by < rows; ++by)
    if (!DecodeRow(dec, in, s, by, blocksX)) return;
}

// ---------------------------------------------------------------------------
// One picture on two threads. The stream has no row index, so the helper
// skims the codes from the top (lengths only, no transform), noting where
// each row starts, while this thread decodes rows from the top. Once the
// rows left below the skim are no more than this thread has still to do
// above it, the helper takes those lower rows; done first, it then takes
// upper rows from below until the two meet. Each row is decoded exactly as
// by one thread, so the pixels are the same; a stream that breaks is left to
// this thread, which stops where it breaks.

// Bytes of stream the skim reads in one coefficient block without checks.
constexpr ptrdiff_t kSkimFastBytes = kMaxCoefficientBytes;

// The bytes one coefficient code takes, the code byte included.
struct TSkimSteps {
  uint8_t step[256];
  constexpr TSkimSteps() : step() {
    for (int c = 0; c < 256; ++c) {
      int k = (c & 0x3F) + 1, kind = c >> 6;
      step[c] = static_cast<uint8_t>(1 + (kind == 0 ? 1 : kind == 1 ? 2 : k * (kind - 1)));
    }
  }
};
constexpr TSkimSteps kSkimSteps;
constexpr const uint8_t* kSkimStep = kSkimSteps.step;

// A cursor over the whole (inflated) stream for the skim; false results mean
// the stream ran out, as the decoder's `bad`.
struct TSkim {
  const uint8_t* p;
  const uint8_t* end;

  bool Take(ptrdiff_t n) {
    if (end - p < n) return false;
    p += n;
    return true;
  }
  bool AlphaPlane() {
    int n = 0;
    while (n < 256) {
      if (p >= end) return false;
      uint8_t a = *p++;
      int count = a & 0x7F;
      if (a & 0x80) {
        if (!Take(1)) return false;
      } else if (!Take(count)) {
        return false;
      }
      n += std::min(count, 256 - n);
    }
    return true;
  }
  bool Coefficients() {
    int n = 0;
    if (end - p >= kSkimFastBytes) {
      // Enough bytes for any spelling of a block: no checks per code, and
      // no branch on the kind of code (the lengths come from a table).
      const uint8_t* q = p;
      while (n < 64) {
        unsigned c = *q;
        q += kSkimStep[c];
        n += static_cast<int>(c & 0x3F) + 1;
      }
      p = q;
      return true;
    }
    while (n < 64) {
      if (p >= end) return false;
      unsigned c = *p++;
      int k = static_cast<int>(c & 0x3F) + 1;
      unsigned kind = c >> 6;
      if (!Take(kind == 0 ? 1 : kind == 1 ? 2 : static_cast<ptrdiff_t>(k) * (kind - 1)))
        return false;
      n += k;
    }
    return true;
  }
  // The six coefficient blocks of a transformed block. With room for any
  // spelling, one loop counts the blocks off without a branch per block.
  bool SixCoefficientBlocks() {
    if (end - p < 6 * kSkimFastBytes) {
      for (int i = 0; i < 6; ++i)
        if (!Coefficients()) return false;
      return true;
    }
    const uint8_t* q = p;
    int n = 0, left = 6;
    do {
      unsigned c = *q;
      q += kSkimStep[c];
      n += static_cast<int>(c & 0x3F) + 1;
      int full = n >= 64;
      n = full ? 0 : n;
      left -= full;
    } while (left > 0);
    p = q;
    return true;
  }
  // The codes of one row, following the run state as DecodeRow does.
  bool Row(TRunState& s, size_t blocksX) {
    for (size_t bx = 0; bx < blocksX; ++bx) {
      if (s.run > 0) {
        if (s.skip) {
          size_t n = std::min(s.run, blocksX - bx);
          s.run -= n;
          bx += n - 1;
        } else {
          --s.run;
        }
        continue;
      }
      if (p >= end) return false;
      uint8_t x = *p++;
      if (x < 0x80) {
        s.run = x & 0x3F;
        s.skip = x < 0x40;
        if (!s.skip) {
          if (!Take(4)) return false;
          std::memcpy(s.colour, p - 4, 4);
        }
      } else if (x < 0xC0) {
        int alphaMode = x & 0x0F;
        if (alphaMode == 2 ? !AlphaPlane() : alphaMode == 1 ? !Take(1) : false) return false;
        if (!SixCoefficientBlocks()) return false;
      } else if (x < 0xE0) {
        if (!Take(2)) return false;
        s.run = static_cast<size_t>(x & 0x0F) * 65536 + static_cast<size_t>(p[-2]) * 256 + p[-1];
        s.skip = x < 0xD0;
        if (!s.skip) {
          if (!Take(4)) return false;
          std::memcpy(s.colour, p - 4, 4);
        }
      } else if (x < 0xF0) {
        if (!Take(3) || !AlphaPlane()) return false;
      } else {
        return false;
      }
      if ((x < 0x80 || (x >= 0xC0 && x < 0xE0)) && s.run > 0) --s.run;
    }
    return true;
  }
};

// Pictures with fewer rows or a shorter stream are not worth a second thread.
constexpr size_t kSplitMinimumRows = 8;
constexpr size_t kSplitMinimumBytes = 32 * 1024;
bool g_splitRows = true;

struct TRowStart {
  const uint8_t* p;
  TRunState state;
};

class CRowSplit {
 public:
  CRowSplit(const TDecoder& dec, const uint8_t* stream, size_t size, size_t blocksX, size_t rows)
      : dec_(dec), stream_(stream), end_(stream + size), blocksX_(blocksX), rows_(rows) {
    starts_.resize(rows);
    claims_.store(Pack(0, rows), std::memory_order_relaxed);
  }

  void Decode() {
    bool helped = CHelperThread::Instance().TryRun([this] { HelperJob(); });
    TReader in{stream_, end_};
    TRunState s;
    size_t by;
    while (Claim(true, by))
      if (!DecodeRow(dec_, in, s, by, blocksX_)) break;
    if (!helped) return;
    // Not started yet (a busy machine): nothing is left for the helper.
    int expected = kPending;
    helper_.compare_exchange_strong(expected, kCancelled);
    CHelperThread::Instance().Wait();
  }

 private:
  static constexpr int kPending = 0, kRunning = 1, kCancelled = 2;
  static uint64_t Pack(size_t top, size_t bottom) { return uint64_t(top) << 32 | bottom; }
  static size_t Top(uint64_t c) { return static_cast<size_t>(c >> 32); }
  static size_t Bottom(uint64_t c) { return static_cast<size_t>(c & 0xFFFFFFFFu); }

  // The next row for this thread (from the top) or the helper (from below
  // the rows it took); false once the two have met.
  bool Claim(bool fromTop, size_t& row) {
    uint64_t c = claims_.load(std::memory_order_relaxed);
    for (;;) {
      size_t top = Top(c), bottom = Bottom(c);
      if (top >= bottom) return false;
      uint64_t next = fromTop ? Pack(top + 1, bottom) : Pack(top, bottom - 1);
      if (claims_.compare_exchange_weak(c, next, std::memory_order_acq_rel)) {
        row = fromTop ? top : bottom - 1;
        return true;
      }
    }
  }

  // Takes rows `from` to the end when this thread has not reached `from`
  // and has at least as many rows left above it.
  bool TakeLowerRows(size_t from) {
    uint64_t c = claims_.load(std::memory_order_relaxed);
    for (;;) {
      size_t top = Top(c);
      if (top >= from || rows_ - from > from - top) return false;
      if (claims_.compare_exchange_weak(c, Pack(top, from), std::memory_order_acq_rel)) return true;
    }
  }

  void HelperJob() {
    int expected = kPending;
    if (!helper_.compare_exchange_strong(expected, kRunning)) return;
    TSkim skim{stream_, end_};
    TRunState s;
    size_t from = 0;
    for (;;) {
      if (from + 1 >= rows_ || Top(claims_.load(std::memory_order_relaxed)) + 1 >= rows_) return;
      starts_[from] = {skim.p, s};
      if (!skim.Row(s, blocksX_)) return;  // a break: this thread meets it alone
      ++from;
      if (TakeLowerRows(from)) break;
    }
    TReader in{skim.p, end_};
    for (size_t by = from; by < rows_; ++by)
      if (!DecodeRow(dec_, in, s, by, blocksX_)) break;
    size_t by;
    while (Claim(false, by)) {
      TReader row{starts_[by].p, end_};
      TRunState rs = starts_[by].state;
      DecodeRow(dec_, row, rs, by, blocksX_);
    }
  }

  const TDecoder& dec_;
  const uint8_t* stream_;
  const uint8_t* end_;
  size_t blocksX_, rows_;
  std::vector<TRowStart> starts_;  // the helper's alone
  std::atomic<uint64_t> claims_{0};
  std::atomic<int> helper_{kPending};
};

// Streams at least this long are inflated on a worker thread while decoding.
constexpr size_t kInflateAheadMinimum = 64 * 1024;
bool g_inflateAhead = false;

}  // namespace

void SetBlockInflateAhead(bool on) { g_inflateAhead = on; }
bool BlockInflateAhead() { return g_inflateAhead; }
void SetBlockSplitRows(bool on) { g_splitRows = on; }
bool BlockSplitRows() { return g_splitRows; }

bool DecodeBlockPicture(const TPictureHeader& h, const uint8_t* data, size_t dataSize,
                        uint8_t* dest, size_t pitch, size_t destSize) {
  const size_t blocksX = h.pixelWidth > 0 ? static_cast<size_t>(h.pixelWidth) / 16 : 0;
  const size_t blocksY = h.pixelHeight > 0 ? static_cast<size_t>(h.pixelHeight) / 16 : 0;
  const uint8_t* stream = data;
  size_t streamSize = dataSize;
  thread_local std::vector<uint8_t> inflated;
  bool overlap = false;
  if (h.packedSize > 0) {
    if (static_cast<size_t>(h.packedSize) > dataSize || h.unpackedSize <= 0) return false;
    size_t packed = static_cast<size_t>(h.packedSize),
           unpacked = static_cast<size_t>(h.unpackedSize);
    overlap = g_inflateAhead && unpacked >= kInflateAheadMinimum && blocksX > 0 && blocksY > 0 &&
              unpacked <= packed * 1040 + 4096;
    if (overlap) {
      inflated.resize(unpacked);
    } else if (!InflateExact(data, packed, unpacked, inflated)) {
      return false;
    }
    stream = inflated.data();
    streamSize = inflated.size();
  } else if (h.unpackedSize > 0) {
    streamSize = std::min(streamSize, static_cast<size_t>(h.unpackedSize));
  }
  if (blocksX == 0 || blocksY == 0) return true;

  const TPictureTables& tables = PictureTables();
  TDecoder dec{
      tables,
      tables.rangeLimit + 128,
      QuantTables((h.compression - 2) * 10),
      {},
      {},
      {dest, pitch, destSize, std::min<size_t>(static_cast<size_t>(h.pixelWidth), pitch / 4)}};
#if TG_BLOCK_SSE2
  dec.avx2 = CpuHasAvx2();
#endif
  for (int i = 0; i < 64; ++i) {
    dec.lumaZ[i] = static_cast<int16_t>(dec.quant.luma[kZigZagToNatural[i]]);
    dec.chromaZ[i] = static_cast<int16_t>(dec.quant.chroma[kZigZagToNatural[i]]);
  }

  if (!overlap) {
    const size_t rows = DrawnRows(dec.target, blocksY);
    if (g_splitRows && rows >= kSplitMinimumRows && streamSize >= kSplitMinimumBytes) {
      CRowSplit(dec, stream, streamSize, blocksX, rows).Decode();
      return true;
    }
    TReader in{stream, stream + streamSize};
    DecodeBlocks(dec, in, blocksX, blocksY);
    return true;
  }
  // The stream arrives as it is inflated; a stream that turns out broken
  // stops the picture where it breaks and reports failure.
  CInflateAhead ahead(data, static_cast<size_t>(h.packedSize), inflated.data(), streamSize);
  TReader in{stream, stream};
  in.base = stream;
  in.ahead = &ahead;
  DecodeBlocks(dec, in, blocksX, blocksY);
  return ahead.Succeeded();
}
