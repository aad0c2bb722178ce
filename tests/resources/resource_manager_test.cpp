/*
 * Drives CResourceManager against small archives that each test writes into its own temporary
 * directory, then checks what the manager mounted, logged, returned or reported as fatal. Archives
 * come from three sources: bytes spelled out by hand, the archive tool's writer, and good archives
 * with single fields changed. The usual path is to write the files, open a manager on the
 * directory, turn a name into an id with FindFile, then Attach, read and Detach by that id. Files
 * must be on disk before Open, so a test that rewrites an archive opens a new manager. Log checks
 * share one list of debug lines, which has to be cleared before the Open they look at.
 */
#include "resources/resource_manager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "props/file_lookup.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Takes the length from the caller instead of stopping at a NUL, so zero bytes inside the data
// would show up in a comparison.
std::string Text(const void* p, int size) { return std::string(static_cast<const char*>(p), size); }

// A reference to the test platform's own list, so clear() on the result empties the log for
// whoever reads it next.
std::vector<std::string>& DebugLines() { return TestPlatformInstance()->debugLines; }

// The text of a raw file, read through one attach and detach.
std::string ReadText(CResourceManager& rm, const char* name) {
  // Copies the bytes before Detach, because the last detach unloads the file and the pointer from
  // Attach must not be used after that. The pair leaves the reference count as it was. An unknown
  // name gives "<missing>", which can't be confused with an empty file.
  int id = rm.FindFile(name);
  if (id < 0) return "<missing>";
  int size = 0;
  void* p = rm.Attach(id, &size);
  std::string text = Text(p, size);
  rm.Detach(id);
  return text;
}

// googletest builds a new fixture for each test, so every test starts with an empty directory.
// Managers are locals of the test body and are therefore destroyed before the directory member.
class ResourceManagerTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir.path() + "/" + name; }
  // A null list selects the standard sequence: resource.res first, then the numbered patches. The
  // size is the window's and matters only for the choice of resolution and the art size.
  void OpenDefault(CResourceManager& rm, int width = 800, int height = 600) {
    rm.Open(dir.path(), nullptr, 0, width, height);
  }
  CTempDir dir;
};

TEST_F(ResourceManagerTest, ReadsArchiveWrittenByteByByte) {
  // Header, index and data spelled out; only the index is packed here.
  const uint8_t index[] = {
      0x00, 0x00, 0x00, 0x00,                  // type 0
      0x01, 0x00, 0x00, 0x00,                  // one variant
      0xFF, 0xFF, 0xFF, 0xFF,                  // packed size -1: stored
      0x05, 0x00, 0x00, 0x00,                  // unpacked size 5
      0,    0,    0,    0,    0,   0,   0, 0,  // reserved
      0x14, 0,    0,    0,    0,   0,   0, 0,  // data at offset 20
      '\\', 'a',  '.',  't',  'x', 't', 0, 0,  // name, NUL, padding to 8
  };
  // compressBound gives the largest size compress may need; compress then writes the real size
  // back into packedSize, and the vector is cut to it. For these 40 bytes the result fits in one
  // byte, which the header below relies on when it writes only the low byte of the size.
  uLongf packedSize = compressBound(sizeof index);
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, index, sizeof index), Z_OK);
  packed.resize(packedSize);
  // clang-format off
  std::vector<uint8_t> file = {
      0, 0, 0, 0,                                 // no resolution table
      static_cast<uint8_t>(packedSize), 0, 0, 0,  // packed index size
      sizeof index, 0, 0, 0,                      // unpacked index size
      25, 0, 0, 0,                                // index offset
      1, 0, 0, 0,                                 // one group
      'h', 'e', 'l', 'l', 'o'};
  // clang-format on
  Append(file, packed);
  // The index offset of 25 in the header is 20 header bytes plus the 5 bytes of "hello", so the
  // packed index has to follow the data directly.
  WriteTo(Path("resource.res"), file);

  CResourceManager rm;
  OpenDefault(rm);
  EXPECT_EQ(rm.FileCount(), 1);
  // The archive holds "\a.txt", so the look-up also has to ignore case here.
  EXPECT_EQ(ReadText(rm, "\\A.TXT"), "hello");
}

