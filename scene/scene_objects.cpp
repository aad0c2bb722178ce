/*
 * Turns the records of scene nodes into live state when they are shown: click and walk objects
 * have the scene redraw a grid, while cameras, lights, fog and shadow casters copy converted
 * values into renderer state. Lights and fog share a limited set of slots, claimed in Show and
 * given back in Hide, before a repeated Show, or on destruction. Help functions here also derive
 * camera matrices and the centres of click areas.
 */
#include "scene/scene_objects.h"

#include <cmath>

#include "engine/log.h"
#include "render/scene_3d_state.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

// ---- click and walk maps ----

void CSceneObjectClickMapBase::Show(int) { RedrawGrid(); }
void CSceneObjectClickMapBase::Hide() { RedrawGrid(); }

void CSceneObjectClickMapBase::RedrawGrid() {
  CScene* scene = Node() ? Node()->Scene() : nullptr;
  // Show and Hide share this path because a grid is redrawn as a whole; during loading neither
  // draws.
  if (!scene || scene->Loading()) return;
  switch (Type()) {
    case ObjectTypeClickMapItem:
    case ObjectTypeClickMap:
      scene->DrawClickGrid();
      break;
    case ObjectTypeWalkMap:
    case ObjectTypeWalk3DMap:
      scene->DrawWalkGrid();
      break;
    case ObjectTypeWalkSound:
    case ObjectTypeWalk3DSound:
      scene->DrawWalkSoundGrid();
      break;
    default:
      break;
  }
}

bool CSceneObjectClickMapItem::GetId(int& id) {
  if (!Item()) return false;
  id = Item()->Id;
  return true;
}

bool CSceneObjectClickMapItem::GetOrderLevel(int& level) {
  if (!Item()) return false;
  level = Item()->z_level;
  return true;
}

// The pointer leads into the record itself, so it is valid only until that record is replaced or
// released.
TPropsData* CSceneObjectClickMapItem::GetData() { return Item() ? &Item()->Data : nullptr; }
TPropsData* CSceneObjectClickMap::GetData() { return Map() ? &Map()->Data : nullptr; }

bool CSceneObjectWalkLevel::GetId(int& id) {
  auto* r = Record<TPropsWalkLevel>();
  if (!r) return false;
  id = r->Id;
  return true;
}

// Averages the column and row indices of each id's cells, then scales by the cell size. With cells
// 8 wide, columns 2, 3 and 4 average 3 and give x = 24.
void ClickCentres(CScene& scene, TClickCentre (&centres)[255]) {
  WalkGrid& grid = scene.ClickGrid();
  double sumX[255] = {}, sumY[255] = {};
  long long count[255] = {};
  for (int row = 0; row < grid.Height(); ++row)
    for (int column = 0; column < grid.Width(); ++column) {
      uint8_t id = grid.Cell(column, row);
      // 0 and 255 get no centre, and 255 would also index past the end of these 255-element
      // arrays.
      if (id == 0 || id == 255) continue;
      sumX[id] += column;
      sumY[id] += row;
      ++count[id];
    }
  for (int id = 0; id < 255; ++id) {
    centres[id] = TClickCentre{};
    if (id == 0 || count[id] == 0) continue;
    centres[id].x =
        static_cast<float>(sumX[id] / static_cast<double>(count[id]) * grid.CellWidth());
    centres[id].y =
        static_cast<float>(sumY[id] / static_cast<double>(count[id]) * grid.CellHeight());
  }
  for (CSceneNode* node : scene.ClickOrder()) {
    auto* item = static_cast<CSceneObjectClickMapItem*>(node->GetObject(ObjectTypeClickMapItem));
    const TPropsClickMapItem* r = item ? item->Item() : nullptr;
    // One non-zero coordinate is enough: HelpX 0 with HelpY 40 gives (0, 40). The point applies
    // even when the id has no cells, and for a repeated id the later node in click order wins.
    if (!r || r->Id < 1 || r->Id > 254 || (r->HelpX == 0 && r->HelpY == 0)) continue;
    centres[r->Id].x = static_cast<float>(r->HelpX);
    centres[r->Id].y = static_cast<float>(r->HelpY);
  }
}

// ---- camera ----

TMatrix4 CameraView(const TPropsCamera& camera) {
  const TPropsMatrix& m = camera.Matrix;
  // The record has only three columns; identity supplies the fourth as 0, 0, 0, 1. Translation
  // sits in the last row, so vectors multiply from the left.
  TMatrix4 v = TMatrix4::Identity();
  const float rows[4][3] = {
      {m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}, {m.m41, m.m42, m.m43}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) v.m[r][c] = rows[r][c];
  return v;
}

TMatrix4 CameraProjection(const TPropsCamera& camera) {
  TMatrix4 p{};
  // Fov is the full vertical angle in radians; a quarter turn gives f = 1.
  float f = 1.0f / std::tan(camera.Fov / 2.0f);
  p.m[0][0] = f / 1.33333f;
  p.m[1][1] = f;
  float depth = camera.FarPlane - camera.NearPlane;
  // Equal planes (the record's defaults) leave no depth range: keep depth
  // at 0 instead of dividing by zero.
  if (depth != 0.0f) {
    // Maps depth to 0 at the near plane and 1 at the far plane after the divide by w. With planes
    // 1 and 101 the terms are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
    p.m[2][2] = camera.FarPlane / depth;
    p.m[3][2] = -(camera.NearPlane * camera.FarPlane) / depth;
  }
  // Copies view-space z into w, which produces the perspective divide.
  p.m[2][3] = 1.0f;
  return p;
}

