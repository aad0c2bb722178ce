// The two picture codecs on small streams written out byte by byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "render/picture_codec.h"
#include "render/picture_tables.h"
#include "tests/support/test_support.h"

namespace {

// A picture header followed by `stream`, unpacked.
std::vector<uint8_t> Picture(int w, int h, int compression, const std::vector<uint8_t>& stream) {
  // The header is 36 bytes and starts as zeros, so fields not set below read as 0. Bytes 28 to 31
  // stay 0 here; PackedPicture stores the packed size there.
  std::vector<uint8_t> p(36 + stream.size(), 0);
  // Sizes are little-endian: a width of 512 (0x0200) becomes the bytes 0x00, 0x02.
  p[8] = static_cast<uint8_t>(w), p[9] = static_cast<uint8_t>(w >> 8);
  p[10] = static_cast<uint8_t>(h), p[11] = static_cast<uint8_t>(h >> 8);
  uint32_t n = static_cast<uint32_t>(stream.size());
  for (int i = 0; i < 4; ++i) p[24 + i] = static_cast<uint8_t>(n >> (8 * i));
  p[34] = static_cast<uint8_t>(compression);
  std::copy(stream.begin(), stream.end(), p.begin() + 36);
  return p;
}

// The same, zlib-packed; `unpackedDelta` misstates the unpacked size.
std::vector<uint8_t> PackedPicture(int w, int h, int compression, const std::vector<uint8_t>& stream,
                                   int unpackedDelta = 0) {
  // compressBound gives the worst-case size, and compress replaces it with the real one. Without
  // the resize below, the unused tail would count as part of the stream.
  uLongf size = compressBound(static_cast<uLong>(stream.size()));
  std::vector<uint8_t> z(size);
  compress(z.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  z.resize(size);
  // Picture writes the packed size at byte 24, since that is the stream it is given. The loop
  // below overwrites it with the unpacked size and puts the packed size at byte 28.
  std::vector<uint8_t> p = Picture(w, h, compression, z);
  // The sum is done in signed arithmetic so that a negative delta works: 5 bytes with -1 are
  // stated as 4.
  uint32_t unpacked = static_cast<uint32_t>(static_cast<int>(stream.size()) + unpackedDelta);
  for (int i = 0; i < 4; ++i) {
    p[24 + i] = static_cast<uint8_t>(unpacked >> (8 * i));
    p[28 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  return p;
}

// A picture of four bytes per pixel with no padding between rows, so the stride is w * 4. Decode
// passes the size of px as the limit for writes. At does not check its coordinates; the caller
// must keep them inside w and h.
struct TCanvas {
  int w, h;
  std::vector<uint8_t> px;
  TCanvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width) * height * 4, fill) {}
  std::vector<uint8_t> At(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  bool Decode(const std::vector<uint8_t>& pic) { return DecodePicture(pic.data(), pic.size(), px.data(), w * 4, px.size()); }
};

using Px = std::vector<uint8_t>;

TEST(RleCodec, AlphaRidesInLowBits) {
  TCanvas c(3, 1);
  // literal of 3: alpha 248 promoted to 255, 144, and 0
  ASSERT_TRUE(c.Decode(Picture(3, 1, 1, {0x43, 0x03, 0x01, 0x03, 0x02, 0x00, 0x01, 0x10, 0x20, 0x30, 0xC0})));
  // The colour bytes come back unchanged although their low bits also carry the alpha. The alpha
  // is a multiple of 8, 31 * 8 = 248 at most, and that top value is raised to 255 so that opaque
  // pixels are fully opaque.
  EXPECT_EQ(c.At(0, 0), (Px{0x03, 0x01, 0x03, 255}));
  EXPECT_EQ(c.At(1, 0), (Px{0x02, 0x00, 0x01, 144}));
  EXPECT_EQ(c.At(2, 0), (Px{0x10, 0x20, 0x30, 0}));
}

// The top two bits of a code choose skip (0x00), literal (0x40), run (0x80) or row code (0xC0). In
// the first three, bit 0x20 marks a long count that continues in the next byte: 0xA0, 0x28 is a
// run of 40 and 0x20, 0x27 a skip of 39.
TEST(RleCodec, CodesAndTheirEnds) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint8_t> stream;
    std::vector<std::pair<int, Px>> expect;  // pixel index -> value
  };
  // Equals the fill value of the canvas below, so a pixel that still holds it was never written.
  const Px kUnset{9, 9, 9, 9};
  const Px kA{0xFF, 0xFF, 0xFF, 255};  // low bits all set: 248 -> 255
  // 0x40 has its low bits clear, which gives alpha 0 and makes this pixel easy to tell from kA.
  const Px kB{0x40, 0x40, 0x40, 0};
  std::vector<Case> cases = {
      {"skip then literal", 4, 1, {0x03, 0x41, 0xFF, 0xFF, 0xFF, 0xC0}, {{2, kUnset}, {3, kA}}},
      {"skip ending at the row end ends the picture", 4, 2, {0x04, 0x41, 0xFF, 0xFF, 0xFF}, {{4, kUnset}}},
      {"run of 2", 3, 1, {0x82, 0xFF, 0xFF, 0xFF, 0xC0}, {{0, kA}, {1, kA}, {2, kUnset}}},
      {"run past the row end stops, later codes unread", 2, 2,
       {0x83, 0xFF, 0xFF, 0xFF, 0xC1, 0x81, 0x40, 0x40, 0x40}, {{0, kA}, {1, kA}, {2, kUnset}}},
      {"row code 1 goes to the next row", 2, 2, {0x81, 0xFF, 0xFF, 0xFF, 0xC1, 0x81, 0x40, 0x40, 0x40, 0xC0},
       {{0, kA}, {1, kUnset}, {2, kB}}},
      {"row code 2 skips a row", 1, 3, {0x81, 0xFF, 0xFF, 0xFF, 0xC2, 0x81, 0x40, 0x40, 0x40},
       {{0, kA}, {1, kUnset}, {2, kB}}},
      {"row code past the picture end", 1, 2, {0xC2, 0x81, 0x40, 0x40, 0x40}, {{0, kUnset}, {1, kUnset}}},
      {"long count", 40, 1, {0xA0, 0x28, 0xFF, 0xFF, 0xFF}, {{0, kA}, {39, kA}}},
      {"long skip", 40, 1, {0x20, 0x27, 0x41, 0xFF, 0xFF, 0xFF}, {{38, kUnset}, {39, kA}}},
      {"row code 0 ends", 2, 1, {0xC0, 0x81, 0xFF, 0xFF, 0xFF}, {{0, kUnset}}},
      {"stream cut inside a pixel", 2, 1, {0x42, 0xFF, 0xFF, 0xFF, 0x40}, {{0, kA}, {1, kUnset}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TCanvas c(k.w, k.h, 9);
    EXPECT_TRUE(c.Decode(Picture(k.w, k.h, 1, k.stream)));
    // The index counts pixels row by row: in a picture 2 wide, index 2 is x 0, y 1.
    for (const auto& [i, px] : k.expect) EXPECT_EQ(c.At(i % k.w, i / k.w), px) << "pixel " << i;
  }
}

TEST(RleCodec, PackedStreamMustInflateToItsStatedSize) {
  std::vector<uint8_t> stream = {0x81, 0xFF, 0xFF, 0xFF, 0xC0};
  TCanvas good(1, 1), bad(1, 1);
  EXPECT_TRUE(good.Decode(PackedPicture(1, 1, 1, stream)));
  EXPECT_EQ(good.At(0, 0), (Px{0xFF, 0xFF, 0xFF, 255}));
  // The stream is 5 bytes long, so these two headers claim 6 and 4. Both must fail, and the shared
  // canvas must still be zero afterwards, so a failed decode of this stream draws nothing.
  EXPECT_FALSE(bad.Decode(PackedPicture(1, 1, 1, stream, +1)));
  EXPECT_FALSE(bad.Decode(PackedPicture(1, 1, 1, stream, -1)));
  EXPECT_EQ(bad.At(0, 0), (Px{0, 0, 0, 0}));
}

TEST(RleCodec, WritesStayInsideTheGivenBuffer) {
  // The header claims 4 x 4; the buffer holds 4 x 2 followed by guard bytes.
  std::vector<uint8_t> stream;
  // Each row is a run of 4 white pixels and a step to the next row, so the stream itself goes on
  // past the two rows that may be written.
  for (int row = 0; row < 4; ++row) stream.insert(stream.end(), {0x84, 0xFF, 0xFF, 0xFF, 0xC1});
  std::vector<uint8_t> pic = Picture(4, 4, 1, stream);
  // The memory is large enough for the full 4 x 4 picture, so a write past the limit lands on a
  // guard byte where the test can see it.
  std::vector<uint8_t> buf(4 * 4 * 4, 7);
  // The stride is 16 bytes and the limit 32, which leaves room for exactly two rows.
  DecodePicture(pic.data(), pic.size(), buf.data(), 16, 32);
  // The alpha bytes are 0xFF as well, because 248 is promoted to 255.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(buf[i], 0xFF) << i;
  for (size_t i = 32; i < buf.size(); ++i) ASSERT_EQ(buf[i], 7) << i;
}

TEST(PictureCodec, UnsupportedCompressionIsFatal) {
  // Types 2 and 12 lie just outside the values 3 to 11 that stand for qualities 10 to 90 elsewhere
  // in these tests; 0 and 255 are the ends of the byte.
  for (int type : {0, 2, 12, 255}) {
    TCanvas c(16, 16);
    std::vector<uint8_t> pic = Picture(16, 16, type, {0xF0});
    EXPECT_FATAL(c.Decode(pic), "Unsuported GfxCompression type");
  }
}

// rangeLimit points 256 entries into rangeTable, so indices from -256 to -1 are valid and give 0.
// The upper part serves an index wrapped to ten bits and then moved up by 128: a sample of -1
// wraps to 1023, and entry 1151 gives 127, which is 128 - 1.
TEST(PictureTables, RangeLimitLayout) {
  const TPictureTables& t = PictureTables();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t.rangeTable[i], 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t.rangeLimit[i], i);
  for (int i = 256; i < 640; ++i) ASSERT_EQ(t.rangeLimit[i], 255);
  for (int i = 640; i < 1024; ++i) ASSERT_EQ(t.rangeLimit[i], 0);
  for (int i = 1024; i < 1152; ++i) ASSERT_EQ(t.rangeLimit[i], i - 1024);
  EXPECT_EQ(t.rangeLimit + 1152, t.rangeTable + 1408);
  // Index 0 stands for a chroma of -128 and index 255 for 127: 1.402 * -128 rounds to -179, and
  // 1.772 * -128 to -227.
  EXPECT_EQ(t.crRed[0], -179);
  EXPECT_EQ(t.cbBlue[0], -227);
  EXPECT_EQ(t.crRed[255], 178);
  EXPECT_EQ(t.cbBlue[255], 225);
  // The green parts stay in 16-bit fixed point so that they are rounded once, after being added.
  // The half (32768) for that rounding is in the Cb table alone; adding it to both would round
  // twice.
  EXPECT_EQ(t.crGreen[0], 46802 * 128);
  EXPECT_EQ(t.cbGreen[0], 22554 * 128 + 32768);
  // Mask 31 holds 31 * 8 = 248, so full opacity needs the separate mask checked next.
  EXPECT_EQ(t.alphaMasks[31][100], 248);
  EXPECT_EQ(t.alphaMasks[kAlphaMaskOpaque][0], 255);
}

// Below quality 50 the scale is 5000 / quality, from 50 on it is 200 - 2 * quality. Quality 50
// thus gives 100, which leaves the base tables unchanged.
TEST(PictureTables, QuantisationScaling) {
  EXPECT_EQ(QuantTables(50).luma[0], 16);
  EXPECT_EQ(QuantTables(50).chroma[63], 99);
  EXPECT_EQ(QuantTables(80).luma[0], 6);   // (16 * 40 + 50) / 100
  EXPECT_EQ(QuantTables(80).luma[63], 40);  // (99 * 40 + 50) / 100
  EXPECT_EQ(QuantTables(10).luma[0], 80);   // scale 500
  // 99 at scale 500 would be 495, so it is capped at 255 to fit a byte.
  EXPECT_EQ(QuantTables(10).chroma[63], 255);
  // At quality 100 the scale is 0 and the division gives 0; the entry is raised to 1, as a step of
  // 0 would erase the coefficient.
  EXPECT_EQ(QuantTables(100).luma[40], 1);
}

// Block codec streams: compression 7 is quality 50.
constexpr int kQ50 = 7;
const std::vector<uint8_t> kZeroCoefs = {0x3F, 0x00};  // 64 zeros

// Joins the parts of one transformed block in stream order: code, alpha data, coefficient blocks.
// Nothing is checked, so the caller must match alpha to the code (none for 0x80, one byte for
// 0x81, a plane of 256 pixels for 0x82) and pass six coefficient blocks, four luma and then two
// chroma.
std::vector<uint8_t> Transformed(uint8_t code, std::vector<uint8_t> alpha, std::vector<std::vector<uint8_t>> coefs) {
  std::vector<uint8_t> s = {code};
  s.insert(s.end(), alpha.begin(), alpha.end());
  for (auto& c : coefs) s.insert(s.end(), c.begin(), c.end());
  return s;
}

// The canvas is 4 x 2 blocks of 16 x 16 pixels, numbered row by row. A count of 0 draws nothing
// but still moves on by one block, which is why the code after the first 0x00 draws block 1. Long
// counts have their high byte first, unlike the header fields.
TEST(BlockCodec, RunsFlatBlocksAndSkips) {
  TCanvas c(64, 32, 0x55);
  std::vector<uint8_t> s = {
      0x00,                    // skip of 0: block 0 unchanged
      0x41, 10, 20, 30, 40,    // colour run of 1: block 1
      0x40, 1, 2, 3, 4,        // colour run of 0: block 2 unchanged
      0xE0, 50, 60, 70,        // flat block 3 with an alpha plane
      0xFF, 1, 0xFF, 2, 0x02, 3, 4,  // 127 x 1, 127 x 2, then 3, 4
      0xD0, 0x00, 0x02, 5, 6, 7, 8,  // long colour run: blocks 4, 5
      0xC0, 0x00, 0x01,              // long skip: block 6
      0xF0};
  ASSERT_TRUE(c.Decode(Picture(64, 32, kQ50, s)));
  EXPECT_EQ(c.At(0, 0), (Px{0x55, 0x55, 0x55, 0x55}));
  EXPECT_EQ(c.At(16, 0), (Px{10, 20, 30, 40}));
  EXPECT_EQ(c.At(31, 15), (Px{10, 20, 30, 40}));
  EXPECT_EQ(c.At(32, 0), (Px{0x55, 0x55, 0x55, 0x55}));
  EXPECT_EQ(c.At(48, 0), (Px{50, 60, 70, 1}));
  // Pixel 127 is row 7, column 15 (7 * 16 + 15), the first one of the second alpha run.
  EXPECT_EQ(c.At(48 + 15, 7), (Px{50, 60, 70, 2}));  // pixel 127
  EXPECT_EQ(c.At(48, 8), (Px{50, 60, 70, 2}));
  EXPECT_EQ(c.At(48 + 14, 15), (Px{50, 60, 70, 3}));
  EXPECT_EQ(c.At(48 + 15, 15), (Px{50, 60, 70, 4}));
  EXPECT_EQ(c.At(0, 16), (Px{5, 6, 7, 8}));
  EXPECT_EQ(c.At(31, 31), (Px{5, 6, 7, 8}));
  EXPECT_EQ(c.At(32, 16), (Px{0x55, 0x55, 0x55, 0x55}));  // skipped
  EXPECT_EQ(c.At(48, 16), (Px{0x55, 0x55, 0x55, 0x55}));  // after the end code
}

TEST(BlockCodec, OnlyWholeBlocksAreDrawn) {
  // 40 / 16 leaves 2 whole blocks each way, so only 4 of the 63 blocks in the run have a place.
  // The strips 8 pixels wide at the right and bottom keep the fill.
  TCanvas c(40, 40, 0x11);
  ASSERT_TRUE(c.Decode(Picture(40, 40, kQ50, {0x7F, 1, 2, 3, 4})));  // run of 63 blocks
  EXPECT_EQ(c.At(31, 31), (Px{1, 2, 3, 4}));
  EXPECT_EQ(c.At(32, 0), (Px{0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(c.At(0, 32), (Px{0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(c.At(39, 39), (Px{0x11, 0x11, 0x11, 0x11}));
}

TEST(BlockCodec, AlphaModesOfTransformedBlocks) {
  auto zeros = std::vector<std::vector<uint8_t>>(6, kZeroCoefs);
  TCanvas c(48, 16);
  // 0xFF / 8 is mask 31, so the alpha is 248. Unlike in the run-length codec, it is not promoted
  // to 255.
  std::vector<uint8_t> s = Transformed(0x81, {0xFF}, zeros);  // uniform mask 0xFF / 8
  std::vector<uint8_t> b2 = Transformed(0x80, {}, zeros);     // opaque
  // The alpha plane must cover 256 pixels: runs of 127, 127 and 2. Its first and last values are
  // checked at opposite corners of the block.
  std::vector<uint8_t> b3 = Transformed(0x82, {0x80 | 127, 9, 0x80 | 127, 10, 0x80 | 2, 11}, zeros);
  s.insert(s.end(), b2.begin(), b2.end());
  s.insert(s.end(), b3.begin(), b3.end());
  ASSERT_TRUE(c.Decode(Picture(48, 16, kQ50, s)));
  // All-zero coefficients are mid grey.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(c.At(5, y), (Px{128, 128, 128, 248}));
    EXPECT_EQ(c.At(20, y), (Px{128, 128, 128, 255}));
  }
  EXPECT_EQ(c.At(32, 0)[3], 9);
  EXPECT_EQ(c.At(47, 15)[3], 11);
}

TEST(BlockCodec, CoefficientCodesAgree) {
  // DC 5, AC (zig-zag 1) -3, AC (zig-zag 2) 200, rest 0, in four spellings.
  std::vector<uint8_t> literal16 = {0xC0 | 63};
  for (int i = 0; i < 64; ++i) {
    int v = i == 0 ? 5 : i == 1 ? -3 : i == 2 ? 200 : 0;
    // Values are little-endian two's complement: -3 becomes 0xFD, 0xFF.
    literal16.push_back(static_cast<uint8_t>(v & 0xFF));
    literal16.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  // 200 needs a 16-bit code even here, since a signed byte ends at 127 and 0xC8 would be read as
  // -56. The counts add up to 2 + 1 + 61 = 64.
  std::vector<uint8_t> mixed = {0x81, 0x05, 0xFD, 0x40, 0xC8, 0x00, 0x3C, 0x00};
  std::vector<uint8_t> runs = {0x00, 0x05, 0x00, 0xFD, 0x40, 0xC8, 0x00, 0x7C, 0x00, 0x00};
  std::vector<uint8_t> literal8Tail = {0x81, 0x05, 0xFD, 0xC0, 0xC8, 0x00, 0x80 | 60};
  // The last code announces 61 literals, so 61 zero bytes have to follow it.
  literal8Tail.resize(literal8Tail.size() + 61, 0);
  std::vector<std::vector<uint8_t>> spellings = {literal16, mixed, runs, literal8Tail};

  // Expected luma samples straight from the inverse DCT.
  int16_t coef[64] = {};
  coef[0] = 5, coef[1] = -3, coef[8] = 200;  // zig-zag 1 is natural 1, zig-zag 2 is natural 8
  uint8_t expectY[64];
  InverseDctIslow(coef, QuantTables(50).luma, expectY, 8);

  for (size_t k = 0; k < spellings.size(); ++k) {
    SCOPED_TRACE(k);
    TCanvas c(16, 16);
    // Coefficients in the top-left luma block, chroma all zero (grey: R = G = B = Y).
    std::vector<uint8_t> s = Transformed(0x80, {}, {spellings[k], kZeroCoefs, kZeroCoefs, kZeroCoefs, kZeroCoefs, kZeroCoefs});
    s.push_back(0xF0);
    ASSERT_TRUE(c.Decode(Picture(16, 16, kQ50, s)));
    for (int i = 0; i < 64; ++i) {
      Px p = c.At(i % 8, i / 8);
      ASSERT_EQ(p[0], expectY[i]) << i;
      ASSERT_EQ(p[1], expectY[i]) << i;
      ASSERT_EQ(p[2], expectY[i]) << i;
    }
    // This pixel belongs to the second luma block, which is all zero, so the coefficients must not
    // have spread beyond the first.
    EXPECT_EQ(c.At(8, 0), (Px{128, 128, 128, 255}));
  }
}

TEST(BlockCodec, DcOnlyBlockValue) {
  // DC 8 at quality 50 (quant 16) dequantises to 128: a flat block of 128 + 16.
  int16_t coef[64] = {};
  coef[0] = 8;
  uint8_t out[64];
  InverseDctIslow(coef, QuantTables(50).luma, out, 8);
  for (uint8_t v : out) ASSERT_EQ(v, 144);
  coef[0] = -100;  // far below black: clamped to 0
  InverseDctIslow(coef, QuantTables(50).luma, out, 8);
  for (uint8_t v : out) ASSERT_EQ(v, 0);
}

TEST(BlockCodec, PackedStreamAndBadPacking) {
  std::vector<uint8_t> s = {0x41, 1, 2, 3, 4, 0xF0};
  TCanvas c(16, 16);
  EXPECT_TRUE(c.Decode(PackedPicture(16, 16, kQ50, s)));
  EXPECT_EQ(c.At(15, 15), (Px{1, 2, 3, 4}));
  TCanvas d(16, 16);
  // The header claims 11 bytes for a stream of 6. This one must fail before a pixel is drawn.
  EXPECT_FALSE(d.Decode(PackedPicture(16, 16, kQ50, s, 5)));
  EXPECT_EQ(d.At(0, 0), (Px{0, 0, 0, 0}));
}

// One coefficient block (zig-zag order) as a 16-bit literal up to its last
// non-zero value and a run of zeros after it, as an encoder writes it.
std::vector<uint8_t> Literal16(const int16_t* zigzag) {
  // At least one value is kept, because a count stored minus one cannot express 0. An all-zero
  // block becomes one literal 0 and a run of 63 zeros.
  int n = 64;
  while (n > 1 && zigzag[n - 1] == 0) --n;
  std::vector<uint8_t> s = {static_cast<uint8_t>(0xC0 | (n - 1))};
  for (int i = 0; i < n; ++i) {
    s.push_back(static_cast<uint8_t>(zigzag[i] & 0xFF));
    s.push_back(static_cast<uint8_t>((zigzag[i] >> 8) & 0xFF));
  }
  // The run covers 64 - n zeros, stored minus one: 20 values are followed by the code 43 for 44
  // zeros. With n at 64 there is nothing left to cover, and 63 - n would be negative.
  if (n < 64) s.insert(s.end(), {static_cast<uint8_t>(63 - n), 0});
  return s;
}

TEST(BlockCodec, LargeValuesMatchTheReferenceTransform) {
  // Luma blocks at magnitudes around where 16-bit lanes stop being enough,
  // chroma zero (R = G = B = Y); every pixel against the 64-bit transform.
  // Both transforms where the processor has AVX2; the SSE2 one again after.
  struct TRestore {
    // A failed ASSERT returns from the test at once. The destructor still runs then, so later
    // tests do not stay on the SSE2 transform.
    ~TRestore() { SetBlockCodecAvx2(true); }
  } restore;
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 rng(7);
  const int limits[] = {40, 300, 2000, 16383, 32767};
  for (int pass = 0; pass < 2; ++pass)
  for (int quality : {10, 50, 90}) {
    SetBlockCodecAvx2(pass == 0);
    for (int limit : limits) {
      SCOPED_TRACE(testing::Message() << "avx2 allowed " << (pass == 0) << " quality " << quality << " limit " << limit);
      const int blocks = 8;
      std::vector<std::array<int16_t, 64>> coef(blocks * 4);
      std::vector<uint8_t> s;
      std::uniform_int_distribution<int> value(-limit, limit), pick(0, 3);
      for (int b = 0; b < blocks; ++b) {
        s.push_back(0x80);
        for (int k = 0; k < 4; ++k) {
          int16_t z[64] = {};
          // Blocks 0 to 2 use at most their first 1, 5 and 9 coefficients, blocks 3 to 7 from 31
          // up to 59, and about a quarter of those stay zero. Odd blocks have full magnitude
          // throughout; even blocks are divided by 8 from index 6 on.
          for (int i = 0; i < 64; ++i)
            if (i < (b < 3 ? 1 + b * 4 : 10 + b * 7) && pick(rng) != 0) z[i] = static_cast<int16_t>(value(rng) / (i < 6 || b % 2 ? 1 : 8));
          // The stream carries zig-zag order while InverseDctIslow takes natural order, so the
          // reference copy is rearranged here.
          for (int i = 0; i < 64; ++i) coef[size_t(b * 4 + k)][size_t(kZigZagToNatural[i])] = z[i];
          std::vector<uint8_t> c = Literal16(z);
          s.insert(s.end(), c.begin(), c.end());
        }
        // The two chroma blocks follow the four luma blocks; at zero they make the colour channels
        // equal to the luma sample.
        s.insert(s.end(), kZeroCoefs.begin(), kZeroCoefs.end());
        s.insert(s.end(), kZeroCoefs.begin(), kZeroCoefs.end());
      }
      s.push_back(0xF0);
      TCanvas c(16 * blocks, 16);
      // The compression number is derived from the quality: 10 gives 3, 50 gives 7 and 90 gives
      // 11.
      ASSERT_TRUE(c.Decode(Picture(16 * blocks, 16, quality / 10 + 2, s)));
      for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < 4; ++k) {
          uint8_t expect[64];
          InverseDctIslow(coef[size_t(b * 4 + k)].data(), QuantTables(quality).luma, expect, 8);
          for (int i = 0; i < 64; ++i) {
            // Bit 0 of k selects the right half of the block and bit 1 the lower half, so
            // sub-block 3 starts at (8, 8).
            Px p = c.At(b * 16 + (k & 1) * 8 + i % 8, (k >> 1) * 8 + i / 8);
            ASSERT_EQ(p[0], expect[i]) << "block " << b << " sub-block " << k << " sample " << i;
            ASSERT_EQ(p[2], expect[i]);
          }
        }
    }
  }
}

// Transformed blocks with random coefficients and alpha planes, runs and
// flat blocks; with `longRuns` also runs that cross block rows.
std::vector<uint8_t> MixedStream(int w, int h, unsigned seed, bool longRuns) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> small(-60, 60), kind(0, 9), byte(0, 255);
  std::vector<uint8_t> s;
  // b counts the blocks covered so far and is advanced by each branch, by as many blocks as its
  // code covers. The last run may reach past the picture; the decoder has to cut it off.
  for (int b = 0; b < (w / 16) * (h / 16);) {
    int k = kind(rng);
    if (k == 0) {
      s.insert(s.end(), {0x43, uint8_t(byte(rng)), 20, 30, 40});
      b += 3;
    } else if (longRuns && k == 3 && byte(rng) < 24) {
      // Runs of 1 to 3 rows' worth of blocks, flat or skipped, in long form.
      int n = (w / 16) * (1 + byte(rng) % 3) - 5;
      bool flat = byte(rng) & 1;
      s.insert(s.end(), {uint8_t(flat ? 0xD0 : 0xC0), uint8_t(n >> 8), uint8_t(n)});
      if (flat) s.insert(s.end(), {uint8_t(byte(rng)), 90, 160, 255});
      b += n;
    } else if (k == 1) {
      // The alpha plane is 127 + 127 + 2 = 256 pixels, the last two as literals.
      s.insert(s.end(), {0xE0, 1, 2, 3, 0x80 | 127, uint8_t(byte(rng)), 0x80 | 127, 9, 0x02, 3, 4});
      b += 1;
    } else {
      s.push_back(k == 2 ? 0x82 : 0x80);
      // Runs of 100 and 127 leave 29 pixels, which 0x1D announces as literals; the next line
      // appends them. A different total would shift the reading of the coefficients after it.
      if (k == 2) s.insert(s.end(), {0x80 | 100, 7, 0x80 | 127, 200, 0x1D});
      if (k == 2) s.insert(s.end(), 29, uint8_t(byte(rng)));
      for (int c = 0; c < 6; ++c) {
        int16_t z[64] = {};
        // Chroma blocks get random values too, so these streams also exercise the colour
        // conversion.
        for (int i = 0; i < 20; ++i) z[i] = static_cast<int16_t>(small(rng));
        std::vector<uint8_t> codes = Literal16(z);
        s.insert(s.end(), codes.begin(), codes.end());
      }
      b += 1;
    }
  }
  s.push_back(0xF0);
  return s;
}

TEST(BlockCodec, LargePackedStreamsAgreeWithUnpackedAndFailWhole) {
  // Long enough to be inflated while it is decoded: transformed blocks with
  // random coefficients and alpha planes, runs and flat blocks.
  const int w = 512, h = 512;
  std::vector<uint8_t> s = MixedStream(w, h, 21, false);
  // Guards the premise of the test: a change to MixedStream that shortens the stream must not
  // quietly turn this into a test of small streams.
  ASSERT_GT(s.size(), 128u * 1024);

  TCanvas plain(w, h), packed(w, h);
  ASSERT_TRUE(plain.Decode(Picture(w, h, kQ50, s)));
  ASSERT_TRUE(packed.Decode(PackedPicture(w, h, kQ50, s)));
  EXPECT_TRUE(plain.px == packed.px);

  // Misstated sizes, a cut stream and a damaged byte: failure, writes in bounds.
  std::vector<uint8_t> cut = PackedPicture(w, h, kQ50, s);
  // The packed size in the header is lowered along with the data, so the header agrees with the
  // bytes present and the failure has to come from the zlib stream ending early.
  uint32_t half = static_cast<uint32_t>((cut.size() - 36) / 2);
  cut.resize(36 + half);
  for (int i = 0; i < 4; ++i) cut[size_t(28 + i)] = static_cast<uint8_t>(half >> (8 * i));
  std::vector<uint8_t> damaged = PackedPicture(w, h, kQ50, s);
  // The XOR is sure to change the byte. If the result still inflates, the Adler-32 checksum of the
  // zlib format is there to catch it.
  damaged[damaged.size() / 2] ^= 0x5A;
  for (const auto& pic : {PackedPicture(w, h, kQ50, s, -1), PackedPicture(w, h, kQ50, s, 1), cut, damaged}) {
    std::vector<uint8_t> buf(size_t(w) * h * 4 + 64, 0xEE);
    // Three rows are held back, which is not a whole block row, so the limit cuts through the last
    // row of blocks. The guard is those rows plus 64 bytes.
    size_t usable = size_t(w) * h * 4 - size_t(w) * 4 * 3;
    EXPECT_FALSE(DecodePicture(pic.data(), pic.size(), buf.data(), size_t(w) * 4, usable));
    for (size_t i = usable; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << i;
  }
}

TEST(BlockCodec, TruncatedStreamsAndSmallBuffersStayInBounds) {
  auto zeros = std::vector<std::vector<uint8_t>>(6, kZeroCoefs);
  std::vector<uint8_t> s = Transformed(0x82, {0x80 | 127, 9, 0x80 | 127, 10, 0x80 | 2, 11}, zeros);
  // A flat block with an alpha plane of 127 + 127 + 2 pixels, then a colour run of 5. With the
  // transformed block before it this fills blocks 0 to 6, so the second block row reaches the
  // pixel row that may not be written.
  std::vector<uint8_t> flat = {0xE0, 1, 2, 3, 0x80 | 127, 1, 0x80 | 127, 1, 0x82, 1, 0x45, 1, 2, 3, 4};
  s.insert(s.end(), flat.begin(), flat.end());
  // Every prefix of the stream, into a buffer that is one row short.
  for (size_t cut = 0; cut <= s.size(); ++cut) {
    std::vector<uint8_t> part(s.begin(), s.begin() + static_cast<long>(cut));
    // The size in the header is that of the shortened part, so the decoder meets an ordinary end
    // of stream at each cut, in the middle of a code as well. The empty prefix is included.
    std::vector<uint8_t> pic = Picture(64, 32, kQ50, part);
    std::vector<uint8_t> buf(64 * 4 * 32 + 64, 0xEE);
    size_t usable = 64 * 4 * 31;
    // The result is ignored, since only the bounds matter here.
    DecodePicture(pic.data(), pic.size(), buf.data(), 64 * 4, usable);
    for (size_t i = usable; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << "cut " << cut << " byte " << i;
  }
}

TEST(BlockCodec, TwoThreadsDrawWhatOneThreadDraws) {
  // Whole, cut part-way, ended by the end code, and into a buffer that ends
  // part-way: the rows shared between two threads give the one-thread pixels.
  const int w = 512, h = 640;
  std::vector<uint8_t> s = MixedStream(w, h, 5, true);
  ASSERT_GT(s.size(), 100u * 1024);
  std::vector<uint8_t> ended = s;
  ended[ended.size() * 3 / 5] = 0xF0;  // ends the picture wherever a code is read there
  struct TCase {
    std::vector<uint8_t> pic;
    size_t usable;
  };
  const size_t whole = size_t(w) * h * 4;
  // The last case ends 100 bytes after three quarters of the picture: 480 full rows, which are 30
  // block rows, and 25 pixels of the next row.
  std::vector<TCase> cases = {
      {PackedPicture(w, h, kQ50, s), whole},
      {Picture(w, h, kQ50, std::vector<uint8_t>(s.begin(), s.begin() + long(s.size() / 3))), whole},
      {Picture(w, h, kQ50, std::vector<uint8_t>(s.begin(), s.begin() + long(s.size() * 9 / 10))), whole},
      {PackedPicture(w, h, kQ50, ended), whole},
      {PackedPicture(w, h, kQ50, s), whole * 3 / 4 + 100},
  };
  // Read before the loop changes the setting, so that it can be put back at the end.
  const bool split = BlockSplitRows();
  for (size_t c = 0; c < cases.size(); ++c) {
    const TCase& k = cases[c];
    std::vector<uint8_t> one(whole + 64, 0xEE), two(whole + 64, 0xEE);
    SetBlockSplitRows(false);
    bool okOne = DecodePicture(k.pic.data(), k.pic.size(), one.data(), size_t(w) * 4, k.usable);
    SetBlockSplitRows(true);
    // Thread timing differs from run to run, so one matching result would say little.
    for (int rep = 0; rep < 4; ++rep) {
      // Without the refill, pixels from the previous repetition would hide ones that this
      // repetition failed to draw.
      std::fill(two.begin(), two.end(), 0xEE);
      bool okTwo = DecodePicture(k.pic.data(), k.pic.size(), two.data(), size_t(w) * 4, k.usable);
      EXPECT_EQ(okOne, okTwo) << "case " << c;
      // The whole buffers are compared, so undrawn pixels and the bytes past the usable size must
      // match as well.
      ASSERT_TRUE(one == two) << "case " << c << " repetition " << rep;
    }
  }
  SetBlockSplitRows(split);
}

}  // namespace
