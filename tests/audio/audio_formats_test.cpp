// The byte layouts the audio output reads: RIFF chunk walking and the cue
// header of sound files.

#include <gtest/gtest.h>

#include <string>

#include "audio/sound_file.h"
#include "audio/wav_file.h"

namespace {

// Lowest byte first, as RIFF and the cue header store numbers: 1000 (0x3e8) becomes e8 03 00 00.
// Built from a list of chars, the string keeps its zero bytes.
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// 8000 Hz mono 16-bit.
const std::string kFmt =
    std::string("fmt ") + Le32(16) +
    std::string("\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00", 16);

struct TWavCase {
  const char* name;
  std::string bytes;
  bool ok;
  // Offset of the first sample byte from the start of the file, then the size in bytes of the
  // whole blocks; not compared where ok is false.
  size_t dataOffset, dataSize;
};

// The RIFF header takes 12 bytes and kFmt 24, so a data chunk right after them has its samples at
// 36 + 8 = 44. The LIST chunk adds 8 + 3 bytes and no padding, giving 55; a first data chunk of 2
// bytes adds 10, giving 54. The RIFF size field is 0 in these cases, so the walk has to go by the
// buffer's length.
TEST(WavFile, chunks_are_walked_by_stated_sizes) {
  const TWavCase cases[] = {
      // A 3-byte chunk before "data": the next chunk follows right after it.
      {"odd_chunk_before_data",
       "RIFF" + Le32(0) + "WAVE" + kFmt + "LIST" + Le32(3) + "abc" + "data" + Le32(4) +
           "\x01\x02\x03\x04",
       true, 55, 4},
      // The last "data" chunk counts.
      {"last_data_wins",
       "RIFF" + Le32(0) + "WAVE" + kFmt + "data" + Le32(2) + "\x01\x02" + "data" + Le32(4) +
           "\x05\x06\x07\x08",
       true, 54, 4},
      // A data size beyond the file is cut to the whole blocks present.
      {"data_past_end",
       "RIFF" + Le32(0) + "WAVE" + kFmt + "data" + Le32(1000) + "\x01\x02\x03\x04\x05", true, 44,
       4},
      // A trailing partial chunk header ends the walk.
      {"partial_header_at_end",
       "RIFF" + Le32(0) + "WAVE" + kFmt + "data" + Le32(2) + "\x01\x02" + "dat", true, 44, 2},
      {"no_fmt", "RIFF" + Le32(0) + "WAVE" + "data" + Le32(2) + "\x01\x02", false, 0, 0},
      {"no_data", "RIFF" + Le32(0) + "WAVE" + kFmt, false, 0, 0},
      {"short_fmt",
       "RIFF" + Le32(0) + "WAVE" + "fmt " + Le32(12) + std::string(12, '\1') + "data" + Le32(0),
       false, 0, 0},
      {"block_align_zero",
       "RIFF" + Le32(0) + "WAVE" + "fmt " + Le32(16) +
           std::string("\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x00\x00\x10\x00", 16) +
           "data" + Le32(2) + "\x01\x02",
       false, 0, 0},
      {"only_riff", "RIFF", false, 0, 0},
  };
  for (const TWavCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = Bytes(c.bytes);
    TWavInfo info;
    ASSERT_EQ(ParseWav(b.data(), b.size(), info), c.ok);
    // A refused file has no layout to compare, so whatever is left in info goes unchecked.
    if (!c.ok) continue;
    EXPECT_EQ(info.dataOffset, c.dataOffset);
    EXPECT_EQ(info.dataSize, c.dataSize);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_EQ(info.blockAlign, 2);
    EXPECT_EQ(info.bitsPerSample, 16);
  }
}

// A count from 1 to 999 is followed by that many four-byte cue times, so two cues put the audio at
// 4 + 2 * 4 = 12. Counts of 0, 1000 or below zero mean no cues, with the audio at 4. A count of
// 999 needs 4000 bytes and its case holds 8, so the read must fail.
TEST(SoundFile, cue_header) {
  struct TCase {
    const char* name;
    std::string bytes;
    bool ok;
    std::vector<int> cues;
    size_t audioOffset;
  } cases[] = {
      {"count_0", Le32(0) + "OggS", true, {}, 4},
      {"count_1000", Le32(1000) + "OggS", true, {}, 4},
      {"count_negative", Le32(0xffffffff) + "RIFF", true, {}, 4},
      {"two_cues", Le32(2) + Le32(100) + Le32(456) + "OggS", true, {100, 456}, 12},
      {"count_999_short", Le32(999) + Le32(1), false, {}, 0},
      {"too_short", "\x01\x00", false, {}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = Bytes(c.bytes);
    TSoundFileHeader header;
    ASSERT_EQ(ReadSoundFileHeader(b.data(), b.size(), header), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(header.cues, c.cues);
    EXPECT_EQ(header.audioOffset, c.audioOffset);
  }
}

}  // namespace
