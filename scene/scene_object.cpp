/*
 * Gives typed scene objects their shared defaults: ownership of one record, released through the
 * props manager under the object's schema, neutral answers for the virtual operations, and a tick
 * that shows changed objects again. The record-only variant reuses that ownership with a schema
 * passed in directly.
 */
#include "scene/scene_object.h"

#include "engine/log.h"
#include "props/props_manager.h"
#include "scene/scene_loader.h"
#include "scene/scene_node.h"

CSceneObject::CSceneObject(CSceneObjectLoader* loader) : loader_(loader) {
  if (!loader) return;
  if (!loader->TypeName() || !loader->Schema() || loader->Id() == 0)
    Log(LogFatal, "Could not have non-standart loader for scene node.");
  schema_ = loader->Schema();
}

CSceneObject::~CSceneObject() {
  delete aux_;
  if (props_ && schema_) Props().Release(*schema_, props_, true);
}

void CSceneObject::SetProps(void* record) {
  // Setting the record already held must not release it, because the same pointer is stored again
  // below.
  if (props_ && props_ != record && schema_) Props().Release(*schema_, props_, true);
  props_ = record;
}

void* CSceneObject::GetProps() { return props_; }
void CSceneObject::Show(int) {}
void CSceneObject::Hide() {}
bool CSceneObject::IsDone(int) { return true; }
void CSceneObject::SetAnimSlot(int, bool) {}
void CSceneObject::ApplyAnimKey(int, int, const void*, int, float) {}

void CSceneObject::Tick() {
  // The flag is only read here; unless the caller clears it, the object is shown again on every
  // tick.
  if (dirty_ && node_ && node_->Visible()) {
    Hide();
    Show(kShowPlain);
  }
}

void CSceneObject::TransformChanged() {}
CRenderBase* CSceneObject::GetRender() { return nullptr; }
bool CSceneObject::GetId(int&) { return false; }
bool CSceneObject::GetOrderLevel(int&) { return false; }
bool CSceneObject::GetBounds(float&, float&, float&, float&) { return false; }

int CSceneObject::Type() const { return loader_ ? loader_->Id() : 0; }

void CSceneObject::SetAux(CSceneObjectAux* aux) {
  if (aux_ != aux) delete aux_;
  aux_ = aux;
}

CSceneObjectCommonProps::CSceneObjectCommonProps(const TPropsStructDef* schema,
                                                 CSceneObjectLoader* loader)
    : CSceneObject(loader) {
  schema_ = schema;
}

void CSceneObjectCommonProps::SetProps(void* record) { CSceneObject::SetProps(record); }

void* CSceneObjectCommonProps::TakeProps() {
  void* record = props_;
  // Ownership passes to the caller, so the destructor must find nothing to release.
  props_ = nullptr;
  return record;
}