// One resolution adds a 20 byte record after the 20 byte header, so the data starts at 40 and,
// with 3 bytes of it, the index at 43. The index is 36 bytes: 8 for type and variant count, 24 for
// the variant record, 4 for "\ab" with its NUL.
TEST_F(ResourceManagerTest, WriterProducesTheFormatByteByByte) {
  std::vector<uint8_t> out = WriteArchive({{640, 480}}, {Entry("\\ab", 3, {"xyz"}, false)});
  const std::vector<uint8_t> head = {1, 0, 0, 0};
  ASSERT_GE(out.size(), 40u + 3u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), head);
  EXPECT_EQ(GetU32(out, 8), 36u);   // unpacked index size
  EXPECT_EQ(GetU32(out, 12), 43u);  // index right after the data
  EXPECT_EQ(GetU32(out, 16), 1u);   // one group
  // Width and height are 16 bit little endian: 640 is 0x0280 and 480 is 0x01E0. The other 16 bytes
  // of the record are zero.
  const std::vector<uint8_t> table = {0x80, 0x02, 0xE0, 0x01, 0, 0, 0, 0, 0, 0,
                                      0,    0,    0,    0,    0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 20, out.begin() + 40), table);
  EXPECT_EQ(Text(&out[40], 3), "xyz");
  // One byte more than expected, so an index that came out too long is not cut to the right length
  // unnoticed: it either fails to inflate or differs in size.
  std::vector<uint8_t> index(37);
  uLongf size = index.size();
  ASSERT_EQ(uncompress(index.data(), &size, &out[43], GetU32(out, 4)), Z_OK);
  index.resize(size);
  const std::vector<uint8_t> expected = {3,  0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                         3,  0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                                         40, 0, 0, 0, 0, 0, 0, 0, '\\', 'a',  'b',  0};
  EXPECT_EQ(index, expected);
  EXPECT_EQ(WriteArchive({{640, 480}}, {Entry("\\ab", 3, {"xyz"}, false)}), out);  // deterministic
}

TEST_F(ResourceManagerTest, PatchesOverrideFileByFileAndTheSequenceStopsAtTheFirstGap) {
  WriteArchiveTo(Path("resource.res"),
                 {Entry("\\Scenes\\Doma\\Doma.scn", 0, {"main"}), Entry("\\keep", 0, {"k"})});
  // patch000.res is missing; its .gra still counts and patch001 follows.
  WriteArchiveTo(Path("patch000.gra"), {Entry("\\fromgra", 0, {"g"})});
  // The patch spells the name in another case, yet it must take over id 0 instead of adding a
  // file. That leaves four ids: the scene 0, "\keep" 1, "\fromgra" 2 and "\new" 3.
  WriteArchiveTo(Path("patch001.res"),
                 {Entry("\\new", 0, {"n"}), Entry("\\SCENES\\doma\\DOMA.SCN", 0, {"patched"})});
  WriteArchiveTo(Path("patch003.res"), {Entry("\\keep", 0, {"never"})});  // after the gap at 002

  CResourceManager rm;
  DebugLines().clear();
  OpenDefault(rm);
  EXPECT_EQ(rm.ArchiveCount(), 3);
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{"Adding file '" + Path("resource.res") + "'",
                                                    "Adding file '" + Path("patch000.gra") + "'",
                                                    "Adding file '" + Path("patch001.res") + "'"}));
  EXPECT_EQ(rm.FindFile("\\Scenes\\Doma\\Doma.scn"), 0);  // the id of its first sighting
  EXPECT_EQ(rm.FindFile("\\scenes\\DOMA\\doma.SCN"), 0);  // case does not matter
  EXPECT_EQ(rm.File(0)->name, "\\SCENES\\DOMA\\DOMA.SCN");
  EXPECT_EQ(rm.FileCount(), 4);
  EXPECT_EQ(ReadText(rm, "\\scenes\\doma\\doma.scn"), "patched");
  EXPECT_EQ(ReadText(rm, "\\keep"), "k");
  EXPECT_EQ(ReadText(rm, "\\fromgra"), "g");
  EXPECT_EQ(rm.FindFile("\\missing"), -1);
  EXPECT_FATAL(rm.FindFile("\\Missing", true), "File '\\Missing' does not exist!");
  // The property manager's look-up now asks this table.
  ASSERT_NE(GetFileIdLookup(), nullptr);
  EXPECT_EQ(GetFileIdLookup()("\\NEW"), rm.FindFile("\\new"));
  EXPECT_EQ(GetFileIdLookup()("\\nope"), -1);
}

