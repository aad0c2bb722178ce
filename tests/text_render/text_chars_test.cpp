/*
 * Pins down the character helpers around kCp1250Letters: case mapping, conversion between bytes,
 * UTF-16 and UTF-8, and the bounded string functions. The table test checks the row layout, and
 * the other tests check results for chosen inputs. Where a buffer size is passed, it includes the
 * terminator, and output that does not fit is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/cp1250.h"
#include "tests/support/test_support.h"

TEST(Cp1250, UpperCaseOfTheTableLettersAndAsciiOnly) {
  std::u16string text = u"řú";
  UpperCase(text);
  EXPECT_EQ(text, u"ŘÚ");
  char16_t ellipsis[] = u"…";
  UpperCase(ellipsis);
  EXPECT_EQ(std::u16string(ellipsis), u"…");
  char16_t mixed[] = u"az AZ 09 žluťoučký kůň ß ÿ Ω";
  UpperCase(mixed);
  // ß, ÿ and Ω are not in the table and stay.
  EXPECT_EQ(std::u16string(mixed), u"AZ AZ 09 ŽLUŤOUČKÝ KŮŇ ß ÿ Ω");
}

TEST(Cp1250, TableRowsPairSmallAndCapitalLetters) {
  ASSERT_EQ(kCp1250Letters[0].codePoint, 0x2026);
  EXPECT_EQ(kCp1250Letters[0].cp1250, 133);
  EXPECT_EQ(WideTableIndex(0x2026), -1);  // only code points below 4096 are indexed
  // Row 0, the ellipsis, has no partner, so pairs start at row 1: small letter on the odd row, its
  // capital on the next. With 55 rows the last pair is 53 and 54, which keeps i + 1 inside the
  // table.
  for (int i = 1; i < kCp1250LetterCount; i += 2) {
    const TCp1250Letter& small = kCp1250Letters[i];
    const TCp1250Letter& capital = kCp1250Letters[i + 1];
    EXPECT_EQ(small.upperCase, capital.codePoint) << i;
    EXPECT_EQ(capital.upperCase, capital.codePoint) << i;
    EXPECT_EQ(ByteToWide(small.cp1250), small.codePoint) << i;
    EXPECT_EQ(ByteToWide(capital.cp1250), capital.codePoint) << i;
    EXPECT_EQ(WideTableIndex(small.codePoint), i);
  }
}

TEST(Cp1250, ByteToWideMapsOnlyTheTableBytes) {
  struct {
    int byte;
    char16_t wide;
  } cases[] = {
      {0x41, u'A'}, {0x85, u'…'}, {0x8A, u'Š'}, {0x9A, u'š'}, {0x8E, u'Ž'}, {0x9E, u'ž'},
      {0xBE, u'ľ'}, {0xBC, u'Ľ'}, {0xE8, u'č'}, {0xF8, u'ř'}, {0xF9, u'ů'}, {0xE1, u'á'},
      {0x80, 0x80}, {0xA0, 0xA0}, {0xA9, 0xA9}, {0xFF, 0xFF},  // not among the 55: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(ByteToWide(static_cast<uint8_t>(c.byte)), c.wide) << c.byte;
}

TEST(Cp1250, FormatTextMapsTheFormattedBytes) {
  char16_t out[64];
  EXPECT_EQ(FormatText(out, 64, "%s %d%%: %.3i", "\x8A\xE8\x85", 42, 7), 12u);
  EXPECT_EQ(std::u16string(out), u"Šč… 42%: 007");
  char16_t small[5];
  // The result is the length written, not the length needed as with snprintf: 4 of the 7 digits
  // fit beside the terminator.
  EXPECT_EQ(FormatText(small, 5, "%d", 1234567), 4u);
  EXPECT_EQ(std::u16string(small), u"1234");
}

TEST(Cp1250, WideToUtf8EncodesEachCodeUnitOnItsOwn) {
  // The last two units form a surrogate pair. Each is encoded as three bytes of its own, ED A0 B4
  // and ED B4 9E, not joined into one four-byte sequence.
  const char16_t text[] = {u'A', u'ř', u'…', 0xD834, 0xDD1E, 0};
  EXPECT_EQ(WideToUtf8(text), std::string("A\xC5\x99\xE2\x80\xA6\xED\xA0\xB4\xED\xB4\x9E"));
  char out[5];
  // "A" and "ř" fit in 4 bytes with the terminator; "…" would not.
  EXPECT_EQ(WideToUtf8(out, sizeof out, text), 3u);
  EXPECT_EQ(std::string(out), "A\xC5\x99");
}

TEST(Cp1250, WideHelpers) {
  char16_t buffer[6];
  WideCopy(buffer, 6, u"abc");
  // The 6 is the size of the whole buffer, not the room left: "abc" takes 3, so only "de" and the
  // terminator still fit.
  WideAppend(buffer, 6, u"defg");
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  EXPECT_EQ(WideLength(buffer), 5u);
  EXPECT_EQ(WideLength(nullptr), 0u);
  EXPECT_EQ(WideCompare(u"abc", u"abc"), 0);
  EXPECT_LT(WideCompare(u"ab", u"abc"), 0);
  EXPECT_GT(WideCompare(u"ř", u"z"), 0);  // by code unit, not by alphabet
}
