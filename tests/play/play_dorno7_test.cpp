// dorno7 driven on the demo game folder: a play file of raw input, waits,
// expectations and screenshots; a broken expectation; the same file twice
// giving the same pictures; a recording replayed to the same input and the
// same saved bytes; a short soak.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

std::string Bin() { return getenv("TG_BINARY_DIR"); }

std::string WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// dorno7 on the demo folder with the given options; its exit code.
int Dorno7(const std::string& options, const std::string& userDir, std::string& output) {
  return RunShell("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + Bin() + "/dorno7' '" + Bin() +
                      "/demo' --windowed --user-dir '" + userDir + "' " + options + " </dev/null",
                  output);
}

// A savegame or settings file without its savedAt stamp (bytes 20..23),
// which is the wall clock's.
std::vector<uint8_t> WithoutStamp(std::vector<uint8_t> bytes) {
  for (size_t i = 20; i < 24 && i < bytes.size(); ++i) bytes[i] = 0;
  return bytes;
}

const char kRawPlay[] =
    "# raw input on the demo scene\n"
    "frames 3\n"
    "click 300 400\n"
    "rclick\n"
    "rclick 10 20\n"
    "wheel -1\n"
    "key Escape\n"
    "key a\n"
    "wait\n"
    "expect MusicVol 34\n"
    "expect SpeedRunAct 0\n"
    "frames 40\n"
    "screenshot SHOT\n";

}  // namespace

TEST(PlayDorno7, APlayFileOfRawInputRunsAndEachCommandIsLogged) {
  CTempDir dir;
  std::string shot = dir.path() + "/shot.png";
  std::string text = kRawPlay;
  text.replace(text.find("SHOT"), 4, shot);
  std::string play = WriteFile(dir.path() + "/raw.play", text);
  std::string out;
  EXPECT_EQ(Dorno7("--play '" + play + "' --log-events", dir.path() + "/user", out), 0) << out;
  // Commands with their frame numbers, the events they posted at logical
  // coordinates, in order.
  for (const char* line :
       {":2 frame 1: frames 3",
        ":3 frame 4: click 300 400\nEvent 1 300 400 0\nEvent 4 300 400 0\n"
        "Event 3 300 400 0",
        ":5 frame 6: rclick 10 20\nEvent 1 10 20 0\nEvent 6 10 20 0\nEvent 5 10 20 0",
        ":6 frame 7: wheel -1\nEvent 9 -1 0 0", ":8 frame 9: key a\nEvent 18 97 0 0"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  std::vector<uint8_t> png = ReadBytes(shot);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
}

TEST(PlayDorno7, ABrokenExpectationOrBadLineEndsWithItsLineAndExitCode1) {
  CTempDir dir;
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"frames 2\n\nexpect MusicVol 99\nframes 5\n",
       ":3: expect MusicVol (expected 99, found 34)\n"},
      {"expect No.Such.Value 1\n",
       ":1: expect No.Such.Value (expected 1, found no such named value)\n"},
      {"wait\nfly away\n", ":2: unknown command (expected a command name, found 'fly')\n"},
  };
  for (const auto& c : cases) {
    std::string play = WriteFile(dir.path() + "/bad.play", c.text);
    std::string out;
    EXPECT_EQ(Dorno7("--play '" + play + "'", dir.path() + "/user", out), 1) << c.text << out;
    EXPECT_NE(out.find("play " + play + c.message), std::string::npos) << c.text << out;
  }
}

TEST(PlayDorno7, TheSamePlayFileTwiceGivesTheSameScreenshots) {
  CTempDir dir;
  std::string play = WriteFile(dir.path() + "/anim.play",
                               "frames 37\nscreenshot " + dir.path() + "/a.png\nclick 900 700\n" +
                                   "frames 61\nscreenshot " + dir.path() + "/b.png\n");
  std::vector<uint8_t> first[2];
  for (int run = 0; run < 2; ++run) {
    std::string out;
    ASSERT_EQ(Dorno7("--play '" + play + "'", dir.path() + "/user" + std::to_string(run), out), 0)
        << out;
    first[run] = ReadBytes(dir.path() + "/a.png");
    std::vector<uint8_t> second = ReadBytes(dir.path() + "/b.png");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first[run], second) << "the animation moves between the two pictures";
    if (run == 1) {
      EXPECT_EQ(second, ReadBytes(dir.path() + "/b0.png"));
    }
    std::rename((dir.path() + "/b.png").c_str(), (dir.path() + "/b0.png").c_str());
  }
  EXPECT_EQ(first[0], first[1]);
}

TEST(PlayDorno7, ARecordingReplayedDeliversTheSameInputAndSavesTheSameBytes) {
  CTempDir dir;
  std::string play = WriteFile(dir.path() + "/rec.play",
                               "frames 5\nclick 300 400\nwheel 2\nframes 10\nkey Escape\n"
                               "rclick 10 10\nkey Space\nframes 3\n");
  std::string recorded = dir.path() + "/r1.txt", replayed = dir.path() + "/r2.txt";
  std::string out;
  ASSERT_EQ(Dorno7("--play '" + play + "' --record '" + recorded + "'", dir.path() + "/u1", out), 0)
      << out;
  ASSERT_EQ(
      Dorno7("--replay '" + recorded + "' --record '" + replayed + "'", dir.path() + "/u2", out), 0)
      << out;
  std::vector<uint8_t> first = ReadBytes(recorded);
  std::string text(first.begin(), first.end());
  EXPECT_NE(text.find("\nevent 6 4 300 400 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nseed 1\nfixed-step 16\n"), std::string::npos) << text;
  EXPECT_EQ(first, ReadBytes(replayed));
  std::vector<uint8_t> settings = ReadBytes(dir.path() + "/u1/Settings.sav");
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(WithoutStamp(settings), WithoutStamp(ReadBytes(dir.path() + "/u2/Settings.sav")));
  EXPECT_EQ(WithoutStamp(ReadBytes(dir.path() + "/u1/Dorno7Save0.sav")),
            WithoutStamp(ReadBytes(dir.path() + "/u2/Dorno7Save0.sav")));

  // A replay on other archives warns and still runs.
  std::string changed = text;
  changed.replace(changed.find("archive resource.res "), 21, "archive resource.res 1");
  std::string other = WriteFile(dir.path() + "/r3.txt", changed);
  EXPECT_EQ(Dorno7("--replay '" + other + "'", dir.path() + "/u3", out), 0) << out;
  EXPECT_NE(out.find("warning: archive resource.res: "), std::string::npos) << out;
}

TEST(PlayDorno7, AShortSoakPassesItsChecksAndRepeatsWithItsSeed) {
  CTempDir dir;
  std::string summary[2];
  for (int run = 0; run < 2; ++run) {
    std::string out;
    ASSERT_EQ(Dorno7("--monkey 3000 --seed 7", dir.path() + "/u" + std::to_string(run), out), 0)
        << out;
    size_t at = out.find("monkey: seed 7, 3000 frames, ");
    ASSERT_NE(at, std::string::npos) << out;
    summary[run] = out.substr(at, out.find(", peak resident memory", at) - at);
    EXPECT_NE(out.find(" kB\n", at), std::string::npos) << out;
  }
  EXPECT_EQ(summary[0], summary[1]);
}
