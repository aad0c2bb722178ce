// dorno7 as a process: a click under Xvfb arrives as mapped events, a run of
// N frames writes a screenshot of the window's size, and without a display a
// fatal error ends the process with exit code 1 and its message on stderr.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

// TG_BINARY_DIR must be set, since a std::string cannot be built from the null that getenv returns
// otherwise.
std::string Dorno7() { return std::string(getenv("TG_BINARY_DIR")) + "/dorno7"; }
// The demo game folder the build makes: the engine needs its archives.
std::string GameDir() { return std::string(getenv("TG_BINARY_DIR")) + "/demo"; }

// Makes one shell word of a path with spaces or special characters. The text itself must hold no
// single quote, which would end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// "command -v" exits with 0 only if the shell finds the program; what it prints is dropped.
bool Have(const char* program) {
  std::string out;
  return RunShell(std::string("command -v ") + program, out) == 0;
}

// A file that cannot be opened reads as an empty string, so the caller's search for a log line
// fails instead.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads only the PNG's header. libpng wants the struct zeroed and its version set before the read
// begins, and the image has to be freed here because no finishing read does it. On failure width
// and height keep the caller's values.
bool PngSize(const std::string& path, unsigned& width, unsigned& height) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  width = image.width;
  height = image.height;
  png_image_free(&image);
  return true;
}

// Unsets the variables through which SDL would find a display or be told its driver. The space at
// the end matters: the command is appended directly.
const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
std::string Xvfb() {
  return "bash " + Quote(std::string(getenv("TG_SOURCE_DIR")) + "/tests/window/with_xvfb.sh") + " ";
}

}  // namespace

// Runs drive_e2e.sh in `mode`; its output, the game's log in `log`.
int Drive(const char* mode, const CTempDir& dir, std::string& out, std::string& log) {
  // The log sits in the caller's temporary folder, so `dir` has to outlive the call.
  std::string logFile = dir.path() + "/run.log";
  std::string script = std::string(getenv("TG_SOURCE_DIR")) + "/tests/window/drive_e2e.sh";
  // The script takes its arguments by position: mode, program, log file, user folder, game folder.
  int code =
      RunShell(Xvfb() + "bash " + Quote(script) + " " + mode + " " + Quote(Dorno7()) + " " +
                   Quote(logFile) + " " + Quote(dir.path() + "/user") + " " + Quote(GameDir()),
               out);
  // Read only after the script has returned, so the log holds the whole run.
  log = ReadFile(logFile);
  return code;
}

