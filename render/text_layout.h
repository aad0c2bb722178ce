#pragma once
// Text layout and painting on a font: escapes, measuring, wrapping into
// lines and painting the glyphs into an RGBA picture. Independent of GL, so
// the whole text picture can be built and checked headless.

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/font.h"

// Code unit that stands for a line break in processed text.
constexpr char16_t kTextLineBreak = 1;

// "\" or "#" followed by "n" becomes a line break, followed by any other
// code unit that code unit; a lone "\" or "#" at the end ends the text.
std::u16string ProcessTextEscapes(const char16_t* text);

// Width in pixels of up to `length` code units of `text` (or to its
// terminating 0). Trailing spaces do not widen it; the last glyph's left
// value is added once.
int MeasureText(const TFont& font, const char16_t* text, int length);
// The same on a font of the font table; 0 for a font number not loaded.
int MeasureText(int font, const char16_t* text, int length);

struct TTextLine {
  int start = 0;   // first code unit in the text
  int length = 0;  // code units, without a dropped space or break
  int x = 0;       // offset in the picture
  int width = 0;   // MeasureText of the line
};

enum TTextAlign { TextAlignLeft = 0, TextAlignCentre = 1, TextAlignRight = 2 };

struct TTextLayout {
  // Lines beyond this many are dropped: the text ends as if the maximum
  // line count had been reached.
  static constexpr int kMaxLines = 20;
  int lineCount = 0;
  TTextLine lines[kMaxLines];
  int spacing = 0;  // rows between line tops
  int width = 0;    // the text picture in pixels
  int height = 0;
};

// Lays `text` out in place (missing glyphs become "?", the text may be cut
// at the last allowed line). `wrapWidth` in pixels; `maxLines` 0 for no
// limit; `spacing` <= 0 takes the font's lineHeight.
void LayoutText(const TFont& font, std::u16string& text, int wrapWidth, int maxLines, int align,
                int spacing, TTextLayout& layout);

// Paints the laid-out text with its top-left at `dest` into RGBA rows
// `pitch` bytes apart; nothing at or beyond dest + destSize is touched. A
// glyph pixel replaces the one in the buffer only when it is at least as
// opaque, so overlapping glyphs keep the more opaque pixel. A glyph picture
// that is not run-length coded is the fatal error "Unsuported GfxCompression
// type".
void PaintText(const TFont& font, const std::u16string& text, const TTextLayout& layout,
               uint8_t* dest, size_t pitch, size_t destSize);

// Paints one run-length coded picture at `dest` with the keep-the-more-
// opaque rule (row ends `pitch` bytes from where each row starts).
void PaintGlyphPicture(const TPictureHeader& header, const uint8_t* data, size_t dataSize,
                       uint8_t* dest, size_t pitch, size_t destSize);
