/*
 * Turns the bytes of a bitmap font into a glyph table indexed by character code, and keeps the
 * loaded fonts in a list whose positions are the font numbers. Glyph pictures are not copied: each
 * glyph points into the font's bytes. A font from the archives therefore keeps its file attached,
 * and one from memory keeps its own copy, until the table is reset.
 */
#include "render/font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "resources/resource_manager.h"

namespace {

int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

}  // namespace

bool ParseFont(const uint8_t* data, size_t size, TFont& font, const char* name) {
  font.glyphs.clear();
  font.lineHeight = font.defaultAdvance = 0;
  font.maxCode = -1;
  if (!data || size < kFontHeaderSize) {
    Log(LogWarning, "Font '%s' is too short (%zu bytes)", name, size);
    return false;
  }
  int32_t glyphCount = ReadInt32(data);
  font.maxCode = ReadInt32(data + 4);
  font.defaultAdvance = ReadInt32(data + 8);
  font.lineHeight = ReadInt32(data + 12);
  // Capped before the 1 is added, so a damaged maxCode cannot ask for a huge table: 255 gives 257
  // - 1 = 256 entries, 70000 gives 65536.
  if (font.maxCode >= 0)
    font.glyphs.resize(static_cast<size_t>(std::min(font.maxCode, kFontMaxTableCode)) + 1);

  // Cannot wrap, since sizes below the header returned above; 56 bytes leave 40, which is 2 whole
  // records.
  size_t recordsInFile = (size - kFontHeaderSize) / kFontGlyphRecordSize;
  size_t records = glyphCount > 0 ? static_cast<size_t>(glyphCount) : 0;
  if (records > recordsInFile) {
    Log(LogWarning, "Font '%s' lists %d glyphs but holds %zu", name, glyphCount, recordsInFile);
    records = recordsInFile;
  }
  int outside = 0;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* r = data + kFontHeaderSize + i * kFontGlyphRecordSize;
    int32_t code = ReadInt32(r);
    // The table may be shorter than maxCode + 1: with maxCode 70000, code 66000 passes the second
    // test and only the third stops it.
    if (code < 0 || code > font.maxCode || static_cast<size_t>(code) >= font.glyphs.size())
      continue;
    TGlyph g;
    g.left = ReadInt32(r + 4);
    g.right = ReadInt32(r + 8);
    // Counted from the start of the file. A glyph whose picture fails the test keeps left and
    // right, so only its picture is missing.
    int64_t offset = ReadInt32(r + 12);
    if (offset >= 0 && static_cast<uint64_t>(offset) + kPictureHeaderSize <= size &&
        ReadPictureHeader(data + offset, size - static_cast<size_t>(offset), g.header)) {
      g.picture = data + offset;
      g.pictureSize = size - static_cast<size_t>(offset);
    } else {
      ++outside;
    }
    font.glyphs[static_cast<size_t>(code)] = g;
  }
  if (outside > 0)
    Log(LogWarning, "Font '%s': %d glyph pictures lie outside the file", name, outside);
  return true;
}

CFontTable::~CFontTable() { Reset(); }

void CFontTable::Reset() {
  for (const std::unique_ptr<TFont>& f : fonts_)
    if (f->fileId >= 0 && HasResourceManager()) ResourceManager().Detach(f->fileId);
  fonts_.clear();
}

int CFontTable::Append(std::unique_ptr<TFont> font) {
  fonts_.push_back(std::move(font));
  return static_cast<int>(fonts_.size()) - 1;
}

int CFontTable::Load(int fileId) {
  if (Count() >= kMaxFonts) {
    Log(LogFatal, "Too many fonts");
    return -1;
  }
  CResourceManager& manager = ResourceManager();
  int size = 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(manager.Attach(fileId, &size));
  auto font = std::make_unique<TFont>();
  // A font that cannot be read still takes its number, so that the fonts
  // after it keep theirs.
  if (!bytes) return Append(std::move(font));
  // Set only once the attach has succeeded, because Reset detaches every font whose fileId is not
  // negative.
  font->fileId = fileId;
  const CResourceFile* file = manager.File(fileId);
  ParseFont(bytes, static_cast<size_t>(std::max(size, 0)), *font, file ? file->name.c_str() : "?");
  return Append(std::move(font));
}

int CFontTable::LoadFromData(const uint8_t* data, size_t size, const char* name) {
  if (Count() >= kMaxFonts) {
    Log(LogFatal, "Too many fonts");
    return -1;
  }
  auto font = std::make_unique<TFont>();
  // The copy comes before the parse, since the glyphs must point into the font's own bytes and not
  // the caller's.
  font->ownBytes.assign(data, data + size);
  ParseFont(font->ownBytes.data(), font->ownBytes.size(), *font, name);
  return Append(std::move(font));
}

const TFont* CFontTable::Font(int number) const {
  if (number < 0 || number >= Count()) return nullptr;
  return fonts_[static_cast<size_t>(number)].get();
}

CFontTable& FontTable() {
  static CFontTable table;
  return table;
}

int LoadFont(int fileId) { return FontTable().Load(fileId); }

void ResetFontTable() { FontTable().Reset(); }
