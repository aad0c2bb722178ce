/*
 * Tests the settings file and what hangs on it: defaults, language choice, play time and the
 * statistics page. The settings are global items in a registry map of their own, so they keep
 * their values from one test to the next. Tests that change them therefore start from a reset or
 * put the values back at the end. SpeedRunAct belongs to the game map and has to be cleared
 * separately.
 */
#include "persist/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/save_file.h"
#include "persist_test_util.h"
#include "resources/resource_manager.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"
#include "tools/tgpack/archive_writer.h"

TEST(Settings, EveryKeyHasItsDefault) {
  struct TKey {
    const char* name;
    int value;
  };
  // -1 in SpeedRun means that no best time has been recorded; 0 would count as a time.
  const TKey keys[] = {
      {"ActDisplay", 0},       {"HintEnabled", 1},  {"MusicVol", 34},        {"SoundsVol", 50},
      {"VoicesVol", 85},       {"FullScreen", 1},   {"AspectRatio", 0},      {"RelCursor", 0},
      {"SubtitlesEnabled", 0}, {"RealShadows", 0},  {"WantOutlines", 0},     {"HelpCount", 0},
      {"SpeedRun", -1},        {"SpeedRunLast", 0}, {"FinishedEpisodes", 0}, {"StoryHelpPos", 0},
      {"MessageListened", 0},  {"WalkedStep", 0},   {"CharSpeedCount", 0},
  };
  ResetSettings();
  for (const TKey& key : keys) {
    auto* item = dynamic_cast<CSaveInt*>(FindSaveItem(key.name, SaveMapSettings));
    ASSERT_NE(item, nullptr) << key.name;
    EXPECT_EQ(item->Get(), key.value) << key.name;
    EXPECT_TRUE(item->IsDefault()) << key.name;
  }
  for (const char* lang : {"LangTexts", "LangVoices"}) {
    auto* item = dynamic_cast<CAdvLang*>(FindSaveItem(lang, SaveMapSettings));
    ASSERT_NE(item, nullptr) << lang;
    EXPECT_STREQ(item->Code(), "sys");
  }
  for (const char* text : {"EmailUrl", "EmailKey", "CrashUploadUrl"}) {
    auto* item = dynamic_cast<CSaveString*>(FindSaveItem(text, SaveMapSettings));
    ASSERT_NE(item, nullptr) << text;
    EXPECT_EQ(item->Get(), "") << text;
  }
  // 19 numbers, 2 languages and 3 texts: a new setting fails this count until it is added to the
  // lists above.
  EXPECT_EQ(SaveRegistry().settingsMap.Count(), std::size(keys) + 5);
  // The running play time belongs to a savegame, not to the settings, so it must be found in the
  // game map alone.
  EXPECT_EQ(FindSaveItem("SpeedRunAct", SaveMapGame), &SpeedRunAct);
  EXPECT_EQ(FindSaveItem("SpeedRunAct", SaveMapSettings), nullptr);
}

TEST(Settings, FileRoundTripAndFirstStart) {
  CTempDir dir;
  SetSaveFolder(dir.path());
  ResetSettings();
  // The episode start raises three defaults before the menu resets them.
  MusicVol.defaultValue = 60;
  // Loading without a file reports false and leaves the items at their current defaults, so
  // MusicVol shows the raised 60 and not 34.
  EXPECT_FALSE(LoadSettings());  // no file yet: defaults stay
  EXPECT_FALSE(ReloadSettings());
  EXPECT_EQ(MusicVol.Get(), 60);
  EXPECT_EQ(FullScreen.Get(), 1);
  EXPECT_EQ(HintEnabled.Get(), 1);
  EXPECT_EQ(SubtitlesEnabled.Get(), 0);

  SubtitlesEnabled = 1;
  SpeedRun = 3725;
  LangTexts.SetCode("cze");
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(SaveFileExists("Settings"));
  // Back to defaults first, so the values checked after the reload must come from the file.
  ResetSettings();
  EXPECT_EQ(SubtitlesEnabled.Get(), 0);
  ASSERT_TRUE(ReloadSettings());
  EXPECT_EQ(SubtitlesEnabled.Get(), 1);
  EXPECT_EQ(SpeedRun.Get(), 3725);
  EXPECT_STREQ(LangTexts.Code(), "cze");
  EXPECT_STREQ(LangVoices.Code(), "sys");

  // defaultValue isn't touched by ResetSettings, so it is restored first and the reset then takes
  // 34 from it.
  MusicVol.defaultValue = 34;
  ResetSettings();
  SetSaveFolder("");
}

