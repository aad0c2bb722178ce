/*
 * Tests the savegame file format and the functions that write, read and label slot files. Expected
 * files are built byte by byte with MakeSaveFile and compared with what WriteSaveFile produces, or
 * are damaged and fed to ReadSaveFile. The fixture gives each test a temporary save folder, a
 * fixed clock and three registered items whose values show what a load changed. Folder, clock and
 * item registry are global state, so SetUp and TearDown must stay paired.
 */
#include "persist/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>

#include "persist/adv_save.h"
#include "persist_test_util.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"

namespace {

// Serves as the save clock, which makes the time stamp and so the whole file reproducible. Month
// is zero-based and year counts from 1900.
TSaveTime PinnedTime() {
  TSaveTime t;  // 14 March 2025, 09:05
  t.minute = 5;
  t.hour = 9;
  t.day = 14;
  t.month = 2;
  t.year = 125;
  return t;
}
// The pinned time packed as minute + (hour << 6) + (day << 11) + (month << 16) + (year << 20): 5,
// 9, 14, 2 and 125 give this value.
constexpr uint32_t kPinnedSavedAt = 0x07D27245;

// The records of the golden file, in name order.
TBytes GoldenRecords() {
  // A record is a length, a zero-terminated name and a payload; the length covers name, terminator
  // and payload. For the first one that is 18 + 17 = 35 = 0x23, for G.Test.B 9 + 5 = 14, for
  // L.Test.A 9 + 2 = 11.
  TBytes r;
  Append(r, {0x23});
  AppendText(r, "AdvInterface.Save");
  // Format 4, then the 2D hero position: x 100, y 200 and facing 3. Numbers are stored seven bits
  // per byte, low bits first, so 200 becomes 0xC8 0x01 (72 + 128).
  Append(r, {0x04, 0x00, 0x64, 0xC8, 0x01, 0x03});
  AppendText(r, "Doma");
  // The return position and return scene are unset: five 0xFF bytes, then an empty name, which is
  // just its terminator.
  Append(r, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
  Append(r, {0x0E});
  AppendText(r, "G.Test.B");
  Append(r, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Append(r, {0x0B});
  AppendText(r, "L.Test.A");
  // 300 = 44 + 2 * 128, hence 0xAC 0x02.
  Append(r, {0xAC, 0x02});
  return r;
}

// The items are members, so they are registered before SetUp runs and ResetSaveItems there brings
// them to their defaults. The text ids in the database are the ones the tests need: 7 as a scene
// label, 100019 and 100020 for the slot labels.
class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveFolder(dir_.path());
    previousClock_ = SetSaveClock(PinnedTime);
    ResetSaveItems(SaveMapGame);
    const TBytes db = MakeTextDb({{7, "Doma"}, {100019, "auto"}, {100020, "empty"}});
    ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "test"));
  }
  void TearDown() override {
    SetSaveClock(previousClock_);
    SetSaveFolder("");
  }
  // Must match GoldenRecords value for value; change both together.
  void SetGoldenValues() {
    a_ = 300;
    b_ = -1;
    adv_.heroPos.kind = TSavedPos::Pos2D;
    adv_.heroPos.x = 100;
    adv_.heroPos.y = 200;
    adv_.heroPos.facing = 3;
    adv_.sceneName = "Doma";
  }
  std::string Path(const char* base) { return dir_.path() + "/" + base + ".sav"; }

  CTempDir dir_;
  TSaveClock previousClock_ = nullptr;
  // L.Test.A is built before G.Test.B, yet the file holds them the other way round, because
  // records are sorted by name.
  CSaveInt a_{"L.Test.A", 0};
  CSaveInt b_{"G.Test.B", 0};
  CAdvSave adv_;
};

}  // namespace

TEST_F(SaveFileTest, WritesTheGoldenFileByteForByte) {
  SetGoldenValues();
  ASSERT_TRUE(WriteSaveFile("Dorno7Save3", SaveMapGame, 7, nullptr));
  // The last two numbers describe the label: 1 with a text id, or 0 with the byte size of a label
  // text, where -1 means no label.
  const TBytes golden = MakeSaveFile(GoldenRecords(), kPinnedSavedAt, 1, 7);
  EXPECT_EQ(ReadFileBytes(Path("Dorno7Save3")), golden);
  EXPECT_FALSE(std::filesystem::exists(Path("Dorno7Save3") + ".tmp"));
}

TEST_F(SaveFileTest, ReadsTheGoldenFile) {
  WriteFileBytes(Path("Dorno7Save3"), MakeSaveFile(GoldenRecords(), kPinnedSavedAt, 1, 7));
  // A value unlike the stored one, so that the check below can't pass without a real load.
  a_ = 5;
  ASSERT_TRUE(ReadSaveFile("Dorno7Save3", SaveMapGame));
  EXPECT_EQ(a_.Get(), 300);
  EXPECT_EQ(b_.Get(), -1);
  EXPECT_EQ(adv_.sceneName, "Doma");
  EXPECT_EQ(adv_.heroPos.kind, TSavedPos::Pos2D);
  EXPECT_EQ(adv_.heroPos.x, 100);
  EXPECT_EQ(adv_.heroPos.facing, 3);
}

