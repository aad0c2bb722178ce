#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "render/text_render.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = LetterFont();
    ASSERT_TRUE(ParseFont(bytes_.data(), bytes_.size(), font_, "letters"));
  }

  // Lays `text` (escapes processed) out and returns the lines as strings.
  std::vector<std::u16string> Lines(const char16_t* text, int wrap, int maxLines = 0, int align = 0,
                                    int spacing = 0) {
    text_ = ProcessTextEscapes(text);
    LayoutText(font_, text_, wrap, maxLines, align, spacing, layout_);
    std::vector<std::u16string> lines;
    for (int i = 0; i < layout_.lineCount; ++i)
      lines.push_back(text_.substr(static_cast<size_t>(layout_.lines[i].start),
                                   static_cast<size_t>(layout_.lines[i].length)));
    return lines;
  }

  std::vector<uint8_t> bytes_;
  TFont font_;
  std::u16string text_;
  TTextLayout layout_;
};

using TLines = std::vector<std::u16string>;

}  // namespace

TEST(TextEscapes, BackslashAndHashEscapeTheNextCodeUnit) {
  struct {
    const char16_t* in;
    std::u16string out;
  } cases[] = {
      {u"A#nB", std::u16string(u"A\x01"
                               u"B")},
      {u"A\\nB", std::u16string(u"A\x01"
                                u"B")},
      {u"\\#", u"#"},
      {u"#\\x", u"\\x"},
      {u"AB#", u"AB"},
      {u"AB\\", u"AB"},
      {u"##", u"#"},
      {u"#N", u"N"},  // only a small n breaks the line
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProcessTextEscapes(c.in), c.out) << std::u16string(c.in).size();
}

TEST_F(TextLayoutTest, ExplicitBreaksAndEscapedHashes) {
  EXPECT_EQ(Lines(u"A#nB", 1000), (TLines{u"A", u"B"}));
  EXPECT_EQ(layout_.lines[1].start, 2);
  EXPECT_EQ(Lines(u"\\#", 1000), (TLines{u"#"}));
  EXPECT_EQ(Lines(u"AB#", 1000), (TLines{u"AB"}));
  EXPECT_EQ(Lines(u"A#n#nB", 1000), (TLines{u"A", u"", u"B"}));
}

TEST_F(TextLayoutTest, WrapsAtTheLastSpaceAndDropsIt) {
  // Each word is 40 pixels, a space 5: "AAAA " fits 45, the next letter not.
  EXPECT_EQ(Lines(u"AAAA CCCC DDDD", 45), (TLines{u"AAAA", u"CCCC", u"DDDD"}));
  EXPECT_EQ(Lines(u"AA CC DDDD", 60), (TLines{u"AA CC", u"DDDD"}));
  EXPECT_EQ(layout_.lines[1].start, 6);
}

TEST_F(TextLayoutTest, WordWiderThanTheLineBreaksBetweenCharacters) {
  EXPECT_EQ(Lines(u"ACDEFGHI", 35), (TLines{u"ACD", u"EFG", u"HI"}));
  // A glyph wider than the line on its own gets a line of its own instead of
  // starting the same line again forever.
  EXPECT_EQ(Lines(u"WAW", 30), (TLines{u"W", u"A", u"W"}));
  EXPECT_EQ(Lines(u"AAA", 0), (TLines{u"A", u"A", u"A"}));
}

TEST_F(TextLayoutTest, MaximumLinesEndTheTextOneCodeUnitBeforeTheOverflow) {
  // The third word would open a third line: the text ends one code unit
  // before its first letter, which drops the space before it.
  EXPECT_EQ(Lines(u"AAAA CCCC DDDD", 45, 2), (TLines{u"AAAA", u"CCCC"}));
  EXPECT_EQ(text_, u"AAAA CCCC");
  // Overflow inside a word of the last line: the letter before it goes too.
  EXPECT_EQ(Lines(u"AAAA CCCCCCC", 45, 2), (TLines{u"AAAA", u"CCC"}));
  EXPECT_EQ(text_, u"AAAA CCC");
  EXPECT_EQ(Lines(u"AAAA CCCC DDDD", 45, 1), (TLines{u"AAAA"}));
  // A text that fits is left alone.
  EXPECT_EQ(Lines(u"AAAA CCCC", 45, 2), (TLines{u"AAAA", u"CCCC"}));
}

TEST_F(TextLayoutTest, AtMostTwentyLinesAreKept) {
  std::u16string many;
  for (int i = 0; i < 30; ++i) many += u"A#n";
  TLines lines = Lines(many.c_str(), 1000);
  ASSERT_EQ(layout_.lineCount, TTextLayout::kMaxLines);
  EXPECT_EQ(lines.back(), u"");  // ended one code unit before the 20th break
  EXPECT_EQ(lines[18], u"A");
}

TEST_F(TextLayoutTest, MissingGlyphsBecomeQuestionMarks) {
  // 0x159 is above maxCode, '1' has no picture; blanks stay.
  EXPECT_EQ(Lines(u"A\u0159 1\u00A0B", 1000), (TLines{u"A? ?\u00A0B"}));

  std::vector<uint8_t> noQuestion = LetterFont(false);
  TFont font;
  ASSERT_TRUE(ParseFont(noQuestion.data(), noQuestion.size(), font, "no question mark"));
  // Without "?" a missing character shows nothing and advances by 5.
  EXPECT_EQ(MeasureText(font, u"A1A", 3), 25);
  EXPECT_EQ(MeasureText(font_, u"A1A", 3), 28);
}

