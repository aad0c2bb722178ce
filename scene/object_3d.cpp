/*
 * Shows 3D models and runs animations on them, with a name registry as the link between the two
 * object types. CSceneObject3D owns the renderers and enters them in the registry on Show; Hide
 * takes them out before destroying them. CSceneObjectAnimSet3D keeps only names and looks the
 * model up again at each use, so a model that was hidden meanwhile is skipped. Its Show may first
 * have to show the node that holds a model, then starts the tracks, and Stop undoes both tracks
 * and hooks. Records for characters go through the function pointers of Character3DActions
 * instead.
 */
#include "scene/object_3d.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/engine_clock.h"
#include "resources/resource_manager.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_loaders.h"
#include "scene/scene_node.h"

namespace {
// Models of shown Object3D records by their element names.
std::map<std::string, CRender3D*>& ModelRegistry() {
  // Never deleted, so the map still exists when a scene object's destructor calls Hide during
  // program exit.
  static auto* models = new std::map<std::string, CRender3D*>;
  return *models;
}

TMatrix4 BaseMatrix(const TPropsMatrix& m) {
  TMatrix4 base = TMatrix4::Identity();
  // The record has three columns per row; the fourth keeps the identity's 0, 0, 0, 1. Row four
  // carries m41 to m43.
  const float rows[4][3] = {
      {m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}, {m.m41, m.m42, m.m43}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) base.m[r][c] = rows[r][c];
  return base;
}

class CSceneObject3DLoader : public CSceneObjectLoader {
 public:
  CSceneObject3DLoader()
      : CSceneObjectLoader("Object3D", ObjectTypeObject3D, &PropsSchema<TPropsObject3D>) {}
  CSceneObject* CreateObject() override { return new CSceneObject3D(this); }
};

class CSceneObjectAnimSet3DLoader : public CSceneObjectLoader {
 public:
  CSceneObjectAnimSet3DLoader()
      : CSceneObjectLoader("AnimSet3D", ObjectTypeAnimSet3D, &PropsSchema<TPropsAnimSet3D>) {}
  CSceneObject* CreateObject() override { return new CSceneObjectAnimSet3D(this); }
};
}  // namespace

// The pointer is borrowed: it is valid until the Object3D that registered it hides, so callers
// should look it up again instead of storing it.
CRender3D* FindModel(const char* name) {
  if (!name || !*name) return nullptr;
  auto it = ModelRegistry().find(name);
  return it == ModelRegistry().end() ? nullptr : it->second;
}

// ---- Object3D ----

CSceneObject3D::~CSceneObject3D() { Hide(); }

void CSceneObject3D::Show(int) {
  auto* r = Record<TPropsObject3D>();
  if (!r || !models_.empty()) return;
  for (const TPropsObject3DRec& rec : r->Recs) {
    // An invisible element gets no renderer and no registry entry, although HasRec still finds its
    // name.
    if (rec.Visible == 0) continue;
    const int pass = rec.Before3DShadow ? kPass3DBeforeShadows : kPass3D;
    auto render = std::make_unique<CRender3D>(r->OutlineSize, rec.File, r->ShadowType, pass);
    render->SetBaseMatrix(BaseMatrix(rec.Matrix));
    render->SetLayer(rec.OrderLevel, rec.Order);
    TModel model;
    model.name = rec.Name ? rec.Name : "";
    // A later model of the same name takes over the entry. The raw pointer must be read before the
    // move below, which leaves `render` null.
    if (!model.name.empty()) ModelRegistry()[model.name] = render.get();
    model.render = std::move(render);
    models_.push_back(std::move(model));
  }
}

void CSceneObject3D::Hide() {
  for (TModel& model : models_) {
    auto it = ModelRegistry().find(model.name);
    // The pointer is compared because another object may have taken the name: if A and then B
    // registered "door", hiding A must leave B's entry.
    if (it != ModelRegistry().end() && it->second == model.render.get()) ModelRegistry().erase(it);
  }
  models_.clear();
}

bool CSceneObject3D::IsDone(int limit) {
  const int now = EngineClock();
  for (const TModel& model : models_) {
    const CRender3D& r = *model.render;
    if (!r.HasTrack() || r.TrackLooped()) continue;
    // A track without a start time yet counts as starting now. With limit 500 and a start at 1000,
    // the object is busy at 1400 and done at 1500.
    const int started = r.TrackStart() >= 0 ? r.TrackStart() : now;
    if (limit < 0 || now - started < limit) return false;
  }
  return true;
}

// Searches the record, not models_, so it also answers while the object is hidden; AnimSet3D
// relies on this to find the node to show.
bool CSceneObject3D::HasRec(const char* name) const {
  auto* r = Record<TPropsObject3D>();
  if (!r || !name) return false;
  for (const TPropsObject3DRec& rec : r->Recs)
    if (rec.Name && strcmp(rec.Name, name) == 0) return true;
  return false;
}

// ---- AnimSet3D ----

CSceneObjectAnimSet3D::~CSceneObjectAnimSet3D() {
  // The phase hook holds a pointer to this object, so it has to be removed before the object goes.
  if (shown_) Stop();
}

