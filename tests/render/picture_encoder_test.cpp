// The encoder against the engine's decoders: round trips, the codes the
// encoder chooses, animation files and the tgpic command.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "render/picture_animation.h"
#include "render/picture_codec.h"
#include "tests/support/test_support.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// A sprite: soft shapes with varying alpha on a transparent border.
TRgbaImage Sprite(int w, int h, unsigned seed) {
  // The C++ standard fixes the output sequence of mt19937, so one seed gives the same sprite on
  // every platform.
  std::mt19937 rng(seed);
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
  // The loop leaves clear margins of 5 columns on the left, 4 on the right, 3 rows above and 2
  // below. The cropping checks below take their offsets and sizes from these numbers, so change
  // both together.
  for (int y = 3; y < h - 2; ++y)
    for (int x = 5; x < w - 4; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = uint8_t(rng());
      p[1] = uint8_t(x * 7);
      p[2] = uint8_t(rng());
      // Every fifth pixel along a row or column is fully opaque. Once the drawn part is at least 5
      // pixels each way, no edge row or column can come out transparent by chance, and the
      // encoder's crop box is exactly the range of these loops.
      p[3] = uint8_t((x + y) % 5 == 0 ? 255 : rng());
    }
  return img;
}

// A natural-looking picture: smooth light, soft discs, gentle texture, noise.
TRgbaImage Natural(int w, int h) {
  std::mt19937 rng(7);
  // Unlike the generator, the algorithm of normal_distribution is left to the standard library, so
  // the noise and the measured PSNR can differ a little between library builds.
  std::normal_distribution<double> noise(0, 1.5);
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Positions run from 0 to just under 1, so the light and the discs scale with the picture
      // while the texture further down stays tied to single pixels.
      double fx = double(x) / w, fy = double(y) / h;
      double r = 90 + 100 * fx + 20 * std::sin(fy * 9);
      double g = 120 + 60 * std::sin(fx * 5 + fy * 3);
      double b = 160 - 90 * fy;
      for (int k = 0; k < 4; ++k) {
        double cx = 0.2 + 0.2 * k, cy = 0.3 + 0.12 * k;
        double d = std::hypot(fx - cx, fy - cy) * 10;
        // With d as ten times the distance, the logistic curve passes 0.5 at d = 1, a tenth of the
        // picture from the centre. At the centre itself it gives 1 / (1 + e^-6), about 0.998.
        double s = 1 / (1 + std::exp((d - 1) * 6));  // soft-edged disc
        r += s * (k * 25 - 30), g += s * (40 - k * 15), b += s * (k % 2 ? 30 : -40);
      }
      // The same t goes into all three channels, so the texture is a change of brightness and not
      // of hue. The noise is drawn separately for each channel.
      double t = 6 * std::sin(x * 0.7) * std::sin(y * 0.5);
      uint8_t* p = img.At(x, y);
      // The clamp has to come before the cast: converting a double outside 0 to 255 to uint8_t is
      // undefined.
      p[0] = uint8_t(std::clamp(r + t + noise(rng), 0.0, 255.0));
      p[1] = uint8_t(std::clamp(g + t + noise(rng), 0.0, 255.0));
      p[2] = uint8_t(std::clamp(b + t + noise(rng), 0.0, 255.0));
    }
  return img;
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so do not
// compile in a function that returns one. After a bad header the caller carries on with whatever h
// holds.
TPictureHeader HeaderOf(const std::vector<uint8_t>& pic) {
  TPictureHeader h;
  EXPECT_TRUE(ReadPictureHeader(pic.data(), pic.size(), h));
  return h;
}

// Decodes into a canvas-sized image at the header's offset.
TRgbaImage DecodeOnCanvas(const std::vector<uint8_t>& pic) {
  TPictureHeader h = HeaderOf(pic);
  // The canvas starts fully transparent, so the cropped margins and the pixels the stream skips
  // read back as alpha 0.
  TRgbaImage out{h.canvasWidth, h.canvasHeight, std::vector<uint8_t>(size_t(h.canvasWidth) * h.canvasHeight * 4, 0)};
  size_t pitch = size_t(h.canvasWidth) * 4;
  // Byte position of the picture's first pixel on the canvas. For the 61 x 37 sprite at offset 5,3
  // the pitch is 244 and the start is 3 * 244 + 5 * 4 = 752.
  size_t start = size_t(h.offsetY) * pitch + size_t(h.offsetX) * 4;
  // The last argument is the room left from the destination pointer on, not the size of the whole
  // canvas, hence the subtraction of start.
  EXPECT_TRUE(DecodePicture(pic.data(), pic.size(), out.rgba.data() + start, pitch, out.rgba.size() - start));
  return out;
}