TEST(Dorno7, AClickUnderXvfbArrivesAsPressAndReleaseInLogicalCoordinates) {
  if (!Have("Xvfb") || !Have("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool missing (./build.sh deps installs them)";
  CTempDir dir;
  std::string out, text;
  // A failed check here does not end the test, so the log checks below still report what did
  // arrive.
  EXPECT_EQ(Drive("click", dir, out, text), 0) << out;
  EXPECT_NE(out.find("dorno7 exit 0"), std::string::npos) << out;
  // The 960x600 screen holds a 960x600 window; the logical size is 1920x1200,
  // so the click at (300,200) arrives as (600,400).
  size_t press = text.find("Event 4 600 400 0\n");
  size_t release = text.find("Event 3 600 400 0\n");
  EXPECT_NE(press, std::string::npos) << text;
  EXPECT_NE(release, std::string::npos) << text;
  // Offsets in the log give the order of events: the press has to be written before the release.
  EXPECT_LT(press, release) << text;
  EXPECT_NE(text.find("Exiting O.K."), std::string::npos) << text;
}

TEST(Dorno7, AResizeUnderXvfbKeepsTheArtRatio) {
  if (!Have("Xvfb") || !Have("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool missing (./build.sh deps installs them)";
  CTempDir dir;
  std::string out, text;
  EXPECT_EQ(Drive("resize", dir, out, text), 0) << out;
  // 800x600 is 4:3. Keeping the width at 16:10 gives a height of 800 * 10 / 16 = 500, so a second
  // size follows the first. Both are matched as one string, so nothing may be logged between them.
  EXPECT_NE(text.find("WM_SIZE 800,600\nWM_SIZE 800,500\n"), std::string::npos) << text;
  // The log shows the size the game was told; this line in the script's output shows the size of
  // the window itself.
  EXPECT_NE(out.find("Geometry: 800x500"), std::string::npos) << out;
  EXPECT_NE(out.find("dorno7 exit 0"), std::string::npos) << out;
}

TEST(Dorno7, FramesAndScreenshotUnderXvfbWriteAPngOfTheWindowSize) {
  if (!Have("Xvfb")) GTEST_SKIP() << "Xvfb missing (./build.sh deps installs it)";
  CTempDir dir;
  std::string png = dir.path() + "/out.png";
  std::string out;
  int code = RunShell(Xvfb() + Quote(Dorno7()) + " " + Quote(GameDir()) +
                          " --windowed --frames 30 --screenshot " + Quote(png) + " --user-dir " +
                          Quote(dir.path() + "/user"),
                      out);
  EXPECT_EQ(code, 0) << out;
  unsigned width = 0, height = 0;
  ASSERT_TRUE(PngSize(png, width, height)) << out;
  EXPECT_EQ(width, 960u);
  EXPECT_EQ(height, 600u);
  // No log file is named on this command line, so the log is looked for in the user folder.
  EXPECT_NE(ReadFile(dir.path() + "/user/dorno7.log").find("Exiting O.K."), std::string::npos);
}

// Needs no X server, so unlike the Xvfb tests it is not skipped when those tools are missing.
TEST(Dorno7, FramesAndScreenshotOnTheOffscreenDriver) {
  CTempDir dir;
  std::string png = dir.path() + "/out.png";
  std::string out;
  int code = RunShell("SDL_VIDEODRIVER=offscreen " + Quote(Dorno7()) + " " + Quote(GameDir()) +
                          " --windowed --frames 5 --screenshot " + Quote(png) + " --user-dir " +
                          Quote(dir.path()),
                      out);
  EXPECT_EQ(code, 0) << out;
  unsigned width = 0, height = 0;
  ASSERT_TRUE(PngSize(png, width, height)) << out;
  // Fitted to the driver's screen, keeping 16:10.
  EXPECT_EQ(width * 10, height * 16) << width << "x" << height;
  // The exact size depends on the driver's screen, so only the ratio and an upper bound are
  // checked.
  EXPECT_LE(width, 1920u);
}

// --fatal ends the run with the text it is given, after "Error: ". The windowed and fullscreen
// runs get no display and must both stop with the same message.
TEST(Dorno7, WithoutADisplayFailuresExit1WithTheirMessageOnStderr) {
  CTempDir dir;
  struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--fatal 'Cache max memory too small:5!'", "Error: Cache max memory too small:5!\n"},
      {"--windowed", "ERROR: Failed To Register The Window Class.\n"},
      {"--fullscreen", "ERROR: Failed To Register The Window Class.\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    int code = RunShell(std::string(kNoDisplay) + Quote(Dorno7()) + " " + Quote(GameDir()) +
                            " --user-dir " + Quote(dir.path()) + " " + c.options + " </dev/null",
                        out);
    EXPECT_EQ(code, 1) << c.options << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.options << "\n" << out;
  }
}

TEST(Dorno7, BadOptionsExit2WithTheUsage) {
  // In turn: a frame count of zero, one that is no number, an unknown option, a second free
  // argument, and an option without its value.
  for (const char* options : {"--frames 0", "--frames x", "--bogus", "a b", "--user-dir"}) {
    std::string out;
    // A run that went on to open a window without a display would end with 1, so 2 shows that the
    // options were refused before that.
    EXPECT_EQ(RunShell(std::string(kNoDisplay) + Quote(Dorno7()) + " " + options, out), 2)
        << options;
    EXPECT_NE(out.find("usage: dorno7"), std::string::npos) << options << "\n" << out;
  }
}