TEST(AdvLang, PayloadAndReading) {
  CAdvLang lang("T.Lang", SaveMapGame);
  EXPECT_TRUE(lang.IsDefault());
  lang.SetCode("cze");
  EXPECT_FALSE(lang.IsDefault());
  CSaveWriter writer;
  lang.Write(writer);
  // A zero byte, the three letters and a terminator.
  EXPECT_EQ(writer.Bytes(), (TBytes{0x00, 'c', 'z', 'e', 0x00}));
  // Codes are compared without regard to case, so "SYS" is the default too.
  lang.SetCode("SYS");
  EXPECT_TRUE(lang.IsDefault());

  struct TCase {
    TBytes payload;
    const char* code;
  };
  // A payload counts if it starts with 0 and holds a known three-letter code, which is kept in
  // lower case. Wrong length, unknown code, another first byte or missing data all end as "sys".
  const TCase cases[] = {
      {{0x00, 'C', 'Z', 'E', 0x00}, "cze"},
      {{0x00, 'e', 'n', 'g', 0x00}, "eng"},
      {{0x00, 'F', 'r', 'A', 0x00}, "fra"},
      {{0x00, 'c', 'z', 0x00}, "sys"},
      {{0x00, 'c', 'z', 'e', 'e', 0x00}, "sys"},
      {{0x00, 'g', 'e', 'r', 0x00}, "sys"},
      {{0x01, 'c', 'z', 'e', 0x00}, "sys"},
      {{0x00}, "sys"},
      {{}, "sys"},
  };
  for (const TCase& c : cases) {
    // Starting from "ita" shows that a bad payload sets "sys" and doesn't just keep the old code.
    lang.SetCode("ita");
    CSaveReader reader(c.payload.data(), c.payload.size());
    lang.Read(reader);
    EXPECT_STREQ(lang.Code(), c.code);
  }
}

TEST(AdvLang, DisplayNames) {
  const TBytes db = MakeTextDb({{100026, "system"}});
  ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "test"));
  EXPECT_EQ(std::u16string(LanguageDisplayName("cze")), u"Čeština");
  EXPECT_EQ(std::u16string(LanguageDisplayName("RUS")), u"Русский");
  EXPECT_EQ(std::u16string(LanguageDisplayName("sys")), u"system");
  // A code without a name of its own falls back to the text for "sys", database entry 100026.
  EXPECT_EQ(std::u16string(LanguageDisplayName("ger")), u"system");
}

TEST(AdvLang, ChoosingAndCycling) {
  const std::vector<std::string> one = {"cze"};
  const std::vector<std::string> two = {"eng", "cze"};
  struct TChoose {
    const char* setting;
    const std::vector<std::string>* available;
    const char* startup;
    const char* chosen;
  };
  // An available setting wins. "sys" takes the startup language if that is available, else the
  // first in the list. A named but unavailable setting goes straight to the first: "ita" gives
  // "eng" although the startup language "cze" is there.
  const TChoose choose[] = {
      {"sys", &one, "CZE", "cze"}, {"sys", &one, "GER", "cze"}, {"sys", &two, "CZE", "cze"},
      {"sys", &two, "GER", "eng"}, {"CZE", &two, "ENG", "cze"}, {"ita", &two, "CZE", "eng"},
  };
  for (const TChoose& c : choose)
    EXPECT_EQ(ChooseLanguage(c.setting, *c.available, c.startup), c.chosen)
        << c.setting << c.startup;
  EXPECT_EQ(ChosenTextLanguage("ENG"), "cze");

  struct TCycle {
    const char* from;
    const std::vector<std::string>* available;
    bool forward;
    const char* to;
  };
  // The choices form a ring of "sys" followed by the available languages in list order. With eng
  // and cze, forward runs sys, eng, cze, sys, and backward from sys gives cze. "ita" isn't in the
  // ring, and forward from it leads to "sys".
  const TCycle cycle[] = {
      {"sys", &one, true, "cze"},  {"sys", &one, false, "cze"}, {"cze", &one, true, "sys"},
      {"cze", &one, false, "sys"}, {"sys", &two, true, "eng"},  {"sys", &two, false, "cze"},
      {"eng", &two, true, "cze"},  {"cze", &two, false, "eng"}, {"cze", &two, true, "sys"},
      {"ita", &two, true, "sys"},
  };
  for (const TCycle& c : cycle)
    EXPECT_EQ(CycleLanguage(c.from, *c.available, c.forward), c.to) << c.from << c.forward;
}