// Returns the code stream behind the 36-byte header in either storage form, so that tests can
// compare the codes themselves.
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& pic) {
  TPictureHeader h = HeaderOf(pic);
  std::vector<uint8_t> s;
  // A packed size of 0 marks a stream that is stored as it is, so there is nothing to inflate.
  if (h.packedSize == 0) return std::vector<uint8_t>(pic.begin() + 36, pic.end());
  EXPECT_TRUE(InflateExact(pic.data() + 36, size_t(h.packedSize), size_t(h.unpackedSize), s));
  return s;
}

TEST(PictureEncoder, RleRoundTripKeepsColoursWithinTheAlphaBits) {
  TRgbaImage src = Sprite(61, 37, 1);
  for (bool pack : {true, false}) {
    SCOPED_TRACE(pack ? "packed" : "unpacked");
    TPictureEncodeOptions o;
    o.pack = pack;
    std::vector<uint8_t> pic = EncodePicture(src, o);
    TPictureHeader h = HeaderOf(pic);
    EXPECT_EQ(h.compression, 1);
    EXPECT_EQ(h.alphaKind, AlphaStraight);
    EXPECT_EQ(h.packedSize > 0, pack);
    // Cropped to the drawn part, the canvas kept.
    EXPECT_EQ(h.canvasWidth, 61);
    EXPECT_EQ(h.canvasHeight, 37);
    EXPECT_EQ(h.offsetX, 5);
    EXPECT_EQ(h.offsetY, 3);
    // 52 x 32 pixels remain once the sprite's clear margins are cut off.
    EXPECT_EQ(h.pixelWidth, 61 - 5 - 4);
    EXPECT_EQ(h.pixelHeight, 37 - 3 - 2);
    TRgbaImage out = DecodeOnCanvas(pic);
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 61; ++x) {
        const uint8_t* s = src.At(x, y);
        const uint8_t* d = out.At(x, y);
        // Alpha is the nearest value the codec can carry: steps of 8, 248 read as 255.
        int a = s[3], best = 1000;
        // Tries all 32 alpha levels: 0, 8, 16 and so on up to 240, then 255. An alpha of 247 is 7
        // from 240 and 8 from 255, so best is 7; for 248 the top level is nearer.
        for (int k = 0; k < 32; ++k) best = std::min(best, std::abs((k == 31 ? 255 : k * 8) - a));
        // Compares distances and not values, because ties are allowed: an alpha of 4 may decode as
        // 0 or as 8.
        ASSERT_EQ(std::abs(d[3] - a), best) << x << "," << y << " a=" << a << " got " << int(d[3]);
        ASSERT_TRUE(d[3] == 255 || (d[3] % 8 == 0 && d[3] <= 240));
        if (d[3] == 0) continue;  // colour of transparent pixels is free
        // Each colour is the nearest byte with the low bits its alpha needs
        // (within 2 of red and blue, 1 of green, 3 at the ends of the range).
        const int masks[3] = {3, 1, 3};
        for (int c = 0; c < 3; ++c) {
          int nearest = 1000;
          // Walks through all bytes that share the decoded byte's low bits, in steps of 4 for red
          // and blue and 2 for green. With a source of 203 and a decoded 201 the candidates
          // include 201 and 205, both 2 away, so either passes.
          for (int v = d[c] & masks[c]; v < 256; v += masks[c] + 1) nearest = std::min(nearest, std::abs(v - s[c]));
          ASSERT_EQ(std::abs(d[c] - s[c]), nearest) << x << "," << y << " channel " << c;
          // The bound of 3 is met at the ends of the range: a source of 0 whose low bits must be 3
          // has 3 as its nearest byte, and a source of 255 with low bits 0 has 252.
          ASSERT_LE(nearest, masks[c] == 3 ? 3 : 1);
        }
      }
  }
}

