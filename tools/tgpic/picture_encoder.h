#pragma once
// The picture encoder behind tgpic: RGBA images to stored pictures (the
// run-length and block-transform codecs) and to animation files. Its own
// code, independent of the engine's decoders, so each checks the other.

#include <cstdint>
#include <string>
#include <vector>

#include "render/picture_header.h"

// An image with straight (unmultiplied) alpha, rows packed.
struct TRgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

enum TPictureCodec { PictureCodecRle, PictureCodecBlock };

struct TPictureEncodeOptions {
  TPictureCodec codec = PictureCodecRle;
  int quality = 80;      // block codec: 10..90 in steps of 10
  int alphaKind = -1;    // -1: opaque when every pixel is, else straight
  bool crop = true;      // cut transparent borders, keeping the canvas
  bool pack = true;      // zlib-pack the run-length stream (block: always)
  // Header overrides; -1 (or kNoOffset) keeps the computed value.
  int drawnWidth = -1, drawnHeight = -1;
  int canvasWidth = -1, canvasHeight = -1;
  int offsetX = kNoOffset, offsetY = kNoOffset;
  static constexpr int kNoOffset = -100000;
};

// The part of the image a picture stores.
struct TCropBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// Box around every pixel that is not fully transparent (after the alpha
// step of the codecs); for the block codec grown to multiples of 16.
TCropBox FindCropBox(const TRgbaImage& image, TPictureCodec codec);
TCropBox UnionBox(const TCropBox& a, const TCropBox& b, TPictureCodec codec, int width, int height);

// Encodes a picture: header and data. With `previous` (the previous frame
// of a delta animation, same size), only what changed is stored. `box`
// overrides the crop box.
std::vector<uint8_t> EncodePicture(const TRgbaImage& image, const TPictureEncodeOptions& options,
                                   const TRgbaImage* previous = nullptr, const TCropBox* box = nullptr);

// The run-length pixel nearest to (r, g, b, a) whose low bits carry the
// alpha step; `decoded` gets what the decoder will draw.
void QuantizeRlePixel(const uint8_t rgba[4], uint8_t out[3], uint8_t decoded[4]);

// Codec streams before packing. `pitch` is the byte distance of rows in
// `rgba`; `previous` (or nullptr) is what the decoder holds already.
std::vector<uint8_t> EncodeRleStream(const uint8_t* rgba, int width, int height, size_t pitch,
                                     const uint8_t* previous);
std::vector<uint8_t> EncodeBlockStream(const uint8_t* rgba, int width, int height, size_t pitch, int quality,
                                       const uint8_t* previous);

// The block encoder's pieces, for tests: forward DCT of 64 samples
// (level-shifted, natural order), quantisation and the coefficient codes.
void ForwardDct(const double* samples, double* out);
void EncodeQuantTables(int quality, uint16_t luma[64], uint16_t chroma[64]);
void EncodeCoefficients(const int16_t* natural, std::vector<uint8_t>& out);

struct TAnimEvent {
  int frame = 0;
  int type = 1;       // 1 play once, 2 loop, 3 stop
  int volume = 1000;  // thousandths
  std::string sound;  // name under "\Sounds\", without ".ogg"
};

// Builds an animation file; delta mode draws each frame over the previous.
std::vector<uint8_t> EncodeAnimation(const std::vector<TRgbaImage>& frames, const TPictureEncodeOptions& options,
                                     bool delta, int periodMs, const std::vector<TAnimEvent>& events);
