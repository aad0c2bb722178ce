/*
 * Moves a skinned character over the floor plane of a 3D scene and keeps its face, shadow and
 * outline with the body. A walk order becomes a path of floor points with headings; the per-tick
 * state machine then goes through start, walk, end and stand, and while walking takes its distance
 * from the step lengths of the animation frames. Body layer 0 carries poses, walks and gestures,
 * layer 1 the breathing and layer 2 scripted actions. Each tick settles rotation and position
 * first, then the model matrix, then the bones, and last the parts that hang on them. The end of
 * the code ties such characters to scene objects and lets scripts reach them by name.
 */
#include "characters/character_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "characters/character_2d.h"
#include "characters/character_world.h"
#include "characters/path_finder.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "render/outline.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "render/skinned.h"
#include "resources/resource_manager.h"
#include "scene/object_3d.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_loaders.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Gives -1 for a missing name, an empty name or no resource manager; BuildSwitched makes no real
// shadow for a body with a negative id.
int FileIdOf(const char* name) {
  if (!name || !*name || !HasResourceManager()) return -1;
  return ResourceManager().FindFile(name);
}

// The heading of a walk from (x1, y1) to (x2, y2): 0 faces -y, pi/2 +x.
float Heading(float dx, float dy) {
  // The two points must differ, as the length is a divisor; GotoPos calls this just for steps of
  // at least 0.01 on one axis. The clamp keeps rounding from leaving the range of asin. For dx =
  // -1, dy = 0 the result is pi - 0 + pi/2, three quarters of a turn.
  const float length = std::sqrt(dx * dx + dy * dy);
  const float s = std::clamp(dy / length, -1.0f, 1.0f);
  return NormaliseRotation((dx < 0 ? kPi - std::asin(s) : std::asin(s)) + kPi / 2);
}

// The inverse of a 4 x 4 matrix by Gauss-Jordan; false when singular.
bool Invert(const TMatrix4& in, TMatrix4& out) {
  // The left half starts as the input and the right half as the identity; once the left is reduced
  // to the identity, the right holds the inverse.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? in.m[r][c] : (c - 4 == r ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest entry of the column as pivot avoids dividing by a zero on the diagonal
    // and keeps rounding errors small.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // On this exit the output matrix has not been written.
    if (std::fabs(a[pivot][c]) < 1e-12f) return false;
    for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const float d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    // Rows above the pivot are cleared as well as those below, so no back substitution is needed.
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        const float f = a[r][c];
        for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
      }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = a[r][c + 4];
  return true;
}

}  // namespace

// Without a definition no body is made and the constructor stops at once, which is why other
// methods test def_ or body_ before use.
CCharacter3D::CCharacter3D(const TPropsChar3D* def, CScene* scene, CSceneObject* object)
    : CCharacterBase(def ? def->Character : nullptr, scene, object, CharacterKind3D), def_(def) {
  if (!def_) return;
  // A face bone that is not found becomes bone 0, so that the index can be used on the bone array
  // without a check.
  faceBone_ = std::max(0, BoneIndex(def_->FaceBoneName));
  const int shadowBone = BoneIndex(def_->ShadowBoneName);
  // Recorded before the clamp below, since afterwards a missing shadow bone looks the same as bone
  // 0.
  hasShadowBone_ = shadowBone >= 0;
  shadowBone_ = std::max(0, shadowBone);
  // Must come first: the face, breathing and stay pose below take their file names from the slots
  // filled here.
  ScanAnims();
  body_ = std::make_unique<CRenderSkinn>(def_->BodyFile);
  if (CountFile() && def_->FaceFile && *def_->FaceFile)
    face_ = std::make_unique<CRender3D>(0.0f, def_->FaceFile, ShadowNone);
  if (!faceTalk_.empty() && CountFile()) {
    talkFace_ = std::make_unique<CRender3D>(0.0f, faceTalk_.c_str(), ShadowNone);
    talkFace_->SetVisible(false);
  }
  if (!breathe_.empty()) body_->SetAnimation(breathe_.c_str(), 1, true);
  StayPose();
  UpdateModelMatrix();
  // The first pose is evaluated before HangParts, which reads the bone matrices to place the face
  // and the fake shadow.
  body_->EvaluateBones(EngineClock());
  BuildSwitched();
  HangParts();
}

// The outline and the real shadow were given a raw pointer to the body, so they are released
// before it.
CCharacter3D::~CCharacter3D() {
  outline_.reset();
  shadow_.reset();
  fakeShadow_.reset();
  talkFace_.reset();
  face_.reset();
  body_.reset();
}

// Returns -1 for an unnamed or unknown bone. The position in the definition's list is the index
// into the body's bone matrices, so the order of that list matters.
int CCharacter3D::BoneIndex(const char* name) const {
  if (!name || !*name) return -1;
  int i = 0;
  for (const TPropsBone& bone : def_->Bones) {
    if (bone.Name && strcmp(bone.Name, name) == 0) {
      // The body has only so many bone blocks; a bone past them is treated
      // as one not named.
      if (i < kMaxBones) return i;
      Log(LogWarning, "Character '%s': bone '%s' is number %i, past the %i bones of the body",
          Name() ? Name() : "", name, i, kMaxBones);
      return -1;
    }
    ++i;
  }
  return -1;
}

// Counts a file and tells whether it may still be loaded. The count rises on refused calls too, so
// once the limit is passed every later request is refused.
bool CCharacter3D::CountFile() {
  if (++files_ > kMaxCharacterFiles) {
    Log(LogFatal, "Max loaded files exeeded in 3D character!");
    return false;
  }
  return true;
}