TEST(PictureEncoder, RleAlphaKinds) {
  // An alpha of 128 is a multiple of 8, so it survives the codec unchanged and can be compared
  // exactly below.
  TRgbaImage src{2, 1, {200, 100, 50, 255, 200, 100, 50, 128}};
  TPictureEncodeOptions o;
  o.crop = false;
  o.alphaKind = AlphaPremultiplied;
  TRgbaImage out = DecodeOnCanvas(EncodePicture(src, o));
  EXPECT_EQ(out.At(1, 0)[3], 128);
  EXPECT_NEAR(out.At(1, 0)[0], 100, 2);  // 200 * 128 / 255
  // Asking for an opaque picture drops the source's alpha: the half-transparent second pixel has
  // to come back as 255.
  o.alphaKind = AlphaOpaque;
  std::vector<uint8_t> pic = EncodePicture(src, o);
  EXPECT_EQ(HeaderOf(pic).alphaKind, 0);
  EXPECT_EQ(DecodeOnCanvas(pic).At(1, 0)[3], 255);
  // With -1 the encoder picks the kind from the pixels, and a picture whose alpha is 255
  // throughout gets kind 0.
  o.alphaKind = -1;
  TRgbaImage opaque{1, 1, {1, 2, 3, 255}};
  EXPECT_EQ(HeaderOf(EncodePicture(opaque, o)).alphaKind, 0);
}

// Compares the exact bytes, since a round trip would also pass with longer codes for the same
// pixels. The 12 pixels take 16 bytes here instead of 48.
TEST(PictureEncoder, RleStreamBytes) {
  // Two opaque white pixels, a transparent gap, one more, an empty row, one pixel.
  TRgbaImage src{4, 3, std::vector<uint8_t>(4 * 3 * 4, 0)};
  for (int x : {0, 1, 3}) std::memset(src.At(x, 0), 255, 4);
  std::memset(src.At(2, 2), 255, 4);
  TPictureEncodeOptions o;
  o.crop = false;
  o.pack = false;
  std::vector<uint8_t> expected = {0x82, 0xFF, 0xFF, 0xFF, 0x01, 0x41, 0xFF, 0xFF, 0xFF,
                                   0xC2, 0x02, 0x41, 0xFF, 0xFF, 0xFF, 0xC0};
  EXPECT_EQ(Inflated(EncodePicture(src, o)), expected);
}

// Peak signal-to-noise ratio over red, green and blue, with alpha left out. Both pictures must
// have the same size, as the loop follows a's. 38 dB is a mean squared error of about 10.3;
// identical pictures give infinity.
double Psnr(const TRgbaImage& a, const TRgbaImage& b) {
  double se = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c, ++n) {
      double d = double(a.rgba[i + c]) - b.rgba[i + c];
      se += d * d;
    }
  return 10 * std::log10(255.0 * 255.0 / (se / double(n)));
}

TEST(PictureEncoder, BlockQuality90IsAbove38Db) {
  TRgbaImage src = Natural(256, 192);
  double previous = 0;
  for (int q : {30, 60, 90}) {
    TPictureEncodeOptions o;
    o.codec = PictureCodecBlock;
    o.quality = q;
    std::vector<uint8_t> pic = EncodePicture(src, o);
    // Qualities 30, 60 and 90 are stored as compression 5, 8 and 11, the same mapping the
    // exactness tests use.
    EXPECT_EQ(HeaderOf(pic).compression, q / 10 + 2);
    TRgbaImage out = DecodeOnCanvas(pic);
    double psnr = Psnr(src, out);
    std::printf("quality %d: %.2f dB, %zu bytes\n", q, psnr, pic.size());
    // Each step up in quality must lower the error, which catches quantiser tables that are
    // swapped or ignored even where the 38 dB limit would not.
    EXPECT_GT(psnr, previous);
    previous = psnr;
    if (q == 90) {
      EXPECT_GE(psnr, 38.0);
      RecordProperty("psnr_q90_x100", static_cast<int>(psnr * 100));
    }
  }
}

