/*
 * Sends messages of each level through Log and looks at where they arrive: the test platform's
 * debug lines, the log file, or an error box followed by an exit that the platform raises as
 * TProcessExit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/log.h"
#include "tests/support/test_support.h"

TEST(Log, InfoAndWarningGoToDebugOutputAndLogFile) {
  CTempDir dir;
  std::string file = dir.path() + "/log.txt";
  SetLogFile(file);
  auto& lines = TestPlatformInstance()->debugLines;
  // There is no fixture here and the platform is shared, so lines left by earlier tests must go
  // first.
  lines.clear();
  Log(LogInfo, "value %i", 42);
  Log(LogWarning, "careful");
  SetLogFile("");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "value 42");
  std::ifstream in(file);
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "value 42");
  EXPECT_EQ(b, "careful");
}

TEST(Log, LongLinesAreCutAtTheLimit) {
  auto& lines = TestPlatformInstance()->debugLines;
  lines.clear();
  std::string longText(kLogLineMax + 500, 'x');
  Log(LogInfo, "%s", longText.c_str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), static_cast<size_t>(kLogLineMax));
}

TEST(Log, FatalShowsErrorBoxAndExitsWithOne) {
  CTestPlatform& p = *TestPlatformInstance();
  p.boxes.clear();
  try {
    Log(LogFatal, "Queue %s!", "full");
    FAIL() << "fatal returned";
  } catch (const TProcessExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].title, "Error");
  EXPECT_EQ(p.boxes[0].text, "Queue full!");
}

TEST(Log, FatalHandlersCanBeReplaced) {
  EXPECT_FATAL(Log(LogFatal, "Tree assert"), "Tree assert");
  // With the recorder in place a fatal message returns to the caller, which is why the second one
  // can be logged at all.
  CFatalRecorder recorder;
  Log(LogFatal, "first");
  Log(LogFatal, "second");
  EXPECT_EQ(CFatalRecorder::Messages(), (std::vector<std::string>{"first", "second"}));
}
