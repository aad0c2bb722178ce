#pragma once
// Small hand-made fonts for the text tests: every glyph picture is a
// solid run-length rectangle of one pixel value, stored unpacked.

#include <cstdint>
#include <cstring>
#include <vector>

struct TTestGlyph {
  int code;
  int left, right;                        // advance = right - left
  int width, height;                      // picture size; 0 x 0: the record has no picture
  uint8_t pixel[3] = {0xFF, 0xFF, 0xFF};  // alpha 255
  int compression = 1;
};

inline void PutLe32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Appends `more` (spelled out: g++ 12 warns falsely on insert here).
inline void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  size_t n = out.size();
  out.resize(n + more.size());
  if (!more.empty()) std::memcpy(&out[n], more.data(), more.size());
}

inline void PutLe16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// A stored run-length picture: one run per row, rows joined by row code 1.
inline std::vector<uint8_t> SolidRlePicture(int width, int height, const uint8_t pixel[3],
                                            int compression = 1) {
  std::vector<uint8_t> stream;
  for (int y = 0; y < height; ++y) {
    if (y > 0) stream.push_back(0xC1);
    stream.push_back(static_cast<uint8_t>(0x80 | 0x20 | (width >> 8)));
    stream.push_back(static_cast<uint8_t>(width & 0xFF));
    for (int i = 0; i < 3; ++i) stream.push_back(pixel[i]);
  }
  stream.push_back(0xC0);
  std::vector<uint8_t> picture(36, 0);
  PutLe16(picture, 8, width);
  PutLe16(picture, 10, height);
  float one = 1.0f;
  std::memcpy(&picture[16], &one, 4);
  PutLe16(picture, 20, 2);
  PutLe32(picture, 24, static_cast<int32_t>(stream.size()));
  PutLe16(picture, 34, compression);
  AppendBytes(picture, stream);
  return picture;
}

inline std::vector<uint8_t> MakeFontFile(int maxCode, int defaultAdvance, int lineHeight,
                                         const std::vector<TTestGlyph>& glyphs) {
  std::vector<uint8_t> file(16 + 16 * glyphs.size(), 0);
  PutLe32(file, 0, static_cast<int32_t>(glyphs.size()));
  PutLe32(file, 4, maxCode);
  PutLe32(file, 8, defaultAdvance);
  PutLe32(file, 12, lineHeight);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const TTestGlyph& g = glyphs[i];
    size_t r = 16 + 16 * i;
    PutLe32(file, r, g.code);
    PutLe32(file, r + 4, g.left);
    PutLe32(file, r + 8, g.right);
    if (g.width > 0 && g.height > 0) {
      PutLe32(file, r + 12, static_cast<int32_t>(file.size()));
      std::vector<uint8_t> p = SolidRlePicture(g.width, g.height, g.pixel, g.compression);
      AppendBytes(file, p);
    } else {
      PutLe32(file, r + 12, -1);
    }
  }
  return file;
}

// Letters A-Z, a-z, '#', '?': 10 pixels each, pictures 10 x 12; 'B' has
// left 3 (its picture is 13 wide), 'W' advances 50, 'k' 11. Space 5.
inline std::vector<uint8_t> LetterFont(bool withQuestionMark = true) {
  std::vector<TTestGlyph> g;
  for (int c = 'A'; c <= 'Z'; ++c) g.push_back({c, 0, 10, 10, 12});
  for (int c = 'a'; c <= 'z'; ++c) g.push_back({c, 0, 10, 10, 12});
  g.push_back({'#', 0, 10, 10, 12});
  if (withQuestionMark) g.push_back({'?', 0, 8, 8, 12});
  g.push_back({'B', 3, 13, 13, 12});  // replaces the first 'B'
  g.push_back({'W', 0, 50, 50, 12});
  g.push_back({'k', 0, 11, 11, 12});
  g.push_back({500, 0, 10, 10, 12});  // above maxCode: ignored
  g.push_back({-3, 0, 10, 10, 12});   // negative: ignored
  return MakeFontFile(255, 5, 20, g);
}
