// The episode's game folder as the build makes it (build/game).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/golden_image.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

std::string Bin() { return getenv("TG_BINARY_DIR"); }
std::string GameDir() { return Bin() + "/game"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(EpisodeData, TheContentCheckFindsNoProblem) {
  std::string out;
  int code = RunShell(std::string("'") + TG_TGDUMP + "' check '" + GameDir() + "'", out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("0 problems"), std::string::npos) << out;
}

// Each place entered on its own and run for 4 s of engine time (past the
// menu's start logo): no warning in the log, and a picture with many
// colours that is not mostly black.
TEST(EpisodeData, EverySceneLoadsAndDrawsWithoutWarningAndANonTrivialPicture) {
  const char* scenes[] = {"Doma",     "Byt",  "PredBytem", "VersackoPark", "Prehlidka", "Satna",
                          "Kancelar", "Menu", "Bouda",     "CBCDvur",      "CBCVstup",  "Stadion"};
  for (const char* scene : scenes) {
    CTempDir user;
    std::string shot = user.path() + "/shot.png", out;
    std::string file = std::string("'\\Scenes\\") + scene + "\\" + scene + ".scn'";
    int code =
        RunShell("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + Bin() + "/dorno7' '" +
                     GameDir() + "' --windowed --fixed-step 100 --frames 40 --scene " + file +
                     " --screenshot '" + shot + "' --user-dir '" + user.path() + "' </dev/null",
                 out);
    EXPECT_EQ(code, 0) << scene << "\n" << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << scene << "\n" << out;
    TImage image;
    ASSERT_TRUE(ReadPng(shot, image)) << scene << "\n" << out;
    std::set<uint32_t> colours;
    size_t pixels = size_t(image.width) * image.height, darkest = 0;
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* p = &image.rgba[i * 4];
      colours.insert(uint32_t(p[0]) << 16 | p[1] << 8 | p[2]);
      darkest += p[0] + p[1] + p[2] < 30;
    }
    EXPECT_GT(colours.size(), 200u) << scene;
    EXPECT_LT(darkest, pixels * 3 / 4) << scene << ": mostly black";
  }
}

// A second run of the generator on the same sources gives the same archive.
TEST(EpisodeData, TheGeneratorGivesTheSameBytesForTheSameSources) {
  CTempDir dir;
  std::string out;
  int code = RunShell(std::string(TG_EPISODE_COMMAND) + " --out '" + dir.path() +
                          "/game' --work '" + dir.path() + "/work'",
                      out);
  ASSERT_EQ(code, 0) << out;
  std::string again = ReadAll(dir.path() + "/game/resource.res"),
              built = ReadAll(GameDir() + "/resource.res");
  ASSERT_GT(built.size(), 1000000u);
  EXPECT_TRUE(again == built) << "sizes " << again.size() << " and " << built.size();
}
