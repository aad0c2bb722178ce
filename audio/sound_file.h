#pragma once
// The engine's sound file: an int32 cue count, that many cue times in
// milliseconds (only when the count is 1 to 999), then an Ogg Vorbis stream
// or a RIFF WAVE file.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMaxSoundCues = 999;

struct TSoundFileHeader {
  std::vector<int> cues;   // empty when the count is outside 1..999
  size_t audioOffset = 0;  // where the audio starts
};

// False when the file is shorter than its header says.
bool ReadSoundFileHeader(const uint8_t* data, size_t size, TSoundFileHeader& header);
