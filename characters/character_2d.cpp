/*
 * Runs a 2D character as a state machine over one sprite node: activity_ says what it is doing,
 * stateId_ which set of animations it draws from, record_ and phase_ which picture is up. Commands
 * such as GotoPos, StartAction and PlayExtra set the activity and pick an animation; Tick carries
 * it on from there. A change of state may need a transition animation first, so RequestState
 * starts it and the follow-up waits in pendingActivity_ until Tick sees the animation end.
 * RequestState clears pendingActivity_ when it starts a transition, so callers set it afterwards.
 */
#include "characters/character_2d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/sounds.h"
#include "characters/character_world.h"
#include "characters/depth_scale.h"
#include "characters/path_finder.h"
#include "engine/log.h"
#include "persist/settings.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/object_2d.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_loaders.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"
#include "script/script_threads.h"

namespace {

class CSoundFootsteps : public ICharacterFootsteps {
 public:
  void Footstep(int x, int y) override {
    if (HasSounds()) Sounds().PlayRegionSound(x, y);
  }
};
CSoundFootsteps g_soundFootsteps;
// Null stands for the built-in sound footsteps, which CharacterFootsteps falls back to.
ICharacterFootsteps* g_footsteps = nullptr;

bool WalkingActivity(int activity, int pending) {
  return activity == Activity2DWalk ||
         (activity == Activity2DTransition && pending == Activity2DWalk);
}

}  // namespace

// Returns the previous pointer so that a caller can put it back later. The object is not owned
// here and must outlive its use; null restores the built-in one.
ICharacterFootsteps* SetCharacterFootsteps(ICharacterFootsteps* footsteps) {
  ICharacterFootsteps* previous = g_footsteps;
  g_footsteps = footsteps;
  return previous;
}

ICharacterFootsteps& CharacterFootsteps() {
  return g_footsteps ? *g_footsteps : static_cast<ICharacterFootsteps&>(g_soundFootsteps);
}

// Screen y grows downwards, so dy is positive when the second point is higher up. asin only covers
// -90 to 90 degrees, hence the mirroring for targets on the left. From (100,100) to (0,0), dy /
// distance is 0.707, which gives 45, mirrored to 135: LeftUp.
Facing FacingFromPoints(int x1, int y1, int x2, int y2) {
  double dx = double(x1) - x2, dy = double(y1) - y2;
  double distance = std::sqrt(dx * dx + dy * dy);
  // Two equal points have no direction; this also keeps the division below away from zero.
  if (distance == 0) return Facing::Right;
  // Degrees from 6.28 per turn, as the walk data were drawn against.
  int angle = static_cast<int>(std::asin(dy / distance) * 360.0 / 6.28);
  if (dx > 0) angle = 180 - angle;
  if (angle < 0) angle += 360;
  if (angle <= 22) return Facing::Right;
  if (angle <= 67) return Facing::RightUp;
  if (angle <= 112) return Facing::Up;
  if (angle <= 157) return Facing::LeftUp;
  if (angle <= 202) return Facing::Left;
  if (angle <= 247) return Facing::LeftDown;
  if (angle <= 292) return Facing::Down;
  if (angle <= 327) return Facing::RightDown;
  return Facing::Right;
}

int WaypointCost(int ax, int ay, int bx, int by) {
  int dx = std::abs(bx - ax), dy = std::abs(by - ay);
  if (dx != 0 && dy != 0) return dx + dy / 2;
  return dx != 0 ? dx : dy;
}