// Sorts the animation records into one slot or list per role. Of several records for a single slot
// the first with a file name wins; the others are logged and dropped.
void CCharacter3D::ScanAnims() {
  for (const TPropsChar3DAnim& a : def_->Anims) {
    const std::string file = a.File ? a.File : "";
    auto single = [&](std::string& slot, const char* message) {
      if (!slot.empty()) {
        Log(LogFatal, "%s", message);
        return;
      }
      if (CountFile()) slot = file;
    };
    auto list = [&](std::vector<std::string>& slots, const char* message) {
      if (slots.size() >= 10) {
        Log(LogFatal, "%s", message);
        return;
      }
      if (CountFile()) slots.push_back(file);
    };
    switch (static_cast<AnimRole>(a.Type)) {
      case AnimRole::Walk:
        if (!walk_.empty()) {
          Log(LogFatal, "Character has more than one walk animation!");
          break;
        }
        if (!CountFile()) break;
        walk_ = file;
        steps_.clear();
        // The index of a step is the number of its walk frame, and no more steps are kept than
        // there are walk end slots. WalkTick treats frames past the list as standing still.
        for (const TPropsAnimFPar& p : a.FPars)
          if (steps_.size() < size_t(kWalkEndSlots)) steps_.push_back(p.Par);
        break;
      case AnimRole::WalkStart:
        single(walkStart_, "Character has more than one starting walk animation!");
        break;
      case AnimRole::WalkEnd: {
        // The one parameter is the walk frame after which this end animation fits, and it becomes
        // the index of the slot.
        if (a.Pars.Count() != 1) {
          Log(LogFatal, "Character has walk end animation without parameters!");
          break;
        }
        const int frame = a.Pars[0].Par;
        if (frame < 0 || frame >= kWalkEndSlots) {
          Log(LogFatal, "Character walk end animation number %i out of range.", frame);
          break;
        }
        if (!walkEnd_[frame].empty()) {
          Log(LogFatal, "Character walk end animation number %i already defined.", frame);
          break;
        }
        if (CountFile()) walkEnd_[frame] = file;
        break;
      }
      case AnimRole::BodyTalk:
        list(bodyTalk_, "Character has more than permitted number of body talk animation!");
        break;
      case AnimRole::FaceTalk:
        single(faceTalk_, "Character has more than one talk animation!");
        break;
      case AnimRole::Boring:
        list(boring_, "Character has more than permitted number of body boring animation!");
        break;
      case AnimRole::Stay:
        single(stay_, "Character has more than one staying animation!");
        break;
      case AnimRole::Breathe:
        single(breathe_, "Character has more than one breathe animation!");
        break;
      default:
        break;
    }
  }
  if (walk_.empty()) return;
  if (walkEnd_[0].empty()) {
    Log(LogFatal, "Character has not walk stop anim in phase 0!");
    return;
  }
  // Going upwards, each empty slot copies its neighbour below, which may itself have just been
  // filled. With files for frames 0 and 2 alone, slot 1 takes the file of 0 and slot 3 that of 2.
  // Slot 0 must therefore be present, as checked above.
  for (int i = 1; i < kWalkEndSlots; ++i)
    if (walkEnd_[i].empty()) walkEnd_[i] = walkEnd_[i - 1];
}

const std::string& CCharacter3D::WalkEndFor(int frame) const {
  // Frames past the last slot use the last one, so a walk longer than the table still finds an end
  // animation.
  return walkEnd_[std::clamp(frame, 0, kWalkEndSlots - 1)];
}

// Real shadow or fake shadow, and the outline, by the switches as they are
// now; only what changed is rebuilt.
void CCharacter3D::BuildSwitched() {
  // Held as 0 or 1 so they can be compared with the values of the last build; Tick makes the same
  // comparison to decide whether to call this.
  const int shadows = EngineValues().realShadows ? 1 : 0;
  const int outlines = EngineValues().outlines ? 1 : 0;
  const int bodyId = FileIdOf(def_->BodyFile), faceId = FileIdOf(def_->FaceFile);
  if (shadows != lastShadows_) {
    lastShadows_ = shadows;
    // Both kinds are dropped before one is chosen, so a character does not carry the real and the
    // fake shadow together.
    shadow_.reset();
    fakeShadow_.reset();
    const int type = def_->ShadowType;
    if (shadows && type != 0 && bodyId >= 0) {
      TBoneSource source;
      source.body = body_.get();
      // Type 2 adds the face to the shadow, type 3 sets the last argument, type 4 does both, and
      // type 0 makes no real shadow. The fake shadow is not a fallback: with real shadows on and
      // type 0 there is no shadow.
      const bool withFace = type == 2 || type == 4;
      const bool all = type == 3 || type == 4;
      shadow_ =
          std::make_unique<CRenderShadow>(source, bodyId, withFace ? faceId : -1, faceBone_, all);
    } else if (!shadows && def_->ShadowFile && *def_->ShadowFile) {
      fakeShadow_ = std::make_unique<CRender3D>(0.0f, def_->ShadowFile, ShadowNone);
    }
    if (shadow_) shadow_->SetVisible(shown_);
    if (fakeShadow_) fakeShadow_->SetVisible(shown_);
  }
  if (outlines != lastOutlines_) {
    lastOutlines_ = outlines;
    const float bodyWidth = def_->OutlineSizeBody, faceWidth = def_->OutlineSizeFace;
    // An outline is built once and then kept: switching outlines off merely hides it, and
    // switching them on again shows the same one.
    if (outlines && !outline_ && (bodyWidth > 0.001f || faceWidth > 0.001f)) {
      TBoneSource source;
      source.body = body_.get();
      outline_ =
          std::make_unique<CRenderOutline>(source, faceId, faceBone_, bodyId, bodyWidth, faceWidth);
      // Same pass and layer as the body with a depth key one lower, which gives the outline its
      // own place in the sorting right beside the body.
      outline_->SetKey(body_->Pass(), body_->Layer(), body_->DepthKey() - 1);
    }
    if (outline_) outline_->SetVisible(shown_ && outlines);
  }
}