void CSceneObjectCamera::Show(int) {
  auto* r = Record<TPropsCamera>();
  if (!r) return;
  SetCamera(CameraView(*r), CameraProjection(*r));
  if (CScene* scene = Node() ? Node()->Scene() : nullptr) {
    // The id is stored before the notification, so the scene already has the new camera id when
    // OnCameraShown runs.
    scene->SetVisibleCameraId(r->Id);
    scene->OnCameraShown(Node()->Name());
  }
}

bool CSceneObjectCamera::GetId(int& id) {
  auto* r = Record<TPropsCamera>();
  if (!r) return false;
  id = r->Id;
  return true;
}

// ---- lights and fog ----

CSceneObjectLight::~CSceneObjectLight() {
  // The slot's owner pointer must not outlive this object.
  if (slot_) FreeSlot();
}

void CSceneObjectLight::FreeSlot() {
  if (slot_ < 1 || slot_ > TScene3DState::kLightSlots) {
    Log(LogFatal, "Light out of bounds!");
    slot_ = 0;
    return;
  }
  TScene3DState& state = Scene3DState();
  TLightSlot& slot = state.lights[slot_ - 1];
  // The type has to be read before the reset below wipes it.
  if (slot.type == LightSlotFog) state.fogEnabled = false;
  slot = TLightSlot{};
  // Set after the reset, which would otherwise overwrite the mark. Clearing the owner is what lets
  // Show claim the slot again.
  slot.changed = true;
  slot_ = 0;
}

namespace {
// Plain copies of the records for the renderer.
TLightValues LightValues(const TPropsLight& r) {
  TLightValues v;
  const TPropsColor* colours[3] = {&r.Diffuse, &r.Specular, &r.Ambient};
  float* out[3] = {v.diffuse, v.specular, v.ambient};
  const float mults[3] = {r.DiffuseMult, r.SpecularMult, r.AmbientMult};
  for (int k = 0; k < 3; ++k) {
    // Channels scale from 0..255 to 0..1, but the multiplier is not clamped: 200 with a multiplier
    // of 2 gives about 1.57.
    out[k][0] = colours[k]->R * mults[k] / 255.0f;
    out[k][1] = colours[k]->G * mults[k] / 255.0f;
    out[k][2] = colours[k]->B * mults[k] / 255.0f;
    out[k][3] = 1.0f;
  }
  v.position[0] = r.x, v.position[1] = r.y, v.position[2] = r.z, v.position[3] = 1.0f;
  v.attConst = r.AttConst, v.attLinear = r.AttLinear, v.attQuadratic = r.AttQuadratic;
  return v;
}

TFogValues FogValues(const TPropsFog& r) {
  TFogValues v;
  v.type = r.Type;
  v.density = r.Density;
  v.start = r.Near;
  v.end = r.Far;
  v.color[0] = r.Color.R / 255.0f, v.color[1] = r.Color.G / 255.0f;
  v.color[2] = r.Color.B / 255.0f, v.color[3] = r.Color.A / 255.0f;
  return v;
}
}  // namespace

void CSceneObjectLight::Show(int) {
  // A repeated Show, such as the one from Tick, must give up its slot first or it would hold two.
  // The search then takes the lowest free slot, which may differ from the old one.
  if (slot_) FreeSlot();
  TScene3DState& state = Scene3DState();
  for (int i = 0; i < TScene3DState::kLightSlots; ++i) {
    TLightSlot& slot = state.lights[i];
    if (slot.owner) continue;
    slot.owner = this;
    slot.changed = true;
    // Stored one-based so that 0 can mean no slot; FreeSlot subtracts the one again.
    slot_ = i + 1;
    if (Type() == ObjectTypeFog) {
      slot.type = LightSlotFog;
      if (auto* fog = Record<TPropsFog>()) {
        state.fog = FogValues(*fog);
        state.fogEnabled = true;
      }
    } else {
      slot.type = LightSlotLight;
      if (auto* light = Record<TPropsLight>()) slot.light = LightValues(*light);
    }
    return;
  }
  Log(LogFatal, "Out of lights!");
}

void CSceneObjectLight::Hide() {
  if (slot_) FreeSlot();
}

// ---- shadow caster, video ----

void CSceneObjectShadowCaster::Show(int) {
  auto* r = Record<TPropsShadowCaster>();
  if (!r) return;
  TScene3DState& state = Scene3DState();
  // These are copies, so a changed record takes effect only at the next Show.
  state.shadowX = r->x;
  state.shadowY = r->y;
  state.shadowZ = r->z;
  state.shadowColor[0] = r->Color.R / 255.0f;
  state.shadowColor[1] = r->Color.G / 255.0f;
  state.shadowColor[2] = r->Color.B / 255.0f;
  state.shadowColor[3] = r->Color.A / 255.0f;
  state.shadowIsPoint = r->IsPoint != 0;
}

// The argument is ignored, so a dirty, visible video object reaches this through the base Tick as
// well.
void CSceneObjectVideo::Show(int) {
  Log(LogFatal, "Please use command PlayVideo to play videos instead of NodeShow.");
}