TEST(PictureEncoder, BlockEncoderUsesSkipRunAndFlatCodes) {
  // Blocks: transparent, transparent, red, red | red, flat-colour alpha ramp, photo, transparent.
  TRgbaImage src{64, 32, std::vector<uint8_t>(64 * 32 * 4, 0)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = src.At(x, y);
      // Numbers the 16 x 16 blocks row by row, four to a row: pixel 35,20 is in block 1 * 4 + 2 =
      // 6.
      int b = (y / 16) * 4 + x / 16;
      if (b == 2 || b == 3 || b == 4) p[0] = 255, p[3] = 255;
      // In block 5 both x and y run from 16 to 31, so alpha goes from 80 to 155. No pixel is clear
      // or opaque, and only the alpha varies.
      if (b == 5) p[0] = 10, p[1] = 20, p[2] = 30, p[3] = uint8_t(x * 4 + y);
      // In block 6, x * 9 runs from 288 to 423 and wraps to 32 to 167, which is still an unbroken
      // ramp.
      if (b == 6) p[0] = uint8_t(x * 9), p[1] = uint8_t(y * 5), p[2] = 77, p[3] = 255;
    }
  TPictureEncodeOptions o;
  o.codec = PictureCodecBlock;
  o.crop = false;
  std::vector<uint8_t> pic = EncodePicture(src, o);
  std::vector<uint8_t> s = Inflated(pic);
  // The iterators and the index from the end used below need these bytes, so a short stream must
  // stop the test here.
  ASSERT_GE(s.size(), 12u);
  EXPECT_EQ(s[0], 0x02);  // skip run of 2
  // One code covers three red blocks: the last two of the upper row and the first of the lower
  // one. A run therefore carries on across the end of a block row.
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 1, s.begin() + 6), (std::vector<uint8_t>{0x43, 255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 6, s.begin() + 10), (std::vector<uint8_t>{0xE0, 10, 20, 30}));
  EXPECT_EQ(s.back(), 0xF0);
  // The last block is transparent: a skip of 1 right before the end.
  EXPECT_EQ(s[s.size() - 2], 0x01);
  TRgbaImage out = DecodeOnCanvas(pic);
  EXPECT_EQ(std::memcmp(out.At(32, 0), src.At(32, 0), 4), 0);
  // The pixel at 19,25 has alpha 19 * 4 + 25 = 101. It must match exactly, so alpha in this code
  // is not rounded to the run-length codec's steps of 8.
  EXPECT_EQ(std::memcmp(out.At(16 + 3, 16 + 9), src.At(16 + 3, 16 + 9), 4), 0);
  EXPECT_EQ(out.At(0, 0)[3], 0);
}

TEST(PictureEncoder, BlockCropKeepsWholeBlocks) {
  TRgbaImage src{100, 70, std::vector<uint8_t>(100 * 70 * 4, 0)};
  // The drawn part is 21 x 10 pixels at 40,20. Its size is rounded up to whole blocks, 32 x 16,
  // while the offset stays at the first drawn pixel although neither 40 nor 20 is a multiple of
  // 16.
  for (int y = 20; y < 30; ++y)
    for (int x = 40; x < 61; ++x) std::memset(src.At(x, y), 200, 4);
  TPictureEncodeOptions o;
  o.codec = PictureCodecBlock;
  TPictureHeader h = HeaderOf(EncodePicture(src, o));
  EXPECT_EQ(h.offsetX, 40);
  EXPECT_EQ(h.offsetY, 20);
  EXPECT_EQ(h.pixelWidth, 32);
  EXPECT_EQ(h.pixelHeight, 16);
}