void CCharacter3D::UpdateModelMatrix() {
  if (!body_) return;
  // The rotation comes before the translation, so the character turns about its own origin and not
  // about that of the scene.
  body_->SetModelMatrix(
      TMatrix4::RotateZDegrees(rotation_ * 180 / kPi).Then(TMatrix4::Translate(x_, y_, 0)));
}

// The face parts and the fake shadow follow their bones.
void CCharacter3D::HangParts() {
  if (!body_) return;
  // The bones must have been evaluated for the current frame, or the face would trail behind the
  // body.
  const TMatrix4& face = body_->Bones()[faceBone_];
  if (face_) face_->SetBaseMatrix(face);
  if (talkFace_) talkFace_->SetBaseMatrix(face);
  // Without a shadow bone of that name shadowBone_ is bone 0.
  if (fakeShadow_) fakeShadow_->SetBaseMatrix(body_->Bones()[shadowBone_]);
}

// Sets layer 0 and leaves breathing and scripted actions alone. An empty name clears the layer, so
// a role without a file does not leave the previous animation running.
void CCharacter3D::PlayBody(const std::string& file, bool loop) {
  if (!body_) return;
  if (file.empty())
    body_->ClearAnimation(0);
  else
    body_->SetAnimation(file.c_str(), 0, loop);
}

void CCharacter3D::StayPose() { PlayBody(stay_, true); }

// Starts a turn the short way round. A negative duration means 1000 clock units per quarter turn,
// and a cap of zero or more limits it. From 0.1 to 6.2 the difference 6.1 becomes about -0.183, a
// turn of 117 units.
void CCharacter3D::TurnTo(float angle, int duration, int cap) {
  angle = NormaliseRotation(angle);
  float delta = angle - rotation_;
  while (delta > kPi) delta -= kTwoPi;
  while (delta < -kPi) delta += kTwoPi;
  if (std::fabs(delta) < 1e-5f) {
    rotation_ = angle;
    turning_ = false;
    return;
  }
  if (duration < 0) duration = int(std::fabs(delta) * 1000 / (kPi / 2) + 0.5f);
  if (cap >= 0) duration = std::min(duration, cap);
  turnFrom_ = rotation_;
  // Left unnormalised, here about -0.083, so that the interpolation crosses zero directly instead
  // of going round the long way; AdvanceRotation normalises each result.
  turnTo_ = rotation_ + delta;
  turnStart_ = EngineClock();
  turnEnd_ = turnStart_ + duration;
  turning_ = true;
}

void CCharacter3D::AdvanceRotation(int now) {
  if (!turning_) return;
  // An empty time span, which a cap of 0 produces, jumps to the end here and so keeps the division
  // below from dividing by zero.
  if (now >= turnEnd_ || turnEnd_ <= turnStart_) {
    rotation_ = NormaliseRotation(turnTo_);
    turning_ = false;
  } else {
    const float h = float(now - turnStart_) / float(turnEnd_ - turnStart_);
    rotation_ = NormaliseRotation(turnFrom_ + (turnTo_ - turnFrom_) * h);
  }
}

void CCharacter3D::Show() {
  shown_ = true;
  for (CRenderBase* r : std::initializer_list<CRenderBase*>{body_.get(), face_.get(),
                                                            fakeShadow_.get(), shadow_.get()})
    if (r) r->SetVisible(true);
  // The loop above has shown the normal face, so the two faces are sorted out here: the talking
  // face while talking, the normal one otherwise or when there is no talking face.
  if (talkFace_) talkFace_->SetVisible(talking_);
  if (face_) face_->SetVisible(!talking_ || !talkFace_);
  if (outline_) outline_->SetVisible(EngineValues().outlines);
}

void CCharacter3D::Hide() {
  // Talking and the rebuild of shadows pass this flag on as visibility, so parts changed while the
  // character is hidden stay hidden.
  shown_ = false;
  for (CRenderBase* r :
       std::initializer_list<CRenderBase*>{body_.get(), face_.get(), talkFace_.get(),
                                           fakeShadow_.get(), shadow_.get(), outline_.get()})
    if (r) r->SetVisible(false);
}

void CCharacter3D::StartTalkAnim() {
  // A fresh id marks this as a new action; without a character registry the character counts up
  // its own.
  actionId_ = HasCharacters() ? Characters().TakeActionId() : actionId_ + 1;
  talking_ = true;
  if (talkFace_) {
    if (face_) face_->SetVisible(false);
    talkFace_->SetVisible(shown_);
    talkFace_->SetFixedFrame(-1);
  }
}

void CCharacter3D::StopTalkAnim() {
  talking_ = false;
  if (talkFace_) talkFace_->SetVisible(false);
  if (face_) face_->SetVisible(shown_);
}

void CCharacter3D::SetTalkSilence(bool silent) {
  // Silence holds the talking face on frame 0, and -1 releases it so that the mouth moves again.
  if (talking_ && talkFace_) talkFace_->SetFixedFrame(silent ? 0 : -1);
}

void CCharacter3D::GetTextColor(int& r, int& g, int& b, int& a) {
  r = def_ ? def_->Color.R : 255;
  g = def_ ? def_->Color.G : 255;
  b = def_ ? def_->Color.B : 255;
  a = 255;
}