TEST_F(ResourceManagerTest, ExplicitListMountsExactlyThoseInOrder) {
  WriteArchiveTo(Path("b.res"), {Entry("\\x", 0, {"b"})});
  WriteArchiveTo(Path("a.res"), {Entry("\\x", 0, {"a"}), Entry("\\y", 0, {"y"})});
  WriteArchiveTo(Path("resource.res"), {Entry("\\z", 0, {"z"})});
  // The list leaves out resource.res, which exists, and names missing.res, which does not. The
  // missing one is skipped without ending the list, and a.res overrides "\x" because it comes
  // after b.res.
  const TArchiveSpec list[] = {{"b.res", 0}, {"missing.res", 1}, {"a.res", 1}};
  CResourceManager rm;
  // The directory ends in a slash here and has none in the other tests; both forms must work.
  rm.Open(dir.path() + "/", list, 3, 800, 600);
  EXPECT_EQ(rm.ArchiveCount(), 2);
  EXPECT_EQ(ReadText(rm, "\\x"), "a");
  EXPECT_EQ(rm.FindFile("\\z"), -1);
}

TEST_F(ResourceManagerTest, ResolutionChoiceAndVariants) {
  struct Case {
    std::vector<TArchiveResolution> table;
    int width, height;
    int index;
    std::string line;
  };
  // Sorted from large to small. For a 1000 by 700 window, 800 by 600 is too small and 1280 by 800
  // is the smallest that covers both sides, hence index 1.
  const std::vector<TArchiveResolution> three = {{1920, 1200}, {1280, 800}, {800, 600}};
  const std::vector<Case> cases = {
      {three, 1000, 700, 1, "Selected resolution:1-(1280,800)"},    // smallest that covers
      {three, 1280, 800, 1, "Selected resolution:1-(1280,800)"},    // exact fit covers
      {three, 1281, 800, 0, "Selected resolution:0-(1920,1200)"},   // one pixel more
      {three, 2560, 1440, 0, "Selected resolution:0-(1920,1200)"},  // none covers: the largest
      {three, 640, 480, 2, "Selected resolution:2-(800,600)"},      // the last one
      {{{1024, 768}}, 1920, 1080, 0, "Working resolution:0-(1024,768)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteArchiveTo(Path("resource.res"), {Entry("\\pic", 2, {"v0", "v1", "v2"})}, c.table);
    CResourceManager rm;
    DebugLines().clear();
    OpenDefault(rm, c.width, c.height);
    EXPECT_EQ(rm.SelectedResolution(), c.index);
    // One line for the mounted archive and one for the choice. A table with a single entry is
    // logged as "Working" instead of "Selected".
    ASSERT_EQ(DebugLines().size(), 2u);
    EXPECT_EQ(DebugLines()[1], c.line);
    EXPECT_EQ(rm.ArtWidth(), c.table[c.index].width);
    EXPECT_EQ(rm.ArtHeight(), c.table[c.index].height);
    int size = 0;
    // The variant texts carry their own number, so the text read shows which variant the selected
    // resolution picked.
    std::unique_ptr<uint8_t[]> bytes = rm.ReadRaw(rm.FindFile("\\pic"), &size);
    std::string expected = "v";
    expected += std::to_string(c.index);
    EXPECT_EQ(Text(bytes.get(), size), expected);
  }

  // Resolution 5 selected: a group of 3 variants falls back to variant 0, one
  // of 6 uses variant 5. A patch's table does not change the choice.
  std::vector<TArchiveResolution> six;
  // Gives 2000, 1900 and so on down to 1500 square. A 100 by 100 window is covered by all of them,
  // so the smallest, index 5, is chosen.
  for (int k = 0; k < 6; ++k) six.push_back({2000 - 100 * k, 2000 - 100 * k});
  WriteArchiveTo(Path("resource.res"),
                 {Entry("\\three", 0, {"a0", "a1", "a2"}),
                  Entry("\\six", 0, {"b0", "b1", "b2", "b3", "b4", "b5"})},
                 six);
  // Six variants but a table of one entry: reading "p5" shows that the main archive's index 5 is
  // applied to patch files too.
  WriteArchiveTo(Path("patch000.res"), {Entry("\\p", 0, {"p0", "p1", "p2", "p3", "p4", "p5"})},
                 {{4000, 4000}});
  CResourceManager rm;
  OpenDefault(rm, 100, 100);
  EXPECT_EQ(rm.SelectedResolution(), 5);
  EXPECT_EQ(ReadText(rm, "\\three"), "a0");
  EXPECT_EQ(ReadText(rm, "\\six"), "b5");
  EXPECT_EQ(ReadText(rm, "\\p"), "p5");
  EXPECT_EQ(rm.ArtWidth(), 1500);

  // No table anywhere: the window's size is the art resolution.
  WriteArchiveTo(Path("resource.res"), {Entry("\\x", 0, {"x"})});
  // patch000.res from the step above, with its 4000 by 4000 table, is still in the directory. The
  // window's size is expected all the same, so a patch's table does not count even when the main
  // archive has none.
  CResourceManager plain;
  OpenDefault(plain, 1024, 640);
  EXPECT_EQ(plain.ArtWidth(), 1024);
  EXPECT_EQ(plain.ArtHeight(), 640);
}

// Damage applied to a good archive that redirects "\shared" and adds "\fresh".
struct Damage {
  const char* what;
  void (*apply)(std::vector<uint8_t>& archive);
};

// Every variant gets the same data offset and the size -1, which marks it as stored. The callers
// pass one entry with one variant, so the shared offset is enough.
std::vector<uint8_t> IndexOf(const std::vector<TArchiveEntry>& entries, uint64_t offset) {
  std::vector<std::vector<uint64_t>> offsets;
  std::vector<std::vector<int32_t>> sizes;
  for (const TArchiveEntry& e : entries) {
    offsets.push_back(std::vector<uint64_t>(e.variants.size(), offset));
    sizes.push_back(std::vector<int32_t>(e.variants.size(), -1));
  }
  return BuildArchiveIndex(entries, offsets, sizes);
}

// Each case must be refused as a whole. Many of them put a valid group for "\shared" before the
// bad one, so a reader that changed the file table while still parsing would be caught with
// "\shared" already redirected.
TEST_F(ResourceManagerTest, DamagedArchiveIsRejectedAndChangesNothing) {
  const std::vector<TArchiveEntry> patchEntries = {Entry("\\shared", 0, {"pa"}, false),
                                                   Entry("\\fresh", 0, {"fr"}, false)};
  // Index groups after a good first one that would redirect "\shared".
  auto withSecondGroup = [&](const std::vector<uint8_t>& second, uint32_t groups) {
    // Offset 20 is the first byte after the header, where ArchiveWithIndex puts "pa". A second
    // group's data would start at 22.
    std::vector<uint8_t> index = IndexOf({patchEntries[0]}, 20);
    Append(index, second);
    return ArchiveWithIndex(index, groups, Bytes("pa"));
  };
  // A lambda called on the spot, so the list can be filled step by step and still be const.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = [&] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> c;
    std::vector<uint8_t> good = WriteArchive({}, patchEntries);
    c.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 19)});
    // Works on a copy, so each case has just one header field wrong: 4 is the packed index size, 8
    // the unpacked size, 12 the index offset and 16 the group count.
    auto patched = [&](size_t at, uint32_t v) {
      std::vector<uint8_t> b = good;
      SetU32(b, at, v);
      return b;
    };
    c.push_back({"packed index above 1,000,000", patched(4, 1000001)});
    c.push_back({"unpacked index above 1,000,000", patched(8, 1000001)});
    c.push_back({"index inflates short", patched(8, GetU32(good, 8) + 4)});
    c.push_back({"index inflates long", patched(8, GetU32(good, 8) - 4)});
    // With the index starting 3 bytes before the end of the file, its announced packed size runs
    // past the end.
    c.push_back({"index past the end", patched(12, static_cast<uint32_t>(good.size()) - 3)});
    c.push_back({"more groups than the index holds", patched(16, 3)});
    std::vector<uint8_t> truncated = good;
    truncated[truncated.size() - 1] ^= 0xFF;  // breaks the index's Adler-32
    c.push_back({"corrupt index stream", truncated});
    // A complete second group of 40 bytes: 8 for type and variant count, 24 for one variant
    // record, 8 for "\fresh" with NUL and padding. Within it, the type is at 0 and the variant
    // count at 4.
    std::vector<uint8_t> g = IndexOf({patchEntries[1]}, 22);
    auto setIn = [](std::vector<uint8_t> v, size_t at, uint32_t x) {
      SetU32(v, at, x);
      return v;
    };
    c.push_back({"type 10", withSecondGroup(setIn(g, 0, 10), 2)});
    c.push_back({"type -1", withSecondGroup(setIn(g, 0, 0xFFFFFFFF), 2)});
    c.push_back({"101 variants", withSecondGroup(setIn(g, 4, 101), 2)});
    c.push_back({"0 variants", withSecondGroup(setIn(g, 4, 0), 2)});
    // Two records would need 8 + 2 * 24 = 56 bytes, but the group has only 40.
    c.push_back({"variant records past the end", withSecondGroup(setIn(g, 4, 2), 2)});
    c.push_back(
        {"group header cut", withSecondGroup(std::vector<uint8_t>(g.begin(), g.begin() + 6), 2)});
    // Keeps the first 32 bytes, which are the header and one record, and then ends the index in
    // the middle of a name.
    std::vector<uint8_t> unterminated(g.begin(), g.begin() + 32);
    unterminated.insert(unterminated.end(), {'\\', 'f', 'r', 'e'});
    c.push_back({"name without NUL", withSecondGroup(unterminated, 2)});
    return c;
  }();

  WriteArchiveTo(Path("resource.res"),
                 {Entry("\\shared", 0, {"main"}), Entry("\\other", 0, {"o"})});
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    WriteTo(Path("patch000.res"), bytes);
    CResourceManager rm;
    DebugLines().clear();
    OpenDefault(rm);
    EXPECT_EQ(rm.ArchiveCount(), 1);
    // The line is logged before the archive is checked, so a rejected file appears in the log as
    // well.
    EXPECT_EQ(DebugLines().back(), "Adding file '" + Path("patch000.res") + "'");
    EXPECT_EQ(rm.FileCount(), 2);  // "\fresh" was not added
    EXPECT_EQ(rm.FindFile("\\fresh"), -1);
    EXPECT_EQ(ReadText(rm, "\\shared"), "main");  // still loads from resource.res
    EXPECT_EQ(rm.File(rm.FindFile("\\shared"))->archive, 0);
  }

  // The same archive undamaged does override.
  std::vector<uint8_t> good = withSecondGroup(IndexOf({patchEntries[1]}, 22), 2);
  // Byte 22 is where the packed index began. Inserting two bytes there moves it, so the index
  // offset in the header has to grow by 2 as well.
  good.insert(good.begin() + 22, {'f', 'r'});  // data of "\fresh" behind "pa"
  SetU32(good, 12, GetU32(good, 12) + 2);
  WriteTo(Path("patch000.res"), good);
  CResourceManager rm;
  OpenDefault(rm);
  EXPECT_EQ(rm.ArchiveCount(), 2);
  EXPECT_EQ(ReadText(rm, "\\shared"), "pa");
  EXPECT_EQ(ReadText(rm, "\\fresh"), "fr");

  // A main archive with more than 30 resolutions is rejected too.
  std::vector<uint8_t> many = WriteArchive({}, patchEntries);
  // The first header field is the number of resolutions. The count alone is changed; no table is
  // added.
  SetU32(many, 0, 31);
  WriteTo(Path("resource.res"), many);
  // The patch left from above is valid and would be mounted, so it has to go for the archive count
  // to be 0.
  std::remove(Path("patch000.res").c_str());
  CResourceManager rm31;
  OpenDefault(rm31);
  EXPECT_EQ(rm31.ArchiveCount(), 0);
  EXPECT_EQ(rm31.FileCount(), 0);
}