// Decodes frame `frame` of an animation as the engine does: whole frames
// alone, delta frames drawn over their predecessors.
TRgbaImage DecodeFrame(const std::vector<uint8_t>& file, int frame) {
  CAnimationFile a;
  EXPECT_TRUE(a.OpenMemory(file.data(), file.size()));
  const TPictureHeader& h = a.FirstFrame();
  TRgbaImage out{h.pixelWidth, h.pixelHeight, std::vector<uint8_t>(size_t(h.pixelWidth) * h.pixelHeight * 4, 0)};
  std::vector<uint8_t> pic;
  // In a delta file, frame 2 means drawing frames 0, 1 and 2 into the same buffer; in a file of
  // whole frames the loop runs once.
  for (int f = a.WholeFrames() ? frame : 0; f <= frame; ++f) {
    EXPECT_TRUE(a.ReadFrame(f, pic));
    DecodePicture(pic.data(), pic.size(), out.rgba.data(), size_t(out.width) * 4, out.rgba.size());
  }
  return out;
}

TEST(PictureEncoder, DeltaAnimationStoresOnlyChangesAndDecodesAlike) {
  std::vector<TRgbaImage> frames;
  TRgbaImage base = Sprite(48, 32, 3);
  for (int f = 0; f < 4; ++f) {
    TRgbaImage img = base;
    for (int y = 10; y < 14; ++y)
      for (int x = 8 + f * 6; x < 14 + f * 6; ++x) {
        uint8_t* p = img.At(x, y);
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
      }
    frames.push_back(img);
  }
  for (TPictureCodec codec : {PictureCodecRle, PictureCodecBlock}) {
    SCOPED_TRACE(codec == PictureCodecRle ? "rle" : "block");
    TPictureEncodeOptions o;
    o.codec = codec;
    o.quality = 90;
    std::vector<uint8_t> whole = EncodeAnimation(frames, o, false, 100, {});
    std::vector<uint8_t> delta = EncodeAnimation(frames, o, true, 100, {});
    EXPECT_LT(delta.size(), whole.size());
    // The reference is the decoded whole-frame file and not the source frames, because both codecs
    // lose some detail.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(DecodeFrame(delta, f).rgba, DecodeFrame(whole, f).rgba) << "frame " << f;
  }
}

