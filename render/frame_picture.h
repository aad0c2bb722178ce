#pragma once
// Small pictures of the drawn frame (the savegames' pictures) and a renderer
// that shows such a picture from memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/render_2d.h"
#include "render/texture.h"

// RGBA rows, top row first.
struct TRgbaPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The frame in the back buffer (drawn, not yet presented) scaled down to
// width x height, each pixel the mean of a 2x2 grid of samples of its cell.
// False without GL or a client area.
bool GrabFramePicture(int width, int height, TRgbaPicture& out);
// Scales `full` (top row first) the same way; for frames already read.
TRgbaPicture ScalePicture(const uint8_t* rgba, int width, int height, int toWidth, int toHeight);

// A picture from memory drawn `width` x `height` logical units by the 2D
// renderer (pass 9) at `layer` and `depthKey`.
class CRenderPicture : public CRender2D {
 public:
  CRenderPicture(const TRgbaPicture& picture, int width, int height, int layer, int depthKey);
  ~CRenderPicture() override;
  CRenderPicture(const CRenderPicture&) = delete;
  CRenderPicture& operator=(const CRenderPicture&) = delete;
  // Places the picture's top-left corner at (x, y) logical units, y down.
  void PlaceAt(float x, float y);
  const TRgbaPicture& Picture() const { return picture_; }

 private:
  class CPixels;
  TRgbaPicture picture_;
  std::unique_ptr<CPixels> texture_;
};