TEST_F(ResourceManagerTest, LoadFailuresAreFatal) {
  std::vector<uint8_t> archive =
      WriteArchive({}, {Entry("\\good", 0, {"fine"}), Entry("\\corrupt", 0, {"abcdefgh"})});
  WriteTo(Path("resource.res"), archive);
  {
    CResourceManager probe;  // learn the layout from the clean copy
    probe.Open(dir.path(), nullptr, 0, 800, 600);
    // A packed file starts with the two byte zlib header, so byte 3 lies behind it in the
    // compressed stream. The archive's index is left intact, so it still mounts and the damage
    // shows only at Attach.
    archive[probe.File(probe.FindFile("\\corrupt"))->offset + 3] ^=
        0x55;  // inside the deflate data
  }
  WriteTo(Path("resource.res"), archive);

  CResourceManager rm;
  rm.Open(dir.path(), nullptr, 0, 800, 600);
  EXPECT_FATAL(rm.Attach(rm.FindFile("\\corrupt")), "File '\\CORRUPT' could not be unpacked.");
  // Ids run from 0 to FileCount() - 1, so the count itself is the first one out of range.
  EXPECT_FATAL(rm.Attach(rm.FileCount()), "File id too big.");
  EXPECT_FATAL(rm.Attach(-1), "File id too big.");
  EXPECT_FATAL(rm.Detach(rm.FileCount()), "File id too big.");
  {
    CFatalRecorder recorder;  // a handler that returns: nothing is counted
    EXPECT_EQ(rm.Attach(rm.FindFile("\\corrupt")), nullptr);
    EXPECT_EQ(rm.ReferenceCount(rm.FindFile("\\corrupt")), 0);
    EXPECT_EQ(rm.LoadedCount(), 0);
    // A failed load is reported once, and Attach then returns null without following it up with a
    // second message.
    EXPECT_EQ(CFatalRecorder::Messages().size(), 1u);
  }

  // Sizes that point past the end of the archive file.
  std::vector<uint8_t> index = IndexOf({Entry("\\past", 0, {"12345678"}, false)}, 20);
  // In a group with one variant, the packed size is at byte 8 and the unpacked size at 12. IndexOf
  // has set the former to -1, so the latter is the number of bytes to read. Mounting does not
  // compare it with the file's length, so the failure comes from Attach.
  SetU32(index, 12, 0x7FFFFFF0);  // stored size far beyond the file
  WriteTo(Path("resource.res"), ArchiveWithIndex(index, 1, Bytes("12345678")));
  CResourceManager past;
  past.Open(dir.path(), nullptr, 0, 800, 600);
  EXPECT_FATAL(past.Attach(past.FindFile("\\past")), "File '\\PAST' could not be loaded.");
  // Now the read of 64 packed bytes fails before any inflating starts, hence "could not be loaded"
  // and not "could not be unpacked".
  SetU32(index, 8, 64);  // packed, 64 bytes of which only 8 exist
  SetU32(index, 12, 100);
  WriteTo(Path("resource.res"), ArchiveWithIndex(index, 1, Bytes("12345678")));
  CResourceManager past2;
  past2.Open(dir.path(), nullptr, 0, 800, 600);
  EXPECT_FATAL(past2.Attach(past2.FindFile("\\past")), "File '\\PAST' could not be loaded.");
}

