/*
 * Builds the encoder's input from one fixed list of colours and compares decoded pixels with that
 * same list, so a test can tell from a colour which second it sees.
 */
#pragma once
// Clips for the video tests, made by the project's own encoder: flat-colour
// pictures of one second each and, when asked, a 440 Hz tone under them.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_codec.h"

struct TClipColour {
  uint8_t r, g, b;
};

inline const std::vector<TClipColour>& ClipColours() {
  static const std::vector<TClipColour> colours = {{220, 30, 30}, {30, 200, 40}, {30, 40, 210}};
  return colours;
}

inline TClipEncodeSpec ColourClip(bool withTone, int width = 64, int height = 48) {
  TClipEncodeSpec spec;
  spec.width = width;
  spec.height = height;
  spec.fps = 25;
  for (const TClipColour& c : ClipColours()) {
    TClipEncodeSpec::TPicture picture;
    // Counted in frames: 25 at 25 per second last one second.
    picture.count = 25;
    picture.rgba.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
      picture.rgba[i] = c.r;
      picture.rgba[i + 1] = c.g;
      picture.rgba[i + 2] = c.b;
      picture.rgba[i + 3] = 255;
    }
    spec.pictures.push_back(std::move(picture));
  }
  if (withTone) {
    spec.channels = 1;
    spec.sampleRate = 22050;
    // Three seconds, one for each colour; a longer colour list needs a longer tone.
    spec.samples.resize(size_t(spec.sampleRate) * 3);
    for (size_t i = 0; i < spec.samples.size(); ++i)
      spec.samples[i] = int16_t(12000 * std::sin(2 * M_PI * 440.0 * double(i) / spec.sampleRate));
  }
  return spec;
}

// Allows for lossy coding: by default a red of 220 matches 196 to 244. Alpha is not compared.
inline bool ColourNear(const uint8_t* pixel, const TClipColour& c, int tolerance = 24) {
  return std::abs(pixel[0] - c.r) <= tolerance && std::abs(pixel[1] - c.g) <= tolerance &&
         std::abs(pixel[2] - c.b) <= tolerance;
}