// Projects a point at the character's height, shifted by the definition's offset, and clamps it to
// the logical screen, so text for a character out of view stays at the border.
void CCharacter3D::GetTalkAnchor(int& x, int& y) {
  float px = x_ + (def_ ? def_->x : 0), py = y_ + (def_ ? def_->y : 0),
        pz = def_ ? def_->Height : 0;
  // A position of exactly (0, 0) is taken to mean that the animation itself carries the character
  // about. The anchor then goes through the shadow bone's matrix, provided the bone was really
  // found.
  if (x_ == 0 && y_ == 0 && hasShadowBone_ && body_) {
    const float(*m)[4] = body_->Bones()[shadowBone_].m;
    const float q[3] = {px, py, pz};
    px = q[0] * m[0][0] + q[1] * m[1][0] + q[2] * m[2][0] + m[3][0];
    py = q[0] * m[0][1] + q[1] * m[1][1] + q[2] * m[2][1] + m[3][1];
    pz = q[0] * m[0][2] + q[1] * m[1][2] + q[2] * m[2][2] + m[3][2];
  }
  WorldToScreen(px, py, pz, x, y);
  const TViewState& view = ViewState();
  x = std::clamp(x, 0, std::max(0, view.logicalWidth - 1));
  y = std::clamp(y, 0, std::max(0, view.logicalHeight - 1));
}

bool CCharacter3D::IsWalking(int& actionId) {
  // Filled in whatever the state. Talking and Stand also change this id, so it is the latest
  // action and not necessarily that of a walk.
  actionId = actionId_;
  return state_ == State3DWalking || state_ == State3DStarting || state_ == State3DEnding;
}

bool CCharacter3D::InWalkArea(float x, float y) const {
  const CScene* scene = Scene();
  if (!scene || !scene->Header()) return false;
  // The two corners may be given in either order and the edges count as inside.
  const auto* h = scene->Header();
  return x >= std::min(h->Walk3DX1, h->Walk3DX2) && x <= std::max(h->Walk3DX1, h->Walk3DX2) &&
         y >= std::min(h->Walk3DY1, h->Walk3DY2) && y <= std::max(h->Walk3DY1, h->Walk3DY2);
}

// Corners may run downwards, since both signs cancel: from X1 = 100 to X2 = -100 with 10 cells, x
// = 60 gives -400 / -200 = cell 2. The far edge x = -100 gives 10 and is clamped to 9, as are
// points beyond it.
void CCharacter3D::FloorToCell(float x, float y, int& cx, int& cy) const {
  const auto* h = Scene()->Header();
  cx = int((x - h->Walk3DX1) * float(h->Walk3DDimX) / (h->Walk3DX2 - h->Walk3DX1));
  cy = int((y - h->Walk3DY1) * float(h->Walk3DDimY) / (h->Walk3DY2 - h->Walk3DY1));
  cx = std::clamp(cx, 0, std::max(0, h->Walk3DDimX - 1));
  cy = std::clamp(cy, 0, std::max(0, h->Walk3DDimY - 1));
}

// Gives the corner of the cell nearest to (X1, Y1), not its middle: cell 2 of the same example
// returns x = 60.
void CCharacter3D::CellToFloor(int cx, int cy, float& x, float& y) const {
  const auto* h = Scene()->Header();
  x = float(cx) * (h->Walk3DX2 - h->Walk3DX1) / float(h->Walk3DDimX) + h->Walk3DX1;
  y = float(cy) * (h->Walk3DY2 - h->Walk3DY1) / float(h->Walk3DDimY) + h->Walk3DY1;
}

// Moves a point to the nearest walkable cell when it is outside the area or on a cell of level 0.
// False means that no such cell was found, and the point is then unchanged. Without a walk area it
// returns true and leaves the level as passed in.
bool CCharacter3D::PlaceOnWalkArea(float& x, float& y, int& level) const {
  const CScene* scene = Scene();
  const auto* h = scene ? scene->Header() : nullptr;
  WalkGrid* grid = Characters().CurrentWalkGrid();
  if (!h || h->Walk3DDimX <= 0 || h->Walk3DDimY <= 0 || h->Walk3DX2 == h->Walk3DX1 ||
      h->Walk3DY2 == h->Walk3DY1 || !grid || grid->Empty())
    return true;  // no walk area to place the hero on
  int cx, cy;
  FloorToCell(x, y, cx, cy);  // clamped into the rectangle's cells
  level = grid->Cell(cx, cy);
  if (InWalkArea(x, y) && level != 0) return true;
  // NearestCell works in the grid's pixel units, so the cell is scaled up for the call and the
  // answer scaled down again.
  int px = cx * grid->CellWidth(), py = cy * grid->CellHeight();
  if (!NearestCell(*grid, -1, px, py)) return false;
  cx = px / std::max(1, grid->CellWidth());
  cy = py / std::max(1, grid->CellHeight());
  level = grid->Cell(cx, cy);
  if (level == 0) return false;
  CellToFloor(cx, cy, x, y);
  return true;
}

