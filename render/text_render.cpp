/*
 * Turns a UTF-16 string into a picture for the 2D renderer. SetText lays the string out in client
 * pixels and derives a picture header whose drawn size is scaled back to logical units.
 * Constructing the texture paints nothing: the glyphs are painted when the base class asks for its
 * frame, and DecodeFrame then calls back into Paint with the stored text and layout. The texture
 * holds a reference to its text object, so it must not outlive it.
 */
#include "render/text_render.h"

#include <algorithm>

#include "engine/event_queue.h"
#include "engine/log.h"

CResourceText::CResourceText(const CRenderText& text)
    : CResourceTexture(text.Header()), text_(text) {}

void CResourceText::DecodeFrame(int, uint8_t* destination) {
  // Skips the border rows and the border pixels of the first row: pitch 256 and border 1 give 256
  // + 4 = 260 bytes.
  const size_t origin = (Pitch() + 4) * static_cast<size_t>(Border());
  if (BufferSize() <= origin) return;
  text_.Paint(destination, Pitch(), BufferSize() - origin);
}

CRenderText::CRenderText(int layer, int depthKey, int font) : font_(font) {
  SetLayer(layer, depthKey);
}

// The renderer lets go of the texture before the texture goes.
CRenderText::~CRenderText() { SetTexture(nullptr); }

void CRenderText::SetText(const char16_t* text, int font, uint8_t red, uint8_t green, uint8_t blue,
                          uint8_t alpha, int width, int maxLines, int align, int spacing) {
  const TViewState& view = ViewState();
  // Sizes of zero or less count as 1, because these values are divisors below.
  const int64_t clientWidth = view.clientWidth > 0 ? view.clientWidth : 1;
  const int64_t clientHeight = view.clientHeight > 0 ? view.clientHeight : 1;
  const int64_t logicalWidth = view.logicalWidth > 0 ? view.logicalWidth : 1;
  const int64_t logicalHeight = view.logicalHeight > 0 ? view.logicalHeight : 1;

  font_ = font;
  // 300 logical units on a client 1600 wide with 800 logical wrap at 600 pixels.
  wrapWidth_ = static_cast<int>(
      std::clamp<int64_t>(int64_t(width) * clientWidth / logicalWidth, INT32_MIN, INT32_MAX));
  maxLines_ = maxLines;
  align_ = align;
  text_ = ProcessTextEscapes(text);
  const TFont* f = FontTable().Font(font);
  if (f) {
    LayoutText(*f, text_, wrapWidth_, maxLines, align, spacing, layout_);
  } else {
    Log(LogWarning, "Text in font %d, which is not loaded", font);
    text_.clear();
    layout_ = TTextLayout();
  }

  header_ = TPictureHeader();
  header_.pixelWidth = static_cast<int16_t>(layout_.width);
  header_.pixelHeight = static_cast<int16_t>(layout_.height);
  header_.drawnWidth = header_.canvasWidth =
      static_cast<int16_t>(int64_t(layout_.width) * logicalWidth / clientWidth);
  header_.drawnHeight = header_.canvasHeight =
      static_cast<int16_t>(int64_t(layout_.height) * logicalHeight / clientHeight);
  header_.offsetX = header_.offsetY = 0;
  header_.scale = 1.0f;
  header_.alphaKind = AlphaStraight;

  auto resource = std::make_unique<CResourceText>(*this);
  // The header must be complete before this point, since the texture copies it on construction.
  // The renderer switches to the new texture before the move destroys the old one.
  SetTexture(resource.get());
  resource_ = std::move(resource);
  SetColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

void CRenderText::Paint(uint8_t* dest, size_t pitch, size_t destSize) const {
  if (const TFont* f = FontTable().Font(font_))
    PaintText(*f, text_, layout_, dest, pitch, destSize);
}

std::vector<uint8_t> CRenderText::PaintPicture() const {
  const size_t pitch = static_cast<size_t>(std::max<int>(header_.pixelWidth, 0)) * 4;
  std::vector<uint8_t> pixels(pitch * static_cast<size_t>(std::max<int>(header_.pixelHeight, 0)));
  if (!pixels.empty()) Paint(pixels.data(), pitch, pixels.size());
  return pixels;
}