// The definition is kept by pointer, not copied, so it must outlive the character. keys_ and
// steps_ are filled in the order of def_->Anims, which is why one index, record_, serves for all
// three.
CCharacter2D::CCharacter2D(const TPropsChar2D* def, CScene* scene, CSceneObject* object)
    : CCharacterBase(def->Character ? def->Character : "", scene, object, CharacterKind2D),
      def_(def) {
  const auto& anims = def_->Anims;
  keys_.reserve(anims.Count());
  steps_.resize(anims.Count());
  for (int i = 0; i < anims.Count(); ++i) {
    const TPropsChar2DAnim& a = anims[i];
    keys_.push_back({a.Type, a.Id, a.Par});
    // The phase parameters are copied as floats because the sprite's step table takes a float
    // array. NextWaypoint hands out pointers into these vectors, so they must not be resized after
    // construction.
    steps_[i].resize(a.Phases.Count());
    for (int p = 0; p < a.Phases.Count(); ++p)
      for (const TPropsPhasePar& par : a.Phases[p].Pars)
        steps_[i][p].push_back(static_cast<float>(par.Par));
    switch (static_cast<AnimRole>(a.Type)) {
      case AnimRole::BodyTalk:
        if (a.Phases.Count() > 0) {
          // Long enough for its whole animation: (frames - 1) x period.
          int minimum = 0;
          const char* file = a.Phases[0].File;
          // With no file, no resource manager or a resource that is not a texture, the minimum
          // stays 0. A texture of 10 frames with period 100 gives 900.
          if (file && file[0] && HasResourceManager()) {
            int id = ResourceManager().FindFile(file);
            CResourceBase* res = id >= 0 ? ResourceManager().AttachResource(id) : nullptr;
            if (auto* tex = dynamic_cast<CResourceTexture*>(res))
              minimum = (tex->FrameCount() - 1) * tex->FramePeriod();
            // Pairs with AttachResource above, also when the cast failed; the resource is needed
            // only long enough to read its frame count and period.
            if (res) ResourceManager().Detach(id);
          }
          AddTalkAnim(minimum, a.Id, a.Type, TalkModeTalking);
        }
        break;
      case AnimRole::Talk:
        AddTalkAnim(0, a.Id, a.Type, TalkModeTalking);
        break;
      case AnimRole::FrontTalk:
        AddTalkAnim(0, a.Id, a.Type, TalkModeFront);
        break;
      case AnimRole::Boring:
        ++boringCount_;
        break;
      case AnimRole::Breathe:
        breathe_ = true;
        break;
      default:
        break;
    }
  }
  // Without a scene there is no sprite, and the methods below have to cope with sprite_ being
  // null.
  if (scene) {
    // Under the Char2D object's node when there is one: a scene that unloads
    // then only detaches the sprite before the object's end deletes it.
    CSceneNode* parent =
        object && object->Node() && object->Node()->Scene() == scene ? object->Node() : nullptr;
    sprite_ = scene->CreateNode(nullptr, parent);
    if (sprite_) {
      sprite_->AddObjectOfType(ObjectTypeObject2D);
      if (TPropsNode* p = sprite_->Props()) {
        p->PosX = 200;
        p->PosY = 400;
      }
      if (TPropsObject2D* rec =
              static_cast<TPropsObject2D*>(sprite_->GetObjectProps(ObjectTypeObject2D))) {
        rec->OrderLevel = 0;
        // A starting value only: ApplyDrawOrder replaces it at the first Tick.
        rec->Order = 10;
      }
      sprite_->Show();
      if (def_->Shadow && def_->Shadow[0]) {
        shadow_ = scene->CreateNode(nullptr, sprite_);
        if (shadow_) {
          CSceneObject* o = shadow_->AddObjectOfType(ObjectTypeObject2D);
          auto* rec = static_cast<TPropsObject2D*>(shadow_->GetObjectProps(ObjectTypeObject2D));
          if (o && rec) {
            SetRecordKey(PropsSchema<TPropsObject2D>, rec, "Picture", def_->Shadow);
            rec->OrderLevel = 0;
            rec->Order = 2;
          }
          shadow_->Show();
        }
      }
    }
  }
  // The idle timer and the first Stay picture come last, since ChooseAnim needs keys_, breathe_
  // and the sprite to be in place.
  SetBoringDelay(BoringBase(), 0);
  SetNextBoring(CharacterClock() + BoringBase());
  ChooseAnim(static_cast<int>(AnimRole::Stay), Facing::None, 0, -1);
}

CCharacter2D::~CCharacter2D() {
  // The shadow is a child of the sprite: destroying the sprite detaches it.
  delete shadow_;
  delete sprite_;
}

// Null when there is no sprite or its node has no 2D object; callers have to check.
CSceneObject2D* CCharacter2D::SpriteObject() const {
  return sprite_ ? dynamic_cast<CSceneObject2D*>(sprite_->Object2D()) : nullptr;
}

const TPropsChar2DAnim* CCharacter2D::CurrentRecord() const {
  return record_ >= 0 ? &def_->Anims[record_] : nullptr;
}

// phase_ can be -1 while record_ is valid, when the record has no picture for the wanted facing,
// so both are tested.
const TPropsChar2DPhase* CCharacter2D::CurrentPhase() const {
  return record_ >= 0 && phase_ >= 0 ? &def_->Anims[record_].Phases[phase_] : nullptr;
}

Facing CCharacter2D::CurrentFacing() const {
  const TPropsChar2DPhase* p = CurrentPhase();
  return p ? static_cast<Facing>(p->Type) : Facing::None;
}

int CCharacter2D::CurrentFrame() const {
  CSceneObject2D* o = SpriteObject();
  return o && o->Renderer() ? o->Renderer()->CurrentFrame() : 0;
}

// A still picture or a missing renderer counts as not playing. A transition or extra without
// moving frames therefore ends at the next Tick instead of waiting for ever.
bool CCharacter2D::AnimPlaying() const {
  CSceneObject2D* o = SpriteObject();
  if (!o || !o->Renderer()) return false;
  const TAnimPlayer& a = o->Renderer()->Anim();
  return a.animated && !a.stopped;
}

WalkGrid* CCharacter2D::Grid() const {
  return HasCharacters() ? Characters().CurrentWalkGrid() : nullptr;
}

// Pushes the next boring animation into the future, so that it comes only after a stretch of
// undisturbed idling.
void CCharacter2D::RestartIdle() { SetNextBoring(NextBoringTime()); }

void CCharacter2D::StayKeep(Facing facing) {
  ChooseAnim(static_cast<int>(AnimRole::Stay), facing, 0, -1);
}

