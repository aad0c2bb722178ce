/*
 * Draws a model through fixed-function GL, placed by a base matrix and an optional keyed matrix
 * track, with morph frames stepped by the engine clock. Update comes first in a frame and creates,
 * hides or drops the shadow and outline objects; Draw then evaluates the track, steps the morph
 * and draws one index range per material. Track and morph each keep a start time in which -1 means
 * not started, so the next evaluation sets it. Attached files are held by id and detached in the
 * destructor, the track's also when it is cleared or replaced.
 */
#include "render/render_3d.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/outline.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "render/texture.h"
#include "resources/resource_manager.h"

namespace {
// The twelve values fill four rows of three, so key[9] to key[11] land in row 3; the fourth column
// stays that of the identity.
TMatrix4 KeyMatrix(const std::array<float, 12>& key) {
  TMatrix4 m = TMatrix4::Identity();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = key[size_t(r * 3 + c)];
  return m;
}
}  // namespace

void DrawRange(int firstIndex, int count) {
  const TBoundIndices& bound = BoundIndices();
  if (!bound.data || firstIndex < 0 || count <= 0 || firstIndex >= bound.count) return;
  // A range that runs past the bound indices is cut short: first 30, count 12 with 36 bound draws
  // 6. With 16-bit indices it starts 60 bytes in.
  count = std::min(count, bound.count - firstIndex);
  const int size = bound.type == GL_UNSIGNED_SHORT ? 2 : 1;
  glDrawElements(GL_TRIANGLES, count, bound.type,
                 static_cast<const uint8_t*>(bound.data) + size_t(firstIndex) * size);
}

CRender3D::CRender3D(float outlineWidth, const char* modelFile, int shadowType, int pass)
    : CRenderBase(Renderer3D, pass, 0, 0), shadowType_(shadowType), outlineWidth_(outlineWidth) {
  if (!modelFile || !*modelFile || !HasResourceManager()) return;
  fileId_ = ResourceManager().FindFile(modelFile);
  if (fileId_ < 0) return;
  model_ = dynamic_cast<CResource3D*>(ResourceManager().AttachResource(fileId_));
  // A file that is no model is detached at once, and fileId_ returns to -1 so that the destructor
  // does not detach it a second time.
  if (!model_) {
    ResourceManager().Detach(fileId_);
    fileId_ = -1;
  }
  FollowSwitches();
}

// fileId_ stays -1, so the destructor detaches no model. A shadow is not made here but at the
// first Update.
CRender3D::CRender3D(CResource3D* model, int shadowType, int pass)
    : CRenderBase(Renderer3D, pass, 0, 0), model_(model), shadowType_(shadowType) {}

CRender3D::~CRender3D() {
  // The shadow and outline were given a pointer to this object and perhaps to the model's data, so
  // they go before the file is detached.
  shadow_.reset();
  outline_.reset();
  ClearMatrixTrack();
  if (fileId_ >= 0 && HasResourceManager()) ResourceManager().Detach(fileId_);
}

int CRender3D::LoadMatrixTrack(const char* file) {
  ClearMatrixTrack();
  if (!file || !*file || !HasResourceManager()) return 0;
  int id = ResourceManager().FindFile(file);
  if (id < 0) return 0;
  // Tracks are 3D files of archive type 6 (a model resource) or 0 (bytes).
  const CResourceFile* entry = ResourceManager().File(id);
  if (!entry) return 0;
  if (entry->type == 6) {
    auto* model = dynamic_cast<CResource3D*>(ResourceManager().AttachResource(id));
    if (!model) return 0;
    // The file stays attached, even when it holds no track, until ClearMatrixTrack detaches it by
    // this id.
    trackFileId_ = id;
    if (model->Model().hasTrack) track_ = model->Model().track;
  } else if (entry->type == 0) {
    int size = 0;
    const void* bytes = ResourceManager().Attach(id, &size);
    if (!bytes) return 0;
    trackFileId_ = id;
    TModelFile file3d;
    ReadModelFile(static_cast<const uint8_t*>(bytes), size_t(size), file3d);
    if (file3d.hasTrack) track_ = file3d.track;
  }
  trackStart_ = -1;
  key_ = 0;
  looped_ = false;
  return track_.Count();
}