TEST_F(ResourceManagerTest, RawAttachIsCountedAndDetachTwiceIsFatal) {
  WriteArchiveTo(Path("resource.res"), {Entry("\\raw", 4, {"bytes"}), Entry("\\other", 8, {"x"})});
  CResourceManager rm;
  OpenDefault(rm);
  int id = rm.FindFile("\\raw");
  int size = 0;
  void* first = rm.Attach(id, &size);
  // The second attach returns the same block and raises the count to 2, while LoadedCount counts
  // files and stays at 1. The first detach must therefore leave the file loaded.
  void* second = rm.Attach(id, &size);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Text(first, size), "bytes");
  EXPECT_EQ(static_cast<char*>(first)[size], 0);  // a text parser may rely on the NUL
  EXPECT_EQ(rm.LoadedCount(), 1);
  rm.Detach(id);
  EXPECT_TRUE(rm.File(id)->Loaded());
  rm.Detach(id);
  EXPECT_FALSE(rm.File(id)->Loaded());
  EXPECT_EQ(rm.LoadedCount(), 0);
  EXPECT_FATAL(rm.Detach(id), "Trying to detach non-loaded file '\\RAW'.");
  // This file was never attached, unlike "\raw", whose count has gone back to zero; both get the
  // same message.
  EXPECT_FATAL(rm.Detach(rm.FindFile("\\other")), "Trying to detach non-loaded file '\\OTHER'.");
}