void CCharacter2D::ShowSpriteNothing() {
  CSceneObject2D* o = SpriteObject();
  if (!o) return;
  SetRecordKey(PropsSchema<TPropsObject2D>, o->Props2D(), "Picture", "");
  o->Hide();
}

// Picks a record for the role and the current stateId_, then the phase in it that suits the
// facing. If either is lacking, the sprite is blanked and the result is false, so a caller that
// wants to keep the old picture must look for a record first, as RequestState does.
bool CCharacter2D::ChooseAnim(int role, Facing facing, int ordinal, int par) {
  role = StayOrBreathe(role, breathe_);
  // Read before record_ and phase_ change, because CurrentFacing looks them up; ResolveFacing
  // needs the old direction.
  Facing current = CurrentFacing();
  int r =
      ChooseAnimRecord(keys_.data(), static_cast<int>(keys_.size()), role, stateId_, ordinal, par);
  if (r < 0) {
    record_ = phase_ = -1;
    ShowSpriteNothing();
    return false;
  }
  facing = ResolveFacing(facing, current);
  const TPropsChar2DAnim& rec = def_->Anims[r];
  std::vector<Facing> facings;
  for (const TPropsChar2DPhase& p : rec.Phases) facings.push_back(static_cast<Facing>(p.Type));
  int ph = ChoosePhase(facings.data(), static_cast<int>(facings.size()), facing);
  record_ = r;
  phase_ = ph;
  if (ph < 0) {
    ShowSpriteNothing();
    return false;
  }
  const TPropsChar2DPhase& phase = rec.Phases[ph];
  if (sprite_ && sprite_->Props()) {
    sprite_->Props()->PivotX = static_cast<float>(phase.x);
    sprite_->Props()->PivotY = static_cast<float>(phase.y);
  }
  // The shadow is a child of the sprite, so it is placed at the same point that serves as the
  // sprite's pivot, with a pivot of its own. Both follow the phase, as pictures differ in size.
  if (shadow_ && shadow_->Props()) {
    shadow_->Props()->PosX = static_cast<float>(phase.x);
    shadow_->Props()->PosY = static_cast<float>(phase.y);
    shadow_->Props()->PivotX = static_cast<float>(phase.shadow_x);
    shadow_->Props()->PivotY = static_cast<float>(phase.shadow_y);
  }
  if (CSceneObject2D* o = SpriteObject()) {
    // The object attaches the new file before the old one is let go.
    TPropsObject2D* orec = o->Props2D();
    SetRecordKey(PropsSchema<TPropsObject2D>, orec, "Picture", phase.File ? phase.File : "");
    orec->Direction = phase.Direction;
    orec->RepeatCount = phase.RepeatCount;
    // A hidden sprite only gets its record changed, so picking an animation does not bring a
    // hidden character back on screen.
    if (sprite_->Visible()) {
      o->Hide();
      o->Show(kShowPlain);
    }
  }
  // The frame at which ActionTick carries out the action's effects: the phase's first parameter,
  // or 6 when it has none. It is set for whatever animation is chosen, but only actions read it.
  actionFrame_ = phase.Pars.Count() > 0 ? phase.Pars[0].Par : 6;
  return true;
}

// Unless a fixed order is set, the order is the sprite's y, so characters sort by how far down the
// screen they stand.
int CCharacter2D::DrawOrder() const {
  if (fixedOrder_) return fixedOrderValue_;
  return sprite_ && sprite_->Props() ? static_cast<int>(sprite_->Props()->PosY) : 0;
}

// Has to run again after PosY changes outside Tick, as SetPos and FinishWalk do.
void CCharacter2D::ApplyDrawOrder() {
  CSceneObject2D* o = SpriteObject();
  if (!o || !o->Props2D()) return;
  o->Props2D()->OrderLevel = 0;
  o->Props2D()->Order = DrawOrder();
  o->TransformChanged();
}

// Scales the sprite by the walk level under its feet. Off the grid, or on level 255, the last
// level from 1 to 254 still counts: a character stepping from level 3 onto a cell of level 0 keeps
// the scaling of level 3 and does not jump in size.
void CCharacter2D::ApplyDepthScale() {
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) return;
  int x = static_cast<int>(p->PosX), y = static_cast<int>(p->PosY);
  WalkGrid* grid = Grid();
  int level = grid ? grid->LevelAt(x, y) : 0;
  if (level >= 1 && level <= 254) lastLevel_ = level;
  if (lastLevel_ < 1 || lastLevel_ > 255) lastLevel_ = 1;
  float scale = 1.0f;
  const TPropsWalkLevel* wl = HasCharacters() ? Characters().WalkLevel(lastLevel_) : nullptr;
  if (wl && Characters().CurrentScene())
    scale = WalkLevelScale(*wl, static_cast<float>(x), static_cast<float>(y));
  p->ScaleX = scale;
  p->ScaleY = scale;
}