TEST(AnimationFile, ReadsAHandWrittenFile) {
  // Two 1 x 1 run-length frames, frame 1 with a looped sound at volume 500.
  std::vector<uint8_t> frame0(36, 0), frame1(36, 0);
  for (auto* f : {&frame0, &frame1}) {
    (*f)[8] = 1, (*f)[10] = 1, (*f)[24] = 5, (*f)[34] = 1;
  }
  // A 36-byte header and 5 bytes of codes make 41 bytes a frame, so with a 20-byte file header the
  // frames start at 20 and 61 and end at 102.
  frame0.insert(frame0.end(), {0x81, 0xFF, 0xFF, 0xFF, 0xC0});
  frame1.insert(frame1.end(), {0x81, 0x00, 0x00, 0x00, 0xC0});
  std::vector<uint8_t> index = {20, 0, 0, 0, 61, 0, 0, 0,        // offsets
                                0, 0, 0, 0, 16, 0, 0xD0, 0x27,  // words: 0, then loop | 500 << 18 | 16
                                'd', 'o', 'o', 'r', 0};
  // Checks the hand-typed bytes against the word's layout: kind from bit 28, volume from bit 18,
  // and below that the sound's position in the index. The two offsets and two words take 16 bytes,
  // so the name starts at 16.
  ASSERT_EQ(uint32_t(index[12] | index[13] << 8 | index[14] << 16 | index[15] << 24), (2u << 28) | (500u << 18) | 16u);
  uLongf zsize = compressBound(uLong(index.size()));
  std::vector<uint8_t> z(zsize);
  compress(z.data(), &zsize, index.data(), uLong(index.size()));
  z.resize(zsize);
  std::vector<uint8_t> file = {2, 0, 0, 0, 0, 0, 120, 0, 0, 0, 0, 0, 102, 0, 0, 0, 21, 0, 0, 0};
  file.insert(file.end(), frame0.begin(), frame0.end());
  file.insert(file.end(), frame1.begin(), frame1.end());
  ASSERT_EQ(file.size(), 102u);
  file.insert(file.end(), z.begin(), z.end());

  CAnimationFile a;
  ASSERT_TRUE(a.OpenMemory(file.data(), file.size()));
  EXPECT_EQ(a.FrameCount(), 2);
  EXPECT_FALSE(a.WholeFrames());
  EXPECT_EQ(a.Header().framePeriod, 120);
  EXPECT_EQ(a.FrameEvent(0), 0u);
  uint32_t w = a.FrameEvent(1);
  EXPECT_EQ(FrameEventKind(w), FrameEventLoop);
  EXPECT_EQ(FrameEventVolume(w), 500);
  EXPECT_STREQ(a.EventSound(w), "door");
  EXPECT_EQ(a.FrameEvent(2), 0u);
  // All 18 position bits are set, which points far behind the 21-byte index, so there is no name
  // to return.
  EXPECT_EQ(a.EventSound(0x3FFFF), nullptr);
  // Frame 1 is drawn over the white pixel of frame 0 and still gives alpha 0: a delta frame
  // replaces pixels, it does not blend them.
  EXPECT_EQ(DecodeFrame(file, 1).rgba, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(DecodeFrame(file, 0).rgba, (std::vector<uint8_t>{255, 255, 255, 255}));

  // Broken variants: index too small for the frame table, index not zlib,
  // index offset outside the file.
  std::vector<uint8_t> bad = file;
  // Two frames need 2 * 8 = 16 index bytes, so a stated size of 15 is one too few.
  bad[16] = 15;
  EXPECT_FALSE(CAnimationFile().OpenMemory(bad.data(), bad.size()));
  bad = file;
  // The zlib stream starts at 102, so this flips its second header byte, and the header's check
  // value no longer fits.
  bad[103] ^= 0xFF;
  EXPECT_FALSE(CAnimationFile().OpenMemory(bad.data(), bad.size()));
  bad = file;
  // Moves the index offset from 102 to 0x7066, or 28774, far past the end of this small file.
  bad[13] = 0x70;
  EXPECT_FALSE(CAnimationFile().OpenMemory(bad.data(), bad.size()));
  // A frame offset past the end reads nothing.
  bad = file;
  std::vector<uint8_t> index2 = index;
  // Moves frame 1 from 61 to 240, which is past the end of the file. The index itself stays well
  // formed, so opening must succeed and only reading that frame fails.
  index2[4] = 0xF0;
  uLongf z2size = compressBound(uLong(index2.size()));
  std::vector<uint8_t> z2(z2size);
  compress(z2.data(), &z2size, index2.data(), uLong(index2.size()));
  bad.resize(102);
  bad.insert(bad.end(), z2.begin(), z2.begin() + long(z2size));
  CAnimationFile b;
  ASSERT_TRUE(b.OpenMemory(bad.data(), bad.size()));
  std::vector<uint8_t> pic;
  EXPECT_FALSE(b.ReadFrame(1, pic));
}

TEST(AnimationFile, EncoderWritesEventsAndPeriod) {
  std::vector<TRgbaImage> frames(3, Sprite(20, 20, 5));
  // Frame 1 has no event on purpose: its word must read as 0, not as a copy of a neighbour's.
  std::vector<TAnimEvent> events = {{0, 1, 1000, "step"}, {2, 3, 250, "music\\theme"}};
  TPictureEncodeOptions o;
  std::vector<uint8_t> file = EncodeAnimation(frames, o, false, 66, events);
  CAnimationFile a;
  ASSERT_TRUE(a.OpenMemory(file.data(), file.size()));
  EXPECT_TRUE(a.WholeFrames());
  EXPECT_EQ(a.Header().framePeriod, 66);
  EXPECT_EQ(FrameEventKind(a.FrameEvent(0)), 1);
  EXPECT_EQ(FrameEventVolume(a.FrameEvent(0)), 1000);
  EXPECT_STREQ(a.EventSound(a.FrameEvent(0)), "step");
  EXPECT_EQ(a.FrameEvent(1), 0u);
  EXPECT_EQ(FrameEventKind(a.FrameEvent(2)), 3);
  EXPECT_EQ(FrameEventVolume(a.FrameEvent(2)), 250);
  EXPECT_STREQ(a.EventSound(a.FrameEvent(2)), "music\\theme");
}

// The tgpic command end to end.
void WritePng(const std::string& path, const TRgbaImage& img) {
  png_image p;
  std::memset(&p, 0, sizeof(p));
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call.
  p.version = PNG_IMAGE_VERSION;
  p.width = png_uint_32(img.width);
  p.height = png_uint_32(img.height);
  p.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&p, path.c_str(), 0, img.rgba.data(), 0, nullptr));
}