// An independent version of the hash to compare with. Standard CRC-32 starts its register at
// 0xFFFFFFFF; this one starts at 0, folds a to z to upper case, inverts at the end and keeps the
// low 12 bits, which gives 4096 buckets. The empty name leaves the register at 0 and so lands in
// bucket 0xFFF.
TEST_F(ResourceManagerTest, HashBucketsFollowCrc32WithTheRegisterFromZero) {
  const z_crc_t* table = get_crc_table();
  auto bucket = [&](const std::string& name) {
    uint32_t reg = 0;
    for (char c : name) {
      uint8_t byte = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
      reg = (reg >> 8) ^ table[(reg ^ byte) & 255];
    }
    return static_cast<int>(~reg & 0xFFF);
  };
  for (const char* name :
       {"\\Output\\Project.prj", "\\Scenes\\Byt\\Byt.scn", "a", "", "\\sounds\\x.ogg"})
    EXPECT_EQ(CResourceManager::HashBucket(name), bucket(name)) << name;
  EXPECT_EQ(CResourceManager::HashBucket("a"), 0xEF9);  // ~0x01DB7106 (table[0x41]) & 0xFFF

  // Two names of one bucket: the newer one heads the chain.
  std::string first = "\\n0", second;
  // Tries "\n1", "\n2" and so on until one shares the bucket of "\n0"; filling `second` ends the
  // loop. The names begin with a backslash and the letter n, not a line break.
  for (int i = 1; second.empty(); ++i)
    if (bucket("\\n" + std::to_string(i)) == bucket(first)) second = "\\n" + std::to_string(i);
  WriteArchiveTo(Path("resource.res"), {Entry(first, 0, {"1"}), Entry(second, 0, {"2"})});
  CResourceManager rm;
  OpenDefault(rm);
  // Ids follow the order in the archive, so `second` is 1 and heads the chain. Both names must
  // still read their own text, so a look-up has to compare names within the bucket.
  EXPECT_EQ(rm.BucketChain(bucket(first)), (std::vector<int>{1, 0}));
  EXPECT_EQ(ReadText(rm, first.c_str()), "1");
  EXPECT_EQ(ReadText(rm, second.c_str()), "2");
}

TEST_F(ResourceManagerTest, ReadRawOfTypeOneGivesTheArchiveAndOffset) {
  WriteArchiveTo(Path("resource.res"),
                 {Entry("\\a", 0, {"zz"}), Entry("\\anim", 1, {"frames"}, false)});
  CResourceManager rm;
  OpenDefault(rm);
  int size = 0;
  CArchiveFile* archive = nullptr;
  uint64_t offset = 0;
  // A type 1 file is not loaded: the result is null, and the caller gets the size, the archive and
  // the offset to read the data itself. The entry is stored unpacked, so ReadAt gives the plain
  // text. The archive pointer is the manager's own Archive(0), so the caller must not delete it.
  EXPECT_EQ(rm.ReadRaw(rm.FindFile("\\anim"), &size, &archive, &offset), nullptr);
  ASSERT_EQ(archive, rm.Archive(0));
  char buffer[6];
  ASSERT_TRUE(archive->ReadAt(offset, buffer, 6));
  EXPECT_EQ(std::string(buffer, 6), "frames");
  EXPECT_EQ(size, 6);
}

}  // namespace