// Order and scale are refreshed before the activity is handled, because the sprite's node moves
// between calls.
void CCharacter2D::Tick() {
  CCharacterBase::Tick();
  ApplyDrawOrder();
  ApplyDepthScale();
  int32_t now = CharacterClock();
  switch (activity_) {
    case Activity2DIdle:
      if (!sprite_ || !sprite_->Visible()) break;
      // While boring animations are not allowed the time keeps moving ahead, so none starts the
      // moment they are allowed again.
      if (!BoringAllowed()) SetNextBoring(NextBoringTime());
      if (boringCount_ > 0 && NextBoring() < now) {
        int k = std::rand() % boringCount_;
        // Avoids playing the same one twice running by stepping one down, wrapping at 0: with
        // three animations and 0 played last, drawing 0 again gives 2. With just one, the result
        // is still 0 and it repeats.
        if (k == lastBoring_) k = k == 0 ? boringCount_ - 1 : k - 1;
        lastBoring_ = k;
        ChooseAnim(static_cast<int>(AnimRole::Boring), Facing::None, k, -1);
        activity_ = Activity2DBoring;
      }
      break;
    case Activity2DWalk:
      WalkStep();
      break;
    case Activity2DTransition:
      if (AnimPlaying()) break;
      // The state changes only now that the transition animation has ended; until then stateId_ is
      // still the old one.
      stateId_ = hop_;
      if (hop_ != requestedStateId_) {
        // The next hop of the chain carries on what waits for its end (a
        // walk, an action, an extra) instead of dropping it.
        int pending = pendingActivity_;
        if (RequestState(requestedStateId_, pendingFacing_, true)) pendingActivity_ = pending;
        break;
      }
      switch (pendingActivity_) {
        case 0:
          RestartIdle();
          activity_ = Activity2DIdle;
          extraPar_ = -1;
          StayKeep(Facing::None);
          break;
        case Activity2DAction:
          activity_ = Activity2DAction;
          ChooseAnim(actionRole_, Facing::None, 0, -1);
          break;
        case Activity2DExtra:
          activity_ = Activity2DExtra;
          ChooseAnim(static_cast<int>(AnimRole::Extra), Facing::None, 0, extraPar_);
          break;
        case Activity2DWalk:
          // GotoPos has already stored the path, so nothing else is needed: WalkStep picks the
          // Walk animation at the next Tick.
          activity_ = Activity2DWalk;
          break;
        default:
          break;
      }
      break;
    // Talking has no end of its own here; it lasts until StopTalkAnim or another command changes
    // the activity.
    case Activity2DTalk:
      break;
    case Activity2DBoring:
    case Activity2DExtra:
      if (!AnimPlaying()) {
        RestartIdle();
        activity_ = Activity2DIdle;
        StayKeep(Facing::None);
      }
      break;
    case Activity2DAction:
      ActionTick();
      break;
    default:
      break;
  }
}

// A walk may have run in walkStateId_, so the character first returns to desiredStateId_.
// RequestState then sees to the idle activity itself, at once or by way of a transition.
void CCharacter2D::EndAtRest(Facing facing) {
  if (desiredStateId_ != stateId_) {
    RequestState(desiredStateId_, facing, true);
  } else {
    StayKeep(facing);
    activity_ = Activity2DIdle;
    SetNextBoring(NextBoringTime());
  }
}

void CCharacter2D::WalkStep() {
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) return;
  // Footsteps follow the frames the whole way, not only at waypoints.
  if (!sprite_->Movement().moving) NextWaypoint();
  Footsteps();
}

// Takes the next leg of path_, which holds x,y pairs; nextPoint_ counts pairs, not numbers. With
// no pair left the walk is over.
void CCharacter2D::NextWaypoint() {
  TPropsNode* p = sprite_->Props();
  int count = static_cast<int>(path_.size() / 2);
  if (nextPoint_ >= count) {
    EndAtRest(finalFacing_);
    return;
  }
  int32_t x = path_[2 * nextPoint_], y = path_[2 * nextPoint_ + 1];
  int sum = 0;
  int skip = HasCharacters() ? Characters().WaypointSkip() : CharacterWorld::kDefaultWaypointSkip;
  // Merges close waypoints into one leg so that the walk does not jerk. Costs are measured from
  // the last reached point and added up: with a skip of 20, from (0,0) with (8,0), (16,0), (24,0)
  // ahead, 8 passes, 8 + 16 = 24 stops, and the leg goes to (16,0). The last point is never
  // skipped.
  while (nextPoint_ < count - 1) {
    sum += WaypointCost(reachedX_, reachedY_, path_[2 * nextPoint_], path_[2 * nextPoint_ + 1]);
    if (sum > skip) break;
    ++nextPoint_;
    x = path_[2 * nextPoint_];
    y = path_[2 * nextPoint_ + 1];
  }
  reachedX_ = x;
  reachedY_ = y;
  ++nextPoint_;
  // The final leg aims at the exact target instead of the path's last point.
  if (nextPoint_ >= count) {
    x = targetX_;
    y = targetY_;
  }
  // Measured from where the sprite really stands, which after merged waypoints may give another
  // direction than the path's own segments.
  Facing facing = FacingFromPoints(static_cast<int>(p->PosX), static_cast<int>(p->PosY), x, y);
  // Read before ChooseAnim swaps the picture, so that a turn goes on with the same frame and the
  // legs do not start over. The value is clamped below, as the new picture may have fewer frames.
  int frame = CurrentFrame();
  const TPropsChar2DAnim* rec = CurrentRecord();
  if (!CurrentPhase() || CurrentFacing() != facing || !rec ||
      rec->Type != static_cast<int>(AnimRole::Walk))
    ChooseAnim(static_cast<int>(AnimRole::Walk), facing, 0, -1);
  const TPropsChar2DPhase* phase = CurrentPhase();
  CSceneObject2D* o = SpriteObject();
  CRender2D* render = o ? o->Renderer() : nullptr;
  int frames = render ? render->Anim().frameCount : 0;
  // Steps tied to frames need a moving picture and at least one parameter for each frame;
  // otherwise the table is cleared and the sprite moves without it.
  if (phase && render && frames >= 2 && phase->Pars.Count() >= frames) {
    if (frame < 0) frame = 0;
    if (frame >= frames) frame = frames - 1;
    render->Anim().frame = frame;
    const std::vector<float>& steps = steps_[record_][phase_];
    sprite_->MoveTo(static_cast<float>(x), static_cast<float>(y));
    sprite_->SetStepTable(steps.data(), static_cast<int>(steps.size()));
  } else {
    sprite_->SetStepTable(nullptr, 0);
    sprite_->MoveTo(static_cast<float>(x), static_cast<float>(y));
  }
}

