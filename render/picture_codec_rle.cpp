// The run-length sprite codec. Each pixel is three bytes; the alpha rides in
// their low bits: two of red, two of blue, one of green.

#include "render/picture_codec_rle.h"

namespace {

inline void PutRlePixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
  int a = (r & 3) * 64 + (b & 3) * 16 + (g & 1) * 8;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = static_cast<uint8_t>(a == 248 ? 255 : a);
}

}  // namespace

bool DecodeRlePicture(const TPictureHeader& h, const uint8_t* data, size_t dataSize, uint8_t* dest,
                      size_t pitch, size_t destSize) {
  return DecodeRleStream(
      h, data, dataSize, dest, pitch, destSize,
      [](uint8_t* p, uint8_t r, uint8_t g, uint8_t b) { PutRlePixel(p, r, g, b); });
}
