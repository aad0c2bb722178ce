/*
 * Checks the text database end to end: a resource file is written to a temporary folder, opened by
 * the resource manager, and then read through LoadTextDatabase and the voice lookup. Each load
 * replaces the state of the one before, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_manager.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"
#include "tools/tgpack/archive_writer.h"

namespace {

// Builds a database with one entry. The 16 bytes of magic, the count and one 8-byte table entry
// make 28 bytes, which is the offset stored for text 197.
std::vector<uint8_t> SmallDb(const char16_t* text) {
  std::vector<uint8_t> db = {'T', 'G', 'E', ' ', 't', 'e', 'x', 't', ' ', 'D', 'B', ' ', 'f', 'i',
                             'l', 'e', 1,   0,   0,   0,   197, 0,   0,   0,   28,  0,   0,   0};
  for (const char16_t* p = text; *p; ++p) {
    // UTF-16 units are stored low byte first.
    db.push_back(uint8_t(*p & 0xFF));
    db.push_back(uint8_t(*p >> 8));
  }
  db.push_back(0);
  db.push_back(0);
  return db;
}

TArchiveEntry Entry(const char* name, std::vector<uint8_t> data) {
  TArchiveEntry entry;
  entry.name = name;
  entry.type = 0;
  entry.variants.push_back({std::move(data), true});
  return entry;
}

}  // namespace

TEST(TextDatabaseArchive, LoadsFromTheArchivesAndFindsVoiceFiles) {
  CTempDir dir;
  std::vector<uint8_t> broken = SmallDb(u"x");
  broken[16] = 0;  // count 0
  std::string error;
  ASSERT_TRUE(
      WriteFileBytes(dir.path() + "/resource.res",
                     WriteArchive({}, {Entry("\\Output\\TextDB.cze", SmallDb(u"Ahoj")),
                                       Entry("\\Output\\TextDB.eng", broken),
                                       Entry("\\Sounds\\Dubbing\\cze\\00197.ogg", {1, 2, 3})}),
                     error))
      << error;
  CResourceManager manager;
  manager.Open(dir.path(), nullptr, 0, 800, 600);

  LoadTextDatabase("cze", "cze");
  EXPECT_EQ(std::u16string(GetText(197)), u"Ahoj");
  EXPECT_EQ(GetVoiceFile(197), manager.FindFile("\\Sounds\\Dubbing\\cze\\00197.ogg"));
  // Without this, the comparison above would also pass if both lookups failed with -1.
  EXPECT_GE(GetVoiceFile(197), 0);
  EXPECT_EQ(GetVoiceFile(5), -1);  // no such recording: no error either
  EXPECT_EQ(GetVoiceFile(-1), -1);

  // Codes of two or four letters change nothing.
  LoadTextDatabase("cz", "cze");
  LoadTextDatabase("ceze", "cze");
  LoadTextDatabase("eng", "cz");
  EXPECT_EQ(std::u16string(GetText(197)), u"Ahoj");
  EXPECT_STREQ(TextLanguage(), "cze");

  auto& lines = TestPlatformInstance()->debugLines;
  // Cleared before the load so that the last line can only come from it.
  lines.clear();
  LoadTextDatabase("eng", "eng");
  // The rejected file also drops the Czech texts loaded before; they are not kept as a fallback.
  EXPECT_EQ(std::u16string(GetText(197)), u"Invalid text ID");
  EXPECT_EQ(GetVoiceFile(197), -1);  // voices now looked up under "eng"
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "Could not read localization file: '\\Output\\TextDB.eng'. Application will continue "
            "without texts.");

  // A database the archives do not hold is reported by the resource manager.
  EXPECT_FATAL(LoadTextDatabase("ita", "ita"), "File '\\Output\\TextDB.ita' does not exist!");
}
