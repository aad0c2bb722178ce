#pragma once
// The run-length codec's stream walk, shared by the picture decoder and the
// glyph painter, which store a pixel differently.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/picture_codec.h"

// Decodes the run-length data that follows header `h` into RGBA rows `pitch`
// bytes apart from `dest`, touching nothing at or beyond dest + destSize;
// put(p, r, g, b) stores each pixel's three stored bytes at p. False when the
// packed stream is unusable.
template <class PutPixel>
bool DecodeRleStream(const TPictureHeader& h, const uint8_t* data, size_t dataSize, uint8_t* dest,
                     size_t pitch, size_t destSize, PutPixel put) {
  const uint8_t* stream = data;
  size_t streamSize = dataSize;
  thread_local std::vector<uint8_t> inflated;
  if (h.packedSize > 0 && h.unpackedSize > 0) {
    if (static_cast<size_t>(h.packedSize) > dataSize) return false;
    if (!InflateExact(data, static_cast<size_t>(h.packedSize), static_cast<size_t>(h.unpackedSize),
                      inflated))
      return false;
    stream = inflated.data();
    streamSize = inflated.size();
  } else if (h.unpackedSize > 0) {
    streamSize = std::min(streamSize, static_cast<size_t>(h.unpackedSize));
  }
  if (h.pixelHeight <= 0 || pitch < 4) return true;

  // Offsets from dest; the picture end never lies beyond the buffer.
  const size_t pictureEnd = std::min(pitch * static_cast<size_t>(h.pixelHeight), destSize);
  size_t cursor = 0;
  size_t rowEnd = pitch;
  size_t in = 0;
  while (in < streamSize) {
    uint8_t x = stream[in++];
    size_t n = x & 0x1F;
    if (x & 0x20) {
      if (in >= streamSize) break;
      n = n * 256 + stream[in++];
    }
    switch (x >> 6) {
      case 0:
        cursor += n * 4;
        if (cursor >= rowEnd || cursor >= pictureEnd) return true;
        break;
      case 1: {
        // Bounds once per run: the pixels that fit before the row or picture
        // end, and those whose three bytes the stream still holds.
        const size_t limit = std::min(rowEnd, pictureEnd);
        const size_t room = cursor + 4 <= limit ? (limit - cursor) / 4 : 0;
        const size_t k = std::min({n, room, (streamSize - in) / 3});
        uint8_t* p = dest + cursor;
        const uint8_t* q = stream + in;
        for (size_t i = 0; i < k; ++i, p += 4, q += 3) put(p, q[0], q[1], q[2]);
        in += 3 * k;
        cursor += 4 * k;
        if (k < n) return true;
        break;
      }
      case 2: {
        if (streamSize - in < 3) return true;
        uint8_t r = stream[in], g = stream[in + 1], b = stream[in + 2];
        in += 3;
        const size_t limit = std::min(rowEnd, pictureEnd);
        const size_t room = cursor + 4 <= limit ? (limit - cursor) / 4 : 0;
        const size_t k = std::min(n, room);
        uint8_t* p = dest + cursor;
        for (size_t i = 0; i < k; ++i, p += 4) put(p, r, g, b);
        cursor += 4 * k;
        if (k < n) return true;
        break;
      }
      default: {
        if (n == 0) return true;
        // Row jumps are counted in rows; compare before multiplying out.
        size_t rowsLeft = (pictureEnd > rowEnd) ? (pictureEnd - rowEnd + pitch - 1) / pitch : 0;
        if (n - 1 >= rowsLeft) return true;
        size_t start = rowEnd + (n - 1) * pitch;
        if (start >= pictureEnd) return true;
        cursor = start;
        rowEnd = start + pitch;
        break;
      }
    }
  }
  return true;
}
