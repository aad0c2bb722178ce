#pragma once
// The 36-byte header at the start of every stored picture and animation
// frame, and the layout of the animation file around its frames.

#include <cstddef>
#include <cstdint>

struct TPictureHeader {
  int16_t drawnWidth = 0;    // logical units
  int16_t drawnHeight = 0;
  int16_t canvasWidth = 0;   // the object's full frame, logical units
  int16_t canvasHeight = 0;
  int16_t pixelWidth = 0;    // stored size in pixels
  int16_t pixelHeight = 0;
  int16_t offsetX = 0;       // stored picture inside the canvas
  int16_t offsetY = 0;
  float scale = 1.0f;
  int16_t alphaKind = 0;     // 0 opaque, 1 premultiplied, 2 straight alpha
  int32_t unpackedSize = 0;  // codec stream size after inflating
  int32_t packedSize = 0;    // zlib bytes that follow; 0: stream unpacked
  int16_t reserved = 0;
  int16_t compression = 0;   // GfxCompression type
};

constexpr size_t kPictureHeaderSize = 36;

enum TGfxCompression {
  GfxCompressionRle = 1,
  GfxCompressionBlockFirst = 3,  // quality 10
  GfxCompressionBlockLast = 11,  // quality 90
};

enum TPictureAlphaKind { AlphaOpaque = 0, AlphaPremultiplied = 1, AlphaStraight = 2 };

// Reads a header from 36 little-endian bytes; false when fewer are given.
bool ReadPictureHeader(const uint8_t* bytes, size_t size, TPictureHeader& header);

// Animation file: a 20-byte header, the frames, then a zlib-packed index
// block that runs to the end of the file.
struct TAnimationFileHeader {
  int32_t frameCount = 0;
  int16_t frameMode = 1;     // 1: whole frames; other: drawn over the previous
  int16_t framePeriod = 80;  // milliseconds per frame
  int32_t reserved = 0;
  int32_t indexOffset = 0;   // from the start of the file
  int32_t indexSize = 0;     // inflated size of the index block
};

constexpr size_t kAnimationHeaderSize = 20;
constexpr int kAnimationWholeFrames = 1;

bool ReadAnimationHeader(const uint8_t* bytes, size_t size, TAnimationFileHeader& header);

// Frame event word: bits 28..31 type, 18..27 volume in thousandths (0 is
// 1000), 0..17 offset of the sound's name in the inflated index block.
enum TFrameEventType { FrameEventNone = 0, FrameEventPlay = 1, FrameEventLoop = 2, FrameEventStop = 3 };
inline int FrameEventKind(uint32_t word) { return static_cast<int>(word >> 28); }
inline int FrameEventVolume(uint32_t word) {
  int v = static_cast<int>((word >> 18) & 0x3FF);
  return v == 0 ? 1000 : v;
}
inline uint32_t FrameEventNameOffset(uint32_t word) { return word & 0x3FFFF; }
inline uint32_t MakeFrameEvent(int type, int volume, uint32_t nameOffset) {
  return (static_cast<uint32_t>(type & 0xF) << 28) | (static_cast<uint32_t>(volume & 0x3FF) << 18) |
         (nameOffset & 0x3FFFF);
}
