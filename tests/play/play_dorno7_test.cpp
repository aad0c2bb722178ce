// dorno7 driven on the demo game folder: a play file of raw input, waits,
// expectations and screenshots; a broken expectation; the same file twice
// giving the same pictures; a recording replayed to the same input and the
// same saved bytes; a short soak.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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

// The frame number logged after `prefix` (the command's line and "frame ").
int FrameOf(const std::string& log, const std::string& prefix) {
  size_t at = log.find(prefix);
  return at == std::string::npos ? -1000 : atoi(log.c_str() + at + prefix.size());
}

// A savegame or settings file without its savedAt stamp (bytes 20..23),
// which is the wall clock's.
std::vector<uint8_t> WithoutStamp(std::vector<uint8_t> bytes) {
  for (size_t i = 20; i < 24 && i < bytes.size(); ++i) bytes[i] = 0;
  return bytes;
}

// Each command kind the demo adventure offers (it has no menu, no dialog and
// a single item, so `menu`, `slot`, `choose` and `combine` are left out).
const char kDemoPlay[] =
    "# the demo adventure\n"
    "wait\n"
    "expect-scene Demo\n"
    "expect-not-carried I.It_Star\n"
    "expect-shown pStar\n"
    "hover pFlag\n"
    "frames 2\n"
    "expect-label 10\n"
    "click pFlag\n"
    "wait\n"
    "expect-said 11\n"
    "dclick pStar\n"
    "wait\n"
    "expect-carried I.It_Star\n"
    "expect I.It_Star 1\n"
    "expect-hidden pStar\n"
    "expect-said 15\n"
    "take I.It_Star\n"
    "expect-held I.It_Star\n"
    "use I.It_Star pCrate\n"
    "wait\n"
    "expect-said 16\n"
    "rclick\n"
    "frames 5\n"
    "click 200 1100\n"
    "click 300 1100\n"
    "rclick 10 20\n"
    "wheel -1\n"
    "key Escape\n"
    "key a\n"
    "wait\n"
    "expect MusicVol 34\n"
    "screenshot SHOT\n";

}  // namespace

