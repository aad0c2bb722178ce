// The clip decoder on clips the encoder makes: the picture shown at a time,
// the sound, files it refuses, and the encoder's repeatable bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/video_codec.h"
#include "tests/video/video_clip_fixture.h"

namespace {

std::string TempPath(const char* name) {
  return testing::TempDir() + "video_decode_" + std::to_string(getpid()) + "_" + name;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The picture shown at `time`: the last one due by then, taking sound as it
// comes so the decoder never waits for room.
bool PictureAt(IClipDecoder& decoder, int64_t time, TVideoPicture& shown) {
  bool have = false;
  TVideoPicture next;
  TVideoSound sound;
  int64_t at = 0;
  for (;;) {
    while (decoder.NextSound(sound)) {
    }
    if (decoder.PeekPictureTime(at)) {
      if (have && at > time) return true;
      decoder.NextPicture(next);
      shown = std::move(next);
      have = true;
    } else if (decoder.Finished()) {
      if (!decoder.PeekPictureTime(at)) return have;
    } else {
      decoder.WaitForData(100);
    }
  }
}

class VideoDecode : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    clip_ = new std::string(TempPath("tone.wmv"));
    ASSERT_TRUE(EncodeClip(ColourClip(true), *clip_, error)) << error;
  }
  static void TearDownTestSuite() {
    remove(clip_->c_str());
    delete clip_;
  }
  static std::string* clip_;
};
std::string* VideoDecode::clip_ = nullptr;

}  // namespace

TEST_F(VideoDecode, ThePictureShownAtATimeHasThatSecondsColour) {
  const struct {
    int time;
    size_t colour;
  } cases[] = {{0, 0}, {900, 0}, {1100, 1}, {1900, 1}, {2100, 2}, {2950, 2}};
  for (const auto& c : cases) {
    std::string error;
    std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(*clip_, error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->Width(), 64);
    EXPECT_EQ(decoder->Height(), 48);
    TVideoPicture picture;
    ASSERT_TRUE(PictureAt(*decoder, c.time, picture)) << c.time;
    ASSERT_EQ(picture.rgba.size(), 64u * 48 * 4);
    const uint8_t* centre = &picture.rgba[(24 * 64 + 32) * 4];
    EXPECT_TRUE(ColourNear(centre, ClipColours()[c.colour]))
        << "at " << c.time << " ms: " << int(centre[0]) << "," << int(centre[1]) << ","
        << int(centre[2]);
  }
}

TEST_F(VideoDecode, TheSoundIsTheToneAsSixteenBitPcm) {
  std::string error;
  std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(*clip_, error);
  ASSERT_TRUE(decoder) << error;
  ASSERT_TRUE(decoder->HasAudio());
  EXPECT_EQ(decoder->SampleRate(), 22050);
  EXPECT_EQ(decoder->Channels(), 1);
  std::vector<int16_t> samples;
  TVideoSound sound;
  TVideoPicture picture;
  while (!decoder->Finished() || decoder->NextSound(sound) || decoder->NextPicture(picture)) {
    while (decoder->NextSound(sound))
      samples.insert(samples.end(), sound.samples.begin(), sound.samples.end());
    while (decoder->NextPicture(picture)) {
    }
    decoder->WaitForData(100);
  }
  while (decoder->NextSound(sound))
    samples.insert(samples.end(), sound.samples.begin(), sound.samples.end());
  ASSERT_GE(samples.size(), size_t(22050 * 29 / 10));
  // A second in the middle: 440 periods, two sign changes each.
  int crossings = 0;
  for (size_t i = 22050 + 1; i < 2 * 22050; ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  EXPECT_NEAR(crossings, 880, 10);
  EXPECT_FALSE(decoder->Failed(nullptr));
}

TEST_F(VideoDecode, MissingAndForeignFilesAreRefusedAtOnce) {
  std::string error;
  EXPECT_EQ(OpenClipDecoder(TempPath("no_such.wmv"), error), nullptr);
  EXPECT_FALSE(error.empty());
  std::string text = TempPath("not_a_clip.wmv");
  std::ofstream(text) << "this is no clip";
  error.clear();
  EXPECT_EQ(OpenClipDecoder(text, error), nullptr);
  EXPECT_FALSE(error.empty());
  remove(text.c_str());
}

TEST_F(VideoDecode, TheEncoderGivesTheSameBytesTwice) {
  std::string again = TempPath("again.wmv"), error;
  ASSERT_TRUE(EncodeClip(ColourClip(true), again, error)) << error;
  std::vector<uint8_t> first = FileBytes(*clip_), second = FileBytes(again);
  EXPECT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == second);
  remove(again.c_str());
}
