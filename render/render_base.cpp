/*
 * Keeps each drawable in the draw list from construction to destruction, ordered by pass, layer
 * and biased depth. All key setters go through Rekey, which moves the object within the list.
 */
#include "render/render_base.h"

#include "render/draw_list.h"

int CompareDrawKeys(TDrawKey a, TDrawKey b) {
  if (a.pass != b.pass) return a.pass < b.pass ? -1 : 1;
  if (a.layer != b.layer) return a.layer < b.layer ? -1 : 1;
  if (a.depth != b.depth) return a.depth < b.depth ? -1 : 1;
  return 0;
}

CRenderBase::CRenderBase(int kind, int pass, int layer, int depthKey)
    : pass_(pass), layer_(layer), depthKey_(depthKey), kind_(kind) {
  DrawList().Add(this);
}

CRenderBase::~CRenderBase() { DrawList().Remove(this); }

void CRenderBase::KeyChanged() {}
void CRenderBase::Update() {}
void CRenderBase::Draw() {}

void CRenderBase::Rekey(int pass, int layer, int depthKey, int bias) {
  if (pass == pass_ && layer == layer_ && depthKey == depthKey_ && bias == depthBias_) return;
  CDrawList& list = DrawList();
  // The object leaves the list under its old key and returns under the new one; changing the
  // fields while linked would break the list's order.
  list.Unlink(this);
  pass_ = pass;
  layer_ = layer;
  depthKey_ = depthKey;
  depthBias_ = bias;
  list.Link(this);
  KeyChanged();
}

void CRenderBase::SetLayer(int layer, int depthKey) { Rekey(pass_, layer, depthKey, depthBias_); }
void CRenderBase::SetKey(int pass, int layer, int depthKey) { Rekey(pass, layer, depthKey, depthBias_); }
void CRenderBase::SetDepthBias(int bias) { Rekey(pass_, layer_, depthKey_, bias); }
