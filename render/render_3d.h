#pragma once
// A plain 3D model drawn in a 3D pass (renderer kind 2, pass 5, or 2 before
// the shadow pass for floors that take shadows): its base matrix, an
// optional matrix track that moves it, and its morph frames stepped by the
// engine clock. Shadow type 3 is a fake-shadow model drawn only while real
// shadows are off.

#include <memory>
#include <string>
#include <vector>

#include "render/matrix4.h"
#include "render/model_file.h"
#include "render/render_base.h"

class CResource3D;
class CRenderShadow;
class CRenderOutline;

constexpr int kPass3D = 5;
constexpr int kPass3DBeforeShadows = 2;

enum TShadowType { ShadowNone = 0, ShadowReal = 1, ShadowRealAll = 2, ShadowFake = 3 };

class CRender3D : public CRenderBase {
 public:
  // Attaches the model file (an archive name); a missing file draws nothing.
  CRender3D(float outlineWidth, const char* modelFile, int shadowType, int pass = kPass3D);
  // A model at hand (tests, tools): not attached, not owned.
  CRender3D(CResource3D* model, int shadowType, int pass = kPass3D);
  ~CRender3D() override;

  void SetBaseMatrix(const TMatrix4& base) { base_ = base; }
  // The outline width (the object is made at the next update).
  void SetOutlineWidth(float width) { outlineWidth_ = width; }
  const TMatrix4& BaseMatrix() const { return base_; }

  // Takes the matrix track (chunk 9) of a 3D file; its key count, 0 when it
  // has none. The track restarts at the next draw.
  int LoadMatrixTrack(const char* file);
  int LoadMatrixTrack(const TModelTrack& track);
  void ClearMatrixTrack();
  bool HasTrack() const { return !track_.times.empty(); }
  // Milliseconds from the track's start to its last key.
  int TrackLength() const;
  bool TrackLooped() const { return looped_; }
  int TrackStart() const { return trackStart_; }
  // Called with each key the track passes (the phase sounds of a 3D
  // animation set); `data` is handed back.
  void SetPhaseHook(void (*hook)(void* data, int phase), void* data) {
    phaseHook_ = hook, phaseData_ = data;
  }

  // Morph frames: -1 plays them by their times; another value holds one.
  void SetFixedFrame(int frame) { fixedFrame_ = frame; }
  int CurrentFrame() const { return frame_; }
  bool MorphFinished() const { return finished_; }

  // The model matrix at engine time `now`, as drawing evaluates it (the
  // track's start is set on its first evaluation); false for a hidden key.
  bool EvaluateTrack(int now, TMatrix4& model);

  void KeyChanged() override;
  void Update() override;
  void Draw() override;

  CResource3D* Model() const { return model_; }
  int ShadowType() const { return shadowType_; }
  // The shadow object while real shadows are on (types 1 and 2), and the
  // outline object once outlines were on (hidden while they are off).
  CRenderShadow* Shadow() const { return shadow_.get(); }
  CRenderOutline* Outline() const { return outline_.get(); }

 private:
  void StepMorph(int now);
  void ApplyMaterial(int material);
  // Shadow and outline objects following the effective switches.
  void FollowSwitches();

  int fileId_ = -1;
  CResource3D* model_ = nullptr;
  int shadowType_ = ShadowNone;
  float outlineWidth_ = 0;
  TMatrix4 base_ = TMatrix4::Identity();

  int trackFileId_ = -1;
  TModelTrack track_;
  float speed_ = 1.0f;
  int trackStart_ = -1;
  int key_ = 0;
  bool looped_ = false;
  void (*phaseHook_)(void*, int) = nullptr;
  void* phaseData_ = nullptr;
  // The draw that last fired each key's phase.
  std::vector<uint32_t> phaseFired_;
  uint32_t phaseStamp_ = 0;

  int morphStart_ = -1;
  int frame_ = 0;
  int fixedFrame_ = -1;
  bool finished_ = false;

  std::unique_ptr<CRenderShadow> shadow_;
  std::unique_ptr<CRenderOutline> outline_;
};

// Draws the bound buffers' index range as triangles (models and skins).
void DrawRange(int firstIndex, int count);

class CResourceTexture;
// A model material's GL state: its texture (blending and depth writes by
// its alpha kind) or none, the depth test and the GL material colours.
void ApplyModelMaterial(const TModelMaterial& m, CResourceTexture* texture);