// Builds the path and starts the walk, returning its action id, or -1 when there is nothing to
// walk to. A negative rotation means that any final facing will do.
int CCharacter3D::GotoPos(const CharacterPos& pos) {
  if (pos.kind == CharacterPosNone) return -1;
  if (pos.kind != CharacterPos3D) {
    Log(LogFatal, "3D character GotoPos needs to have 3D position!");
    return -1;
  }
  actionId_ = HasCharacters() ? Characters().TakeActionId() : actionId_ + 1;
  gotoLevel_ = -1;
  path_.clear();
  const bool here = std::fabs(pos.x3 - x_) < 0.01f && std::fabs(pos.y3 - y_) < 0.01f;
  if (here) {
    // Already in place and facing right: no walk starts. If one was under way, the path cleared
    // above makes it end where the character is.
    if (pos.rotation < 0 || std::fabs(NormaliseRotation(pos.rotation) - rotation_) < 1e-4f)
      return actionId_;
    // Two equal points stand for a turn on the spot. Tick sees that they do not differ and goes
    // from the start animation to the end animation without walking.
    path_.push_back({x_, y_, NormaliseRotation(pos.rotation)});
    path_.push_back({x_, y_, NormaliseRotation(pos.rotation)});
  } else {
    std::vector<std::pair<float, float>> points;
    const CScene* scene = Scene();
    const auto* h = scene ? scene->Header() : nullptr;
    WalkGrid* grid = HasCharacters() ? Characters().CurrentWalkGrid() : nullptr;
    if (h && h->Walk3DDimX > 0 && h->Walk3DDimY > 0 && h->Walk3DX2 != h->Walk3DX1 &&
        h->Walk3DY2 != h->Walk3DY1 && grid && !grid->Empty()) {
      int fx, fy, tx, ty;
      FloorToCell(x_, y_, fx, fy);
      FloorToCell(pos.x3, pos.y3, tx, ty);
      const int cw = grid->CellWidth(), ch = grid->CellHeight();
      const int n = FindPath(*grid, fx * cw, fy * ch, tx * cw, ty * ch);
      for (int i = 0; i < n; ++i) {
        float x, y;
        CellToFloor(grid->path[size_t(2 * i)] / cw, grid->path[size_t(2 * i + 1)] / ch, x, y);
        points.push_back({x, y});
      }
    } else if (h && h->Walk3DDimX != 0 &&
               (h->Walk3DX2 == h->Walk3DX1 || h->Walk3DY2 == h->Walk3DY1)) {
      return -1;  // a walk rectangle of no size maps nothing
    }
    // When no path was found, this leaves two points, which the next lines turn into a straight
    // line to the target.
    if (points.size() < 2) points.assign(2, {0, 0});
    // The grid knows cells only, so the ends are replaced by the exact positions; otherwise the
    // character would jump at the start and miss the target.
    points.front() = {x_, y_};
    points.back() = {pos.x3, pos.y3};
    float previous = rotation_;
    // Each point stores the heading of the segment that leaves it, and the last one the requested
    // rotation. For (0,0), (100,0), (100,100) without a rotation the headings are pi/2, pi and pi.
    // Steps shorter than 0.01 on both axes keep the previous heading.
    for (size_t i = 0; i < points.size(); ++i) {
      float heading = previous;
      if (i + 1 < points.size()) {
        const float dx = points[i + 1].first - points[i].first;
        const float dy = points[i + 1].second - points[i].second;
        if (std::fabs(dx) >= 0.01f || std::fabs(dy) >= 0.01f) heading = Heading(dx, dy);
      } else if (pos.rotation >= 0) {
        heading = NormaliseRotation(pos.rotation);
      }
      path_.push_back({points[i].first, points[i].second, heading});
      previous = heading;
    }
  }
  next_ = 1;
  // Set whatever the character was doing, so a gesture or an earlier walk is cut short by the
  // start animation.
  state_ = State3DStarting;
  gestureTime_ = -1;
  PlayBody(walkStart_, false);
  return actionId_;
}

int CCharacter3D::GotoXY(int sx, int sy, int level) {
  // The floor point under the screen point: unproject two depths and meet
  // z = 0.
  const TScene3DState& s = Scene3DState();
  TMatrix4 inverse;
  if (!Invert(s.view.Then(s.projection), inverse)) return -1;
  const TViewState& view = ViewState();
  // Screen pixels become the range -1 to 1, with y flipped because it grows downwards on the
  // screen: the top row gives ny = 1.
  const float nx = 2.0f * float(sx) / float(std::max(1, view.logicalWidth)) - 1;
  const float ny = 1 - 2.0f * float(sy) / float(std::max(1, view.logicalHeight));
  float p[2][3];
  for (int k = 0; k < 2; ++k) {
    const float in[4] = {nx, ny, k ? 1.0f : -1.0f, 1};
    float out[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) out[c] += in[r] * inverse.m[r][c];
    // The divide by w undoes the perspective; without it the two points would not lie on the ray
    // under the cursor.
    for (int c = 0; c < 3; ++c) p[k][c] = out[3] != 0 ? out[c] / out[3] : out[c];
  }
  const float dz = p[1][2] - p[0][2];
  // The share of the way from the near to the far point at which z is 0: heights 10 and -90 give
  // -10 / -100 = 0.1. A ray parallel to the floor uses the near point.
  const float t = std::fabs(dz) > 1e-9f ? -p[0][2] / dz : 0;
  float x = p[0][0] + (p[1][0] - p[0][0]) * t, y = p[0][1] + (p[1][1] - p[0][1]) * t;
  const CScene* scene = Scene();
  if (scene && scene->Header() && scene->Header()->Walk3DDimX > 0 && !InWalkArea(x, y)) {
    // The nearest on-screen point of the rectangle's edges.
    const auto* h = scene->Header();
    // Samples 500 points on each of the four edges, both ends included, and compares squared
    // distances on the screen rather than on the floor, so the result is the edge point that looks
    // closest to the click.
    float best = 1e30f;
    for (int e = 0; e < 4; ++e)
      for (int i = 0; i < 500; ++i) {
        const float f = float(i) / 499;
        const float ex = e < 2 ? h->Walk3DX1 + (h->Walk3DX2 - h->Walk3DX1) * f
                               : (e == 2 ? h->Walk3DX1 : h->Walk3DX2);
        const float ey = e < 2 ? (e == 0 ? h->Walk3DY1 : h->Walk3DY2)
                               : h->Walk3DY1 + (h->Walk3DY2 - h->Walk3DY1) * f;
        int qx, qy;
        WorldToScreen(ex, ey, 0, qx, qy);
        const float d = float((qx - sx) * (qx - sx) + (qy - sy) * (qy - sy));
        if (d < best) best = d, x = ex, y = ey;
      }
  }
  WalkGrid* grid = HasCharacters() ? Characters().CurrentWalkGrid() : nullptr;
  if (scene && scene->Header() && scene->Header()->Walk3DDimX > 0 && grid && !grid->Empty()) {
    int cx, cy;
    FloorToCell(x, y, cx, cy);
    int px = cx * grid->CellWidth(), py = cy * grid->CellHeight();
    // If no cell of the wanted level is found, the point stays as computed.
    if (NearestCell(*grid, level, px, py))
      CellToFloor(px / grid->CellWidth(), py / grid->CellHeight(), x, y);
  }
  // Rotation -1: the walk keeps its last heading, and a click on the
  // character's own spot leaves it as it stands.
  CharacterPos target = CharacterPos::Pos3D(x, y, 0);
  target.rotation = -1;
  const int id = GotoPos(target);
  // Has to follow GotoPos, which resets the level to -1.
  gotoLevel_ = level;
  return id;
}

