/*
 * Tests the picture kept beside a savegame: writing and reading it as a PNG, and scaling a frame
 * down to its size. A picture is valid just at 144x90; whatever else is found reads as an empty
 * picture, so a slot can do without one. The fixture points the save folder at a temporary
 * directory.
 */
#include "persist/save_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persist/save_file.h"
#include "tests/support/test_support.h"

namespace {

// Neighbouring bytes differ, so swapped channels or shifted rows would show in the comparison.
// Alpha is set to 255 throughout.
TRgbaPicture Gradient(int width, int height) {
  TRgbaPicture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = uint8_t(i * 7 % 251);
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

class SavePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSaveFolder(dir_.path()); }
  void TearDown() override { SetSaveFolder(""); }
  CTempDir dir_;
};

TEST_F(SavePictureTest, APictureIsAPngBesideTheSlotFileAndReadsBackTheSame) {
  EXPECT_EQ(SavePicturePath("Dorno7Save2"), dir_.path() + "/Dorno7Save2.png");
  const TRgbaPicture picture = Gradient(kSavePictureWidth, kSavePictureHeight);
  ASSERT_TRUE(WriteSavePicture("Dorno7Save2", picture));
  TRgbaPicture back;
  ASSERT_TRUE(ReadSavePicture("Dorno7Save2", back));
  EXPECT_EQ(back.width, 144);
  EXPECT_EQ(back.height, 90);
  EXPECT_EQ(back.rgba, picture.rgba);
  // A save without a picture takes the older one away.
  ASSERT_TRUE(WriteSavePicture("Dorno7Save2", TRgbaPicture()));
  EXPECT_FALSE(std::filesystem::exists(SavePicturePath("Dorno7Save2")));
}

TEST_F(SavePictureTest, MissingBrokenOrWrongSizedPicturesReadAsNone) {
  // A sound PNG, but at half the width and height, so it is refused for its size alone.
  ASSERT_TRUE(WriteSavePicture("Small", Gradient(72, 45)));
  ASSERT_TRUE(WriteSavePicture("Cut", Gradient(kSavePictureWidth, kSavePictureHeight)));
  std::filesystem::resize_file(SavePicturePath("Cut"), 200);
  std::ofstream(SavePicturePath("Text")) << "not a picture";
  for (const char* name : {"Missing", "Small", "Cut", "Text"}) {
    // Starts out filled, which shows that a failed read empties the picture it was given.
    TRgbaPicture out = Gradient(2, 2);
    EXPECT_FALSE(ReadSavePicture(name, out)) << name;
    EXPECT_TRUE(out.Empty()) << name;
  }
}

TEST(FramePicture, EachPixelIsTheMeanOfFourSamplesOfItsCell) {
  // 4x2 picture of grey values scaled to 2x1: cells of 2x2 pixels.
  const uint8_t grey[8] = {0, 40, 100, 200, 80, 120, 0, 100};
  std::vector<uint8_t> rgba;
  for (uint8_t g : grey) rgba.insert(rgba.end(), {g, g, g, 255});
  TRgbaPicture out = ScalePicture(rgba.data(), 4, 2, 2, 1);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 1);
  // The left cell takes columns 0 and 1 of both rows: 240 / 4 = 60. The right one gives 400 / 4 =
  // 100.
  EXPECT_EQ(out.rgba[0], (0 + 40 + 80 + 120) / 4);
  EXPECT_EQ(out.rgba[4], (100 + 200 + 0 + 100) / 4);
  EXPECT_EQ(out.rgba[3], 255);
  // No source or a zero target size gives an empty picture.
  EXPECT_TRUE(ScalePicture(nullptr, 4, 2, 2, 1).Empty());
  EXPECT_TRUE(ScalePicture(rgba.data(), 4, 2, 0, 1).Empty());
}

}  // namespace
