/*
 * Draws one picture or frame animation for a scene node and merges the changes its animation slots
 * ask for. Show creates the renderer and Hide deletes it, so a null render_ means nothing is
 * drawn. ApplyAnimKey only stores values in a slot; they reach the renderer when TransformChanged
 * merges the active slots through Combine and adds the result to the record's values. A slot's
 * picture goes before the override, and the override before the record's own picture. Registration
 * also installs FrameStepQuery, which reads the renderer's animation state for stepped node
 * movement.
 */
#include "scene/object_2d.h"

#include <cstdint>
#include <memory>

#include "engine/engine_clock.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_sound.h"
#include "scene/scene_node.h"

namespace {

// Offsets from several slots and the record add up without overflow.
int AddSaturated(int a, int b) {
  // Widening one operand makes the addition 64-bit, so it cannot wrap before the clamp: 2147483647
  // + 1 stays 2147483647 instead of turning negative.
  int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum);
}

// Stepped movement moves a node when its picture is about to step a frame.
bool FrameStepQuery(CSceneNode* node, int& frame) {
  auto* object = dynamic_cast<CSceneObject2D*>(node ? node->Object2D() : nullptr);
  CRender2D* r = object ? object->Renderer() : nullptr;
  if (!r) return false;
  const TAnimPlayer& a = r->Anim();
  // The answer is yes only once the clock has reached nextStep. On a false return `frame` keeps
  // the caller's value.
  if (!a.animated || a.stopped || EngineClock() < a.nextStep) return false;
  frame = a.frame;
  return true;
}

int FindPicture(const char* name) {
  if (!name || !name[0] || !HasResourceManager()) return -1;
  return ResourceManager().FindFile(name, true);
}

}  // namespace

CSceneObject2D::CSceneObject2D(CSceneObjectLoader* loader) : CSceneObject(loader) {}

CSceneObject2D::~CSceneObject2D() { delete render_; }

int CSceneObject2D::PictureFileId() const {
  const TPropsObject2D* rec = Props2D();
  return rec ? FindPicture(rec->Picture) : -1;
}

void CSceneObject2D::UsePicture(int picture) {
  if (!render_) return;
  if (picture >= 0) {
    render_->SetTextureFile(picture);
  } else if (override_) {
    render_->SetTexture(override_);
  } else {
    int id = PictureFileId();
    if (id >= 0)
      render_->SetTextureFile(id);
    else
      render_->SetTexture(nullptr);
  }
}

void CSceneObject2D::Show(int argument) {
  const TPropsObject2D* rec = Props2D();
  // A slot picture alone is not enough to draw: without a record picture or an override the
  // renderer goes away, even when currentPicture_ holds a file.
  bool hasPicture = rec && rec->Picture && rec->Picture[0];
  if (!hasPicture && !override_) {
    delete render_;
    render_ = nullptr;
    return;
  }
  if (!render_) {
    render_ = new CRender2D;
    // These start without the slot offsets; TransformChanged below adds them and sets the layer
    // again if the result differs.
    renderLevel_ = rec ? rec->OrderLevel : 0;
    renderOrder_ = rec ? rec->Order : 0;
    if (currentPicture_ >= 0 || !override_) {
      int id = currentPicture_ >= 0 ? currentPicture_ : PictureFileId();
      if (id < 0 || !render_->SetTextureFile(id)) {  // a missing file was fatal
        delete render_;
        render_ = nullptr;
        return;
      }
    } else {
      render_->SetTexture(override_);
    }
  }
  // Needed besides TransformChanged, which sets the layer only when level or order changes; a new
  // renderer without offsets would otherwise get none.
  ApplyLayerRule();
  TransformChanged();
  // A plain show starts playback from the record. Another argument is a frame number, used only
  // when the picture is animated.
  if (argument == kShowPlain) {
    if (rec) render_->Play(rec->Direction, rec->RepeatCount);
  } else if (render_->Anim().animated) {
    render_->ShowFrame(argument);
  }
}

void CSceneObject2D::Hide() {
  delete render_;
  render_ = nullptr;
}

