/*
 * Tests the text database on byte arrays in memory: lookup by id, rejection of damaged files,
 * language codes, voice file names and UTF conversion. Most tests load kSmallDb first and then
 * vary one thing. The loaded database is global and outlives a test, so each test that reads texts
 * loads its own first.
 */
#include "text/text_db.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Appends the low byte first: 37 becomes 25 00 00 00 in hex.
void AppendInt32(TBytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Three entries, 2 "Ahoj", 5 "Čau" and 9 "", spelled out byte by byte.
const TBytes kSmallDb = {
    'T',  'G',  'E',  ' ',  't',  'e',  'x',  't',  ' ',  'D',
    'B',  ' ',  'f',  'i',  'l',  'e',  0x03, 0x00, 0x00, 0x00,  // count
    0x02, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,              // id 2 at 44
    0x05, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,              // id 5 at 54
    0x09, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00,              // id 9 at 62
    'A',  0,    'h',  0,    'o',  0,    'j',  0,    0,    0,     // 44
    0x0C, 0x01, 'a',  0,    'u',  0,    0,    0,                 // 54
    0,    0,                                                     // 62
};

const std::string kRejected =
    "Could not read localization file: '\\Output\\TextDB.cze'. Application will continue without "
    "texts.";

bool Load(const TBytes& db) {
  return LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "\\Output\\TextDB.cze");
}

std::u16string Text(int id) { return GetText(id); }

}  // namespace

TEST(TextDatabase, LooksUpIdsByBisection) {
  ASSERT_TRUE(Load(kSmallDb));
  EXPECT_TRUE(IsTextDatabaseLoaded());
  EXPECT_EQ(TextCount(), 3);
  EXPECT_EQ(Text(2), u"Ahoj");
  EXPECT_EQ(Text(5), u"Čau");
  EXPECT_EQ(Text(9), u"");
  // Covers ids below, between and above the stored 2, 5 and 9, with both ends of the int range.
  for (int id : {-1, 0, 1, 3, 4, 6, 8, 10, 100000, INT32_MIN, INT32_MAX})
    EXPECT_EQ(Text(id), u"Invalid text ID") << id;
}

TEST(TextDatabase, RejectsBrokenFilesAsAWhole) {
  // Overwrites one 32-bit field in a copy of the good file. The count is at 16; the id and offset
  // pairs start at 20, 28 and 36.
  auto with = [](size_t at, uint32_t value) {
    TBytes db = kSmallDb;
    for (int i = 0; i < 4; ++i) db.at(at + i) = uint8_t(value >> (8 * i));
    return db;
  };
  struct TCase {
    const char* what;
    TBytes db;
  };
  // Each entry breaks one rule. Writing 2 at 28 repeats the first id, writing 4 at 36 puts the
  // third id below the second's 5, and an offset of 64, the file size, points just past the last
  // byte.
  const TCase cases[] = {
      {"count 0", with(16, 0)},
      {"negative count", with(16, 0xFFFFFFFF)},
      {"table past the end", with(16, 4)},
      {"huge count", with(16, 0x7FFFFFFF)},
      {"equal ids", with(28, 2)},
      {"decreasing ids", with(36, 4)},
      {"negative first id", with(20, 0xFFFFFFFF)},
      {"offset at the end", with(40, uint32_t(kSmallDb.size()))},
      {"offset beyond the end", with(24, 0x10000)},
      {"negative offset", with(24, 0xFFFFFFF0)},
      {"bad magic",
       [] {
         TBytes db = kSmallDb;
         db[15] = 'E';
         return db;
       }()},
      {"short file", TBytes(kSmallDb.begin(), kSmallDb.begin() + 19)},
      {"empty file", TBytes()},
  };
  auto& lines = TestPlatformInstance()->debugLines;
  for (const TCase& c : cases) {
    // A good database is loaded before each case, so the checks below show that a rejected file
    // also discards the texts already in place.
    ASSERT_TRUE(Load(kSmallDb));
    lines.clear();
    EXPECT_FALSE(Load(c.db)) << c.what;
    EXPECT_FALSE(IsTextDatabaseLoaded()) << c.what;
    EXPECT_EQ(Text(2), u"Invalid text ID") << c.what;
    EXPECT_EQ(lines, std::vector<std::string>{kRejected}) << c.what;
  }
}

TEST(TextDatabase, TextsAtOddOffsetsAndWithoutTerminator) {
  TBytes db = {'T', 'G', 'E', ' ', 't', 'e', 'x', 't', ' ', 'D', 'B', ' ', 'f', 'i', 'l', 'e'};
  AppendInt32(db, 2);
  AppendInt32(db, 0);
  // Magic, count and two table entries take 36 bytes and the padding one, so the first text starts
  // at 37. "Hi" with its terminator takes 6 bytes, which puts the second at 43.
  AppendInt32(db, 37);
  AppendInt32(db, 1);
  AppendInt32(db, 43);
  db.push_back(0xEE);  // padding makes the texts start at odd offsets
  const TBytes texts = {'H', 0, 'i', 0, 0, 0, 'c', 0, 'u', 0, 't'};  // the second runs into the end
  db.insert(db.end(), texts.begin(), texts.end());
  ASSERT_TRUE(Load(db));
  EXPECT_EQ(Text(0), u"Hi");
  // The last byte 't' is only half a UTF-16 unit and is left out.
  EXPECT_EQ(Text(1), u"cu");
}

TEST(TextDatabase, LanguageCodesMustHaveThreeLetters) {
  ASSERT_TRUE(Load(kSmallDb));
  const TBytes empty;
  for (auto [text, voice] : {std::pair{"cz", "cze"}, std::pair{"czee", "cze"},
                             std::pair{"cze", "cz"}, std::pair{"cze", "czech"}}) {
    // The codes are checked before the data: even an empty file leaves the loaded texts and
    // languages as they were.
    EXPECT_FALSE(LoadTextDatabaseFromData(text, voice, empty.data(), 0, "x")) << text << voice;
    EXPECT_EQ(Text(2), u"Ahoj") << text << voice;
    EXPECT_STREQ(TextLanguage(), "cze");
    EXPECT_STREQ(VoiceLanguage(), "cze");
  }
}

TEST(TextDatabase, VoiceFileNames) {
  ASSERT_TRUE(Load(kSmallDb));
  EXPECT_EQ(GetVoiceFileName(5), "\\Sounds\\Dubbing\\cze\\00005.ogg");
  EXPECT_EQ(GetVoiceFileName(197), "\\Sounds\\Dubbing\\cze\\00197.ogg");
  // Numbers are padded to five digits but not cut when longer.
  EXPECT_EQ(GetVoiceFileName(1234567), "\\Sounds\\Dubbing\\cze\\1234567.ogg");
  EXPECT_EQ(GetVoiceFileName(-1), "");
  EXPECT_EQ(TextDatabaseFileName("cze"), "\\Output\\TextDB.cze");
}

TEST(TextDatabase, Utf8Conversions) {
  // The last character lies outside the 16-bit range, so it needs a surrogate pair in UTF-16 and
  // four bytes in UTF-8.
  EXPECT_EQ(Utf8ToUtf16("Čeština €𝄞"), u"Čeština €𝄞");
  EXPECT_EQ(Utf16ToUtf8(u"Čeština €𝄞"), "Čeština €𝄞");
  // The byte FF cannot occur in UTF-8; it becomes one replacement character and decoding goes on.
  // The literal is split because 'b' is a hex digit and would join the escape.
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
}
