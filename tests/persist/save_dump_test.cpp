/*
 * Saves a game with the engine's own writer, runs the tgdump program on the file and looks for the
 * expected lines in its output. The save items are locals that enter the game map when
 * constructed, so the six built here become the six records of the file. Clock and save folder are
 * process-wide, so they are set before the write and put back after it. Without TGDUMP_PATH the
 * test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "persist/adv_lang.h"
#include "persist/adv_save.h"
#include "persist/save_file.h"
#include "tests/support/test_support.h"

namespace {

// Stands in for a script event: cursor kind and text id.
class CFakeEvent : public CSaveItem {
 public:
  explicit CFakeEvent(const char* name) : CSaveItem(name, SaveMapGame) {}
  bool IsDefault() const override { return false; }
  void Reset() override {}
  // The payload is a cursor number and a text id with no text behind it; the dump shows the id as
  // -1 with the fallback text.
  void Write(CSaveWriter& out) const override {
    out.WriteVarint(3);
    out.WriteTextId(-3);
  }
  void Read(CSaveReader&) override {}
};

}  // namespace

TEST(SaveTools, TgdumpReadsASavegameWrittenByTheEngine) {
#ifndef TGDUMP_PATH
  GTEST_SKIP() << "tgdump not built";
#else
  CTempDir dir;
  SetSaveFolder(dir.path());
  TSaveClock previous = SetSaveClock([] {
    TSaveTime t;
    // Month counts from 0 and year from 1900, so 2 and 125 print as 2025-03.
    t.minute = 5, t.hour = 9, t.day = 14, t.month = 2, t.year = 125;
    return t;
  });
  ResetSaveItems(SaveMapGame);
  CSaveInt value("L.Dump.Value", 0);
  CSaveInt other("Odd.Value", 0);
  CFakeEvent event("TP.Doma.Node_pDvere");
  CAdvSave adv;
  CAdvLang lang("LangTexts", SaveMapGame);
  lang.SetCode("cze");
  CSaveString url("EmailUrl", "", SaveMapGame);
  url.Set("http://127.0.0.1:8080/api/v1/email");
  other = -2;
  value = 300;
  adv.heroPos.kind = TSavedPos::Pos3D;
  adv.heroPos.floorX = 1.5f;
  adv.sceneName = "Park";
  ASSERT_TRUE(WriteSaveFile("Dorno7Save2", SaveMapGame, -1, u"Kancelář"));
  SetSaveClock(previous);
  SetSaveFolder("");

  std::string output;
  std::FILE* pipe = popen(
      (std::string(TGDUMP_PATH) + " save '" + dir.path() + "/Dorno7Save2.sav' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  // Reads until the pipe is empty, so that pclose then yields the exit status and a failure can
  // show the output.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << output;
  for (const char* expected :
       {"magic2      0xAB57C8AF\n", "savedAt     2025-03-14 09:05\n",
        "label       \"Kancelář\" (18 bytes)\n", "dataOffset  66\n", "records     6\n",
        "  AdvInterface.Save  format 4, hero 3D 1.500 0.000 rotation 0.000, scene \"Park\", "
        "return none, return scene \"\"\n",
        "  EmailUrl  text \"http://127.0.0.1:8080/api/v1/email\"\n", "  L.Dump.Value  300\n",
        "  LangTexts  language \"cze\"\n", "  Odd.Value  -2\n",
        "  TP.Doma.Node_pDvere  cursor 3, text -1 \"Invalid text ID\"\n"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
#endif
}
