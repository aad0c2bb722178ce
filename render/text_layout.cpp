/*
 * Turns UTF-16 text into lines of glyphs and paints them into a buffer with 4 bytes a pixel.
 * Escapes are resolved first, then LayoutText breaks and measures the lines, and PaintText draws
 * them from the resulting layout. LayoutText also edits the string, replacing characters and
 * cutting the end, and its lines are offsets into that edited string, so painting needs the same
 * one. Measuring and painting use the same glyph advances, which keeps widths and pixels in step.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "render/picture_codec_rle.h"

namespace {

// 160 is the no-break space: blank like a space, but LayoutText does not wrap at it.
bool IsBlank(int code) { return code == kTextLineBreak || code == 32 || code == 160; }

// The glyph that stands for `code` when measuring: its own picture, or the
// "?" glyph for a code the font lacks.
const TGlyph* MeasureGlyph(const TFont& font, int code) {
  if (const TGlyph* g = font.Picture(code)) return g;
  if (IsBlank(code)) return nullptr;
  return font.Picture('?');
}

// Glyph values come from font files: sums run in 64 bits and results are
// clamped, so no font can overflow them.
int64_t Advance(const TGlyph& g) { return int64_t(g.right) - g.left; }
int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

inline void PutGlyphPixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
  // The low colour bits carry the alpha: r & 3 = 2, b & 3 = 1 and g & 1 = 1 give 128 + 16 + 8 =
  // 152. With all five bits set the sum is 248, which is raised to full opacity.
  int a = (r & 3) * 64 + (b & 3) * 16 + (g & 1) * 8;
  if (a == 248) a = 255;
  // Where glyphs overlap, the more opaque pixel stays; at equal alpha the later one wins.
  if (a < p[3]) return;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = static_cast<uint8_t>(a);
}

}  // namespace

std::u16string ProcessTextEscapes(const char16_t* text) {
  std::u16string out;
  if (!text) return out;
  for (const char16_t* p = text; *p; ++p) {
    if (*p == u'\\' || *p == u'#') {
      // A lone escape sign at the end of the text is dropped.
      if (!p[1]) break;
      ++p;
      // Both signs work alike: "#n" gives a line break, while "##" gives a single "#".
      out.push_back(*p == u'n' ? kTextLineBreak : *p);
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

int MeasureText(const TFont& font, const char16_t* text, int length) {
  int64_t sum = 0, trailing = 0;
  for (int i = 0; text && i < length && text[i]; ++i) {
    if (const TGlyph* g = MeasureGlyph(font, text[i])) {
      // The pen does not go left of the start, matching the clamp in PaintText.
      sum = std::max<int64_t>(sum + Advance(*g), 0);
      trailing = g->left;
    } else {
      sum += font.defaultAdvance;
      // Takes back what the blank added, so trailing blanks have no width. A glyph with left 1 and
      // right 9 measures 8 + 1 = 9; a following space of 4 makes the sum 12 and trailing -3, again
      // 9.
      trailing -= font.defaultAdvance;
    }
  }
  return ClampInt(sum + trailing);
}

int MeasureText(int font, const char16_t* text, int length) {
  const TFont* f = FontTable().Font(font);
  return f ? MeasureText(*f, text, length) : 0;
}

void LayoutText(const TFont& font, std::u16string& text, int wrapWidth, int maxLines, int align,
                int spacing, TTextLayout& layout) {
  layout = TTextLayout();
  layout.spacing = spacing > 0 ? spacing : font.lineHeight;
  const int lineLimit =
      (maxLines <= 0 || maxLines > TTextLayout::kMaxLines) ? TTextLayout::kMaxLines : maxLines;
  auto record = [&](int start, int end) {
    TTextLine& line = layout.lines[layout.lineCount++];
    line.start = start;
    line.length = end - start;
    line.width = MeasureText(font, text.data() + start, line.length);
  };

  int64_t w = 0;
  int lineStart = 0, lastBreak = -1;
  int i = 0;
  while (i < static_cast<int>(text.size()) && text[i]) {
    char16_t u = text[i];
    if (u == 32 || u == kTextLineBreak) lastBreak = i;
    // The replacement is written into the text, so painting shows the same "?" that is measured
    // here.
    if (u > font.maxCode || (!font.Picture(u) && !IsBlank(u))) text[i] = u = u'?';
    if (const TGlyph* g = font.Picture(u))
      w = std::max<int64_t>(w + Advance(*g), 0);
    else
      w += font.defaultAdvance;
    if (w > wrapWidth || u == kTextLineBreak) {
      // One line is kept back for the final record() after the loop, so lineCount does not pass
      // the limit.
      if (layout.lineCount + 1 == lineLimit) {
        // The last allowed line: the text ends one code unit before u (never
        // before the line's own start).
        text.resize(static_cast<size_t>(std::max(i - 1, lineStart)));
        break;
      }
      int next;
      // With every character 10 wide and a wrap width of 45, "ab cd" overflows at d. The line "ab"
      // ends at the space, and scanning resumes at c, measuring the word again on its new line.
      if (lastBreak >= lineStart) {
        record(lineStart, lastBreak);
        next = lastBreak + 1;
      } else if (i == lineStart) {
        // A glyph wider than the whole line stays on it: breaking before it
        // would start the same line again forever.
        ++i;
        continue;
      } else {
        record(lineStart, i);
        next = i;
      }
      lineStart = i = next;
      w = 0;
      lastBreak = -1;
      continue;
    }
    ++i;
  }
  if (i < static_cast<int>(text.size()) && !text[i]) text.resize(static_cast<size_t>(i));
  // Runs for empty text too, so a layout has at least one line.
  record(lineStart, static_cast<int>(text.size()));

  int widest = 0;
  for (int l = 0; l < layout.lineCount; ++l) widest = std::max(widest, layout.lines[l].width);
  layout.width = std::min(widest, 32767);
  // Line height 12, spacing 15 and three lines give 12 + 30 + 5 = 47.
  int64_t height = int64_t(font.lineHeight) + int64_t(layout.lineCount - 1) * layout.spacing + 5;
  layout.height = static_cast<int>(std::clamp<int64_t>(height, 0, 32767));
  for (int l = 0; l < layout.lineCount; ++l) {
    TTextLine& line = layout.lines[l];
    // Lines align within the widest line, not the wrap width: in a width of 100, a line of 60
    // starts at 20 when centred and at 40 when right-aligned.
    if (align == TextAlignCentre)
      line.x = ClampInt((int64_t(layout.width) - line.width) / 2);
    else if (align == TextAlignRight)
      line.x = ClampInt(int64_t(layout.width) - line.width);
    else
      line.x = 0;
  }
}

void PaintGlyphPicture(const TPictureHeader& h, const uint8_t* data, size_t dataSize, uint8_t* dest,
                       size_t pitch, size_t destSize) {
  if (h.compression != GfxCompressionRle) {
    Log(LogFatal, "Unsuported GfxCompression type");
    return;
  }
  DecodeRleStream(h, data, dataSize, dest, pitch, destSize,
                  [](uint8_t* p, uint8_t r, uint8_t g, uint8_t b) { PutGlyphPixel(p, r, g, b); });
}

void PaintText(const TFont& font, const std::u16string& text, const TTextLayout& layout,
               uint8_t* dest, size_t pitch, size_t destSize) {
  if (!dest || pitch < 4) return;
  const size_t rows = destSize / pitch;
  for (int l = 0; l < layout.lineCount; ++l) {
    const TTextLine& line = layout.lines[l];
    int64_t top = int64_t(layout.spacing) * l;
    if (top < 0 || static_cast<uint64_t>(top) >= rows) continue;
    // The pen never goes left of the line's start (nor of the picture).
    const int lineStart = std::max(line.x, 0);
    int64_t pen = lineStart;
    for (int k = 0; k < line.length; ++k) {
      size_t index = static_cast<size_t>(line.start + k);
      if (index >= text.size()) break;
      const TGlyph* g = font.Picture(text[index]);
      if (g) {
        size_t offset = static_cast<size_t>(top) * pitch + static_cast<size_t>(pen) * 4;
        // A pen beyond the row's end would land in the next row, so that glyph is skipped while
        // the pen still advances.
        if (static_cast<uint64_t>(pen) * 4 < pitch && offset < destSize)
          PaintGlyphPicture(g->header, g->picture + kPictureHeaderSize,
                            g->pictureSize - kPictureHeaderSize, dest + offset, pitch,
                            destSize - offset);
        pen += Advance(*g);
      } else {
        pen += font.defaultAdvance;
      }
      pen = std::max<int64_t>(pen, lineStart);
    }
  }
}
