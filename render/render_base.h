#pragma once
// The base of everything drawn: a member of the draw list, ordered by pass,
// layer and depth key + depth bias, with its colour and clip rectangle.

#include <cstdint>

#include "engine/ordered_map.h"

enum TRendererKind : int {
  RendererShadow = 1,
  Renderer3D = 2,
  RendererSkinned = 3,  // skinned models and outlines
  Renderer2D = 4,
};

// The draw-list key. Objects sort ascending by pass, then layer, then depth
// key + bias; equal keys keep insertion order.
struct TDrawKey {
  int pass = 0;
  int layer = 0;
  int64_t depth = 0;  // depth key + depth bias, summed without overflow
};
int CompareDrawKeys(TDrawKey a, TDrawKey b);

class CRenderBase {
 public:
  // Inserts the object into the draw list.
  CRenderBase(int kind, int pass, int layer, int depthKey);
  // Leaves the draw list.
  virtual ~CRenderBase();
  CRenderBase(const CRenderBase&) = delete;
  CRenderBase& operator=(const CRenderBase&) = delete;

  // Called after the key changed; nothing here.
  virtual void KeyChanged();
  // Once per frame before drawing; nothing here.
  virtual void Update();
  // Draws the object; nothing here.
  virtual void Draw();

  // Re-keying leaves and re-enters the list (after its equals) and calls
  // KeyChanged; the same values again change nothing.
  void SetLayer(int layer, int depthKey);
  void SetKey(int pass, int layer, int depthKey);
  void SetDepthBias(int bias);

  int Pass() const { return pass_; }
  int Layer() const { return layer_; }
  int DepthKey() const { return depthKey_; }
  int DepthBias() const { return depthBias_; }
  TDrawKey Key() const { return {pass_, layer_, int64_t(depthKey_) + depthBias_}; }
  int Kind() const { return kind_; }
  uint32_t Serial() const { return serial_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool Updated() const { return updated_; }
  bool Drawn() const { return drawn_; }

  void SetColor(float r, float g, float b, float a) {
    color_[0] = r, color_[1] = g, color_[2] = b, color_[3] = a;
  }
  const float* Color() const { return color_; }

  // Clip rectangle in logical coordinates, y downward.
  void SetClip(bool clip, float left = 0, float top = 0, float right = 0, float bottom = 0) {
    clip_ = clip, clipLeft_ = left, clipTop_ = top, clipRight_ = right, clipBottom_ = bottom;
  }
  bool Clip() const { return clip_; }
  float ClipLeft() const { return clipLeft_; }
  float ClipTop() const { return clipTop_; }
  float ClipRight() const { return clipRight_; }
  float ClipBottom() const { return clipBottom_; }

  TTreeLink drawLink;

 private:
  friend class CDrawList;
  void Rekey(int pass, int layer, int depthKey, int bias);

  bool visible_ = true;
  bool updated_ = false;
  bool drawn_ = false;
  int pass_;
  int layer_;
  int depthKey_;
  int depthBias_ = 0;
  int kind_;
  uint32_t serial_ = 0;
  float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool clip_ = false;
  float clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
};
