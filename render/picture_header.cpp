/*
 * Decodes the picture and animation headers one field at a time from little-endian bytes, so
 * struct padding, alignment and host byte order play no part; too short a buffer leaves the output
 * untouched.
 */
#include "render/picture_header.h"

#include <cstring>

namespace {

// The cast restores the sign: bytes FE FF give 65534, then -2.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
// Widening to unsigned first keeps a high top byte from being shifted into an int's sign bit.
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

bool ReadPictureHeader(const uint8_t* b, size_t size, TPictureHeader& h) {
  if (size < kPictureHeaderSize) return false;
  h.drawnWidth = Get16(b + 0);
  h.drawnHeight = Get16(b + 2);
  h.canvasWidth = Get16(b + 4);
  h.canvasHeight = Get16(b + 6);
  h.pixelWidth = Get16(b + 8);
  h.pixelHeight = Get16(b + 10);
  h.offsetX = Get16(b + 12);
  h.offsetY = Get16(b + 14);
  uint32_t scaleBits = static_cast<uint32_t>(Get32(b + 16));
  std::memcpy(&h.scale, &scaleBits, 4);
  h.alphaKind = Get16(b + 20);
  // Bytes 22 and 23 are skipped.
  h.unpackedSize = Get32(b + 24);
  h.packedSize = Get32(b + 28);
  h.reserved = Get16(b + 32);
  h.compression = Get16(b + 34);
  return true;
}

bool ReadAnimationHeader(const uint8_t* b, size_t size, TAnimationFileHeader& h) {
  if (size < kAnimationHeaderSize) return false;
  h.frameCount = Get32(b + 0);
  h.frameMode = Get16(b + 4);
  h.framePeriod = Get16(b + 6);
  h.reserved = Get32(b + 8);
  h.indexOffset = Get32(b + 12);
  h.indexSize = Get32(b + 16);
  return true;
}
