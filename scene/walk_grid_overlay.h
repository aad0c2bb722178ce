#pragma once
// The debug view of a walk grid: a texture with one pixel per cell (0
// transparent, other values from a 16-colour palette) shown by a node of
// the scene over everything else with a tint of (255, 255, 255, 128).

#include <memory>
#include <vector>

#include "render/texture.h"
#include "scene/walk_grid.h"

class CScene;
class CSceneNode;

// The grid's cells as they were when it was made, drawn cell-size large.
class CWalkGridTexture : public CResourceTexture {
 public:
  explicit CWalkGridTexture(const WalkGrid& grid);
  void DecodeFrame(int frame, uint8_t* destination) override;

  // The picture header of a grid's texture: pixel size in cells, drawn size
  // in scene pixels. False when the grid is empty or too large to draw.
  static bool HeaderFor(const WalkGrid& grid, TPictureHeader& header);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// Shows and hides the overlay of one grid. The overlay's node is auto-named,
// so it belongs to this object, which destroys it (also after the scene
// has been unloaded).
class CWalkGridOverlay {
 public:
  static constexpr int kOrderLevel = 1000000;

  CWalkGridOverlay() = default;
  ~CWalkGridOverlay();
  CWalkGridOverlay(const CWalkGridOverlay&) = delete;
  CWalkGridOverlay& operator=(const CWalkGridOverlay&) = delete;

  // Replaces any earlier overlay with the grid as it is now. False when the
  // grid cannot be drawn.
  bool Show(CScene& scene, const WalkGrid& grid);
  void Hide();
  CSceneNode* Node() const { return node_; }
  CWalkGridTexture* Texture() const { return texture_.get(); }

 private:
  CSceneNode* node_ = nullptr;
  std::unique_ptr<CWalkGridTexture> texture_;
};
