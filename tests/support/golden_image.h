#pragma once
// Pictures for the golden-image tests: PNG in and out, and a per-channel
// comparison with a tolerance.

#include <cstdint>
#include <string>
#include <vector>

struct TImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Reads any PNG as RGBA; false when the file is missing or unreadable.
bool ReadPng(const std::string& path, TImage& img);

// Writes the colour channels (alpha dropped) at the best compression.
bool WritePng(const std::string& path, const TImage& img);

// Pixels differing by more than `tolerance` in some colour channel; more
// than every pixel when the sizes differ.
int Mismatches(const TImage& a, const TImage& b, int tolerance);