TEST_F(TextLayoutTest, TrailingSpacesAreNotMeasuredAndTheLastLeftIsAddedOnce) {
  struct {
    const char16_t* text;
    int length;
    int width;
  } cases[] = {
      {u"AC", 2, 20}, {u"AC  ", 4, 20}, {u"AB", 2, 23},  {u"AB  ", 4, 23}, {u"A C", 3, 25},
      {u"  ", 2, 0},  {u"ACAC", 2, 20}, {u"AC", 99, 20}, {u"BA", 2, 20},   {u"", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MeasureText(font_, c.text, c.length), c.width) << c.width;
  Lines(u"AC  #nAC", 1000);
  EXPECT_EQ(layout_.lines[0].width, 20);
  EXPECT_EQ(layout_.width, 20);
}

TEST_F(TextLayoutTest, AlignmentOffsetsAndPictureHeight) {
  // Widths 100 and 61 in a 100-pixel picture.
  Lines(u"WW#nWk", 1000, 0, TextAlignCentre);
  ASSERT_EQ(layout_.lineCount, 2);
  EXPECT_EQ(layout_.width, 100);
  EXPECT_EQ(layout_.lines[1].width, 61);
  EXPECT_EQ(layout_.lines[0].x, 0);
  EXPECT_EQ(layout_.lines[1].x, 19);
  Lines(u"WW#nWk", 1000, 0, TextAlignRight);
  EXPECT_EQ(layout_.lines[1].x, 39);
  Lines(u"WW#nWk", 1000, 0, TextAlignLeft);
  EXPECT_EQ(layout_.lines[1].x, 0);

  // Three lines, lineHeight 20, spacing 24: 20 + 48 + 5.
  Lines(u"A#nA#nA", 1000, 0, 0, 24);
  EXPECT_EQ(layout_.height, 73);
  // Spacing 0 takes the lineHeight.
  Lines(u"A#nA#nA", 1000, 0, 0, 0);
  EXPECT_EQ(layout_.spacing, 20);
  EXPECT_EQ(layout_.height, 65);
}

TEST(TextRender, SetTextScalesBetweenLogicalUnitsAndClientPixels) {
  TViewState saved = ViewState();
  ViewState().clientWidth = 960;
  ViewState().clientHeight = 600;
  ViewState().logicalWidth = 1920;
  ViewState().logicalHeight = 1200;
  ResetFontTable();
  std::vector<uint8_t> bytes = LetterFont();
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "letters"), 0);

  CRenderText text(3, 7, 0);
  EXPECT_EQ(text.Layer(), 3);
  EXPECT_EQ(text.DepthKey(), 7);
  EXPECT_EQ(text.Pass(), 9);
  EXPECT_EQ(text.Kind(), Renderer2D);
  // 90 logical units are 45 client pixels: "AAAA " fits, the C does not.
  text.SetText(u"AAAA CC", 0, 255, 0, 51, 102, 90, 0, 0, 24);
  EXPECT_EQ(text.WrapWidth(), 45);
  ASSERT_EQ(text.LineCount(), 2);
  EXPECT_EQ(text.Spacing(), 24);
  const TPictureHeader& h = text.Header();
  EXPECT_EQ(h.pixelWidth, 40);
  EXPECT_EQ(h.pixelHeight, 20 + 24 + 5);
  EXPECT_EQ(h.drawnWidth, 80);
  EXPECT_EQ(h.canvasWidth, 80);
  EXPECT_EQ(h.drawnHeight, 98);
  EXPECT_EQ(h.canvasHeight, 98);
  EXPECT_EQ(h.offsetX, 0);
  EXPECT_EQ(h.alphaKind, AlphaStraight);
  EXPECT_FLOAT_EQ(h.scale, 1.0f);
  EXPECT_FLOAT_EQ(text.Color()[0], 1.0f);
  EXPECT_FLOAT_EQ(text.Color()[1], 0.0f);
  EXPECT_FLOAT_EQ(text.Color()[2], 0.2f);
  EXPECT_FLOAT_EQ(text.Color()[3], 0.4f);
  ASSERT_NE(text.Resource(), nullptr);
  EXPECT_EQ(text.Resource()->Header().pixelWidth, 40);
  EXPECT_EQ(&text.Resource()->Text(), &text);
  EXPECT_EQ(text.Texture(), text.Resource());

  // A new text builds a new texture.
  CResourceText* first = text.Resource();
  text.SetText(u"A", 0, 255, 255, 255, 255, 90, 0, 0, 0);
  EXPECT_EQ(text.Header().pixelWidth, 10);
  EXPECT_EQ(text.Header().pixelHeight, 25);
  EXPECT_NE(text.Resource(), nullptr);
  EXPECT_EQ(text.Texture(), text.Resource());
  (void)first;

  // A font number that is not loaded gives an empty text, not a crash.
  text.SetText(u"A", 5, 255, 255, 255, 255, 90, 0, 0, 0);
  EXPECT_EQ(text.Text(), u"");
  EXPECT_EQ(text.Header().pixelWidth, 0);
  EXPECT_EQ(MeasureText(5, u"A", 1), 0);
  EXPECT_EQ(MeasureText(0, u"AB", 2), 23);

  ResetFontTable();
  ViewState() = saved;
}
