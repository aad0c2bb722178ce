// The engine initialisation: the subsystem steps in their fixed order, what
// the core has set by the time each runs, and the values it derives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/gl_caps.h"
#include "engine/init_engine.h"
#include "tests/support/test_support.h"

namespace {

// The step hooks below capture nothing, so they log through this global. SetUp empties it, and a
// name that turns up twice means the step really ran twice.
std::vector<std::string> g_steps;

void Record(const char* name) { g_steps.push_back(name); }

// Installs a recorder in every step; a few steps also look at what the core
// must have done before them.
void InstallRecorder() {
  TEngineInitSteps& s = EngineInitSteps();
  s = TEngineInitSteps();
  s.createStores = [] { Record("stores"); };
  // A hook that finds the wrong state logs its name with a question mark, so the one comparison of
  // the whole list catches bad order and bad state alike. Calling back() needs a non-empty save
  // folder, which holds even for an empty userDir, since that becomes "/".
  s.openResources = [](const TInitEngine&) {
    // The save folder, the clock and the language come first.
    Record(EngineValues().saveFolder.back() == '/' && EngineClock() == 0 ? "resources"
                                                                         : "resources?");
  };
  s.openProject = [] { Record("project"); };
  // 100 is the smallest client width InitEngine leaves, as the 50x20 row below shows, so a width
  // still at its reset value would be logged as "cache?".
  s.createCache = [](int budget) {
    // The client size is known before the cache (step 7 before 8).
    Record(ViewState().clientWidth >= 100 && budget == 150000000 ? "cache" : "cache?");
  };
  // The 800 given here is the height that the text margin and the "Display:" line are later worked
  // out from.
  s.projectLogicalSize = [](int& w, int& h) {
    Record("logical");
    w = 1280;
    h = 800;
    return true;
  };
  s.registerObjectTypes = [] { Record("types"); };
  s.createSounds = [] { Record("sounds"); };
  s.buildTextTables = [] { Record("textTables"); };
  s.setTextureBorder = [](int border) { Record(border == 10 ? "border" : "border?"); };
  s.applyGlCaps = [](int, bool) { Record("gl"); };
  s.create3DView = [] { Record("view3D"); };
  s.createCharacters = [](int w, int h) {
    // The default character position needs the project's logical size.
    Record(w == 1280 && h == 800 ? "characters" : "characters?");
  };
  s.resetFontTable = [] { Record("fontReset"); };
  s.createUiRoot = [] { Record("uiRoot"); };
  s.createScriptThreads = [] { Record("threads"); };
  s.createScheduledScripts = [] { Record("scheduled"); };
  // Logged when asked, so the first test, which leaves useArtResolution unset, also proves that
  // this hook is not called then: "art" is missing from its expected list.
  s.artResolution = [](int& w, int& h) {
    Record("art");
    w = 1024;
    h = 640;
    return true;
  };
  s.loadFonts = [] { Record("fonts"); };
  s.buildSoundGroups = [] { Record("soundGroups"); };
  s.releaseProject = [] { Record("release"); };
  s.enterEpisode = [] { Record("episode"); };
}

class InitEngineTest : public testing::Test {
 protected:
  // The view and the engine values are replaced by fresh ones so that nothing an earlier
  // InitEngine derived can satisfy a check. The clock and the event queue are left alone here.
  void SetUp() override {
    *TestPlatformInstance() = CTestPlatform();
    SetPlatform(TestPlatformInstance());
    ViewState() = TViewState();
    EngineValues() = TEngineValues();
    g_steps.clear();
    InstallRecorder();
  }
  // Puts empty steps back, so tests that run later in the same program do not log through these
  // hooks.
  void TearDown() override { EngineInitSteps() = TEngineInitSteps(); }
};

}  // namespace

TEST_F(InitEngineTest, SubsystemStepsRunInTheirOrderAfterWhatTheyNeed) {
  TInitEngine init;
  init.userDir = "/home/u/Dorno 7 Extra";
  init.width = 960;
  init.height = 600;
  InitEngine(init);
  // The cache is asked twice (8 and 17): the second call only creates one
  // when the first did not.
  std::vector<std::string> expected = {
      "stores",     "resources", "project",   "cache",  "logical",     "types",      "sounds",
      "textTables", "border",    "gl",        "view3D", "cache",       "characters", "fontReset",
      "uiRoot",     "threads",   "scheduled", "fonts",  "soundGroups", "release",    "episode"};
  EXPECT_EQ(g_steps, expected);
  // Without useArtResolution the record keeps its size.
  EXPECT_EQ(init.width, 960);
}

