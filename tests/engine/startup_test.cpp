/*
 * Tests the start-up helpers that choose the game and user folders, then whole runs of RunGame on
 * the test platform. A run creates the window and context, loads the settings, fits the client
 * area and enters the main loop, which ends because a Destroy event is queued beforehand. Folder
 * searches use real temporary directories, while the current directory and the created folders are
 * those of the platform object.
 */
#include "engine/startup.h"

#include <cstdio>

#include "tests/engine/engine_fixture.h"

using StartupTest = EngineTest;

TEST_F(StartupTest, GameFolderIsTheGivenTextOrTheCurrentDirectoryWithASlash) {
  platform().currentDirectory = "/home/p/game";
  EXPECT_EQ(GameFolder(""), "/home/p/game/");
  EXPECT_EQ(GameFolder("/data/d7"), "/data/d7/");
  EXPECT_EQ(GameFolder("/data/d7/"), "/data/d7//");  // a slash is appended in every case
  // A long path is kept whole, not cut at some buffer size.
  platform().currentDirectory = "/" + std::string(1200, 'x');
  EXPECT_EQ(GameFolder(""), "/" + std::string(1200, 'x') + "/");
}

TEST_F(StartupTest, WithoutAGameFolderTheDataIsLookedForHereThenAtTheInstalledPlaces) {
  CTempDir here, installed, other;
  // An empty resource.res is enough, as the search asks only whether the file is there.
  auto touch = [](const std::string& folder) {
    FILE* f = fopen((folder + "/resource.res").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
  };
  platform().currentDirectory = here.path();
  // Neither holds the archives: exit code 1 and every place is named.
  try {
    FindGameFolder({installed.path(), other.path()});
    ADD_FAILURE() << "no fatal error";
  } catch (const TProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
    // Stops the test if there is no box, because back() on an empty vector is undefined.
    ASSERT_FALSE(platform().boxes.empty());
    const std::string& text = platform().boxes.back().text;
    for (const std::string& place : {here.path(), installed.path(), other.path()})
      EXPECT_NE(text.find(place), std::string::npos) << text;
  }
  // The file is added to the last candidate first and then to earlier ones, so each new folder has
  // to win over those that already qualify.
  touch(other.path());
  EXPECT_EQ(FindGameFolder({installed.path(), other.path()}), other.path());
  touch(installed.path());
  EXPECT_EQ(FindGameFolder({installed.path(), other.path()}), installed.path());
  touch(here.path());  // the current folder comes first
  EXPECT_EQ(FindGameFolder({installed.path(), other.path()}), here.path());
}

// The first folder that is not empty wins, with the game's name and a slash appended; a slash
// already at its end is not doubled. With neither set, the game folder is returned without the
// name.
TEST_F(StartupTest, UserFolderFallsBackFromDataToDocumentsToTheGameFolder) {
  struct {
    const char* data;
    const char* documents;
    const char* expected;
  } cases[] = {
      {"/home/p/.local/share", "/home/p/Documents", "/home/p/.local/share/Dorno 7 Extra/"},
      {"/xdg/data/", "", "/xdg/data/Dorno 7 Extra/"},
      {"", "/home/p/Documents", "/home/p/Documents/Dorno 7 Extra/"},
      {"", "", "/games/d7/"},
  };
  for (const auto& c : cases) {
    platform().userDataFolder = c.data;
    platform().documentsFolder = c.documents;
    EXPECT_EQ(UserFolder("/games/d7/", "Dorno 7 Extra"), c.expected)
        << c.data << " | " << c.documents;
    // A game that names no folder keeps its files in the game folder.
    EXPECT_EQ(UserFolder("/games/d7/", ""), "/games/d7/");
  }
}

// Parents come before their children, as a directory can only be made inside an existing one. The
// root is not created, and the slash at the end adds no extra entry.
TEST_F(StartupTest, CreateFolderPathCreatesEveryPrefix) {
  CreateFolderPath("/home/p/.local/share/Dorno 7 Extra/");
  EXPECT_EQ(platform().createdDirectories,
            (std::vector<std::string>{"/home", "/home/p", "/home/p/.local", "/home/p/.local/share",
                                      "/home/p/.local/share/Dorno 7 Extra"}));
}

TEST_F(StartupTest, WindowedStartFitsTheWorkAreaAndRunsUntilTheWindowCloses) {
  CTempDir user;
  // The fixture pretends that both exist already; a start-up has to create them itself.
  platform().window = platform().context = false;
  platform().workWidth = 1280;
  platform().workHeight = 1024;
  platform().cursorX = -5;  // outside: one leave before the first frame
  platform().events.push_back(WinEvent(TWindowEvent::Destroy));
  static int saves;
  // The static is initialised only once per process, so it is set again here in case the test is
  // repeated.
  saves = 0;
  EngineHooks().exitSave = [] { ++saves; };
  static bool settingsLoaded;
  settingsLoaded = false;
  EngineHooks().loadSettings = [](const std::string&, bool& fullScreen) {
    settingsLoaded = true;
    fullScreen = true;  // the setting; the command line overrides it below
  };
  TStartOptions options;
  options.windowMode = 0;
  options.userDir = user.path();
  EXPECT_EQ(RunGame(options), 0);
  EXPECT_TRUE(settingsLoaded);
  EXPECT_FALSE(platform().fullScreen);
  EXPECT_EQ(UserFolderPath(), user.path() + "/");
  EXPECT_EQ(ViewState().clientWidth, 1280);
  // The client keeps the 1920 to 1200 shape of the logical screen: 1280 * 1200 / 1920 = 800, which
  // fits into the 1024 available.
  EXPECT_EQ(ViewState().clientHeight, 800);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(platform().debugLines.back(), "Exiting O.K.");
  // The leave event is still queued because Destroy ended the loop before a tick could deliver it.
  auto events = TakeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventPointerLeft);
}

TEST_F(StartupTest, FullScreenTakesTheScreenSize) {
  CTempDir user;
  platform().window = platform().context = false;
  platform().workWidth = 1366;
  platform().workHeight = 768;
  platform().cursorX = -5;  // no leave in full screen
  platform().events.push_back(WinEvent(TWindowEvent::Destroy));
  TStartOptions options;
  options.windowMode = 1;
  options.userDir = user.path();
  EXPECT_EQ(RunGame(options), 0);
  // Full screen takes both sizes as they are, although 1366 to 768 is not the 8 to 5 shape used in
  // a window.
  EXPECT_EQ(ViewState().clientWidth, 1366);
  EXPECT_EQ(ViewState().clientHeight, 768);
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(StartupTest, AFailedWindowEndsTheStartWithExitCode1) {
  CTempDir user;
  platform().window = platform().context = false;
  platform().failCreateContext = true;
  static bool audioStarted;
  audioStarted = false;
  EngineHooks().startAudio = [] { audioStarted = true; };
  TStartOptions options;
  options.userDir = user.path();
  // The failure comes back as a return value, not as a TProcessExit, and audio must not have
  // started because it comes after the window.
  EXPECT_EQ(RunGame(options), 1);
  EXPECT_FALSE(audioStarted);
}