// Plays the sounds that the phase ties to the current frame. lastStepFrame_ keeps a frame that
// stays up over several ticks from sounding again; GotoPos resets it to -1 so that the first frame
// of a new walk counts.
void CCharacter2D::Footsteps() {
  const TPropsChar2DPhase* phase = CurrentPhase();
  int frame = CurrentFrame();
  if (!phase || frame == lastStepFrame_) return;
  lastStepFrame_ = frame;
  TPropsNode* p = sprite_->Props();
  for (const TPropsPhaseSound& s : phase->Sounds) {
    if (s.Phase != frame) continue;
    CharacterFootsteps().Footstep(static_cast<int>(p->PosX) + s.OffsetX,
                                  static_cast<int>(p->PosY) + s.OffsetY);
    WalkedStep.Set(WalkedStep.Get() + 1);
  }
}

void CCharacter2D::ActionTick() {
  // actionReached_ makes the effects happen once, though the frame may stay up for several ticks.
  if (CurrentFrame() == actionFrame_ && !actionReached_) {
    actionReached_ = true;
    TPendingAction& a = PendingAction();
    if (a.scene) {
      if (!a.showNode.empty())
        if (CSceneNode* n = a.scene->FindNode(a.showNode.c_str())) n->Show();
      if (!a.hideNode.empty())
        if (CSceneNode* n = a.scene->FindNode(a.hideNode.c_str())) n->Hide();
    }
    if (a.soundScene && !a.soundNode.empty())
      if (CSceneNode* n = a.soundScene->FindNode(a.soundNode.c_str())) n->Show();
    // The script that started the action runs first in the next pass.
    if (a.thread >= 0 && IsScriptThreadRunning(a.thread)) SetPriorityScriptThread(a.thread);
    // The end of the animation is looked at only in a later Tick, after the effects.
    return;
  }
  if (AnimPlaying()) return;
  if (desiredStateId_ != stateId_) {
    RequestState(desiredStateId_, Facing::None, true);
  } else {
    StayKeep(Facing::None);
    activity_ = Activity2DIdle;
    RestartIdle();
  }
}

// Returns true only when a transition animation has started; the caller may then set
// pendingActivity_. False means the state is already the wanted one or was switched at once, so
// the caller can go ahead directly.
bool CCharacter2D::RequestState(int id, Facing facing, bool useTransitions) {
  if (id == stateId_) {
    // Asking for the state the character is still in calls off a transition under way.
    if (activity_ == Activity2DTransition) {
      activity_ = Activity2DIdle;
      StayKeep(Facing::None);
    }
    return false;
  }
  requestedStateId_ = id;
  pendingFacing_ = facing;
  if (useTransitions) {
    int hop = id;
    // The table is square, a row for the present state and a column for the wanted one; its entry
    // is the next state on the way. With 4 states, going from 1 to 3 reads entry 1 * 4 + 3 = 7,
    // and a 2 there means passing through 2 first. Ids outside the table go straight to the goal.
    if (transitions_ && transitionCount_ > id && transitionCount_ > stateId_ && id >= 0 &&
        stateId_ >= 0)
      hop = transitions_[stateId_ * transitionCount_ + id];
    // Looked up beforehand because ChooseAnim would blank the sprite if there were no such
    // transition.
    int r = ChooseAnimRecord(keys_.data(), static_cast<int>(keys_.size()),
                             static_cast<int>(AnimRole::Transition), stateId_, 0, hop);
    if (r >= 0 && ChooseAnim(static_cast<int>(AnimRole::Transition), facing, 0, hop)) {
      activity_ = Activity2DTransition;
      hop_ = hop;
      pendingActivity_ = 0;
      return true;
    }
  }
  // Without a transition the change is immediate. The old facing is kept, if none was asked for,
  // so that the character does not turn.
  Facing keep = facing != Facing::None ? facing : CurrentFacing();
  stateId_ = requestedStateId_;
  StayKeep(keep);
  activity_ = Activity2DIdle;
  RestartIdle();
  return false;
}