void CCharacter3D::Stand() {
  actionId_ = HasCharacters() ? Characters().TakeActionId() : actionId_ + 1;
  // Only the start and the walk itself are cut short; an end animation already playing runs out by
  // itself.
  if (state_ != State3DWalking && state_ != State3DStarting) return;
  // The walk ends where the character stands: what is left of the path
  // is dropped, so that a later FinishWalk keeps it there too.
  path_.assign(1, {x_, y_, turning_ ? NormaliseRotation(turnTo_) : rotation_});
  if (state_ == State3DWalking) {
    EndWalk(body_ ? body_->CurrentKey(0) : 0);
  } else {
    PlayBody(walkEnd_[0], false);
    state_ = State3DEnding;
  }
}

void CCharacter3D::SetPos(const CharacterPos& pos) {
  if (pos.kind != CharacterPos3D) {
    Log(LogFatal, "3D character SetPos needs to have 3D position!");
    return;
  }
  float x = pos.x3, y = pos.y3;
  int level = 0;
  // Only the hero is pulled onto the walk area. If no walkable cell exists the call changes
  // nothing, not even the state.
  if (HasCharacters() && Characters().IsHero(this) && !PlaceOnWalkArea(x, y, level)) return;
  path_.clear();
  state_ = State3DStanding;
  StayPose();
  x_ = x;
  y_ = y;
  if (level != 0 && shown_) walkLevel_ = level;
  rotation_ = NormaliseRotation(pos.rotation);
  turning_ = false;
  UpdateModelMatrix();
  // The next level check measures its distance from the new place.
  checkX_ = x_, checkY_ = y_;
}

void CCharacter3D::FinishWalk() {
  if (state_ != State3DWalking && state_ != State3DStarting && state_ != State3DEnding) return;
  // Skips what remains of the walk by jumping to the end of the path with its final heading. This
  // also covers the end animation, whose turn may still be running.
  if (!path_.empty()) {
    x_ = path_.back().x;
    y_ = path_.back().y;
    rotation_ = path_.back().heading;
  }
  turning_ = false;
  state_ = State3DStanding;
  StayPose();
  UpdateModelMatrix();
  CheckWalkLevel(true);
}

// Makes the segment from point index - 1 to point index current, so index must be at least 1. A
// segment of no length gets the direction (0, 0) instead of a division by zero.
void CCharacter3D::StartSegment(int index) {
  next_ = index;
  segWalked_ = 0;
  turnStarted_ = false;
  const TPathPoint& a = path_[size_t(index - 1)];
  const TPathPoint& b = path_[size_t(index)];
  const float dx = b.x - a.x, dy = b.y - a.y;
  segLength_ = std::sqrt(dx * dx + dy * dy);
  segDirX_ = segLength_ > 0 ? dx / segLength_ : 0;
  segDirY_ = segLength_ > 0 ? dy / segLength_ : 0;
  TurnTo(a.heading, -1, 500);
}

void CCharacter3D::EndWalk(int frame) {
  if (body_ && body_->HasAnimation(0)) {
    // Less than half of the current frame: the previous one.
    const int t = EngineClock() - body_->LayerStart(0);
    const int from = body_->KeyTime(0, frame), to = body_->KeyTime(0, frame + 1);
    if (to > from && t - from < (to - from) / 2 && frame > 0) --frame;
  }
  PlayBody(WalkEndFor(frame), false);
  if (!path_.empty()) {
    // The position becomes the last path point at once; what distance is left is not walked.
    x_ = path_.back().x;
    y_ = path_.back().y;
    TurnTo(path_.back().heading, -1, 500);
  }
  state_ = State3DEnding;
  UpdateModelMatrix();
  CheckWalkLevel(true);
}