TEST_F(InitEngineTest, DerivedValuesAndTheDisplayLine) {
  // The rows in numbers: 30 * 800 / 600 = 40, 30 * 800 / 100 = 240 and 30 * 800 / 1200 = 20. In
  // the second row 50x20 is raised to 100x100 for the client while the record keeps 50. In the
  // third the record takes the art width 1024 while the client stays at 1920.
  struct {
    int width, height, useArt;
    const char* userDir;
    int clientW, clientH, margin, recordW;
    const char* saveFolder;
  } cases[] = {
      // margin = 30 * logical height 800 / client height
      {960, 600, 0, "/u/x/", 960, 600, 40, 960, "/u/x/"},
      {50, 20, 0, "/u/x", 100, 100, 240, 50, "/u/x/"},
      {1920, 1200, 1, "", 1920, 1200, 20, 1024, "/"},
  };
  for (const auto& c : cases) {
    // The fixture calls SetUp once per test, so the loop repeats it to give each row a fresh
    // platform, view and set of values.
    SetUp();
    TInitEngine init;
    init.width = c.width;
    init.height = c.height;
    init.useArtResolution = c.useArt;
    init.userDir = c.userDir;
    InitEngine(init);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(ViewState().clientWidth, c.clientW);
    EXPECT_EQ(ViewState().clientHeight, c.clientH);
    EXPECT_EQ(ViewState().logicalWidth, 1280);
    EXPECT_EQ(ViewState().logicalHeight, 800);
    EXPECT_EQ(EngineValues().textMargin, c.margin);
    EXPECT_EQ(init.width, c.recordW);
    EXPECT_EQ(EngineValues().saveFolder, c.saveFolder);
    EXPECT_EQ(EngineValues().skinBonePaletteLimit, 200);
    const auto& lines = TestPlatformInstance()->debugLines;
    // Logical height first, then client height: "Display:800,600" for the first row. The search
    // wants the complete line, not a part of it.
    std::string display = "Display:800," + std::to_string(c.clientH);
    EXPECT_NE(std::find(lines.begin(), lines.end(), display), lines.end()) << display;
  }
}

TEST_F(InitEngineTest, InitResetsTheClockAndTheQueue) {
  // SetUp resets neither clock nor queue, so a late platform time and a waiting event give
  // InitEngine something to clear.
  TestPlatformInstance()->now = 5000;
  InputEvent e;
  e.type = EventKeyPressed;
  EventQueue().Post(e);
  InitEngine(*std::make_unique<TInitEngine>());
  EXPECT_EQ(EngineClock(), 0);
  EXPECT_EQ(EventQueue().Count(), 0);
}

TEST(EngineLanguageCode, ThreeLettersUpperCasedElseEnglish) {
  struct {
    const char* given;
    const char* code;
  } cases[] = {{"cze", "CZE"},  {"Ger", "GER"}, {"ENG", "ENG"},  {"CZ", "ENG"},
               {"ENGL", "ENG"}, {"", "ENG"},    {nullptr, "ENG"}};
  for (const auto& c : cases) {
    // Room for three letters and the terminator. "CZ" and "ENGL" fall back to English because of
    // their length alone.
    char code[4];
    EXPECT_STREQ(EngineLanguageCode(c.given, code), c.code) << (c.given ? c.given : "null");
  }
}

TEST(NonPowerOfTwoProbe, WholeTokensSeparatedByBlanksOrTabs) {
  // The first false row holds two near misses: a known name with a suffix, and one with a prefix
  // glued on. A plain substring search would accept both.
  struct {
    const char* extensions;
    bool npot;
  } cases[] = {
      {"GL_ARB_multitexture GL_ARB_texture_non_power_of_two GL_EXT_bgra", true},
      {"GL_EXT_bgra\tGL_OES_texture_npot", true},
      {"GL_IMG_texture_npot", true},
      {"  GL_APPLE_texture_2D_limited_npot  ", true},
      {"GL_ARB_texture_non_power_of_two_extra GL_XGL_OES_texture_npot", false},
      {"GL_ARB_texture_non_power_of", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasNonPowerOfTwoExtension(c.extensions), c.npot)
        << (c.extensions ? c.extensions : "null");
}
