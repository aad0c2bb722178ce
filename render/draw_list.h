#pragma once
// The draw list: every render object ordered by pass, layer and depth, the
// screen fade, and DrawScene, which updates every object and draws the list
// pass by pass with each pass's GL state.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ordered_map.h"
#include "render/render_base.h"
#include "render/screen_fade.h"

// Where the 3D parts plug into DrawScene. A hook left empty is skipped.
struct TRenderHooks {
  // Step 2: push changed lights to GL.
  void (*pushLights)() = nullptr;
  // 3D passes: set up fog from the scene fog; false (or no hook) disables it.
  bool (*setupFog)() = nullptr;
  // 3D passes and pass 6: load the camera's projection and view matrices.
  void (*loadCameraMatrices)() = nullptr;
  // After the shadow-volume pass 4, before the next pass.
  void (*shadowOverlay)() = nullptr;
};
TRenderHooks& RenderHooks();

class CDrawList {
 public:
  static constexpr int kRotationGroup = 100;

  CDrawList();
  ~CDrawList();
  CDrawList(const CDrawList&) = delete;
  CDrawList& operator=(const CDrawList&) = delete;

  // Render objects call these from their constructor and destructor.
  void Add(CRenderBase* object);
  void Remove(CRenderBase* object);

  // The whole frame (see the steps in the .cpp).
  void DrawScene();
  // Steps 6 to 9 alone: the update pass and the draw pass with their
  // rotation of equal keys; GL state only when GL drawing is on.
  void UpdatePass();
  void DrawPass();

  // Fades: the id is the running count, which StartFade advances.
  int StartFade(int mode);
  bool IsFadeRunning(int id) const { return fade_.Running(id); }
  CScreenFade& Fade() { return fade_; }
  // The factor the object's colour is multiplied by: the fade factor when
  // the fade covers the layer, else 1.
  float FadeFactor(int layer) const { return fade_.Covers(layer) ? fade_.Factor() : 1.0f; }

  // Counts a draw call of `vertices` vertices.
  void CountDraw(int vertices) {
    ++counter_;
    vertices_ += vertices;
  }
  uint32_t Counter() const { return counter_; }
  int64_t VerticesDrawn() const { return vertices_; }  // in the frame drawn last
  size_t Count() const { return list_.Count(); }
  CRenderBase* First() const { return list_.First(); }
  CRenderBase* Next(const CRenderBase* object) const { return list_.Next(object); }
  // List order, for inspection.
  std::vector<CRenderBase*> Ordered() const;
  void Verify() const { list_.Verify(); }
  // The pass set up last while drawing (0 before the first).
  int CurrentPass() const { return currentPass_; }

  // Off: DrawScene and the objects issue no GL calls (headless tests).
  void SetGlEnabled(bool enabled) { gl_ = enabled; }
  bool GlEnabled() const { return gl_; }

  // The client area of the frame being drawn (scissor boxes).
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }

 private:
  friend class CRenderBase;
  void Link(CRenderBase* object);
  void Unlink(CRenderBase* object);
  void BeginPass(int pass);
  void Rotate(CRenderBase** group, int count);

  COrderedMap<CRenderBase, TDrawKey> list_;
  uint32_t counter_ = 0;
  uint32_t changes_ = 0;
  int64_t vertices_ = 0;
  CScreenFade fade_;
  int currentPass_ = 0;
  bool gl_ = true;
  bool fogOn_ = false;
  int clientWidth_ = 0, clientHeight_ = 0;
};

// The process's draw list, created on first use and kept until exit.
CDrawList& DrawList();

// The engine's per-frame entry and the fade calls of the interface and
// the scripts.
inline void DrawScene() { DrawList().DrawScene(); }
inline int StartFade(int mode) { return DrawList().StartFade(mode); }
inline bool IsFadeRunning(int id) { return DrawList().IsFadeRunning(id); }

// The 2D projection for a screen of width x height units, y upward:
// x' = 2x / width - 1, y' = 2y / height - 1, as a column-major GL matrix.
// The 2D passes use it for the logical screen.
void Projection2D(int width, int height, float out[16]);
