/*
 * Pins down the byte encoding of saved values, from single integers through text ids to a whole
 * CAdvSave. Expected bytes are written out by hand and compared with what CSaveWriter produces, or
 * fed to CSaveReader, so an error made alike in writing and reading still shows. The AdvSave tests
 * build on the integer encoding checked first.
 */
#include <gtest/gtest.h>

#include <climits>

#include "persist/adv_save.h"
#include "persist/save_item.h"
#include "persist_test_util.h"

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 is 2 * 128 + 44, so
// AC 02. Negative values take five bytes, and the sign fills the last one, as in F8 for INT_MIN.
TEST(SaveVarint, EncodesTheTable) {
  struct TCase {
    int32_t value;
    TBytes bytes;
  };
  const TCase cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
      {INT_MIN, {0x80, 0x80, 0x80, 0x80, 0xF8}},
      {INT_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
  };
  for (const TCase& c : cases) {
    CSaveWriter writer;
    writer.WriteVarint(c.value);
    EXPECT_EQ(writer.Bytes(), c.bytes) << c.value;
    CSaveReader reader(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(reader.ReadVarint(), c.value) << c.value;
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Overrun());
  }
}

// The fifth byte of a negative value still has its top bit set, so the reader must stop by count;
// the sixth byte is the next value, 5. When data runs out inside a value, the read gives 0,
// Overrun is set, and later reads give 0 or an empty string.
TEST(SaveVarint, ReaderStopsAfterFiveBytesAndAtTheEnd) {
  const TBytes six = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05};
  CSaveReader reader(six.data(), six.size());
  EXPECT_EQ(reader.ReadVarint(), -1);
  EXPECT_EQ(reader.Position(), 5u);
  EXPECT_EQ(reader.ReadVarint(), 5);

  const TBytes cut = {0x80};
  CSaveReader shortReader(cut.data(), cut.size());
  EXPECT_EQ(shortReader.ReadVarint(), 0);
  EXPECT_TRUE(shortReader.Overrun());
  EXPECT_EQ(shortReader.ReadVarint(), 0);
  EXPECT_EQ(shortReader.ReadString(), "");
}

TEST(SaveTextId, NegativeIdsCarryTheirTextAndReadAsMinusOne) {
  CSaveWriter writer;
  writer.WriteTextId(197);
  writer.WriteTextId(-4);  // no database entry: the fallback text is stored
  writer.WriteVarint(9);
  TBytes expected = {0xC5, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (char c : std::string("Invalid text ID")) Append(expected, {uint8_t(c), 0});
  Append(expected, {0, 0, 0x09});
  EXPECT_EQ(writer.Bytes(), expected);

  CSaveReader reader(expected.data(), expected.size());
  EXPECT_EQ(reader.ReadTextId(), 197);
  EXPECT_EQ(reader.ReadTextId(), -1);
  EXPECT_EQ(reader.ReadVarint(), 9);
  EXPECT_TRUE(reader.AtEnd());
}

// Floats are stored as thousandths, cut off and not rounded: 3.14159 becomes 3141. The byte before
// each position is its kind, 1 for 3D and 0 for 2D.
TEST(AdvSave, WritesFormatFour) {
  CAdvSave save("T.Adv.Write");
  save.heroPos.kind = TSavedPos::Pos3D;
  save.heroPos.floorX = 1.5f;
  save.heroPos.floorY = -0.25f;
  save.heroPos.rotation = 3.14159f;
  save.sceneName = "Park";
  save.returnPos.kind = TSavedPos::Pos2D;
  save.returnPos.x = 640;
  save.returnPos.y = 10;
  save.returnPos.facing = 2;
  save.returnSceneName = "Doma";
  EXPECT_FALSE(save.IsDefault());
  CSaveWriter writer;
  save.Write(writer);
  const TBytes expected = {
      0x04, 0x01, 0xDC, 0x0B, 0x86, 0xFE, 0xFF, 0xFF, 0xFF, 0xC5, 0x18,  // 1500, -250, 3141
      'P',  'a',  'r',  'k',  0,    0x00, 0x80, 0x05, 0x0A, 0x02,        // 640, 10, 2
      'D',  'o',  'm',  'a',  0};
  EXPECT_EQ(writer.Bytes(), expected);
}

// Format 1 has just x and y. Format 2 puts a presence byte before the kind, and format 3 has the
// kind alone, where an unknown 7 means no position. Format 4 adds the return position and scene,
// here kind -1 and an empty name.
TEST(AdvSave, ReadsFormatsOneToFour) {
  struct TCase {
    const char* what;
    TBytes payload;
    TSavedPos hero;
    const char* scene;
  };
  TSavedPos p2d;
  p2d.kind = TSavedPos::Pos2D;
  p2d.x = 100;
  p2d.y = 200;
  TSavedPos p2dFacing = p2d;
  p2dFacing.facing = 3;
  TSavedPos p3d;
  p3d.kind = TSavedPos::Pos3D;
  p3d.floorX = 1.5f;
  p3d.floorY = 2.0f;
  p3d.rotation = 0.5f;
  const TCase cases[] = {
      {"format 1", {0x01, 0x64, 0xC8, 0x01, 'A', 0}, p2d, "A"},
      {"format 2 none", {0x02, 0x00, 'B', 0}, TSavedPos(), "B"},
      {"format 2 2D", {0x02, 0x01, 0x00, 0x64, 0xC8, 0x01, 0x03, 'C', 0}, p2dFacing, "C"},
      {"format 2 3D", {0x02, 0x01, 0x01, 0xDC, 0x0B, 0xD0, 0x0F, 0xF4, 0x03, 'D', 0}, p3d, "D"},
      {"format 3", {0x03, 0x00, 0x64, 0xC8, 0x01, 0x03, 'E', 0}, p2dFacing, "E"},
      {"format 3 odd kind", {0x03, 0x07, 'F', 0}, TSavedPos(), "F"},
      {"format 4",
       {0x04, 0x01, 0xDC, 0x0B, 0xD0, 0x0F, 0xF4, 0x03, 'G', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0},
       p3d,
       "G"},
  };
  for (const TCase& c : cases) {
    CAdvSave save("T.Adv.Read");
    // Stale return data, to show that reading clears it even in formats that do not store it.
    save.returnSceneName = "Old";
    save.returnPos = p2d;
    CSaveReader reader(c.payload.data(), c.payload.size());
    save.Read(reader);
    EXPECT_EQ(save.heroPos, c.hero) << c.what;
    EXPECT_EQ(save.sceneName, c.scene) << c.what;
    EXPECT_EQ(save.returnSceneName, "") << c.what;
    EXPECT_EQ(save.returnPos, TSavedPos()) << c.what;
    EXPECT_TRUE(reader.AtEnd()) << c.what;
  }

  // An unknown format clears the return data and keeps the rest.
  CAdvSave save("T.Adv.Read");
  save.sceneName = "Keep";
  save.heroPos = p2d;
  save.returnSceneName = "Old";
  const TBytes format9 = {0x09, 0x00};
  CSaveReader reader(format9.data(), format9.size());
  save.Read(reader);
  EXPECT_EQ(save.sceneName, "Keep");
  EXPECT_EQ(save.heroPos, p2d);
  EXPECT_EQ(save.returnSceneName, "");
}
