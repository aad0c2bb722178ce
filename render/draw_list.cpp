#include "render/draw_list.h"

#include <GL/gl.h>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "engine/frame.h"
#include "resources/resource_cache.h"

namespace {

TDrawKey KeyOf(const CRenderBase* object) { return object->Key(); }

bool Is2DPass(int pass) { return pass == 1 || pass == 3 || pass == 7 || pass == 9; }

}  // namespace

TRenderHooks& RenderHooks() {
  static TRenderHooks hooks;
  return hooks;
}

CDrawList& DrawList() {
  static CDrawList* list = new CDrawList;  // lives until exit, like the renderers
  return *list;
}

void Projection2D(int width, int height, float out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = 0.0f;
  out[0] = width > 0 ? 2.0f / static_cast<float>(width) : 1.0f;
  out[5] = height > 0 ? 2.0f / static_cast<float>(height) : 1.0f;
  out[10] = 1.0f;
  out[12] = -1.0f;
  out[13] = -1.0f;
  out[15] = 1.0f;
}

CDrawList::CDrawList() : list_(&CRenderBase::drawLink, KeyOf, CompareDrawKeys, false) {}

CDrawList::~CDrawList() = default;

void CDrawList::Add(CRenderBase* object) {
  object->serial_ = counter_++;
  Link(object);
}

void CDrawList::Remove(CRenderBase* object) {
  if (list_.Contains(object)) Unlink(object);
}

void CDrawList::Link(CRenderBase* object) {
  list_.Insert(object);
  ++changes_;
}

void CDrawList::Unlink(CRenderBase* object) {
  list_.Remove(object);
  ++changes_;
}

std::vector<CRenderBase*> CDrawList::Ordered() const {
  std::vector<CRenderBase*> out;
  out.reserve(list_.Count());
  for (CRenderBase* o = list_.First(); o; o = list_.Next(o)) out.push_back(o);
  return out;
}

int CDrawList::StartFade(int mode) {
  int id = static_cast<int>(counter_++);
  fade_.Start(mode, id, EngineClock());
  return id;
}

void CDrawList::DrawScene() {
  TViewState& view = ViewState();
  // 1. Viewport (the whole client area until someone computes it) and a
  // cleared frame.
  ResolveStaleViewport(view);
  if (gl_) {
    BeginFrame();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_STENCIL_TEST);
  }
  // 2. Lights.
  if (RenderHooks().pushLights) RenderHooks().pushLights();
  // 3. Release queue and the frame number that stamps cache items.
  if (HasResourceCache()) {
    ResourceCache().FlushReleaseQueue();
    ResourceCache().AdvanceFrame();
  }
  // 4. The 2D projection is built when a 2D pass begins.
  clientWidth_ = view.clientWidth;
  clientHeight_ = view.clientHeight;
  // 5. Fade.
  fade_.Advance(EngineClock());
  // 6 to 9.
  UpdatePass();
  DrawPass();
}

void CDrawList::UpdatePass() {
  for (CRenderBase* o = list_.First(); o;) {
    if (!o->updated_) {
      uint32_t before = changes_;
      o->updated_ = true;
      o->drawn_ = false;
      o->Update();
      if (changes_ != before) {
        // The list changed under the walk: start again; updated objects are
        // skipped.
        o = list_.First();
        continue;
      }
    }
    o = list_.Next(o);
  }
}

void CDrawList::Rotate(CRenderBase** group, int count) {
  if (count < 2) return;
  CRenderBase* moved = group[counter_ % static_cast<uint32_t>(count)];
  list_.Remove(moved);
  list_.Insert(moved);  // after the others of its key
}

void CDrawList::DrawPass() {
  ++counter_;
  vertices_ = 0;  // counted per frame
  currentPass_ = 0;
  CRenderBase* group[kRotationGroup];
  int groupCount = 0;
  TDrawKey groupKey;
  bool started = false;
  int previousPass = 0;
  for (CRenderBase* o = list_.First(); o;) {
    if (o->drawn_) {  // drawn already before the list changed under the walk
      o = list_.Next(o);
      continue;
    }
    TDrawKey key = o->Key();
    if (groupCount > 0 && CompareDrawKeys(key, groupKey) != 0) {
      Rotate(group, groupCount);
      groupCount = 0;
    }
    if (groupCount == 0) groupKey = key;
    if (groupCount < kRotationGroup) group[groupCount++] = o;
    if (!started || o->pass_ != previousPass) {
      if (started && previousPass == 4 && RenderHooks().shadowOverlay)
        RenderHooks().shadowOverlay();
      BeginPass(o->pass_);
      previousPass = o->pass_;
      started = true;
    }
    uint32_t before = changes_;
    o->updated_ = false;
    o->drawn_ = true;
    if (o->visible_) o->Draw();
    if (changes_ != before) {
      // An object was created, destroyed or re-keyed while drawing: the
      // group may hold stale members, so it is dropped and the walk goes on
      // with the first object not drawn yet.
      groupCount = 0;
      o = list_.First();
      continue;
    }
    o = list_.Next(o);
  }
  Rotate(group, groupCount);
  if (started && previousPass == 4 && RenderHooks().shadowOverlay) RenderHooks().shadowOverlay();
}

void CDrawList::BeginPass(int pass) {
  currentPass_ = pass;
  if (!gl_) return;
  glDisable(GL_SCISSOR_TEST);
  if (Is2DPass(pass)) {
    if (fogOn_) {
      glDisable(GL_FOG);
      fogOn_ = false;
    }
    // Node transforms place pictures in logical units (y up), so the 2D
    // projection spans the logical screen and the viewport scales it to the
    // client area whatever the window size.
    const TViewState& view = ViewState();
    float projection[16];
    Projection2D(view.logicalWidth, view.logicalHeight, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    if (pass == 3 || pass == 7)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    return;
  }
  if (pass == 6) {
    if (RenderHooks().loadCameraMatrices) RenderHooks().loadCameraMatrices();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    return;
  }
  fogOn_ = RenderHooks().setupFog ? RenderHooks().setupFog() : false;
  if (!fogOn_) glDisable(GL_FOG);
  if (RenderHooks().loadCameraMatrices) RenderHooks().loadCameraMatrices();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_LIGHTING);
}
