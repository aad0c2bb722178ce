#pragma once
// 3D scene objects. An Object3D shows the models of its Recs (one renderer
// each, registered under the element's name while shown); an AnimSet3D
// moves named models by the matrix tracks of its Recs and plays its sounds
// at the phases of the longest one.

#include <memory>
#include <string>
#include <vector>

#include "audio/sounds.h"
#include "render/render_3d.h"
#include "scene/scene_object.h"

class CSceneObject3D : public CSceneObject {
 public:
  explicit CSceneObject3D(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  ~CSceneObject3D() override;
  void Show(int argument) override;  // once: a second Show keeps the models
  void Hide() override;
  // False while a model still plays its track and (limit < 0 or fewer than
  // limit ms have passed since it started).
  bool IsDone(int limit) override;

  // The record names a model under `name`.
  bool HasRec(const char* name) const;
  size_t ModelCount() const { return models_.size(); }
  CRender3D* ModelAt(size_t i) const { return models_[i].render.get(); }

 private:
  struct TModel {
    std::string name;
    std::unique_ptr<CRender3D> render;
  };
  std::vector<TModel> models_;
};

// The model renderer registered under `name` by a shown Object3D; null when
// none.
CRender3D* FindModel(const char* name);

class CSceneObjectAnimSet3D : public CSceneObject {
 public:
  explicit CSceneObjectAnimSet3D(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  ~CSceneObjectAnimSet3D() override;
  void Show(int argument) override;
  void Hide() override;
  // True when not shown; else false while a model's animation has not passed
  // `limit` ms (limit < 0: until it has played through once).
  bool IsDone(int limit) override;

  // The length of the longest animation started by the last Show.
  int Length() const { return length_; }

 private:
  static void PlayPhase(void* data, int phase);
  void Stop();

  bool shown_ = false;
  std::vector<std::string> started_;     // model names whose track this set started
  std::vector<std::string> characters_;  // characters playing an action of this set
  std::vector<TPhaseSound> sounds_;
  std::string longest_;
  int length_ = 0;
  int startTime_ = 0;
};

// What AnimSet3D records of characters do, filled in by the characters'
// library: play an action animation (its length), stop it, and whether it
// is done.
struct TCharacter3DActions {
  int (*play)(const char* name, const char* file) = nullptr;
  void (*stop)(const char* name) = nullptr;
  bool (*done)(const char* name) = nullptr;
};
TCharacter3DActions& Character3DActions();

// The loaders of both types, registered in the scene's object registry.
void Register3DObjectLoaders();
