#pragma once
// One-shot inflate of a whole zlib stream held in memory (libdeflate):
// archive data, archive indexes and picture data.

#include <cstddef>
#include <cstdint>

// Inflates the zlib stream `source` into exactly `expected` bytes at
// `destination`; false when the stream is damaged or gives another size.
// Safe to call from several threads at once.
bool InflateZlibExact(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                      size_t expected);