void CSceneObjectAnimSet3D::PlayPhase(void* data, int phase) {
  auto* set = static_cast<CSceneObjectAnimSet3D*>(data);
  if (HasSounds() && !set->sounds_.empty())
    Sounds().PlayPhaseSound(set->sounds_.data(), int(set->sounds_.size()), phase);
}

void CSceneObjectAnimSet3D::Show(int) {
  auto* r = Record<TPropsAnimSet3D>();
  if (!r || shown_) return;
  shown_ = true;
  startTime_ = EngineClock();
  started_.clear();
  characters_.clear();
  longest_.clear();
  length_ = 0;
  CScene* scene = Node() ? Node()->Scene() : nullptr;
  for (const TPropsAnimSet3DRec& rec : r->Recs) {
    if (!rec.Name) continue;
    if (rec.Type != 0) {
      // A 3D character plays the file as an action.
      if (!Character3DActions().play) continue;
      const int length = Character3DActions().play(rec.Name, rec.File);
      characters_.push_back(rec.Name);
      if (length > length_) length_ = length;
      continue;
    }
    CRender3D* model = FindModel(rec.Name);
    if (!model && scene) {
      // Show the first node, in name order, whose Object3D names that model.
      for (CSceneNode* node = scene->Nodes().First(); node; node = scene->Nodes().Next(node)) {
        auto* object = dynamic_cast<CSceneObject3D*>(node->GetObject(ObjectTypeObject3D));
        if (object && object->HasRec(rec.Name)) {
          node->Show();
          break;
        }
      }
      // Looked up again because showing the node may have registered the model; it stays null if
      // that element is invisible, and the record is then skipped.
      model = FindModel(rec.Name);
    }
    if (!model) continue;
    model->LoadMatrixTrack(rec.File);
    started_.push_back(rec.Name);
    // Strictly greater, so the first of equally long tracks stays in longest_ and gets the phase
    // hook.
    if (model->TrackLength() > length_) {
      length_ = model->TrackLength();
      longest_ = rec.Name;
    }
  }
  sounds_.clear();
  if (r->PhasesCount > 0 && length_ > 0) {
    for (const TPropsAnimSet3DSound& s : r->Sounds) {
      // The record holds a bare name: "step" becomes "\Sounds\step.ogg". Without a name or a
      // resource manager the entry stays, with id -1.
      int id =
          s.Sound && HasResourceManager()
              ? ResourceManager().FindFile(("\\Sounds\\" + std::string(s.Sound) + ".ogg").c_str())
              : -1;
      sounds_.push_back({s.Phase, s.Action, id});
    }
    // Stable, so sounds of one phase keep their record order: phases 5, 2, 5 become 2, 5, 5.
    std::stable_sort(sounds_.begin(), sounds_.end(),
                     [](const TPhaseSound& a, const TPhaseSound& b) { return a.phase < b.phase; });
    if (CRender3D* longest = FindModel(longest_.c_str())) longest->SetPhaseHook(PlayPhase, this);
  }
}

void CSceneObjectAnimSet3D::Stop() {
  for (const std::string& name : started_)
    if (CRender3D* model = FindModel(name.c_str())) {
      model->ClearMatrixTrack();
      model->SetPhaseHook(nullptr, nullptr);
    }
  started_.clear();
  // The character functions are optional, so each is tested before use.
  if (Character3DActions().stop)
    for (const std::string& name : characters_) Character3DActions().stop(name.c_str());
  characters_.clear();
  shown_ = false;
}

void CSceneObjectAnimSet3D::Hide() {
  if (shown_) Stop();
}

bool CSceneObjectAnimSet3D::IsDone(int limit) {
  if (!shown_) return true;
  const int now = EngineClock();
  if (Character3DActions().done)
    for (const std::string& name : characters_)
      if (!Character3DActions().done(name.c_str())) return false;
  for (const std::string& name : started_) {
    CRender3D* model = FindModel(name.c_str());
    if (!model || !model->HasTrack()) continue;
    // The set's own start time stands in until the track has one. A negative limit waits for the
    // first loop instead of a time.
    const int started = model->TrackStart() >= 0 ? model->TrackStart() : startTime_;
    if (limit < 0 ? !model->TrackLooped() : now - started < limit) return false;
  }
  return true;
}

// Returned by reference so that the function pointers can be filled in from outside; they are null
// until then.
TCharacter3DActions& Character3DActions() {
  static TCharacter3DActions actions;
  return actions;
}

void Register3DObjectLoaders() {
  // Once only: objects keep a pointer to the loader that made them.
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  if (!dynamic_cast<CSceneObject3DLoader*>(loaders.Find("Object3D")))
    loaders.Replace(std::make_unique<CSceneObject3DLoader>());
  if (!dynamic_cast<CSceneObjectAnimSet3DLoader*>(loaders.Find("AnimSet3D")))
    loaders.Replace(std::make_unique<CSceneObjectAnimSet3DLoader>());
}