int CRender3D::LoadMatrixTrack(const TModelTrack& track) {
  ClearMatrixTrack();
  track_ = track;
  return track_.Count();
}

void CRender3D::ClearMatrixTrack() {
  if (trackFileId_ >= 0 && HasResourceManager()) ResourceManager().Detach(trackFileId_);
  trackFileId_ = -1;
  track_ = TModelTrack();
  trackStart_ = -1;
  key_ = 0;
  looped_ = false;
}

int CRender3D::TrackLength() const {
  if (track_.times.empty()) return 0;
  // Key times beyond the engine clock's range are never reached.
  return int(std::min(double(track_.times.back()) * speed_, double(INT32_MAX)));
}

bool CRender3D::EvaluateTrack(int now, TMatrix4& model) {
  const int keys = track_.Count();
  if (keys == 0) {
    model = base_;
    return true;
  }
  if (trackStart_ < 0) trackStart_ = now;
  float t = float(now - trackStart_);
  const float last = float(track_.times.back()) * speed_;
  // Key j is the one being approached. Starting from the key reached last time keeps keys already
  // passed from firing again.
  int j = std::min(key_, keys - 1);
  // One key, or a track whose keys all lie at 0 (it would wrap for ever):
  // key 0 holds.
  if (keys == 1 || last <= 0) {
    j = 0;
  } else {
    // Each key's phase fires at most once a draw, and laps that pass whole
    // are skipped at once: a long pause costs nothing.
    if (phaseFired_.size() != size_t(keys)) phaseFired_.assign(size_t(keys), 0);
    // Each evaluation has its own stamp, and a key that carries it has already fired. When the
    // counter wraps to 0 the stored stamps are cleared, since old ones could match again.
    if (++phaseStamp_ == 0) {
      std::fill(phaseFired_.begin(), phaseFired_.end(), 0);
      phaseStamp_ = 1;
    }
    const float latest =
        float(*std::max_element(track_.times.begin(), track_.times.end())) * speed_;
    while (t > float(track_.times[size_t(j)]) * speed_) {
      if (phaseHook_ && phaseFired_[size_t(j)] != phaseStamp_) {
        phaseFired_[size_t(j)] = phaseStamp_;
        phaseHook_(phaseData_, j);
      }
      // Passing the last key wraps to key 0 and moves the start forward by whole laps. With keys
      // at 0, 100 and 200 and t = 650, laps is ceil(250 / 200) = 2, skip is 600 and t becomes 50,
      // between the first two keys.
      if (++j == keys) {
        j = 0;
        looped_ = true;
        // Laps beyond this one that the time passes completely.
        const double laps = t - last > latest ? std::ceil((double(t) - last - latest) / last) : 0;
        const double skip = double(last) * (1 + laps);
        trackStart_ =
            int(std::clamp(double(trackStart_) + skip, double(INT32_MIN), double(INT32_MAX)));
        t = float(double(t) - skip);
        // At t = 0 a first key at time 0 would not count as passed.
        if (t == 0) t = 1;
      }
    }
  }
  key_ = j;
  // key_ is stored before this return, so the track runs on through hidden keys; `model` is left
  // untouched.
  if (track_.Hidden(j)) return false;
  TMatrix4 m = KeyMatrix(track_.keys[size_t(j)]);
  // Key 0 is used as it stands. Later keys blend their values linearly from the key before: with
  // keys at 100 and 300, t = 150 gives h = 0.25.
  if (j > 0) {
    const float from = float(track_.times[size_t(j - 1)]) * speed_;
    const float span = float(track_.times[size_t(j)]) * speed_ - from;
    // After a hidden key the model jumps; keys of equal time too.
    const float h = track_.Hidden(j - 1) || span <= 0 ? 1.0f : (t - from) / span;
    const TMatrix4 a = KeyMatrix(track_.keys[size_t(j - 1)]);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) m.m[r][c] = a.m[r][c] + (m.m[r][c] - a.m[r][c]) * h;
  }
  model = m.Then(base_);
  return true;
}

