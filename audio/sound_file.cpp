/*
 * Splits a sound file into its cue times and the offset of its audio: three cues give offset 4 +
 * 12 = 16, while a count outside 1 to 999 is no error and gives 4.
 */
#include "audio/sound_file.h"

namespace {

int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

bool ReadSoundFileHeader(const uint8_t* data, size_t size, TSoundFileHeader& header) {
  header.cues.clear();
  header.audioOffset = 0;
  if (size < 4) return false;
  int32_t count = I32(data);
  size_t offset = 4;
  if (count >= 1 && count <= kMaxSoundCues) {
    if (size < offset + 4 * size_t(count)) return false;
    header.cues.resize(count);
    for (int i = 0; i < count; ++i) header.cues[i] = I32(data + offset + 4 * i);
    offset += 4 * size_t(count);
  }
  header.audioOffset = offset;
  return true;
}
