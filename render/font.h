#pragma once
// Bitmap fonts and the font table. A font file (little-endian) holds
// glyphCount, maxCode, defaultAdvance and lineHeight (int32 each), then
// glyphCount records {code, left, right, picture offset} (int32 each), then
// the glyph pictures: a stored picture each, run-length coded. A glyph's
// picture is painted with its top-left corner at the pen, which then moves
// right - left pixels on; `left` is how far the next glyph may overlap it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/picture_header.h"

constexpr size_t kFontHeaderSize = 16;
constexpr size_t kFontGlyphRecordSize = 16;
// Text is UTF-16, so no code above this is ever looked up.
constexpr int kFontMaxTableCode = 0xFFFF;

struct TGlyph {
  int left = 0;
  int right = 0;
  const uint8_t* picture = nullptr;  // header and data; nullptr: no picture
  size_t pictureSize = 0;            // bytes from `picture` to the end of the file
  TPictureHeader header;
};

struct TFont {
  int fileId = -1;
  int lineHeight = 0;
  int defaultAdvance = 0;
  int maxCode = -1;
  std::vector<TGlyph> glyphs;     // codes 0 .. min(maxCode, 0xFFFF)
  std::vector<uint8_t> ownBytes;  // fonts made from memory keep their bytes here

  // The glyph of `code` when it has a picture, else nullptr.
  const TGlyph* Picture(int code) const {
    if (code < 0 || code > maxCode || static_cast<size_t>(code) >= glyphs.size()) return nullptr;
    const TGlyph& g = glyphs[static_cast<size_t>(code)];
    return g.picture ? &g : nullptr;
  }
};

// Builds `font` from the bytes of a font file, which must outlive it. Records
// with a negative code or one above maxCode are ignored, later records for a
// code replace earlier ones. Records or pictures outside the file are
// dropped with a warning naming `name`; false when the file is too short
// for its header (the font is then empty).
bool ParseFont(const uint8_t* data, size_t size, TFont& font, const char* name);

class CFontTable {
 public:
  static constexpr int kMaxFonts = 20;

  CFontTable() = default;
  ~CFontTable();
  CFontTable(const CFontTable&) = delete;
  CFontTable& operator=(const CFontTable&) = delete;

  // Detaches the font files and empties the table.
  void Reset();
  // Appends the font in archive file `fileId` (kept attached while the font
  // is in the table) and returns its number. A 21st font is the fatal error
  // "Too many fonts"; it then returns -1.
  int Load(int fileId);
  // Appends a font from bytes in memory (tests and tools; the table keeps a
  // copy).
  int LoadFromData(const uint8_t* data, size_t size, const char* name);

  int Count() const { return static_cast<int>(fonts_.size()); }
  // The font with that number, or nullptr.
  const TFont* Font(int number) const;

 private:
  int Append(std::unique_ptr<TFont> font);
  std::vector<std::unique_ptr<TFont>> fonts_;
};

CFontTable& FontTable();

// The table's entry points: LoadFont appends a font of the archives and
// returns its number; ResetFontTable empties the table.
int LoadFont(int fileId);
void ResetFontTable();