void CCharacter3D::CheckWalkLevel(bool force) {
  const float dx = x_ - checkX_, dy = y_ - checkY_;
  // 40000 is 200 squared: unless forced, the grid is read again only after the character has moved
  // more than 200 units from the last check.
  if (!force && dx * dx + dy * dy <= 40000) return;
  checkX_ = x_, checkY_ = y_;
  CScene* scene = Scene();
  WalkGrid* grid = HasCharacters() ? Characters().CurrentWalkGrid() : nullptr;
  if (!scene || !scene->Header() || scene->Header()->Walk3DDimX <= 0 || !grid || grid->Empty())
    return;
  int cx, cy;
  FloorToCell(x_, y_, cx, cy);
  int level = grid->Cell(cx, cy);
  // Off the walkable cells, growing squares of up to 9 cells around the position are searched
  // until one has a level. If none has, the old level stays.
  for (int r = 1; level == 0 && r <= 9; ++r)
    for (int oy = -r; oy <= r && level == 0; ++oy)
      for (int ox = -r; ox <= r && level == 0; ++ox)
        if (cx + ox >= 0 && cy + oy >= 0 && cx + ox < grid->Width() && cy + oy < grid->Height())
          level = grid->Cell(cx + ox, cy + oy);
  if (level != 0) walkLevel_ = level;
}

void CCharacter3D::WalkTick(int now) {
  // A path emptied by a new order ends the walk here, before the code below indexes its points.
  if (!body_ || path_.size() < 2 || next_ >= int(path_.size())) {
    EndWalk(0);
    return;
  }
  // Completed frames move the base point by their step lengths.
  const int key = body_->CurrentKey(0);
  auto step = [&](int frame) { return frame < int(steps_.size()) ? steps_[size_t(frame)] : 0.0f; };
  const int keys = std::max(1, body_->KeyCount(0));
  // Catches up frame by frame after a slow tick, so no step length or footstep in between is lost:
  // from frame 3 to 5 it adds steps 3 and 4 and checks frames 4 and 5 for footsteps. The guard
  // stops after one full cycle.
  for (int guard = 0; lastKey_ != key && guard < keys; ++guard) {
    segWalked_ += step(lastKey_);
    lastKey_ = (lastKey_ + 1) % keys;
    if (!def_) continue;
    // Footsteps on entering their frame, at the foot's floor point.
    for (const TPropsWalkPoint& w : def_->WalkPoints) {
      if (w.Phase != lastKey_) continue;
      // This matrix dates from the previous tick, since Tick updates it after the walk has moved.
      const float(*m)[4] = body_->ModelMatrix().m;
      const float fx = w.x * m[0][0] + w.y * m[1][0] + m[3][0];
      const float fy = w.x * m[0][1] + w.y * m[1][1] + m[3][1];
      if (!InWalkArea(fx, fy)) continue;
      int cx, cy;
      FloorToCell(fx, fy, cx, cy);
      CharacterFootsteps().Footstep(cx, cy);
    }
  }
  // Within the frame: its share of the step.
  const int from = body_->KeyTime(0, key), to = body_->KeyTime(0, key + 1);
  const int t = now - body_->LayerStart(0);
  // A frame that lasts no time counts as complete.
  const float h = to > from ? std::clamp(float(t - from) / float(to - from), 0.0f, 1.0f) : 1.0f;
  float along = segWalked_ + step(key) * h;
  // A loop, because one tick can pass several short segments. Reaching the end of the last one
  // ends the walk in the current frame.
  while (along >= segLength_) {
    if (next_ + 1 >= int(path_.size())) {
      EndWalk(key);
      return;
    }
    segWalked_ -= segLength_;
    along -= segLength_;
    StartSegment(next_ + 1);
  }
  const TPathPoint& a = path_[size_t(next_ - 1)];
  x_ = a.x + segDirX_ * along;
  y_ = a.y + segDirY_ * along;
  // Turn towards the next heading in time for the corner.
  const float rotate = def_ && def_->DistToRotate > 0 ? def_->DistToRotate : 250;
  const TPathPoint& b = path_[size_t(next_)];
  if (!turnStarted_ && std::fabs(b.heading - turnTo_) > 1e-4f) {
    // The difference is folded to the shorter way round, so 350 degrees counts as 10.
    float delta = std::fabs(NormaliseRotation(b.heading) - rotation_);
    delta = std::min(delta, kTwoPi - delta);
    const int duration = std::min(500, int(delta * 1000 / (kPi / 2)));
    // Starts the turn when half its duration equals the time to the corner at a speed of `rotate`,
    // so it is about half done there. A quarter turn is capped at 500; with the default 250 it
    // begins 250 * 250 / 1000 = 62.5 units before the corner.
    if (duration / 2 >= (segLength_ - along) * 1000 / rotate) {
      TurnTo(b.heading, -1, 500);
      turnStarted_ = true;
    }
  }
  CheckWalkLevel(false);
}

