/*
 * Turns a walk grid into a texture and puts it on screen through a node of the scene. Show copies
 * the grid's cells into the texture, so later changes to the grid appear only after another Show.
 * The overlay owns both texture and node, and the node's object gets a plain pointer to the
 * texture.
 */
#include "scene/walk_grid_overlay.h"

#include <cstring>

#include "scene/object_2d.h"
#include "scene/scene.h"

namespace {

TPictureHeader HeaderOrEmpty(const WalkGrid& grid) {
  TPictureHeader header;
  CWalkGridTexture::HeaderFor(grid, header);
  return header;
}

}  // namespace

bool CWalkGridTexture::HeaderFor(const WalkGrid& grid, TPictureHeader& header) {
  header = TPictureHeader{};
  long long drawnW = static_cast<long long>(grid.Width()) * grid.CellWidth();
  long long drawnH = static_cast<long long>(grid.Height()) * grid.CellHeight();
  // Drawn sizes must fit the header's 16-bit fields: 100 cells of 8 pixels draw 800 wide from 100
  // texture pixels. Cell sizes are at least 1, so the cell counts then fit too.
  if (grid.Empty() || drawnW > 32767 || drawnH > 32767) return false;
  header.drawnWidth = header.canvasWidth = static_cast<int16_t>(drawnW);
  header.drawnHeight = header.canvasHeight = static_cast<int16_t>(drawnH);
  header.pixelWidth = static_cast<int16_t>(grid.Width());
  header.pixelHeight = static_cast<int16_t>(grid.Height());
  header.alphaKind = AlphaStraight;
  return true;
}

// Members are set in declaration order, which lets pixels_ test width_.
CWalkGridTexture::CWalkGridTexture(const WalkGrid& grid)
    : CResourceTexture(HeaderOrEmpty(grid)),
      width_(Header().pixelWidth),
      height_(Header().pixelHeight),
      pixels_(width_ > 0 ? grid.OverlayPixels() : std::vector<uint8_t>()) {}

void CWalkGridTexture::DecodeFrame(int, uint8_t* destination) {
  if (!destination || pixels_.empty()) return;
  // pixels_ is tightly packed, while the destination advances by Pitch() per row.
  size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    memcpy(destination + Pitch() * static_cast<size_t>(y), &pixels_[row * y], row);
}

CWalkGridOverlay::~CWalkGridOverlay() { Hide(); }

bool CWalkGridOverlay::Show(CScene& scene, const WalkGrid& grid) {
  Hide();
  TPictureHeader header;
  if (!CWalkGridTexture::HeaderFor(grid, header)) return false;
  texture_ = std::make_unique<CWalkGridTexture>(grid);
  node_ = scene.CreateNode(nullptr, nullptr);
  if (!node_) return false;
  auto* object = dynamic_cast<CSceneObject2D*>(node_->AddObjectOfType(ObjectTypeObject2D));
  if (!object) return false;  // no 2D objects registered: nothing to draw with
  TPropsObject2D* r = object->Props2D();
  r->Type = Object2DOnTop;
  r->OrderLevel = kOrderLevel;
  r->Color = {255, 255, 255, 128};
  object->SetOverridePicture(texture_.get());
  node_->Show();
  return true;
}

// Can run repeatedly, as deleting a null node_ does nothing.
void CWalkGridOverlay::Hide() {
  delete node_;  // its renderer goes before the texture
  node_ = nullptr;
  texture_.reset();
}