void CSceneObject2D::ApplyLayerRule() {
  const TPropsObject2D* rec = Props2D();
  if (!render_ || !rec) return;
  // The two depth types are placed by z1 to z4, so level and order, slot offsets included, have no
  // effect on them here.
  switch (rec->Type) {
    case Object2DBackground: render_->SetKey(1, renderLevel_, renderOrder_); break;
    case Object2DDepth:
    case Object2DDepthBefShadow:
      render_->SetDepth(rec->z1, rec->z2, rec->Type == Object2DDepthBefShadow, rec->z3, rec->z4);
      break;
    default: render_->SetKey(CRender2D::kPass, renderLevel_, renderOrder_); break;
  }
}

void CSceneObject2D::Tick() {
  if (render_ && dirty_) ApplyLayerRule();
}

bool CSceneObject2D::IsDone(int limit) { return !render_ || render_->Reached(limit); }

void CSceneObject2D::SetAnimSlot(int slot, bool active) {
  if (slot < 0 || slot >= kSlots) return;
  // Activation wipes what earlier keys left in the slot. Deactivation keeps the values, which is
  // harmless because Combine skips inactive slots.
  if (active) slots_[slot].Reset();
  slots_[slot].active = active;
}

// Each key type writes its own fields and leaves the rest of the slot as earlier keys set it. The
// key is cast by keyType without a check, so the two must match.
void CSceneObject2D::ApplyAnimKey(int slot, int keyType, const void* key, int, float) {
  if (slot < 0 || slot >= kSlots || !key) return;
  TObject2DSlot& s = slots_[slot];
  switch (keyType) {
    case AnimKeyObj2DPicture: {
      const char* name = static_cast<const TPropsAnimKeyObj2DPicture*>(key)->Picture;
      s.picture = name && name[0] ? FindPicture(name) : -1;
      break;
    }
    case AnimKeyObj2DOrder: {
      auto& k = *static_cast<const TPropsAnimKeyObj2DOrder*>(key);
      s.levelOffset = k.OrderLevel;
      s.orderOffset = k.Order;
      break;
    }
    case AnimKeyObj2DColor: {
      // 255 becomes 1.0, the factor that leaves the record's colour unchanged when Combine
      // multiplies.
      auto& c = static_cast<const TPropsAnimKeyObj2DColor*>(key)->Color;
      s.red = c.R / 255.0f;
      s.green = c.G / 255.0f;
      s.blue = c.B / 255.0f;
      s.alpha = c.A / 255.0f;
      break;
    }
    case AnimKeyObj2DDeformation: {
      auto& k = *static_cast<const TPropsAnimKeyObj2DDeformation*>(key);
      const int values[8] = {k.X1, k.Y1, k.X2, k.Y2, k.X3, k.Y3, k.X4, k.Y4};
      for (int i = 0; i < 8; ++i) s.deform[i] = values[i];
      s.net = k.Net;
      break;
    }
    case AnimKeyObj2DTile: {
      auto& k = *static_cast<const TPropsAnimKeyObj2DTile*>(key);
      s.tileX = k.TileX;
      s.tileY = k.TileY;
      break;
    }
    default: break;
  }
}

// Starts from neutral values, so with no active slot the record applies unchanged. The lowest
// active slot with a picture wins, net and tiling take the largest value, colours multiply and
// offsets add. Two slots with alpha 0.5 and level offsets 3 and 4 give alpha 0.25 and offset 7.
CSceneObject2D::TCombined CSceneObject2D::Combine() const {
  TCombined c;
  bool pictureSet = false;
  for (const TObject2DSlot& s : slots_) {
    if (!s.active) continue;
    if (!pictureSet && s.picture != -1) {
      c.picture = s.picture;
      pictureSet = true;
    }
    if (s.net > c.net) c.net = s.net;
    if (s.tileX > c.tileX) c.tileX = s.tileX;
    if (s.tileY > c.tileY) c.tileY = s.tileY;
    c.red *= s.red;
    c.green *= s.green;
    c.blue *= s.blue;
    c.alpha *= s.alpha;
    c.levelOffset = AddSaturated(c.levelOffset, s.levelOffset);
    c.orderOffset = AddSaturated(c.orderOffset, s.orderOffset);
    for (int i = 0; i < 8; ++i) c.deform[i] = AddSaturated(c.deform[i], s.deform[i]);
  }
  return c;
}