void CCharacter2D::Show() {
  if (sprite_) sprite_->Show();
  if (shadow_) {
    shadow_->Show();
    SetShadowOrder(2);
  }
  RestartIdle();
}

void CCharacter2D::Hide() {
  if (sprite_) sprite_->Hide();
}

bool CCharacter2D::IsShown() { return sprite_ && sprite_->Visible(); }

void CCharacter2D::ShowShadow(bool show) {
  if (!shadow_) return;
  if (show)
    shadow_->Show();
  else
    shadow_->Hide();
}

void CCharacter2D::SetShadowOrder(int order) {
  auto* o = shadow_ ? dynamic_cast<CSceneObject2D*>(shadow_->Object2D()) : nullptr;
  if (!o || !o->Props2D()) return;
  o->Props2D()->OrderLevel = 0;
  o->Props2D()->Order = order;
  o->TransformChanged();
}

// Values are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
void CCharacter2D::SetColor(int r, int g, int b, int a) {
  CSceneObject2D* o = SpriteObject();
  if (!o || !o->Props2D()) return;
  auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  o->Props2D()->Color = {clamp(r), clamp(g), clamp(b), clamp(a)};
  o->TransformChanged();
}

// Breaks off a walk: the sprite stops where it is and walkActionId_ is replaced, as it is for a
// new walk.
void CCharacter2D::StartTalkAnim() {
  walkActionId_ = HasCharacters() ? Characters().TakeActionId() : walkActionId_;
  if (sprite_) sprite_->StopMoving();
  RestartIdle();
  activity_ = Activity2DTalk;
  talkStart_ = CharacterClock();
  const TalkAnimEntry* e = ChooseTalkAnim(stateId_);
  if (!e) return;
  Facing facing = Facing::None;
  // With no front talk animation, ordinary talk is shown facing Down, towards the viewer.
  if (TalkMode() == TalkModeFront && !HasFrontTalk()) facing = Facing::Down;
  ChooseAnim(e->role, facing, e->ordinal, -1);
}

void CCharacter2D::StopTalkAnim() {
  // A character that has gone on to something else, such as a walk, must not be stopped by the end
  // of its speech.
  if (activity_ != Activity2DTalk) return;
  Stand();
}

void CCharacter2D::Stand() {
  walkActionId_ = HasCharacters() ? Characters().TakeActionId() : walkActionId_;
  if (sprite_) sprite_->StopMoving();
  RestartIdle();
  activity_ = Activity2DIdle;
  StayKeep(Facing::None);
}

// Gives the point above the character's head where its speech belongs. At PosY 300 with height 100
// and scale 0.5, y is 250. If the definition has no height, the sprite's bounds serve instead.
void CCharacter2D::GetTalkAnchor(int& x, int& y) {
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) {
    x = y = 0;
    return;
  }
  float height = static_cast<float>(def_->Height);
  if (def_->Height < 1) {
    float l, r, t, b;
    height = sprite_->Bounds(false, l, r, t, b) ? b - t : 0;
  }
  int px = static_cast<int>(p->PosX), py = static_cast<int>(p->PosY);
  WalkGrid* grid = Grid();
  int level = grid ? grid->LevelAt(px, py) : 0;
  if (level == 0) level = 1;
  float scale = 1.0f;
  const TPropsWalkLevel* wl = HasCharacters() ? Characters().WalkLevel(level) : nullptr;
  if (wl) scale = WalkLevelScale(*wl, static_cast<float>(px), static_cast<float>(py));
  x = px;
  y = static_cast<int>(p->PosY - height * scale);
}

void CCharacter2D::StartAction(int role) {
  actionReached_ = false;
  actionRole_ = role;
  // An action plays in actionStateId_. If that takes a transition, the action waits in
  // pendingActivity_ and Tick starts it from actionRole_; otherwise it starts here.
  if (actionStateId_ == stateId_) {
    activity_ = Activity2DAction;
    ChooseAnim(role, Facing::None, 0, -1);
    return;
  }
  if (RequestState(actionStateId_, Facing::None, true)) {
    pendingActivity_ = Activity2DAction;
  } else {
    activity_ = Activity2DAction;
    ChooseAnim(role, Facing::None, 0, -1);
  }
}

bool CCharacter2D::IsInAction() {
  return activity_ == Activity2DAction ||
         (activity_ == Activity2DTransition && pendingActivity_ == Activity2DAction);
}

