// The recording format: its exact text, reading it back, and the lines that
// make a recording unreadable.

#include "runtime/input_record.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_support.h"

namespace {
const char kText[] =
    "dorno7-recording 1\n"
    "seed 7\n"
    "fixed-step 16\n"
    "start-scene \\Scenes\\Demo\\Demo.scn\n"
    "archive resource.res 1234\n"
    "event 3 4 960 600 0\n"
    "event 3 3 960 600 0\n"
    "event 9 9 -1 0 0\n"
    "end 20\n";
}

TEST(InputRecord, WritesAndReadsTheDocumentedText) {
  TRecording r;
  r.seed = 7;
  r.fixedStep = 16;
  r.startScene = "\\Scenes\\Demo\\Demo.scn";
  r.archives = {{"resource.res", 1234}};
  InputEvent press{4, 960, 600, 0}, release{3, 960, 600, 0}, wheel{9, -1, 0, 0};
  r.events = {{3, press}, {3, release}, {9, wheel}};
  r.endFrame = 20;
  EXPECT_EQ(FormatRecording(r), kText);

  TRecording back;
  int line = 0;
  std::string error;
  ASSERT_TRUE(ParseRecording(kText, back, line, error)) << error;
  EXPECT_EQ(FormatRecording(back), kText);
  EXPECT_EQ(back.startScene, r.startScene);
  ASSERT_EQ(back.events.size(), 3u);
  EXPECT_EQ(back.events[2].event.param1, -1);

  // Blanks and carriage returns after the scene name belong to the line: the
  // name reads back as written, so the text writes and reads the same again.
  ASSERT_TRUE(
      ParseRecording("dorno7-recording 1\nstart-scene \\A\\B.scn \r\r\nend 1\n", back, line, error))
      << error;
  EXPECT_EQ(back.startScene, "\\A\\B.scn");
  TRecording again;
  ASSERT_TRUE(ParseRecording(FormatRecording(back), again, line, error)) << error;
  EXPECT_EQ(FormatRecording(again), FormatRecording(back));

  // Cut short by a crash: no end line, the recording ends at its last event.
  std::string cut = kText;
  cut.erase(cut.find("end 20\n"));
  ASSERT_TRUE(ParseRecording(cut, back, line, error)) << error;
  EXPECT_EQ(back.endFrame, 9);
}

TEST(InputRecord, MalformedRecordingsNameTheirLine) {
  struct {
    const char* text;
    int line;
  } cases[] = {
      {"dorno7-recording 2\nend 1\n", 1},
      {"dorno7-recording 1\nseed x\nend 1\n", 2},
      {"dorno7-recording 1\nevent 5 1 0 0 0\nevent 4 1 0 0 0\nend 9\n", 3},  // frames go back
      {"dorno7-recording 1\nevent 5 1 0 0\nend 9\n", 2},
      {"dorno7-recording 1\nevent 5 1 0 0 0\nend 4\n", 3},  // ends before its last event
      {"dorno7-recording 1\nfixed-step 0\nend 1\n", 2},
      {"dorno7-recording 1\nmystery 1\nend 1\n", 2},
  };
  for (const auto& c : cases) {
    TRecording r;
    int line = 0;
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, r, line, error)) << c.text;
    EXPECT_EQ(line, c.line) << c.text << error;
  }
}

TEST(InputRecord, ArchivesOfTheGameFolderAndTheirDifferences) {
  CTempDir dir;
  for (auto [name, size] : {std::pair{"resource.res", 5}, {"patch001.gra", 3}, {"notes.txt", 9}})
    std::ofstream(dir.path() + "/" + name) << std::string(size_t(size), 'x');
  std::vector<TArchiveSize> found = GameArchiveSizes(dir.path());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "patch001.gra");
  EXPECT_EQ(found[1].size, 5);
  EXPECT_TRUE(CompareArchives(found, found).empty());
  std::vector<TArchiveSize> recorded = {{"resource.res", 6}, {"patch000.res", 2}};
  EXPECT_EQ(CompareArchives(recorded, found),
            (std::vector<std::string>{"archive resource.res: 5 bytes, recorded with 6 bytes",
                                      "archive patch000.res: missing, recorded with 2 bytes",
                                      "archive patch001.gra: 3 bytes, recorded with missing"}));
}
