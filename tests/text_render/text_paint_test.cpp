/*
 * Follows glyph pictures from font file bytes to painted text. Fonts are either parsed directly
 * with ParseFont or loaded into the global font table, where CRenderText finds them by number;
 * SetText lays the text out, and PaintPicture or the texture's DecodeFrame produces RGBA pixels
 * that are compared one by one. The remaining tests cover damaged font files and the limit of the
 * font table. Since the font table and view state are global, tests reset them around their work.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "render/font.h"
#include "render/picture_codec.h"
#include "render/text_layout.h"
#include "render/text_render.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"

namespace {

// One glyph 'A' (code 65): left 1, right 4, a 3 x 2 picture: row 0 a skip
// of 1 and two literal pixels, row 1 a run of 3.
// clang-format off
const uint8_t kOneGlyphFont[] = {
    0x01, 0x00, 0x00, 0x00,  // glyphCount 1
    0x7F, 0x00, 0x00, 0x00,  // maxCode 127
    0x04, 0x00, 0x00, 0x00,  // defaultAdvance 4
    0x09, 0x00, 0x00, 0x00,  // lineHeight 9
    0x41, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // code 'A', left 1
    0x04, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // right 4, picture at 32
    // picture header: pixelWidth 3, pixelHeight 2, alphaKind 2,
    // unpackedSize 14, packedSize 0, compression 1
    0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3F, 0x02, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00,
    // stream: skip 1; literal 2 pixels; next row; run of 3; end
    0x01, 0x42, 0x03, 0x01, 0x03, 0x02, 0x00, 0x01, 0xC1, 0x83, 0x10, 0x21, 0x32, 0xC0,
};
// clang-format on

struct TPixel {
  int x, y;
  uint8_t r, g, b, a;
};

// Address of the RGBA pixel at x, y in a picture without row padding; width is in pixels. Nothing
// is range-checked, and the pointer lasts only as long as the vector's storage.
const uint8_t* At(const std::vector<uint8_t>& picture, int width, int x, int y) {
  return picture.data() + (static_cast<size_t>(y) * width + x) * 4;
}

// Gives each test an empty font table and a view in which logical units equal client pixels. The
// first font a test loads therefore gets number 0, the number passed to SetText.
class TextPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ViewState();
    ViewState().clientWidth = ViewState().logicalWidth = 1920;
    ViewState().clientHeight = ViewState().logicalHeight = 1200;
    ResetFontTable();
  }
  void TearDown() override {
    ResetFontTable();
    ViewState() = saved_;
  }
  TViewState saved_;
};

}  // namespace

TEST_F(TextPaintTest, FontFileBytesGiveTheGlyphTableAndItsPicture) {
  TFont font;
  ASSERT_TRUE(ParseFont(kOneGlyphFont, sizeof kOneGlyphFont, font, "one glyph"));
  EXPECT_EQ(font.maxCode, 127);
  EXPECT_EQ(font.defaultAdvance, 4);
  EXPECT_EQ(font.lineHeight, 9);
  // The glyph table is indexed by character code from 0 to maxCode, hence 127 + 1 entries although
  // the file holds one glyph.
  ASSERT_EQ(font.glyphs.size(), 128u);
  const TGlyph* a = font.Picture('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->left, 1);
  EXPECT_EQ(a->right, 4);
  EXPECT_EQ(a->header.pixelWidth, 3);
  EXPECT_EQ(a->header.compression, 1);
  EXPECT_EQ(font.Picture('B'), nullptr);

  // SetText takes a font number, so the same bytes are loaded again into the global table; the
  // font parsed above is not in it.
  ASSERT_EQ(FontTable().LoadFromData(kOneGlyphFont, sizeof kOneGlyphFont, "one glyph"), 0);
  CRenderText text(0, 0, 0);
  text.SetText(u" A", 0, 255, 255, 255, 255, 1000, 0, 0, 0);
  // A space (4), then the glyph: width 4 + 3 + its left 1 = 8, height 9 + 5.
  ASSERT_EQ(text.Header().pixelWidth, 8);
  ASSERT_EQ(text.Header().pixelHeight, 14);
  std::vector<uint8_t> picture = text.PaintPicture();
  // The glyph starts at x 4, after the space. In row 0 the skip leaves x 4 empty and the literals
  // land on 5 and 6; in row 1 the run fills 4 to 6. Column 7 exists only because the last glyph's
  // left is added to the width. A stream pixel has three bytes and no separate alpha: 02 00 01 is
  // expected to give alpha 144, and 10 21 32 to give 40.
  const TPixel expected[] = {
      {4, 0, 0, 0, 0, 0},
      {5, 0, 0x03, 0x01, 0x03, 255},
      {6, 0, 0x02, 0x00, 0x01, 144},
      {4, 1, 0x10, 0x21, 0x32, 40},
      {5, 1, 0x10, 0x21, 0x32, 40},
      {6, 1, 0x10, 0x21, 0x32, 40},
      {7, 0, 0, 0, 0, 0},
      {3, 1, 0, 0, 0, 0},
      {4, 2, 0, 0, 0, 0},
  };
  for (const TPixel& p : expected) {
    const uint8_t* q = At(picture, 8, p.x, p.y);
    // Compared as int vectors so that a failure prints numbers rather than characters.
    EXPECT_EQ((std::vector<int>{q[0], q[1], q[2], q[3]}), (std::vector<int>{p.r, p.g, p.b, p.a}))
        << p.x << "," << p.y;
  }
}

TEST_F(TextPaintTest, OverlappingGlyphsKeepTheMoreOpaquePixel) {
  TTestGlyph opaque{'L', 5, 10, 10, 1};  // advance 5: the next glyph overlaps its right half
  TTestGlyph faint{'M', 5, 10, 10, 1, {0x02, 0x00, 0x01}};  // alpha 144
  std::vector<uint8_t> bytes = MakeFontFile(127, 3, 1, {opaque, faint});
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "overlap"), 0);
  CRenderText text(0, 0, 0);
  struct {
    const char16_t* text;
    int alphaAt2, alphaAt7, alphaAt12;
  } cases[] = {
      {u"LM", 255, 255, 144},  // the faint glyph does not cover the opaque one
      {u"ML", 144, 255, 255},  // the opaque glyph covers the faint one
      {u"MM", 144, 144, 144},  // equal alpha: the later glyph is written
  };
  // The first glyph covers x 0 to 9 and the second 5 to 14. So x 2 shows only the first, x 7 the
  // overlap and x 12 only the second.
  for (const auto& c : cases) {
    text.SetText(c.text, 0, 255, 255, 255, 255, 1000, 0, 0, 0);
    // Two advances of 5 plus the last glyph's left of 5.
    ASSERT_EQ(text.Header().pixelWidth, 15);
    std::vector<uint8_t> picture = text.PaintPicture();
    EXPECT_EQ(At(picture, 15, 2, 0)[3], c.alphaAt2);
    EXPECT_EQ(At(picture, 15, 7, 0)[3], c.alphaAt7);
    EXPECT_EQ(At(picture, 15, 12, 0)[3], c.alphaAt12);
  }
}

TEST_F(TextPaintTest, LinesArePaintedAtTheirOffsetsAndSpacing) {
  std::vector<uint8_t> bytes = LetterFont();
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "letters"), 0);
  CRenderText text(0, 0, 0);
  // The second line is 10 wide in a picture of 20, so right alignment starts it at x 10. The
  // spacing of 30 replaces the line height of 20 as the distance between lines, which puts its
  // first row at y 30.
  text.SetText(u"AA#nA", 0, 255, 255, 255, 255, 1000, 0, TextAlignRight, 30);
  ASSERT_EQ(text.Header().pixelWidth, 20);
  ASSERT_EQ(text.Header().pixelHeight, 20 + 30 + 5);
  std::vector<uint8_t> picture = text.PaintPicture();
  auto alpha = [&](int x, int y) { return At(picture, 20, x, y)[3]; };
  EXPECT_EQ(alpha(0, 0), 255);
  EXPECT_EQ(alpha(19, 11), 255);
  EXPECT_EQ(alpha(0, 12), 0);  // glyph pictures are 12 rows high
  EXPECT_EQ(alpha(9, 30), 0);  // the second line is right-aligned: x 10..19
  EXPECT_EQ(alpha(10, 30), 255);
  EXPECT_EQ(alpha(19, 41), 255);
  EXPECT_EQ(alpha(10, 29), 0);
}

// The buffers must start out zeroed: painting weighs each pixel against what is already there, so
// only on an empty buffer can it be compared with plain decoding.
TEST_F(TextPaintTest, GlyphPaintingMatchesThePictureDecoderOnAnEmptyBuffer) {
  TFont font;
  ASSERT_TRUE(ParseFont(kOneGlyphFont, sizeof kOneGlyphFont, font, "one glyph"));
  const TGlyph* g = font.Picture('A');
  ASSERT_NE(g, nullptr);
  // Room for 5 x 3 pixels around a 3 x 2 picture. Starting one pixel in leaves columns 0 and 4 and
  // the last row unused, so comparing whole buffers also catches stray writes.
  const size_t pitch = 5 * 4, size = pitch * 3;
  std::vector<uint8_t> painted(size, 0), decoded(size, 0);
  // Painting takes the parsed header and the bare stream, so the 36 header bytes are skipped;
  // DecodePicture takes the stored picture with its header.
  PaintGlyphPicture(g->header, g->picture + 36, g->pictureSize - 36, painted.data() + 4, pitch,
                    size - 4);
  ASSERT_TRUE(DecodePicture(g->picture, g->pictureSize, decoded.data() + 4, pitch, size - 4));
  EXPECT_EQ(painted, decoded);
}

TEST_F(TextPaintTest, GlyphPicturesOfAnotherCompressionAreFatal) {
  TTestGlyph block{'A', 0, 10, 16, 16};
  // Only the compression field changes, the stream stays run-length. Loading and SetText still
  // accept the font; the fatal error comes when the glyph is painted.
  block.compression = 3;
  std::vector<uint8_t> bytes = MakeFontFile(127, 3, 16, {block});
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "block glyph"), 0);
  CRenderText text(0, 0, 0);
  text.SetText(u"A", 0, 255, 255, 255, 255, 1000, 0, 0, 0);
  EXPECT_FATAL(text.PaintPicture(), "Unsuported GfxCompression type");
}

TEST_F(TextPaintTest, TextureDecodeFramePaintsAtTheBorderOffset) {
  std::vector<uint8_t> bytes = LetterFont();
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "letters"), 0);
  CRenderText text(0, 0, 0);
  text.SetText(u"AB#nk", 0, 255, 255, 255, 255, 1000, 0, TextAlignCentre, 0);
  CResourceText* texture = text.Resource();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Kind(), CResourceTexture::KindPicture);
  EXPECT_EQ(texture->Header().pixelWidth, text.Header().pixelWidth);
  const int b = texture->Border();
  const size_t pitch = texture->Pitch();
  ASSERT_GE(pitch, static_cast<size_t>(text.Header().pixelWidth + 2 * b) * 4);
  std::vector<uint8_t> buffer(texture->BufferSize(), 0);
  // DecodeFrame expects the address of the first picture pixel, not of the buffer: b rows down and
  // b pixels right, which is b * pitch + b * 4 bytes.
  texture->DecodeFrame(0, buffer.data() + (pitch + 4) * static_cast<size_t>(b));

  std::vector<uint8_t> picture = text.PaintPicture();
  const int w = text.Header().pixelWidth, h = text.Header().pixelHeight;
  int opaque = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p =
          buffer.data() + (static_cast<size_t>(y + b) * pitch) + static_cast<size_t>(x + b) * 4;
      ASSERT_EQ(0, memcmp(p, At(picture, w, x, y), 4)) << x << "," << y;
      opaque += p[3] == 255;
    }
  // A is 10 wide, B 13 and k 11, each 12 rows high, and none of them overlap.
  EXPECT_EQ(opaque, 10 * 12 + 13 * 12 + 11 * 12);
  // Nothing lands in the border.
  for (size_t i = 0; i < pitch * static_cast<size_t>(b); ++i) ASSERT_EQ(buffer[i], 0);
}

// Only a file too short for its 16-byte header is refused. Other damage costs at most the glyph:
// the file still parses, and no fatal error is raised.
TEST(FontFile, DamagedFilesLoadWhatLiesInsideTheFile) {
  CFatalRecorder fatal;
  std::vector<uint8_t> good(kOneGlyphFont, kOneGlyphFont + sizeof kOneGlyphFont);
  // The intact file has 82 bytes: header to 15, glyph record to 31, picture header to 67, then the
  // stream. Patches hit single bytes of little-endian fields: 0xF0 at 28 moves the picture offset
  // from 32 to 240, past the end, and 0x80 at 31 makes it negative. At 4, 0x30 lowers maxCode to
  // 48, below the glyph's code 65.
  struct {
    const char* what;
    size_t keep;     // bytes of the file kept
    size_t patchAt;  // byte patched (or SIZE_MAX)
    uint8_t value;
    bool parsed;
    bool hasGlyph;
  } cases[] = {
      {"header cut", 15, SIZE_MAX, 0, false, false},
      {"record cut", 40, SIZE_MAX, 0, true, false},
      {"picture header cut", 60, SIZE_MAX, 0, true, false},
      {"picture offset outside", good.size(), 28, 0xF0, true, false},
      {"picture offset negative", good.size(), 31, 0x80, true, false},
      {"glyph count too large", good.size(), 3, 0x7F, true, true},
      {"glyph count negative", good.size(), 3, 0xFF, true, false},
      {"code above maxCode", good.size(), 4, 0x30, true, false},
      {"maxCode huge", good.size(), 7, 0x7F, true, true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(c.keep));
    if (c.patchAt != SIZE_MAX) bytes[c.patchAt] = c.value;
    TFont font;
    EXPECT_EQ(ParseFont(bytes.data(), bytes.size(), font, c.what), c.parsed) << c.what;
    EXPECT_EQ(font.Picture('A') != nullptr, c.hasGlyph) << c.what;
    // The table stays bounded even when the file claims a maxCode of 0x7F00007F, so a damaged
    // field cannot cause a huge allocation.
    EXPECT_LE(font.glyphs.size(), 0x10000u) << c.what;
  }
  EXPECT_TRUE(CFatalRecorder::Messages().empty());
}

TEST(FontTable, HoldsTwentyFonts) {
  ResetFontTable();
  // Loading returns the index of the new font, counting up from 0.
  for (int i = 0; i < CFontTable::kMaxFonts; ++i)
    ASSERT_EQ(FontTable().LoadFromData(kOneGlyphFont, sizeof kOneGlyphFont, "font"), i);
  EXPECT_FATAL(FontTable().LoadFromData(kOneGlyphFont, sizeof kOneGlyphFont, "font"),
               "Too many fonts");
  // The refused font must not have changed the count.
  EXPECT_EQ(FontTable().Count(), CFontTable::kMaxFonts);
  ResetFontTable();
  EXPECT_EQ(FontTable().Count(), 0);
  EXPECT_EQ(FontTable().Font(0), nullptr);
}