void CCharacter3D::Tick() {
  CCharacterBase::Tick();
  if (!def_ || !body_) return;
  const int now = EngineClock();
  if ((EngineValues().realShadows ? 1 : 0) != lastShadows_ ||
      (EngineValues().outlines ? 1 : 0) != lastOutlines_)
    BuildSwitched();
  // Comes before the state code, which looks at the current rotation to decide on new turns.
  AdvanceRotation(now);
  switch (state_) {
    case State3DStanding: {
      const std::vector<std::string>* gestures = nullptr;
      int base = 0;
      // Talking takes precedence over boredom. The wait is base plus a random part below base: 800
      // to 1599 while talking, 3000 to 5999 when bored.
      if (talking_ && !bodyTalk_.empty())
        gestures = &bodyTalk_, base = 800;
      else if (BoringAllowed() && !boring_.empty())
        gestures = &boring_, base = 3000;
      if (!gestures) {
        // Forgets the planned time, so a new wait is drawn when gestures become possible again.
        gestureTime_ = -1;
        break;
      }
      if (gestureTime_ < 0) {
        gestureTime_ = now + base + std::rand() % base;
      } else if (now >= gestureTime_) {
        state_ = State3DGesture;
        afterGesture_ = State3DStanding;
        PlayBody((*gestures)[size_t(std::rand()) % gestures->size()], false);
      }
      break;
    }
    case State3DGesture:
      if (body_->IsAnimationDone(0, -1)) {
        state_ = afterGesture_;
        gestureTime_ = -1;
        if (state_ == State3DStarting)
          PlayBody(walkStart_, false);
        else
          StayPose();
      }
      break;
    case State3DStarting: {
      // The turn into the first segment happens during the start animation and may last up to
      // twice its length.
      if (!path_.empty() && !turning_ && std::fabs(path_[0].heading - rotation_) > 1e-4f)
        TurnTo(path_[0].heading, -1, 2 * std::max(1, body_->AnimationLength(0)));
      if (body_->IsAnimationDone(0, -1)) {
        const bool moves = path_.size() >= 2 && (std::fabs(path_[0].x - path_.back().x) >= 0.01f ||
                                                 std::fabs(path_[0].y - path_.back().y) >= 0.01f);
        // A turn on the spot, or a character without a walk animation, takes the other branch,
        // which puts it straight at the end of the path and plays the end animation.
        if (moves && !walk_.empty()) {
          state_ = State3DWalking;
          PlayBody(walk_, true);
          // Matches the walk loop that has just begun; a value left from an earlier walk would add
          // steps that were not taken.
          lastKey_ = 0;
          body_->EvaluateBones(now);
          StartSegment(1);
          CheckWalkLevel(true);
        } else {
          PlayBody(walkEnd_[0], false);
          state_ = State3DEnding;
          if (!path_.empty()) {
            x_ = path_.back().x, y_ = path_.back().y;
            TurnTo(path_.back().heading, -1, 1000);
          }
        }
      }
      break;
    }
    case State3DWalking:
      WalkTick(now);
      break;
    case State3DEnding:
      if (body_->IsAnimationDone(0, -1)) {
        state_ = State3DStanding;
        StayPose();
      }
      break;
    default:
      break;
  }
  // The order matters: the bones are evaluated after the matrix is set, and the hanging parts read
  // the finished bones.
  UpdateModelMatrix();
  body_->EvaluateBones(now);
  HangParts();
}

void CCharacter3D::PlayAction(const char* file) {
  if (body_) body_->SetAnimation(file, 2, false);
}

void CCharacter3D::StopAction() {
  if (body_) body_->ClearAnimation(2);
}

// Without a body the action counts as done, so a script waiting for it can go on.
bool CCharacter3D::IsActionDone() { return !body_ || body_->IsAnimationDone(2, -1); }

namespace {

// Lets a scene object carry its character as auxiliary data, which is also how Character3DOf finds
// it again.
class CChar3DHolder : public CSceneObjectAux {
 public:
  CChar3DHolder(const TPropsChar3D* def, CScene* scene, CSceneObject* object)
      : character(def, scene, object) {}
  CCharacter3D character;
};

class CSceneObjectChar3DLoader : public CSceneObjectSimpleLoader<CSceneObjectChar3D> {
 public:
  CSceneObjectChar3DLoader()
      : CSceneObjectSimpleLoader<CSceneObjectChar3D>("Char3D", ObjectTypeChar3D,
                                                     &PropsSchema<TPropsChar3D>) {}
  void Load() override {
    CSceneObject* object = CreateObject();
    ReadAndAdd(object);
    CSceneNode* node = NodeOf();
    // Goes on only if the object read is the one its node now holds, so no character is made for
    // an object that was not added.
    if (!node || node->GetObject(ObjectTypeChar3D) != object) return;
    // Follows the reading because the constructor uses the record at once and keeps a pointer to
    // it.
    object->SetAux(new CChar3DHolder(object->Record<TPropsChar3D>(), SceneOf(), object));
  }
};

CCharacter3D* Find3D(const char* name) {
  if (!name || !HasCharacters()) return nullptr;
  CCharacterBase* c = Characters().Find(name);
  // The kind is checked before the cast, as sprite characters live in the same registry.
  return c && c->Kind() == CharacterKind3D ? static_cast<CCharacter3D*>(c) : nullptr;
}

}  // namespace

void RegisterChar3DLoader() {
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  // Repeated calls keep a loader of this type that is already in place; any other loader for the
  // name is replaced.
  if (!dynamic_cast<CSceneObjectChar3DLoader*>(loaders.Find("Char3D")))
    loaders.Replace(std::make_unique<CSceneObjectChar3DLoader>());
  TCharacter3DActions& actions = Character3DActions();
  // The script actions look the character up by name on each call and keep no pointer, so one that
  // has since gone is simply not found. The result is the length of the action, or 0 without a
  // character or body.
  actions.play = [](const char* name, const char* file) {
    CCharacter3D* c = Find3D(name);
    if (c) c->PlayAction(file);
    return c && c->Body() ? c->Body()->AnimationLength(2) : 0;
  };
  actions.stop = [](const char* name) {
    if (CCharacter3D* c = Find3D(name)) c->StopAction();
  };
  actions.done = [](const char* name) {
    CCharacter3D* c = Find3D(name);
    // An unknown name counts as done, so that a script does not wait for a character that is not
    // there.
    return !c || c->IsActionDone();
  };
}

// The returned character is a member of the object's holder, so the pointer must not be used once
// that holder is gone.
CCharacter3D* Character3DOf(CSceneObject* object) {
  auto* holder = object ? dynamic_cast<CChar3DHolder*>(object->Aux()) : nullptr;
  return holder ? &holder->character : nullptr;
}