TEST_F(SaveFileTest, LabelTextGoesBetweenHeaderAndData) {
  SetGoldenValues();
  // Both an id and a text are given, and the text wins. Two characters and a terminator in UTF-16
  // make 6 bytes, low byte first, and the record data moves back by that much.
  ASSERT_TRUE(WriteSaveFile("Dorno7Save4", SaveMapGame, 7, u"Ků"));
  const TBytes label = {'K', 0, 0x6F, 0x01, 0, 0};
  EXPECT_EQ(ReadFileBytes(Path("Dorno7Save4")),
            MakeSaveFile(GoldenRecords(), kPinnedSavedAt, 0, 6, label));
}

TEST_F(SaveFileTest, AllDefaultsGiveEmptyRecordData) {
  CSaveInt& gameOnly = a_;
  UnregisterSaveItem(&adv_);  // never default; left out of this test
  ASSERT_TRUE(WriteSaveFile("Dorno7Save1", SaveMapGame, -1, nullptr));
  TBytes file = ReadFileBytes(Path("Dorno7Save1"));
  // An empty zlib stream: two header bytes, an empty final block and the checksum 1. Packed data
  // starts at 48, right after the header, when there is no label text.
  const TBytes emptyStream = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  TBytes expected = MakeSaveFile({}, kPinnedSavedAt, 0, -1);
  EXPECT_EQ(file, expected);
  EXPECT_EQ(TBytes(file.begin() + 48, file.end()), emptyStream);

  // An item at its default has no record, so loading must reset the items that the file doesn't
  // mention; otherwise 12 would survive.
  gameOnly = 12;
  EXPECT_TRUE(ReadSaveFile("Dorno7Save1", SaveMapGame));
  EXPECT_EQ(gameOnly.Get(), 0);
}

// A load must check the whole file, including the unpacked data, before it touches an item. Each
// case damages one thing in a good file, and both the file and the memory entry point must refuse
// it with the old values intact.
TEST_F(SaveFileTest, RejectedFilesChangeNothing) {
  const TBytes good = MakeSaveFile(GoldenRecords(), kPinnedSavedAt, 1, 7);
  auto corrupt = [&](auto change) {
    TBytes bytes = good;
    change(bytes);
    return bytes;
  };
  struct TCase {
    const char* what;
    TBytes bytes;
  };
  // Header numbers are little-endian. Setting byte 37 to 0x10 turns the data offset 48 into 0x1030
  // = 4144, beyond the file; 0x80 in byte 43 sets the sign bit of dataSize. The broken stream
  // differs just in the last checksum byte.
  const TCase cases[] = {
      {"one byte longer", corrupt([](TBytes& f) { f.push_back(0); })},
      {"one byte shorter", corrupt([](TBytes& f) { f.pop_back(); })},
      {"only the header", TBytes(good.begin(), good.begin() + 48)},
      {"47 bytes", TBytes(good.begin(), good.begin() + 47)},
      {"bad magic", corrupt([](TBytes& f) { f[0] = 'X'; })},
      {"bad magic2", corrupt([](TBytes& f) { f[12] ^= 1; })},
      {"dataSize one less", corrupt([](TBytes& f) { f[40] -= 1; })},
      {"dataSize one more", corrupt([](TBytes& f) { f[40] += 1; })},
      {"negative dataSize", corrupt([](TBytes& f) { f[43] = 0x80; })},
      {"broken stream", corrupt([](TBytes& f) { f[f.size() - 1] ^= 0x55; })},
      {"dataOffset past the end", corrupt([](TBytes& f) { f[37] = 0x10; })},
  };
  for (const TCase& c : cases) {
    WriteFileBytes(Path("Dorno7Save2"), c.bytes);
    a_ = 55;
    b_ = 66;
    adv_.sceneName = "Before";
    EXPECT_FALSE(ReadSaveFile("Dorno7Save2", SaveMapGame)) << c.what;
    EXPECT_FALSE(ReadSaveData(c.bytes.data(), c.bytes.size(), SaveMapGame)) << c.what;
    EXPECT_EQ(a_.Get(), 55) << c.what;
    EXPECT_EQ(b_.Get(), 66) << c.what;
    EXPECT_EQ(adv_.sceneName, "Before") << c.what;
  }
  EXPECT_FALSE(ReadSaveFile("Missing", SaveMapGame));
  EXPECT_EQ(a_.Get(), 55);
}

