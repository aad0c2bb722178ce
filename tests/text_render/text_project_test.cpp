/*
 * Feeds hand-built project files to ReadProjectFile, a good one with entries at the limits and a
 * series of broken ones. Ints builds each file as a run of 32-bit values followed by raw string
 * bytes, so offsets in the number part have to be worked out from the count of values before the
 * strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project_file.h"
#include "tests/support/test_support.h"

namespace {

// Writes each value in little-endian order; going through uint32_t gives negative values their
// two's complement bytes. The strings are appended as they are, with no terminator added.
std::vector<uint8_t> Ints(std::initializer_list<int> values, const std::string& strings = "") {
  std::vector<uint8_t> out;
  for (int v : values)
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace

TEST(ProjectFile, ReadsSizeFontsAndSoundGroupsWithTheirLimits) {
  // Header, two font offsets and four group records end at 72, where the
  // strings begin. Groups: 7 (two names), 65001 (skipped: id), 2 (skipped:
  // 1001 variants), 65000 (kept).
  std::vector<uint8_t> file =
      Ints({800, 600, 2, 4, 72, 75, 7, 2, 78, 65001, 1, 78, 2, 1001, 78, 65000, 1, 85},
           std::string("F0\0F1\0Aa\0Bbb\0C\0", 15));
  TProjectFile project;
  ASSERT_TRUE(ReadProjectFile(file.data(), file.size(), project));
  EXPECT_EQ(project.logicalWidth, 800);
  EXPECT_EQ(project.logicalHeight, 600);
  EXPECT_EQ(project.fonts, (std::vector<std::string>{"F0", "F1"}));
  ASSERT_EQ(project.soundGroups.size(), 2u);
  EXPECT_EQ(project.soundGroups[0].groupId, 7);
  EXPECT_EQ(project.soundGroups[0].names, (std::vector<std::string>{"Aa", "Bbb"}));
  EXPECT_EQ(project.soundGroups[1].groupId, 65000);
  EXPECT_EQ(project.soundGroups[1].names, (std::vector<std::string>{"C"}));
}

TEST(ProjectFile, DamagedFilesAreFatal) {
  // Each file breaks one rule. For example, two groups need 24 bytes of records but the cut table
  // has 12, and the cut names hold two strings where the record asks for three.
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"short header", Ints({800, 600, 0}), "Broken project file: header"},
      {"21 fonts", Ints({800, 600, 21, 0}), "Broken project file: font count"},
      {"negative font count", Ints({800, 600, -1, 0}), "Broken project file: font count"},
      {"font table cut", Ints({800, 600, 2, 0, 8}), "Broken project file: font table"},
      {"font name outside", Ints({800, 600, 1, 0, 400}), "Broken project file: font name"},
      {"font name negative", Ints({800, 600, 1, 0, -4}), "Broken project file: font name"},
      {"font name unterminated", Ints({800, 600, 1, 0, 20}, "abc"),
       "Broken project file: font name"},
      {"huge group count", Ints({800, 600, 0, 0x7FFFFFFF}),
       "Broken project file: sound group table"},
      {"group table cut", Ints({800, 600, 0, 2, 1, 1, 16}),
       "Broken project file: sound group table"},
      {"group names cut", Ints({800, 600, 0, 1, 1, 3, 28}, std::string("a\0b\0", 4)),
       "Broken project file: sound group names"},
  };
  for (const auto& c : cases) {
    TProjectFile project;
    SCOPED_TRACE(c.what);
    EXPECT_FATAL(ReadProjectFile(c.bytes.data(), c.bytes.size(), project), c.message);
  }
  TProjectFile project;
  // The smallest valid file: a header with no fonts and no groups.
  std::vector<uint8_t> empty = Ints({1920, 1200, 0, 0});
  EXPECT_TRUE(ReadProjectFile(empty.data(), empty.size(), project));
  EXPECT_TRUE(project.fonts.empty());
}
