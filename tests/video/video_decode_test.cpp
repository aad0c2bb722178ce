// The clip decoder on clips the encoder makes: the picture shown at a time,
// the sound, files it refuses, and the encoder's repeatable bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// Small pictures whose rows are narrower than the converter's vector
// stores: every picture comes out whole and the right colour (the stores ran
// past a buffer of exactly width x height x 4 bytes).
TEST(VideoDecodeSizes, SmallAndNarrowPicturesConvertWhole) {
  const struct {
    int width, height;
  } sizes[] = {{2, 2}, {4, 4}, {6, 2}, {8, 8}, {12, 8}, {24, 24}, {18, 6}, {30, 2}};
  for (const auto& size : sizes) {
    const std::string path = TempPath(
        ("small_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".wmv")
            .c_str());
    std::string error;
    TClipEncodeSpec spec = ColourClip(false, size.width, size.height);
    for (TClipEncodeSpec::TPicture& picture : spec.pictures) picture.count = 3;
    ASSERT_TRUE(EncodeClip(spec, path, error)) << error;
    std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(path, error);
    ASSERT_TRUE(decoder) << size.width << "x" << size.height << ": " << error;
    int pictures = 0;
    TVideoPicture picture;
    for (bool last = false; !last;) {
      last = decoder->Finished();  // what it decoded before ending is taken below
      while (decoder->NextPicture(picture)) {
        ++pictures;
        ASSERT_EQ(picture.rgba.size(), size_t(size.width) * size.height * 4);
        const uint8_t* centre =
            &picture.rgba[(size_t(size.height / 2) * size.width + size.width / 2) * 4];
        EXPECT_EQ(centre[3], 255);
        EXPECT_TRUE(ColourNear(centre, ClipColours()[size_t(std::min(pictures - 1, 8) / 3)], 40))
            << size.width << "x" << size.height << " picture " << pictures;
      }
      decoder->WaitForData(100);
    }
    EXPECT_EQ(pictures, 9) << size.width << "x" << size.height;
    EXPECT_FALSE(decoder->Failed(nullptr));
    decoder.reset();
    remove(path.c_str());
  }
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

// Clips are Windows Media files: another container the library knows (a
// playlist naming a real clip, saved as .wmv) or a picture codec outside the
// format is refused.
TEST_F(VideoDecode, OnlyWindowsMediaFilesAndCodecsAreOpened) {
  const std::string playlist = TempPath("playlist.wmv");
  // Beside the clip, naming it as a relative path (absolute ones are unsafe).
  std::ofstream(playlist) << "ffconcat version 1.0\nfile '"
                          << clip_->substr(clip_->find_last_of('/') + 1) << "'\n";
  std::vector<uint8_t> bytes = FileBytes(*clip_);
  const std::string tag = "WMV2";
  int tags = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::equal(tag.begin(), tag.end(), bytes.begin() + long(i))) {
      memcpy(&bytes[i], "MP43", 4);  // an MPEG-4 part 2 variant in the same container
      ++tags;
    }
  ASSERT_GT(tags, 0);
  const std::string foreign = TempPath("mpeg4.wmv");
  std::ofstream(foreign, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  for (const std::string& path : {playlist, foreign}) {
    std::string error;
    EXPECT_EQ(OpenClipDecoder(path, error), nullptr) << path;
    EXPECT_FALSE(error.empty()) << path;
    remove(path.c_str());
  }
  std::string error;
  EXPECT_NE(OpenClipDecoder(*clip_, error), nullptr) << error;
}

TEST_F(VideoDecode, TheEncoderGivesTheSameBytesTwice) {
  std::string again = TempPath("again.wmv"), error;
  ASSERT_TRUE(EncodeClip(ColourClip(true), again, error)) << error;
  std::vector<uint8_t> first = FileBytes(*clip_), second = FileBytes(again);
  EXPECT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == second);
  remove(again.c_str());
}