void CCharacter2D::PauseAnim(bool pause) {
  CSceneObject2D* o = SpriteObject();
  CRender2D* render = o ? o->Renderer() : nullptr;
  if (pause) {
    if (render && render->Anim().animated && render->Anim().frameCount > 0)
      render->Anim().stopped = true;
    // Pausing drops whatever was going on; resuming below restarts the frames but not the old
    // activity.
    activity_ = Activity2DIdle;
  } else if (render && render->Anim().animated) {
    render->Anim().stopped = false;
    // The next step is counted from now, so the time spent paused is not made up for.
    render->Anim().nextStep = CharacterClock() + render->Anim().period;
  }
}

// The id is filled in even when the result is false.
bool CCharacter2D::IsWalking(int& actionId) {
  actionId = walkActionId_;
  return WalkingActivity(activity_, pendingActivity_);
}

int CCharacter2D::GotoXY(int x, int y, int) {
  return GotoPos(CharacterPos::Pos2D(x, y, Facing::None));
}

// Returns the id of the walk, or -1 if it was refused. The walk itself only starts moving in later
// ticks.
int CCharacter2D::GotoPos(const CharacterPos& pos) {
  if (pos.kind == CharacterPosNone) return -1;
  if (pos.kind != CharacterPos2D) {
    Log(2, "2D character GotoPos needs to have 2D position!");
    return -1;
  }
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) return -1;
  WalkGrid* grid = Grid();
  int fx = static_cast<int>(p->PosX), fy = static_cast<int>(p->PosY);
  int tx = pos.x, ty = pos.y;
  int levelFrom = grid ? grid->LevelAt(fx, fy) : 0;
  int levelTo = grid ? grid->LevelAt(tx, ty) : 0;
  // A target with a facing has to be met exactly, so one off the map or in a closed area is
  // refused before anything changes. Without a facing the target is moved to the nearest cell
  // below.
  if (pos.facing != Facing::None) {
    bool onGrid = levelTo != 0;
    bool sameArea = mayChangeArea_ || levelFrom == 0 || levelTo == levelFrom;
    if (!onGrid || !sameArea) {
      Log(2, "Action out of map!");
      return -1;
    }
  }
  path_.clear();
  nextPoint_ = 0;
  lastStepFrame_ = -1;
  RestartIdle();
  finalFacing_ = pos.facing;
  walkActionId_ = HasCharacters() ? Characters().TakeActionId() : walkActionId_ + 1;
  // A character standing off the grid plans from the nearest cell, and that cell's level then
  // decides which area it may walk in.
  if (grid && levelFrom == 0) {
    NearestCell(*grid, -1, fx, fy);
    levelFrom = grid->LevelAt(fx, fy);
  }
  if (grid && mayChangeArea_ && levelTo == 0) {
    NearestCell(*grid, -1, tx, ty);
  } else if (grid && !mayChangeArea_ && levelTo != levelFrom) {
    NearestCell(*grid, levelFrom, tx, ty);
  }
  // Already there: it just turns and goes idle, but the caller still gets an id.
  if (tx == fx && ty == fy) {
    if (activity_ != Activity2DIdle) {
      RestartIdle();
      activity_ = Activity2DIdle;
    }
    StayKeep(finalFacing_);
    return walkActionId_;
  }
  targetX_ = tx;
  targetY_ = ty;
  if (grid && !grid->Empty()) {
    int n = FindPath(*grid, fx, fy, tx, ty);
    // FindPath returns a number of points, and each takes two entries, hence 2 * n.
    path_.assign(grid->path.begin(), grid->path.begin() + 2 * n);
  } else {
    path_ = {fx, fy, tx, ty};
  }
  reachedX_ = path_[0];
  reachedY_ = path_[1];
  // Point 0 is the start, so walking begins with point 1.
  nextPoint_ = 1;
  // Done while activity_ is still Activity2DTalk, the only value StopTalkAnim acts on.
  if (activity_ == Activity2DTalk) StopTalk();
  if (walkStateId_ != stateId_) {
    if (RequestState(walkStateId_, Facing::None, true))
      pendingActivity_ = Activity2DWalk;
    else
      activity_ = Activity2DWalk;
  } else {
    activity_ = Activity2DWalk;
  }
  // Ends any earlier movement, so that WalkStep finds the sprite at rest and takes the first leg
  // of the new path.
  sprite_->StopMoving();
  return walkActionId_;
}

CharacterPos CCharacter2D::GetPos() {
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  Facing f = CurrentFacing();
  return CharacterPos::Pos2D(p ? static_cast<int32_t>(p->PosX) : 0,
                             p ? static_cast<int32_t>(p->PosY) : 0,
                             f == Facing::None ? Facing::Down : f);
}

