// dorno7 playing the demo's intro clip: the clip with its subtitle on screen,
// then the demo scene drawn as without the clip; a missing clip is logged
// and the game goes on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/golden_image.h"
#include "tests/support/run_process.h"

namespace {

std::string Binary() { return std::string(getenv("TG_BINARY_DIR")); }

class VideoGame : public testing::Test {
 protected:
  void SetUp() override {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "offscreen") != 0)
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen (ctest sets it)";
    dir_ = testing::TempDir() + "video_game_" + std::to_string(getpid());
    ASSERT_EQ(RunTool("mkdir -p '" + dir_ + "/user'"), 0);
  }
  void TearDown() override {
    if (!dir_.empty()) RunTool("rm -rf '" + dir_ + "'");
  }
  // dorno7 on the demo for 30 frames; its screenshot in `shot`.
  int Run(const std::string& options, const std::string& shot, std::string& output) {
    return RunShell("ALSOFT_DRIVERS=null '" + Binary() + "/dorno7' '" + Binary() +
                        "/demo' --windowed --frames 30 --user-dir '" + dir_ +
                        "/user' --screenshot '" + dir_ + "/" + shot + "' " + options,
                    output);
  }
  std::string dir_;
};

}  // namespace

TEST_F(VideoGame, TheIntroPlaysWithItsSubtitleAndTheSceneDrawsAgainAfterIt) {
  std::string output;
  ASSERT_EQ(Run("", "plain.png", output), 0) << output;
  ASSERT_EQ(Run("--play-video Intro --video-shot 1500:" + dir_ + "/mid.png", "after.png", output),
            0)
      << output;
  EXPECT_EQ(output.find("Video failed"), std::string::npos) << output;
  // The log tells the clip's path when it starts and how long it ran.
  const std::string clip = Binary() + "/demo/Intro.wmv";
  EXPECT_NE(output.find("Video started: " + clip + "\n"), std::string::npos) << output;
  const size_t ended = output.find("Video ended: " + clip + " after ");
  ASSERT_NE(ended, std::string::npos) << output;
  const int ms = atoi(output.c_str() + ended + clip.size() + 20);
  EXPECT_GE(ms, 1500) << output;  // a screenshot was taken at 1500 ms of the clip
  TImage plain, after, mid;
  ASSERT_TRUE(ReadPng(dir_ + "/plain.png", plain));
  ASSERT_TRUE(ReadPng(dir_ + "/after.png", after));
  ASSERT_TRUE(ReadPng(dir_ + "/mid.png", mid)) << output;
  // Only what moves (the ball, the flag) may differ: textures lost with the
  // clip's hand-over would leave most of the scene blank.
  ASSERT_EQ(after.width, plain.width);
  EXPECT_LT(Mismatches(plain, after, 16), plain.width * plain.height / 20);
  // Mid-clip: the title card, not the scene, and white subtitle text low down.
  EXPECT_GT(Mismatches(plain, mid, 16), plain.width * plain.height / 2);
  int white = 0;
  for (int y = mid.height * 3 / 4; y < mid.height; ++y)
    for (int x = 0; x < mid.width; ++x)
      white += mid.At(x, y)[0] > 230 && mid.At(x, y)[1] > 230 && mid.At(x, y)[2] > 230;
  EXPECT_GT(white, 100);
}

TEST_F(VideoGame, AMissingClipIsLoggedAndTheGameGoesOn) {
  std::string output;
  ASSERT_EQ(Run("--play-video NoSuchClip", "after.png", output), 0) << output;
  EXPECT_NE(output.find("Video failed:"), std::string::npos) << output;
  EXPECT_EQ(output.find("Video started:"), std::string::npos) << output;
  EXPECT_EQ(output.find("Video ended:"), std::string::npos) << output;
  TImage after;
  EXPECT_TRUE(ReadPng(dir_ + "/after.png", after));
}
