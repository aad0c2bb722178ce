#pragma once
// How long a sound lasts once decoded, for lines whose voice cannot be heard
// (no device) but should still take the voice's time.

#include <cstddef>
#include <cstdint>

// Milliseconds of an Ogg Vorbis stream or a RIFF WAVE file (the audio after
// the cue header); -1 when the data cannot be decoded.
int DecodedLengthMs(const uint8_t* audio, size_t size);