void CSceneObject2D::TransformChanged() {
  TCombined c = Combine();
  // Done before the renderer check, so a slot picture is remembered while hidden and the next Show
  // can start with it.
  if (c.picture != currentPicture_) {
    currentPicture_ = c.picture;
    sizeKnown_ = false;
    UsePicture(c.picture);
  }
  const TPropsObject2D* rec = Props2D();
  if (!render_ || !rec) return;
  render_->SetDeformation(c.deform, c.net);
  render_->SetRepeat(c.tileX, c.tileY);
  // Channels are cut to whole steps before scaling: 255 * 0.5 gives 127.5, then 127, then about
  // 0.498.
  render_->SetColor(static_cast<int>(rec->Color.R * c.red) / 255.0f, static_cast<int>(rec->Color.G * c.green) / 255.0f,
                    static_cast<int>(rec->Color.B * c.blue) / 255.0f, static_cast<int>(rec->Color.A * c.alpha) / 255.0f);
  int level = AddSaturated(rec->OrderLevel, c.levelOffset), order = AddSaturated(rec->Order, c.orderOffset);
  if (level != renderLevel_ || order != renderOrder_) {
    renderLevel_ = level;
    renderOrder_ = order;
    ApplyLayerRule();
  }
  if (Node()) render_->SetTransform(Node()->ScrolledMatrix().Data());
}

CRenderBase* CSceneObject2D::GetRender() { return render_; }

bool CSceneObject2D::GetOrderLevel(int& level) {
  const TPropsObject2D* rec = Props2D();
  if (!rec) return false;
  level = rec->OrderLevel;
  return true;
}

bool CSceneObject2D::GetBounds(float& left, float& right, float& top, float& bottom) {
  // An attached texture refreshes the cached size, which then still answers after Hide without
  // loading the picture again.
  if (render_ && render_->Texture()) {
    const TPictureHeader& h = render_->Texture()->Header();
    width_ = h.drawnWidth;
    height_ = h.drawnHeight;
    sizeKnown_ = true;
  } else if (!sizeKnown_) {
    if (override_ && currentPicture_ < 0) {
      width_ = override_->Header().drawnWidth;
      height_ = override_->Header().drawnHeight;
    } else {
      int id = currentPicture_ >= 0 ? currentPicture_ : PictureFileId();
      if (id < 0 || !HasResourceManager()) return false;
      // Attached only to be measured.
      CResourceBase* resource = ResourceManager().AttachResource(id);
      auto* texture = dynamic_cast<CResourceTexture*>(resource);
      // A resource of another type must be detached too, to balance the attach above.
      if (!texture) {
        if (resource) ResourceManager().Detach(id);
        return false;
      }
      width_ = texture->Header().drawnWidth;
      height_ = texture->Header().drawnHeight;
      ResourceManager().Detach(id);
    }
    sizeKnown_ = true;
  }
  left = 0;
  right = width_;
  top = 0;
  bottom = height_;
  return true;
}

void CSceneObject2D::SetOverridePicture(CResourceTexture* picture) {
  override_ = picture;
  sizeKnown_ = false;
}

CSceneObject* CSceneObject2DDrawLoader::CreateObject() { return new CSceneObject2D(this); }

void RegisterObject2DAndSoundLoaders() {
  // Once only: objects keep a pointer to the loader that made them.
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  // Testing the type, not just for null, replaces a different loader under this name but leaves
  // this one in place on a repeated call.
  if (!dynamic_cast<CSceneObject2DDrawLoader*>(loaders.Find("Object2D")))
    loaders.Replace(std::make_unique<CSceneObject2DDrawLoader>());
  if (!dynamic_cast<CSceneObjectSoundPlayLoader*>(loaders.Find("Sound")))
    loaders.Replace(std::make_unique<CSceneObjectSoundPlayLoader>());
  SetNodeFrameStepQuery(FrameStepQuery);
}
