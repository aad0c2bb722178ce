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

// The layout pass catches what would not fit: a patch archive over the
// game folder gives a button a text that crowds the next one and the
// intro's first page a text without its line breaks, and
// each is reported at every resolution the archives carry.
TEST(EpisodeData, TheLayoutCheckFindsATextMadeTooWide) {
  CTempDir dir;
  std::string out;
  ASSERT_EQ(
      RunShell("ln -s '" + GameDir() + "/resource.res' '" + dir.path() + "/resource.res'", out), 0);
  ASSERT_EQ(RunShell(std::string("'") + TG_TGDUMP + "' textdb '" + TG_TEXTDB_ENG + "' > '" +
                         dir.path() + "/eng.tsv'",
                     out),
            0)
      << out;
  // The button's text ten times over; the page without its line breaks.
  std::string tsv = ReadAll(dir.path() + "/eng.tsv"), patched;
  size_t at = 0;
  while (at < tsv.size()) {
    size_t end = tsv.find('\n', at);
    std::string line = tsv.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? tsv.size() : end + 1;
    if (line.rfind("100046\t", 0) == 0) {
      std::string text = line.substr(7);
      line = "100046\t";
      for (int i = 0; i < 10; ++i) line += text + " ";
    } else if (line.rfind("19\t", 0) == 0) {
      for (size_t k; (k = line.find("#n")) != std::string::npos;) line.replace(k, 2, " ");
    }
    patched += line + "\n";
  }
  std::ofstream(dir.path() + "/wide.tsv") << patched;
  std::ofstream(dir.path() + "/patch.manifest")
      << "file \"\\Output\\TextDB.eng\" 0 packed \"" << dir.path() << "/TextDB.eng\"\n";
  ASSERT_EQ(RunShell(std::string("'") + TG_TGTEXT + "' build '" + dir.path() + "/TextDB.eng' '" +
                         dir.path() + "/wide.tsv' && '" + TG_TGPACK + "' build '" + dir.path() +
                         "/patch000.res' '" + dir.path() + "/patch.manifest'",
                     out),
            0)
      << out;
  const int code = RunShell(std::string("'") + TG_TGDUMP + "' check '" + dir.path() + "'", out);
  EXPECT_EQ(code, 1) << out;
  for (const char* res : {"1920x1200", "1280x800", "960x600"}) {
    const std::string where = std::string("layout ") + res + " eng ";
    EXPECT_NE(out.find(where + "main text 100047: overlaps text 100046"), std::string::npos)
        << res << "\n"
        << out;
    EXPECT_NE(out.find(where + "intro1 text 19: "), std::string::npos) << res << "\n" << out;
  }
  EXPECT_EQ(out.find(" cze "), std::string::npos) << "the Czech texts still fit\n" << out;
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