TEST_F(SaveFileTest, HeaderChecksDataSizeLimitAndSizes) {
  // Builds a bare 48-byte header with the wanted dataSize at offset 40 and packedSize at 44, so
  // the limit can be tested without megabytes of data.
  auto headerOnly = [](uint32_t dataSize) {
    TBytes file = MakeSaveFile({}, 0, 0, -1);
    file.resize(48);
    for (int i = 0; i < 4; ++i) file[40 + i] = uint8_t(dataSize >> (8 * i));
    for (int i = 0; i < 4; ++i) file[44 + i] = 0;  // packedSize 0: the file ends after the header
    return file;
  };
  TSaveHeader header;
  // Ten million bytes is the largest dataSize accepted; one more is refused by all three ways of
  // reading tried below.
  TBytes limit = headerOnly(10000000);
  EXPECT_TRUE(DecodeSaveHeader(limit.data(), 48, header));
  EXPECT_EQ(header.dataSize, 10000000);
  TBytes above = headerOnly(10000001);
  EXPECT_FALSE(DecodeSaveHeader(above.data(), 48, header));

  WriteFileBytes(Path("Big"), above);
  std::FILE* file = std::fopen(Path("Big").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(ReadSaveHeader(file, header));
  std::fclose(file);
  a_ = 4;
  EXPECT_FALSE(ReadSaveFile("Big", SaveMapGame));
  EXPECT_EQ(a_.Get(), 4);
}

// A bad record doesn't fail the load. The columns a and b are the values expected afterwards,
// starting from 11 and 22: a 0 means that the item got no usable value and went back to its
// default.
TEST_F(SaveFileTest, UnknownAndMalformedRecordsAreSkipped) {
  struct TCase {
    const char* what;
    TBytes records;
    int a;
    int b;
  };
  TBytes unknownFirst;
  // 9 = 7 for the name with its terminator + 2 payload bytes; the reader steps over them by this
  // length to reach L.Test.A.
  Append(unknownFirst, {0x09});
  AppendText(unknownFirst, "X.Gone");
  Append(unknownFirst, {0x05, 0x05});
  Append(unknownFirst, {0x0B});
  AppendText(unknownFirst, "L.Test.A");
  Append(unknownFirst, {0xAC, 0x02});

  // Claims 127 bytes where 10 follow. The record is then taken to reach to the end of the data, so
  // 42 is still read.
  TBytes lengthPastEnd = {0x7F};
  AppendText(lengthPastEnd, "L.Test.A");
  Append(lengthPastEnd, {0x2A});

  // These five bytes decode to 32 set bits, which is -1. It is handled like a length that is too
  // long, and the value 3 is read.
  TBytes negativeLength = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  AppendText(negativeLength, "G.Test.B");
  Append(negativeLength, {0x03});

  // Length 9 covers the name alone. The read must stop at the record's end and give 0, not run on
  // into the next record's bytes.
  TBytes shortPayload = {0x09};
  AppendText(shortPayload, "G.Test.B");
  Append(shortPayload, {0x0A});
  AppendText(shortPayload, "L.Test.A");
  Append(shortPayload, {0x07});

  const TCase cases[] = {
      {"unknown name first", unknownFirst, 300, 0},
      {"length past the data", lengthPastEnd, 42, 0},
      {"negative length", negativeLength, 0, 3},
      {"payload cut by the record", shortPayload, 7, 0},
      {"name without terminator", {0x03, 'L', '.', 'T'}, 0, 0},
      {"zero length", {0x00, 0x00, 0x00}, 0, 0},
  };
  for (const TCase& c : cases) {
    WriteFileBytes(Path("Dorno7Save5"), MakeSaveFile(c.records, 0, 0, -1));
    a_ = 11;
    b_ = 22;
    EXPECT_TRUE(ReadSaveFile("Dorno7Save5", SaveMapGame)) << c.what;
    EXPECT_EQ(a_.Get(), c.a) << c.what;
    EXPECT_EQ(b_.Get(), c.b) << c.what;
  }
}

// A save that fails halfway must leave the older slot file whole and no .tmp file behind. A file
// size limit of 1024 bytes forces the failure.
TEST_F(SaveFileTest, FailedWriteKeepsThePreviousFile) {
  a_ = 1;
  ASSERT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
  const TBytes before = ReadFileBytes(Path("Dorno7Save0"));
  ASSERT_LT(before.size(), 1024u);

  // A long random scene name makes the new file far larger than the limit.
  std::mt19937 random(1);
  // 90 different characters carry about 6.5 bits each, so 20000 random ones can't be packed below
  // roughly 16 KB. A repetitive name could shrink to under the limit.
  std::string longName;
  for (int i = 0; i < 20000; ++i) longName.push_back(char('!' + random() % 90));
  adv_.sceneName = longName;
  a_ = 2;

  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
  // the write call returns an error instead.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr);
  // The limit holds for the whole process, so it is lifted before any check can report or write
  // something.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFileBytes(Path("Dorno7Save0")), before);
  EXPECT_FALSE(std::filesystem::exists(Path("Dorno7Save0") + ".tmp"));
  // This load also replaces the long scene name with the one in the old file, so the name has to
  // be set again for the last write.
  ASSERT_TRUE(ReadSaveFile("Dorno7Save0", SaveMapGame));
  EXPECT_EQ(a_.Get(), 1);

  // Without the limit the same write goes through.
  adv_.sceneName = longName;
  a_ = 2;
  EXPECT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
  ASSERT_TRUE(ReadSaveFile("Dorno7Save0", SaveMapGame));
  EXPECT_EQ(a_.Get(), 2);
  EXPECT_EQ(adv_.sceneName.size(), 20000u);
}

TEST_F(SaveFileTest, WriteFailsWhenTheTargetCannotBeReplaced) {
  // A directory with something in it can't be replaced by a file, so the write gets as far as its
  // last step and must then clean up its .tmp file.
  std::filesystem::create_directories(Path("Dorno7Save6") + "/inside");
  EXPECT_FALSE(WriteSaveFile("Dorno7Save6", SaveMapGame, -1, nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(Path("Dorno7Save6")));
  EXPECT_FALSE(std::filesystem::exists(Path("Dorno7Save6") + ".tmp"));

  SetSaveFolder(dir_.path() + "/missing");
  EXPECT_FALSE(WriteSaveFile("Dorno7Save6", SaveMapGame, -1, nullptr));
  EXPECT_FALSE(SaveFileExists("Dorno7Save6"));
}

// Without a save folder nothing lands in (or is read from) the current one.
TEST_F(SaveFileTest, WithoutAFolderNothingIsWrittenOrRead) {
  // The current directory is moved into the temporary one, so a file written there by mistake can
  // be seen and is removed with it.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // This file really exists in the current directory, so the refusals below come from the empty
  // folder and not from a missing file.
  ASSERT_TRUE(WriteSaveFile("Dorno7Save1", SaveMapGame, 7, nullptr));  // ./Dorno7Save1.sav
  SetSaveFolder("");
  EXPECT_EQ(SaveFilePath("Dorno7Save1"), "");
  EXPECT_FALSE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
  EXPECT_FALSE(SaveFileExists("Dorno7Save1"));
  EXPECT_FALSE(ReadSaveFile("Dorno7Save1", SaveMapGame));
  std::filesystem::current_path(previous);
  EXPECT_FALSE(std::filesystem::exists(Path("Dorno7Save0")));
  EXPECT_FALSE(std::filesystem::exists(Path("Dorno7Save0") + ".tmp"));
}

TEST_F(SaveFileTest, SlotNamesAndLabels) {
  EXPECT_EQ(SaveSlotName("Dorno7", 0), "Dorno7Save0");
  EXPECT_EQ(SaveSlotName("Dorno7", 7), "Dorno7Save7");
  EXPECT_EQ(SaveSlotName("Other", 3), "OtherSave3");
  EXPECT_EQ(SaveFilePath("Settings"), dir_.path() + "/Settings.sav");

  EXPECT_FALSE(SaveFileExists("Dorno7Save1"));
  EXPECT_EQ(SaveSlotLabel("Dorno7", 0), u"auto");
  EXPECT_EQ(SaveSlotLabel("Dorno7", 1), u"empty");

  ASSERT_TRUE(WriteSaveFile("Dorno7Save1", SaveMapGame, 7, nullptr));
  EXPECT_TRUE(SaveFileExists("Dorno7Save1"));
  // The label is day/month-hour:minute and the text; the stored month 2 shows as 3 and minutes
  // have two digits. Slot 0 gets the "auto" text added at the end.
  EXPECT_EQ(SaveSlotLabel("Dorno7", 1), u"14/3-9:05 Doma");
  ASSERT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, -1, u"Kancelář"));
  EXPECT_EQ(SaveSlotLabel("Dorno7", 0), u"14/3-9:05 Kancelář auto");

  // A broken header shows the empty-slot text again.
  WriteFileBytes(Path("Dorno7Save1"), {'T', 'G', 'E'});
  EXPECT_EQ(SaveSlotLabel("Dorno7", 1), u"empty");
}

TEST(SaveTime, PacksTheStampFields) {
  TSaveTime t = PinnedTime();
  EXPECT_EQ(PackSaveTime(t), kPinnedSavedAt);
  TSaveTime back = UnpackSaveTime(kPinnedSavedAt);
  EXPECT_EQ(back.minute, 5);
  EXPECT_EQ(back.hour, 9);
  EXPECT_EQ(back.day, 14);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.year, 125);
}