void CRender3D::StepMorph(int now) {
  const int frames = model_ ? model_->FrameCount() : 0;
  if (frames == 0) {
    frame_ = 0;
    return;
  }
  if (morphStart_ < 0) morphStart_ = now;
  if (fixedFrame_ >= 0) {
    frame_ = std::min(fixedFrame_, frames - 1);
    return;
  }
  // Frame times count from the start of the whole run, not from the previous frame. At most one
  // frame is stepped per call, so after a pause the frames catch up one draw at a time.
  if (model_->FrameTime(frame_) < now - morphStart_) {
    if (++frame_ >= frames) {
      frame_ = 0;
      finished_ = true;
      morphStart_ = now;
    }
  }
}

void CRender3D::FollowSwitches() {
  if (!model_) return;
  const bool casts = shadowType_ == ShadowReal || shadowType_ == ShadowRealAll;
  // The shadow exists only while its type and the switch both ask for it. The outline is kept once
  // made and merely hidden when outlines are off.
  if (casts && EngineValues().realShadows && !shadow_) {
    TBoneSource source;
    source.model = this;
    if (fileId_ >= 0)
      shadow_ =
          std::make_unique<CRenderShadow>(source, fileId_, -1, 0, shadowType_ == ShadowRealAll);
    else
      shadow_ = std::make_unique<CRenderShadow>(source, &model_->Model(), nullptr, 0,
                                                shadowType_ == ShadowRealAll);
    shadow_->SetLayer(Layer(), DepthKey());
  } else if (shadow_ && (!casts || !EngineValues().realShadows)) {
    shadow_.reset();
  }
  if (shadow_) shadow_->SetVisible(Visible());
  if (outlineWidth_ > 0.001f && EngineValues().outlines && !outline_) {
    TBoneSource source;
    source.model = this;
    if (fileId_ >= 0)
      outline_ = std::make_unique<CRenderOutline>(source, -1, 0, fileId_, outlineWidth_, 0.0f);
    else
      outline_ = std::make_unique<CRenderOutline>(source, nullptr, 0, &model_->Model(),
                                                  outlineWidth_, 0.0f);
    // One below the model's depth key sorts the outline ahead of the model within the same pass
    // and layer.
    outline_->SetKey(Pass(), Layer(), DepthKey() - 1);
  }
  if (outline_) outline_->SetVisible(Visible() && EngineValues().outlines);
}

void CRender3D::KeyChanged() {
  if (outline_) outline_->SetKey(Pass(), Layer(), DepthKey() - 1);
  if (shadow_) shadow_->SetLayer(Layer(), DepthKey());
}

void CRender3D::Update() {
  FollowSwitches();
  if (!Visible()) {
    // A model shown again starts its morph from frame 0. The matrix track keeps its start time and
    // so has moved on meanwhile.
    morphStart_ = -1;
    frame_ = 0;
  }
}

void CRender3D::ApplyMaterial(int material) {
  ApplyModelMaterial(model_->Materials()[size_t(material)], model_->MaterialTexture(material));
}

void ApplyModelMaterial(const TModelMaterial& m, CResourceTexture* texture) {
  if (texture) {
    texture->Select(0, 0);
    // Blended materials test depth but do not write it, so they do not hide what is drawn behind
    // them later. Both branches set every state, because GL keeps the previous material's.
    if (texture->AlphaKind() != 0) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glEnable(GL_DEPTH_TEST);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emission);
  // GL rejects a shininess outside 0 to 128.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.shininess, 0.0f, 128.0f));
}

void CRender3D::Draw() {
  // A fake shadow stands in for real shadows only while they are off.
  if (shadowType_ == ShadowFake && EngineValues().realShadows) return;
  if (!model_) return;
  const int now = EngineClock();
  TMatrix4 model;
  // A hidden key skips the rest of the draw, so the morph does not step either.
  if (!EvaluateTrack(now, model)) return;
  LoadMatrices(model, false);
  // Stepped before the GL check, so the animation advances even when nothing can be drawn.
  StepMorph(now);
  if (!DrawList().GlEnabled()) return;
  for (int i = 0; i < int(model_->Materials().size()); ++i) {
    const TModelMaterial& m = model_->Materials()[size_t(i)];
    glColor4f(1, 1, 1, 1);
    ApplyMaterial(i);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    // The frame's buffers have to be fetched first, because DrawRange works on the indices bound
    // at that moment.
    if (m.firstIndex >= 0 && model_->GetFrameBuffers(frame_)) DrawRange(m.firstIndex, m.indexCount);
  }
}
