#pragma once
// RIFF WAVE files as the audio output loads them: the chunks are walked by
// their stated sizes alone (no pad byte after odd sizes); the last "fmt " and
// the last "data" chunk count.

#include <cstddef>
#include <cstdint>

struct TWavInfo {
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
  size_t dataOffset = 0;  // of the samples in the file
  size_t dataSize = 0;    // whole blocks that lie inside the file
};

// True when the bytes start with "RIFF".
bool IsRiff(const uint8_t* data, size_t size);
// False when a chunk is missing or the format cannot be played.
bool ParseWav(const uint8_t* data, size_t size, TWavInfo& info);
