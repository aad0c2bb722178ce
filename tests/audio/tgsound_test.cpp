// The sound tool end to end: the files it writes, byte for byte where the
// layout is fixed, and the speech stretches it finds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audio/audio_output.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Path of the tool inside the build tree named by TG_BINARY_DIR; without that variable the tree is
// looked for in the working directory.
std::string Tool() {
  return std::string(getenv("TG_BINARY_DIR") ? getenv("TG_BINARY_DIR") : ".") +
         "/tools/tgsound/tgsound";
}

// Runs through the shell, so quotes in args are resolved there. The result is the raw status of
// std::system, which the tests compare only with zero.
int RunTool(const std::string& args) {
  return std::system((Tool() + " " + args + " >/dev/null 2>&1").c_str());
}

// A file that cannot be opened gives an empty vector, so a comparison fails instead of throwing.
std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The layout is a 32-bit count, the cue times as 32-bit values, then the input untouched. All are
// little-endian: 1000 is 0x3e8 and is stored as e8 03 00 00.
TEST(TgSound, build_writes_the_cue_header_before_the_audio) {
  CTempDir dir;
  std::vector<uint8_t> wav = MakeWav(Tone(440, 80, 8000, 1, 0.5), 1, 8000);
  WriteFile(dir.path() + "/in.wav", wav);
  ASSERT_EQ(
      RunTool("build " + dir.path() + "/cued.snd " + dir.path() + "/in.wav --cues 100,250,1000"),
      0);
  EXPECT_EQ(Read(dir.path() + "/cued.snd"),
            Cat({3, 0, 0, 0, 100, 0, 0, 0, 250, 0, 0, 0, 0xe8, 0x03, 0, 0}, wav));
  ASSERT_EQ(RunTool("build " + dir.path() + "/plain.snd " + dir.path() + "/in.wav"), 0);
  // Without cues the count is still written, as four zero bytes.
  EXPECT_EQ(Read(dir.path() + "/plain.snd"), Cat({0, 0, 0, 0}, wav));
  // Refused: descending or empty cue lists, and audio of another kind.
  EXPECT_NE(RunTool("build " + dir.path() + "/x.snd " + dir.path() + "/in.wav --cues 300,200"), 0);
  // The shell strips the quotes, so the tool gets an empty argument after --cues.
  EXPECT_NE(RunTool("build " + dir.path() + "/x.snd " + dir.path() + "/in.wav --cues ''"), 0);
  WriteFile(dir.path() + "/in.mp3", {'I', 'D', '3', 4, 0});
  EXPECT_NE(RunTool("build " + dir.path() + "/x.snd " + dir.path() + "/in.mp3"), 0);
}

TEST(TgSound, detect_speech_finds_the_voiced_stretches) {
  CTempDir dir;
  // Noise floor, then 300 ms and 200 ms of "voice" separated by 250 ms.
  const int rate = 16000;
  // 1.2 seconds, which makes 19200 samples.
  std::vector<int16_t> s(size_t(rate) * 12 / 10);
  uint32_t noise = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    // The unsigned arithmetic wraps, so the noise is the same on every run; the next line brings
    // it into -30 to 29.
    noise = noise * 1103515245 + 12345;
    s[i] = int16_t(int(noise >> 16) % 60 - 30);
  }
  auto voice = [&](int fromMs, int toMs) {
    std::vector<int16_t> t = Tone(220, (toMs - fromMs) * rate / 1000, rate, 1, 0.4);
    for (size_t i = 0; i < t.size(); ++i) s[size_t(fromMs) * rate / 1000 + i] += t[i];
  };
  voice(200, 500);
  voice(750, 950);
  WriteFile(dir.path() + "/voice.wav", MakeWav(s, 1, rate));
  WriteFile(dir.path() + "/voice.ogg", EncodeOgg(s, 1, rate, 0.5f));
  for (const char* input : {"voice.wav", "voice.ogg"}) {
    SCOPED_TRACE(input);
    ASSERT_EQ(RunTool("build " + dir.path() + "/out.snd " + dir.path() + "/" + input +
                      " --detect-speech"),
              0);
    std::vector<uint8_t> b = Read(dir.path() + "/out.snd");
    // A count and four cues take 20 bytes; the check keeps the reads in at() inside the buffer.
    ASSERT_GE(b.size(), 20u);
    auto at = [&](size_t i) {
      return int(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24));
    };
    ASSERT_EQ(at(0), 4);
    const int expected[] = {200, 500, 750, 950};
    // Cues start behind the count, at offsets 4, 8, 12 and 16, and may each be 20 ms off.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(at(4 + 4 * i), expected[i], 20) << i;
  }
}

TEST(TgSound, encode_makes_an_ogg_stream_of_the_same_sound) {
  CTempDir dir;
  std::vector<int16_t> tone = Tone(440, 22050, 22050, 2, 0.5);
  WriteFile(dir.path() + "/in.wav", MakeWav(tone, 2, 22050));
  ASSERT_EQ(RunTool("encode " + dir.path() + "/in.wav " + dir.path() + "/out.ogg"), 0);
  std::vector<uint8_t> ogg = Read(dir.path() + "/out.ogg");
  ASSERT_GT(ogg.size(), 100u);
  EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
  std::vector<uint8_t> pcm = DecodeOgg(ogg);
  // The decoder returns bytes, two for each 16-bit sample.
  EXPECT_EQ(pcm.size(), tone.size() * 2);
  // The same input gives the same file.
  ASSERT_EQ(RunTool("encode " + dir.path() + "/in.wav " + dir.path() + "/again.ogg"), 0);
  EXPECT_EQ(Read(dir.path() + "/again.ogg"), ogg);
  // An Ogg file is not accepted as input for encoding.
  EXPECT_NE(RunTool("encode " + dir.path() + "/out.ogg " + dir.path() + "/x.ogg"), 0);
}

}  // namespace