TEST(Statistics, Formats) {
  EXPECT_EQ(FormatWalkedDistance(0), "0 m");
  EXPECT_EQ(FormatWalkedDistance(999), "999 m");
  EXPECT_EQ(FormatWalkedDistance(1000), "1,0 km");
  // From 1000 m on, kilometres with one decimal and a comma.
  EXPECT_EQ(FormatWalkedDistance(12345), "12,3 km");
  // 3725 = 1 * 3600 + 2 * 60 + 5. Hours aren't padded, minutes and seconds are.
  EXPECT_EQ(FormatPlayTime(3725), "1:02:05");
  EXPECT_EQ(FormatPlayTime(59), "0:00:59");
  EXPECT_EQ(FormatPlayTime(36000 + 61), "10:01:01");

  const TBytes db = MakeTextDb({{100027, "none"}});
  ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "test"));
  ResetSettings();
  WalkedStep = 12345;
  HelpCount = 4;
  MessageListened = 5;
  CharSpeedCount = 6;
  SpeedRunAct = 3725;
  // The order is fixed: distance, the three counters, best time, current play time. With SpeedRun
  // at -1 the best time is text 100027.
  EXPECT_EQ(StatisticsLines(),
            (std::vector<std::u16string>{u"12,3 km", u"4", u"5", u"6", u"none", u"1:02:05"}));
  SpeedRun = 61;
  EXPECT_EQ(StatisticsLines()[4], u"0:01:01");
  ResetSettings();
  // Not a setting, so the reset above doesn't cover it.
  SpeedRunAct = 0;
}

// The first argument of SceneEntered says whether the scene is the menu, the second is the time in
// milliseconds. Time is added when the next scene is entered or the program ends, and SpeedRunLast
// follows SpeedRunAct.
TEST(PlayTime, CountsWholeSecondsOutsideTheMenu) {
  SpeedRunAct = 100;
  SpeedRunLast = 0;
  CPlayTime time;
  time.SceneEntered(true, 0);  // the menu: nothing counts yet
  EXPECT_FALSE(time.IsCounting());
  time.SceneEntered(false, 1000);
  time.SceneEntered(false, 3999);  // 2.999 s: two whole seconds
  EXPECT_EQ(SpeedRunAct.Get(), 102);
  EXPECT_EQ(SpeedRunLast.Get(), 102);
  // Counting started anew at 3999 and the 999 ms left over were dropped: 4500 - 3999 = 501. If
  // they were carried over, this would add another second.
  time.SceneEntered(true, 4500);  // under a second: nothing added, the clock stops
  EXPECT_EQ(SpeedRunAct.Get(), 102);
  EXPECT_FALSE(time.IsCounting());
  time.ProgramEnds(60000);  // time in the menu does not count
  EXPECT_EQ(SpeedRunAct.Get(), 102);
  time.SceneEntered(false, 60000);
  time.ProgramEnds(70000);
  EXPECT_EQ(SpeedRunAct.Get(), 112);
  EXPECT_EQ(SpeedRunLast.Get(), 112);
  SpeedRunAct = 0;
  SpeedRunLast = 0;
}

TEST(PlayTime, AFinishedGameKeepsTheShorterTimeAsTheBest) {
  // A best of -1 is replaced by whatever was played, even 0. Otherwise the smaller number stays,
  // and the played time itself isn't changed.
  struct TCase {
    int best, played, recorded;
  } cases[] = {{-1, 95, 95}, {120, 95, 95}, {95, 120, 95}, {95, 95, 95}, {-1, 0, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.best) + " " + std::to_string(c.played));
    SpeedRun = c.best;
    SpeedRunAct = c.played;
    RecordBestTime();
    EXPECT_EQ(SpeedRun.Get(), c.recorded);
    EXPECT_EQ(SpeedRunAct.Get(), c.played);
  }
  SpeedRun = -1;
  SpeedRunAct = 0;
}

TEST(Settings, MenuLoadsTheTextsOfTheChosenLanguage) {
  CTempDir dir;
  TArchiveEntry entry;
  // The ending of the entry name is the language code, so this archive makes "cze" the one
  // available language.
  entry.name = "\\Output\\TextDB.cze";
  entry.variants.push_back({MakeTextDb({{3, "tri"}}), true});
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, {entry}), error))
      << error;
  CResourceManager manager;
  // The archive has to be open before the texts are loaded, since they come from it.
  manager.Open(dir.path(), nullptr, 0, 800, 600);

  ResetSettings();
  LangTexts.SetCode("ita");  // not available: the first available language
  LangVoices.SetCode("sys");
  // Neither "ita" nor the startup language "GER" is available, so both texts and voices end up at
  // "cze".
  LoadTextsForSettings("GER");
  EXPECT_EQ(std::u16string(GetText(3)), u"tri");
  EXPECT_STREQ(TextLanguage(), "cze");
  EXPECT_STREQ(VoiceLanguage(), "cze");
  ResetSettings();
}