TRgbaImage ReadPng(const std::string& path) {
  png_image p;
  std::memset(&p, 0, sizeof(p));
  p.version = PNG_IMAGE_VERSION;
  TRgbaImage img;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return img;
  // Set after the read has begun, since that call fills in the file's own format. PNG_IMAGE_SIZE
  // depends on it, so the buffer is sized only afterwards.
  p.format = PNG_FORMAT_RGBA;
  img.width = int(p.width), img.height = int(p.height);
  img.rgba.resize(PNG_IMAGE_SIZE(p));
  png_image_finish_read(&p, nullptr, img.rgba.data(), 0, nullptr);
  return img;
}

// Runs a command and returns its standard output and error together. The status is what
// std::system gives, not the plain exit code, so callers compare it only with 0.
std::string Shell(const std::string& cmd, int* status) {
  std::string out = "/tmp/tgpic-test-output.txt";
  *status = std::system((cmd + " > " + out + " 2>&1").c_str());
  std::ifstream f(out);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(TgpicCommand, EncodeDecodeInfoAndAnim) {
  // The build tree: TG_BINARY_DIR, else two levels above this test binary.
  const char* bin = std::getenv("TG_BINARY_DIR");
  std::string root = bin ? std::string(bin)
                         : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path().string();
  std::string tool = root + "/tools/tgpic/tgpic";
  if (!std::ifstream(tool)) GTEST_SKIP() << "tgpic not built";
  CTempDir dir;
  std::string in = dir.path() + "/in.png", pic = dir.path() + "/out.pic", back = dir.path() + "/back.png";
  TRgbaImage src = Sprite(40, 30, 9);
  WritePng(in, src);
  int status = 0;
  Shell(tool + " encode " + in + " " + pic, &status);
  ASSERT_EQ(status, 0);
  Shell(tool + " decode " + pic + " " + back, &status);
  ASSERT_EQ(status, 0);
  TRgbaImage out = ReadPng(back);
  // The decode command writes the cropped picture and not the canvas, hence 31 x 25 and the shift
  // by 5,3 in the comparison below.
  ASSERT_EQ(out.width, 40 - 5 - 4);
  ASSERT_EQ(out.height, 30 - 3 - 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* s = src.At(x + 5, y + 3);
      const uint8_t* d = out.At(x, y);
      ASSERT_LE(std::abs(int(d[3]) - s[3]), 11);
      if (d[3] > 0) {
        ASSERT_LE(std::abs(int(d[0]) - s[0]), 3);
      }
    }
  std::string info = Shell(tool + " info " + pic, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(info.find("pixels 31 x 25, offset 5,3"), std::string::npos) << info;
  EXPECT_NE(info.find("canvas 40 x 30"), std::string::npos) << info;
  EXPECT_NE(info.find("compression 1 (run-length)"), std::string::npos) << info;

  std::string anim = dir.path() + "/a.ani";
  // Both frames come from the same PNG, so the second one has no changes to store.
  Shell(tool + " anim " + anim + " " + in + " " + in + " --period 90 --mode delta --codec block --quality 50" +
          " --event 1:loop:300:birds",
      &status);
  ASSERT_EQ(status, 0);
  info = Shell(tool + " info " + anim, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(info.find("2 frames, mode 0 (delta), period 90 ms"), std::string::npos) << info;
  // The 2 is the number of the loop kind, not a frame; the event was given for frame 1.
  EXPECT_NE(info.find("event 2 (loop), volume 300, sound 'birds'"), std::string::npos) << info;
  EXPECT_NE(info.find("block, quality 50"), std::string::npos) << info;

  // Qualities map to compression numbers in steps of ten, so 55 has none and the command must
  // fail.
  Shell(tool + " encode " + in + " " + pic + " --quality 55 --codec block", &status);
  EXPECT_NE(status, 0);
  Shell(tool + " bogus", &status);
  EXPECT_NE(status, 0);
}

}  // namespace