// A position with only a facing turns the character on the spot. A 2D position places it at once,
// moved to the nearest cell if it is off a non-empty grid.
void CCharacter2D::SetPos(const CharacterPos& pos) {
  switch (pos.kind) {
    case CharacterPosNone:
      return;
    case CharacterPosFacing:
      StayKeep(pos.facing);
      return;
    case CharacterPos2D:
      break;
    default:
      Log(2, "2D character SetPos needs to have 2D position!");
      return;
  }
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) return;
  int x = pos.x, y = pos.y;
  WalkGrid* grid = Grid();
  if (grid && !grid->Empty() && grid->LevelAt(x, y) == 0) NearestCell(*grid, -1, x, y);
  p->PosX = static_cast<float>(x);
  p->PosY = static_cast<float>(y);
  ApplyDrawOrder();
  // Takes on the desired state without a transition; it must be set before StayKeep, which picks
  // by stateId_.
  stateId_ = desiredStateId_;
  StayKeep(pos.facing);
}

// Skips the rest of a walk, or one still waiting for a transition, by putting the character at its
// target.
void CCharacter2D::FinishWalk() {
  if (!WalkingActivity(activity_, pendingActivity_)) return;
  CharSpeedCount.Set(CharSpeedCount.Get() + 1);
  TPropsNode* p = sprite_ ? sprite_->Props() : nullptr;
  if (!p) return;
  sprite_->StopMoving();
  p->PosX = static_cast<float>(targetX_);
  p->PosY = static_cast<float>(targetY_);
  ApplyDrawOrder();
  int count = static_cast<int>(path_.size() / 2);
  // With no facing asked for, the character ends facing along the last path segment: for 3 points
  // that is from entries 2 and 3 to entries 4 and 5.
  if (finalFacing_ == Facing::None && count > 1)
    finalFacing_ = FacingFromPoints(path_[2 * count - 4], path_[2 * count - 3],
                                    path_[2 * count - 2], path_[2 * count - 1]);
  nextPoint_ = count;
  if (desiredStateId_ != stateId_) {
    RequestState(desiredStateId_, finalFacing_, true);
  } else {
    StayKeep(finalFacing_);
    activity_ = Activity2DIdle;
  }
}

// desiredStateId_ outlasts the request: after walks and actions in other states the character
// comes back to it.
void CCharacter2D::SetStateId(int id, bool useTransitions) {
  if (id == desiredStateId_ && id == stateId_) return;
  desiredStateId_ = id;
  RequestState(id, Facing::None, useTransitions);
}

// Plays the first Extra record with this parameter, moving to its state first. An unknown
// parameter changes nothing but extraPar_, which becomes -1.
void CCharacter2D::PlayExtra(int par) {
  extraPar_ = -1;
  int r = -1;
  for (int i = 0; i < static_cast<int>(keys_.size()); ++i)
    if (keys_[i].role == static_cast<int>(AnimRole::Extra) && keys_[i].par == par) {
      r = i;
      break;
    }
  if (r < 0) return;
  RequestState(keys_[r].id, Facing::None, true);
  pendingActivity_ = Activity2DExtra;
  extraPar_ = par;
  // No transition is running, so the extra starts now; otherwise Tick starts it when the
  // transition ends.
  if (activity_ == Activity2DIdle) {
    ChooseAnim(static_cast<int>(AnimRole::Extra), Facing::None, 0, par);
    activity_ = Activity2DExtra;
  }
}

// Also true during the transition that leads up to the extra, so a script waiting for its end does
// not go on too early.
bool CCharacter2D::IsPlayingExtra(int par) {
  return (activity_ == Activity2DTransition || activity_ == Activity2DExtra) && extraPar_ == par;
}

namespace {

// The character a Char2D object owns.
class CChar2DHolder : public CSceneObjectAux {
 public:
  CChar2DHolder(const TPropsChar2D* def, CScene* scene, CSceneObject* object)
      : character(def, scene, object) {}
  CCharacter2D character;
};

// Char2D objects that bring their character to life as their node is read.
class CSceneObjectChar2DLoader : public CSceneObjectSimpleLoader<CSceneObjectChar2D> {
 public:
  CSceneObjectChar2DLoader()
      : CSceneObjectSimpleLoader<CSceneObjectChar2D>("Char2D", ObjectTypeChar2D,
                                                     &PropsSchema<TPropsChar2D>) {}
  void Load() override {
    CSceneObject* object = CreateObject();
    ReadAndAdd(object);
    CSceneNode* node = NodeOf();
    // Not added (no node, or a second Char2D on it): the object is gone.
    if (!node || node->GetObject(ObjectTypeChar2D) != object) return;
    // The character's definition is the record inside the object itself, so the object must live
    // as long as the character it holds.
    object->SetAux(new CChar2DHolder(object->Record<TPropsChar2D>(), SceneOf(), object));
  }
};

}  // namespace

// Safe to call again: a loader of this class already in place is kept.
void RegisterChar2DLoader() {
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  if (!dynamic_cast<CSceneObjectChar2DLoader*>(loaders.Find("Char2D")))
    loaders.Replace(std::make_unique<CSceneObjectChar2DLoader>());
}

// Null for a null object or one whose aux data is not this holder.
CCharacter2D* Character2DOf(CSceneObject* object) {
  auto* holder = object ? dynamic_cast<CChar2DHolder*>(object->Aux()) : nullptr;
  return holder ? &holder->character : nullptr;
}