TEST(PlayDorno7, APlayFileOfTheDemoAdventureRunsAndEachCommandIsLogged) {
  CTempDir dir;
  std::string shot = dir.path() + "/shot.png";
  std::string text = kDemoPlay;
  text.replace(text.find("SHOT"), 4, shot);
  std::string play = WriteFile(dir.path() + "/raw.play", text);
  std::string out;
  EXPECT_EQ(Dorno7("--play '" + play + "' --log-events", dir.path() + "/user", out), 0) << out;
  // Commands with their frame numbers, the events they posted at logical
  // coordinates, in order: the flag's cell nearest the centre of its cells,
  // the item's cell in the open inventory, raw input as given.
  for (const char* line :
       {":2 frame 1: wait\n", ":9 frame 6: click pFlag\nEvent 1 1308 508 0\nEvent 4 1308 508 0\n",
        "Event 1 476 296 0\nEvent 4 476 296 0\nEvent 3 476 296 0\n",
        ": rclick 10 20\nEvent 1 10 20 0\nEvent 6 10 20 0\n", ": wheel -1\nEvent 9 -1 0 0\n",
        ": key a\nEvent 18 97 0 0\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The second click of dclick comes 100 ms after the first: 7 frames of
  // 16 ms, then the frame that delivers it.
  EXPECT_EQ(FrameOf(out, ":13 frame ") - FrameOf(out, ":12 frame "), 8) << out;
  // A click right after another waits until 400 ms have passed: 25 frames,
  // then the frame that delivers it.
  EXPECT_EQ(FrameOf(out, ":27 frame ") - FrameOf(out, ":26 frame "), 25) << out;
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
      {"expect-same MusicVol SoundsVol\n",
       ":1: expect-same MusicVol SoundsVol (expected MusicVol = SoundsVol, found 34 and 50)\n"},
      {"expect-same MusicVol No.Such.Value\n",
       ":1: expect-same MusicVol No.Such.Value (expected a named value No.Such.Value, found "
       "none)\n"},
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
  // The hero mid-walk and the animations mid-way.
  std::string play = WriteFile(dir.path() + "/anim.play",
                               "frames 37\nscreenshot " + dir.path() + "/a.png\nclick pFlag\n" +
                                   "frames 61\nscreenshot " + dir.path() + "/b.png\n");
  std::vector<uint8_t> shots[2][2];
  for (int run = 0; run < 2; ++run) {
    std::string out;
    ASSERT_EQ(Dorno7("--play '" + play + "'", dir.path() + "/user" + std::to_string(run), out), 0)
        << out;
    shots[run][0] = ReadBytes(dir.path() + "/a.png");
    shots[run][1] = ReadBytes(dir.path() + "/b.png");
    ASSERT_FALSE(shots[run][1].empty());
  }
  EXPECT_NE(shots[0][0], shots[0][1]) << "the scene moves between the two pictures";
  EXPECT_EQ(shots[0][0], shots[1][0]);
  EXPECT_EQ(shots[0][1], shots[1][1]);
}

TEST(PlayDorno7, ARecordingReplayedDeliversTheSameInputAndSavesTheSameBytes) {
  CTempDir dir;
  // The hero takes the star and walks off: the automatic savegame at exit
  // holds the item and the hero's place.
  std::string play = WriteFile(dir.path() + "/rec.play",
                               "wait\ndclick pStar\nwait\nclick 800 1100\nwheel 2\nframes 20\n"
                               "key Escape\nkey Space\nframes 3\n");
  std::string recorded = dir.path() + "/r1.txt", replayed = dir.path() + "/r2.txt";
  std::string out;
  ASSERT_EQ(Dorno7("--play '" + play + "' --record '" + recorded + "'", dir.path() + "/u1", out), 0)
      << out;
  ASSERT_EQ(
      Dorno7("--replay '" + recorded + "' --record '" + replayed + "'", dir.path() + "/u2", out), 0)
      << out;
  std::vector<uint8_t> first = ReadBytes(recorded);
  std::string text(first.begin(), first.end());
  EXPECT_NE(text.find("\nseed 1\nfixed-step 16\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 4 800 1100 0\n"), std::string::npos) << text;
  EXPECT_EQ(first, ReadBytes(replayed));
  for (const char* file : {"/Dorno7Save0.sav", "/Settings.sav"}) {
    std::vector<uint8_t> saved = ReadBytes(dir.path() + "/u1" + file);
    ASSERT_FALSE(saved.empty()) << file;
    EXPECT_EQ(WithoutStamp(saved), WithoutStamp(ReadBytes(dir.path() + "/u2" + file))) << file;
  }

  // Without its clicks the replay saves another game; on other archives it
  // warns and still runs.
  std::string changed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" 4 ") == std::string::npos && line.find(" 3 ") == std::string::npos)
      changed += line + "\n";
  changed.replace(changed.find("archive resource.res "), 21, "archive resource.res 1");
  std::string other = WriteFile(dir.path() + "/r3.txt", changed);
  EXPECT_EQ(Dorno7("--replay '" + other + "'", dir.path() + "/u3", out), 0) << out;
  EXPECT_NE(out.find("warning: archive resource.res: "), std::string::npos) << out;
  EXPECT_NE(WithoutStamp(ReadBytes(dir.path() + "/u1/Dorno7Save0.sav")),
            WithoutStamp(ReadBytes(dir.path() + "/u3/Dorno7Save0.sav")));
}

TEST(PlayDorno7, AShortSoakPassesItsChecksAndRepeatsWithItsSeed) {
  CTempDir dir;
  std::string summary[2];
  for (int run = 0; run < 2; ++run) {
    std::string out;
    ASSERT_EQ(Dorno7("--monkey 800 --seed 7", dir.path() + "/u" + std::to_string(run), out), 0)
        << out;
    size_t at = out.find("monkey: seed 7, 800 frames, ");
    ASSERT_NE(at, std::string::npos) << out;
    summary[run] = out.substr(at, out.find(", peak resident memory", at) - at);
    EXPECT_NE(out.find(" kB\n", at), std::string::npos) << out;
  }
  EXPECT_EQ(summary[0], summary[1]);
}
