#pragma once
// Ogg Vorbis encoding for the content pipeline and test fixtures: one
// logical stream with a fixed serial, so the same input gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes interleaved samples in -1..1 with VBR quality -0.1..1. False when
// the encoder refuses the format.
bool EncodeOggVorbis(const float* samples, size_t frames, int channels, int rate, float quality,
                     int serial, std::vector<uint8_t>& out);
