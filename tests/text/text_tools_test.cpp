/*
 * Drives the command-line build and dump tools end to end on files in a temporary directory. One
 * table goes through the build tool into a database file, which is then read twice: by
 * LoadTextDatabaseFromData in this process and by the dump tool, whose output must show the same
 * entries. Two bad tables follow, each expected to end the build with exit code 1 and a message
 * giving file and line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"

TEST(TextTools, TgtextBuildsWhatTheEngineLoadsAndTgdumpPrintsItBack) {
#if !defined(TGTEXT_PATH) || !defined(TGDUMP_PATH)
  GTEST_SKIP() << "tools not built";
#else
  CTempDir dir;
  const std::string table = dir.path() + "/texts.tsv";
  const std::string db = dir.path() + "/TextDB.cze";
  {
    // The inner block closes the stream, so the whole table is on disk before the tool opens it.
    std::ofstream out(table, std::ios::binary);
    // The ids stand out of order here, while the dump below is expected in ascending order: 5,
    // 197, 100019.
    out << "\xEF\xBB\xBF# comment line\r\n"
        << "100019\tAutomatické uložení\r\n"
        << "\n"
        << "5\tDvě\\nřádky\\t\\\\ a 𝄞\n"
        << "197\t\n";
  }
  ASSERT_EQ(RunTool(std::string(TGTEXT_PATH) + " build '" + db + "' '" + table + "'"), 0);
  std::vector<uint8_t> bytes = ReadBytes(db);
  ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", bytes.data(), bytes.size(), db.c_str()));
  EXPECT_EQ(TextCount(), 3);
  EXPECT_EQ(std::u16string(GetText(5)), u"Dvě\nřádky\t\\ a 𝄞");
  EXPECT_EQ(std::u16string(GetText(197)), u"");
  EXPECT_EQ(std::u16string(GetText(100019)), u"Automatické uložení");

  std::string dump;
  ASSERT_EQ(RunTool(std::string(TGDUMP_PATH) + " textdb '" + db + "'", &dump), 0);
  EXPECT_NE(dump.find("5\tDvě\\nřádky\\t\\\\ a 𝄞\n197\t\n100019\tAutomatické uložení\n"),
            std::string::npos)
      << dump;

  // Bad tables are refused with the line they fail on.
  const std::string bad = dir.path() + "/bad.tsv";
  std::ofstream(bad) << "1\tone\nx2\ttwo\n";
  std::string message;
  EXPECT_EQ(RunTool(std::string(TGTEXT_PATH) + " build '" + db + ".bad' '" + bad + "'", &message),
            1);
  EXPECT_NE(message.find("bad.tsv:2: bad text id 'x2'"), std::string::npos) << message;
  std::ofstream(bad) << "1\tone\n1\tagain\n";
  EXPECT_EQ(RunTool(std::string(TGTEXT_PATH) + " build '" + db + ".bad' '" + bad + "'", &message),
            1);
  EXPECT_NE(message.find("bad.tsv:2: text id 1 already used on line 1"), std::string::npos)
      << message;
#endif
}
