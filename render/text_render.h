#pragma once
// A text object: a UTF-16 string laid out at the client resolution and
// painted into an in-memory texture, drawn like a 2D picture scaled back to
// logical units so that glyph pixels land on screen pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/picture_header.h"
#include "render/render_2d.h"
#include "render/text_layout.h"
#include "render/texture.h"

class CRenderText;

// The in-memory texture of a text: its header is the text picture header,
// and decoding its one frame paints the laid-out text. It refers to its
// text object, which owns it.
class CResourceText : public CResourceTexture {
 public:
  // Takes the text's picture header as its own.
  explicit CResourceText(const CRenderText& text);

  const CRenderText& Text() const { return text_; }
  // Paints the text at `destination`, the picture's first pixel in the
  // cleared pixel buffer.
  void DecodeFrame(int frame, uint8_t* destination) override;

 private:
  const CRenderText& text_;
};

// Drawn by the 2D renderer (kind 4, pass 9) with its text texture.
class CRenderText : public CRender2D {
 public:
  CRenderText(int layer, int depthKey, int font);
  ~CRenderText() override;
  CRenderText(const CRenderText&) = delete;
  CRenderText& operator=(const CRenderText&) = delete;

  // Processes escapes, lays the text out for `width` logical units at the
  // current client size, and builds a new text texture (the previous one is
  // destroyed) that becomes the renderer's texture. The colour becomes the
  // bytes / 255. `spacing` <= 0: the font's lineHeight.
  void SetText(const char16_t* text, int font, uint8_t red, uint8_t green, uint8_t blue,
               uint8_t alpha, int width, int maxLines, int align, int spacing);

  int Font() const { return font_; }
  int WrapWidth() const { return wrapWidth_; }
  int MaxLines() const { return maxLines_; }
  int Align() const { return align_; }
  int Spacing() const { return layout_.spacing; }
  // The processed text (line breaks as code 1, missing glyphs as "?").
  const std::u16string& Text() const { return text_; }
  const TTextLayout& Layout() const { return layout_; }
  int LineCount() const { return layout_.lineCount; }
  const TPictureHeader& Header() const { return header_; }
  CResourceText* Resource() const { return resource_.get(); }

  // Paints the laid-out text at `dest` (rows `pitch` bytes apart, nothing
  // at or beyond dest + destSize touched) into a cleared buffer.
  void Paint(uint8_t* dest, size_t pitch, size_t destSize) const;
  // The text picture alone: pixelWidth x pixelHeight RGBA, rows packed.
  std::vector<uint8_t> PaintPicture() const;

 private:
  int font_;
  int wrapWidth_ = 0;
  int maxLines_ = 0;
  int align_ = 0;
  std::u16string text_;
  TTextLayout layout_;
  TPictureHeader header_;
  std::unique_ptr<CResourceText> resource_;
};
