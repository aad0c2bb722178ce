#include "render/frame_picture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/picture_header.h"

namespace {

// The header of a picture drawn `width` x `height` logical units.
TPictureHeader HeaderOf(const TRgbaPicture& picture, int width, int height) {
  TPictureHeader h;
  h.pixelWidth = static_cast<int16_t>(picture.width);
  h.pixelHeight = static_cast<int16_t>(picture.height);
  h.drawnWidth = h.canvasWidth = static_cast<int16_t>(width);
  h.drawnHeight = h.canvasHeight = static_cast<int16_t>(height);
  h.scale = 1.0f;
  h.alphaKind = AlphaOpaque;
  return h;
}

}  // namespace

TRgbaPicture ScalePicture(const uint8_t* rgba, int width, int height, int toWidth, int toHeight) {
  TRgbaPicture out;
  if (!rgba || width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0) return out;
  out.width = toWidth;
  out.height = toHeight;
  out.rgba.resize(size_t(toWidth) * toHeight * 4);
  for (int y = 0; y < toHeight; ++y)
    for (int x = 0; x < toWidth; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) {
          // Samples at a quarter and three quarters of the cell.
          int px = std::min(width - 1, int((x * 4 + 1 + 2 * sx) * int64_t(width) / (toWidth * 4)));
          int py =
              std::min(height - 1, int((y * 4 + 1 + 2 * sy) * int64_t(height) / (toHeight * 4)));
          const uint8_t* p = rgba + (size_t(py) * width + px) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      uint8_t* o = &out.rgba[(size_t(y) * toWidth + x) * 4];
      for (int c = 0; c < 3; ++c) o[c] = uint8_t(sum[c] / 4);
      o[3] = 255;
    }
  return out;
}

bool GrabFramePicture(int width, int height, TRgbaPicture& out) {
  if (!DrawList().GlEnabled() || width <= 0 || height <= 0) return false;
  const TViewState& view = ViewState();
  const int cw = view.clientWidth, ch = view.clientHeight;
  if (cw <= 0 || ch <= 0) return false;
  // One read of the whole frame: many small reads each wait on the driver.
  // Kept between frames: the main thread draws, and a fresh buffer would be
  // cleared each time.
  static std::vector<uint8_t> frame;
  frame.resize(size_t(cw) * ch * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run from the bottom: scale, then turn the picture upright.
  TRgbaPicture flipped = ScalePicture(frame.data(), cw, ch, width, height);
  out = flipped;
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&out.rgba[size_t(y) * row], &flipped.rgba[size_t(height - 1 - y) * row], row);
  return !out.Empty();
}

class CRenderPicture::CPixels : public CResourceTexture {
 public:
  CPixels(const TRgbaPicture& picture, int width, int height)
      : CResourceTexture(HeaderOf(picture, width, height)), picture_(picture) {}
  void DecodeFrame(int, uint8_t* destination) override {
    const size_t origin = (Pitch() + 4) * static_cast<size_t>(Border());
    const size_t row = size_t(picture_.width) * 4;
    for (int y = 0; y < picture_.height; ++y) {
      if (origin + y * Pitch() + row > BufferSize()) return;
      std::memcpy(destination + y * Pitch(), &picture_.rgba[y * row], row);
    }
  }

 private:
  const TRgbaPicture& picture_;
};

CRenderPicture::CRenderPicture(const TRgbaPicture& picture, int width, int height, int layer,
                               int depthKey)
    : picture_(picture) {
  if (picture_.rgba.size() < size_t(std::max(picture_.width, 0)) * std::max(picture_.height, 0) * 4)
    picture_ = TRgbaPicture();
  SetLayer(layer, depthKey);
  if (picture_.Empty()) return;
  texture_ = std::make_unique<CPixels>(picture_, width, height);
  SetTexture(texture_.get());
  SetColor(1, 1, 1, 1);
}

// The renderer lets go of the texture before the texture goes.
CRenderPicture::~CRenderPicture() { SetTexture(nullptr); }

void CRenderPicture::PlaceAt(float x, float y) {
  // As a scene node's matrix: picture rows go down the screen, whose y
  // runs up from the bottom.
  float matrix[16];
  MatrixTranslate(x, float(ViewState().logicalHeight) - y, matrix);
  matrix[5] = -1.0f;
  SetTransform(matrix);
}
