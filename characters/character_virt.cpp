/*
 * Drives a character whose poses are separate scene nodes, with one node shown at a time and
 * remembered by name in shown_. ScanRecords counts the records of the current state id, ShowRecord
 * turns a role and ordinal into a record, and ShowNode swaps the nodes. Tick leaves a playing or
 * held node alone and picks the next one from activity_ when the pass ends. Talk calls and state
 * changes set activity_ and show a node at once. The scene object at the end owns the character,
 * so showing or hiding that object creates or destroys it.
 */
#include "characters/character_virt.h"

#include <cstdlib>
#include <memory>

#include "characters/character_world.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/anim_set.h"
#include "scene/object_2d.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

namespace {

constexpr int kStay = static_cast<int>(AnimRole::Stay);
constexpr int kBreathe = static_cast<int>(AnimRole::Breathe);
constexpr int kBoring = static_cast<int>(AnimRole::Boring);
constexpr int kTalk = static_cast<int>(AnimRole::Talk);
constexpr int kBodyTalk = static_cast<int>(AnimRole::BodyTalk);
constexpr int kTransition = static_cast<int>(AnimRole::Transition);

CRender2D* NodeRenderer(CSceneNode* node) {
  // A dynamic_cast of null yields null, so a missing node and an object of another type both end
  // as a null renderer.
  auto* object = dynamic_cast<CSceneObject2D*>(node ? node->Object2D() : nullptr);
  return object ? object->Renderer() : nullptr;
}

CSceneObjectAnimSet* NodeAnimSet(CSceneNode* node) {
  return node ? dynamic_cast<CSceneObjectAnimSet*>(node->GetObject(ObjectTypeAnimSet)) : nullptr;
}

int FramesLength(int frames, int period) {
  // Counts the steps between frames: 10 frames with a period of 40 give 9 x 40 = 360. The product
  // is formed in 64 bits and then clamped, so zero frames give 0 and a huge product stops at
  // 1000000000 instead of overflowing int.
  const long long length = static_cast<long long>(frames - 1) * period;
  return length < 0 ? 0 : length > 1000000000 ? 1000000000 : static_cast<int>(length);
}

}  // namespace

bool VirtNodeAnimating(CSceneNode* node) {
  if (CRender2D* r = NodeRenderer(node)) {
    const TAnimPlayer& a = r->Anim();
    return a.animated && !a.stopped && !a.finished;
  }
  // Reached only when the node has no 2D renderer. A set held at a fixed time, or one that has
  // looped at least once, counts as not playing.
  if (CSceneObjectAnimSet* set = NodeAnimSet(node))
    return set->IsSetUp() && set->FixedTime() == -1 && set->LoopCount() == 0;
  return false;
}

bool VirtNodeFreeze(CSceneNode* node) {
  if (CRender2D* r = NodeRenderer(node)) {
    // A still or single-frame picture has nothing to hold. The false result keeps SetTalkSilence
    // from setting frozen_, which would make Tick wait on this node.
    if (!r->Anim().animated || r->Anim().frameCount <= 1) return false;
    r->ShowFrame(0);
    return true;
  }
  CSceneObjectAnimSet* set = NodeAnimSet(node);
  if (set && set->IsSetUp() && set->Set() && set->Set()->TimeLength > 0) {
    set->Show(0);
    return true;
  }
  return false;
}

int VirtNodeAnimationLength(CSceneNode* node) {
  auto* object = dynamic_cast<CSceneObject2D*>(node ? node->Object2D() : nullptr);
  if (object) {
    CRender2D* r = object->Renderer();
    CResourceTexture* texture = r ? r->Texture() : object->OverridePicture();
    if (texture) return FramesLength(texture->FrameCount(), texture->FramePeriod());
    // Hidden: the picture file is attached only to be measured.
    const TPropsObject2D* rec = object->Props2D();
    if (!rec || !rec->Picture || !rec->Picture[0] || !HasResourceManager()) return 0;
    const int id = ResourceManager().FindFile(rec->Picture);
    if (id < 0) return 0;
    CResourceBase* resource = ResourceManager().AttachResource(id);
    int length = 0;
    if (auto* t = dynamic_cast<CResourceTexture*>(resource))
      length = FramesLength(t->FrameCount(), t->FramePeriod());
    // The attach is paired with this detach even when the resource is not a texture. The length is
    // read before it, while the resource is still attached.
    if (resource) ResourceManager().Detach(id);
    return length;
  }
  if (CSceneObjectAnimSet* set = NodeAnimSet(node))
    return set->Set() && set->Set()->TimeLength > 0 ? set->Set()->TimeLength : 0;
  return 0;
}

// ---- the character ----

CCharacterVirt::CCharacterVirt(const TPropsVirtChar* def, CScene* scene, CSceneObject* object)
    : CCharacterBase(def ? def->Character : nullptr, scene, object, CharacterKindVirt), def_(def) {
  if (def_) {
    // Keys are pushed in the order of def_->Anims, so an index into keys_ is also an index into
    // the records. ShowRecord relies on this.
    for (const TPropsVirtCharAnim& a : def_->Anims) keys_.push_back({a.Type, a.Id, a.Par});
  }
  // The scan must come before the first ShowRecord, which reads breathe_ and stayCount_.
  ScanRecords();
  ShowRecord(kStay, 0);
  SetNextBoring(NextBoringTime());
}

CCharacterVirt::~CCharacterVirt() { HideShownNode(); }

void CCharacterVirt::ScanRecords() {
  // Runs again on every state change, so the talk table and counts are cleared first and never mix
  // two states.
  if (def_) SetVoiceVolume(def_->VolumeMult);
  ClearTalkAnims();
  stayCount_ = 0;
  boringCount_ = 0;
  breathe_ = false;
  if (!def_) return;
  for (const TPropsVirtCharAnim& a : def_->Anims) {
    if (a.Id != stateId_) continue;
    switch (a.Type) {
      case kBodyTalk: {
        // A record without a name, or with an unknown one, gives a null node and so a length of 0;
        // the talk entry is still added.
        CSceneNode* node = Scene() && a.Record ? Scene()->FindNode(a.Record) : nullptr;
        AddTalkAnim(VirtNodeAnimationLength(node), 0, kBodyTalk, TalkModeTalking);
        break;
      }
      case kTalk:
        AddTalkAnim(0, 0, kTalk, TalkModeTalking);
        break;
      case kBoring:
        ++boringCount_;
        break;
      case kStay:
        ++stayCount_;
        break;
      case kBreathe:
        breathe_ = true;
        stayCount_ = 1;
        break;
      default:
        break;
    }
  }
}

CSceneNode* CCharacterVirt::FindShownNode() const {
  if (shown_.empty() || !Scene()) return nullptr;
  // Looked up by name on each call instead of keeping a pointer, so a node that has left the scene
  // is simply not found.
  return Scene()->FindNode(shown_.c_str());
}

void CCharacterVirt::HideShownNode() {
  if (CSceneNode* node = FindShownNode()) node->Hide();
  shown_.clear();
  frozen_ = false;
}

// A record naming the character's own node, or a node above it, is left
// alone: hiding it would destroy the character in the middle of its own
// update.
bool CCharacterVirt::HoldsOwnNode(const CSceneNode* node) const {
  const CSceneNode* own = Object() ? Object()->Node() : nullptr;
  for (; own; own = own->Parent())
    if (own == node) return true;
  return false;
}

void CCharacterVirt::ShowNode(const char* name) {
  CSceneNode* node = name && name[0] && Scene() ? Scene()->FindNode(name) : nullptr;
  if (node && HoldsOwnNode(node)) node = nullptr;
  // The node test comes first, so a null name never reaches the string comparison.
  if (node && shown_ == name) {
    // The node shown now: shown again, its animation restarts.
    frozen_ = false;
    node->Show(kShowPlain);
    return;
  }
  // This clears shown_ before the new name is stored, so name must not point into shown_. It also
  // runs for an unknown name, which leaves no node shown.
  HideShownNode();
  if (!node) return;
  shown_ = name;
  node->Show(kShowPlain);
}

void CCharacterVirt::ShowRecord(int role, int n) {
  // A character hidden by a script stays hidden until it is shown again.
  if (hiddenByScript_) return;
  role = StayOrBreathe(role, breathe_);
  if ((role == kStay || role == kBreathe) && stayCount_ > 1) {
    n = std::rand() % stayCount_;
    // Steps to a neighbour when the draw repeats the last variant: with 3 variants and lastStay_
    // 2, a draw of 2 becomes 1, and a repeated 0 becomes 1. With at least two variants the result
    // stays in range.
    if (n == lastStay_) n += n == 0 ? 1 : -1;
    lastStay_ = n;
  }
  const int record =
      ChooseAnimRecord(keys_.data(), static_cast<int>(keys_.size()), role, stateId_, n, -1);
  // A negative index means no record fits; the null name then makes ShowNode hide the current
  // node.
  ShowNode(record >= 0 ? def_->Anims[record].Record : nullptr);
}

void CCharacterVirt::Tick() {
  CCharacterBase::Tick();
  CSceneNode* node = FindShownNode();
  // A node held between speech intervals counts as still playing: it
  // waits for the voice, not for the stand loop.
  if (node && (frozen_ || VirtNodeAnimating(node))) return;
  switch (activity_) {
    case VirtActivityIdle: {
      const bool due = BoringDue();
      if (!due || boringCount_ == 0) {
        ShowRecord(kStay, 0);
        break;
      }
      int k = std::rand() % boringCount_;
      // A repeated gesture moves one down and wraps: with 3 gestures, a repeated 0 becomes 2. With
      // a single gesture, 0 stays 0 and it repeats.
      if (k == lastBoring_) k = k == 0 ? boringCount_ - 1 : k - 1;
      lastBoring_ = k;
      ShowRecord(kBoring, k);
      activity_ = VirtActivityBoring;
      break;
    }
    case VirtActivityTalking:
      // Talking lasts over many passes, each choosing an entry afresh; without an entry the
      // current node is left as it is.
      if (const TalkAnimEntry* entry = ChooseTalkAnim(0)) ShowRecord(entry->role, entry->ordinal);
      break;
    default:  // transition, idle gesture
      ShowRecord(kStay, 0);
      activity_ = VirtActivityIdle;
      SetNextBoring(NextBoringTime());
      break;
  }
}

void CCharacterVirt::Show() {
  // Must be cleared first, since ShowRecord returns at once while it is set.
  hiddenByScript_ = false;
  ShowRecord(kStay, 0);
  SetNextBoring(NextBoringTime());
}

void CCharacterVirt::Hide() {
  HideShownNode();
  hiddenByScript_ = true;
}

void CCharacterVirt::StartTalkAnim() {
  if (const TalkAnimEntry* entry = ChooseTalkAnim(0)) {
    activity_ = VirtActivityTalking;
    ShowRecord(entry->role, entry->ordinal);
  }
}

void CCharacterVirt::StopTalkAnim() {
  // Shows a stand loop without waiting for the talk node to finish its pass.
  ShowRecord(kStay, 0);
  activity_ = VirtActivityIdle;
  SetNextBoring(NextBoringTime());
}

void CCharacterVirt::SetTalkSilence(bool silent) {
  CSceneNode* node = FindShownNode();
  if (!node) return;
  if (silent) {
    if (!frozen_ && VirtNodeFreeze(node)) frozen_ = true;
    return;
  }
  if (!frozen_) return;
  // Cleared before a node is shown, so that Tick goes back to watching the animation itself.
  frozen_ = false;
  if (const TalkAnimEntry* entry = ChooseTalkAnim(0)) {
    activity_ = VirtActivityTalking;
    ShowRecord(entry->role, entry->ordinal);
  } else {
    node->Show(kShowPlain);  // nothing to talk with: the held node plays on
  }
}

void CCharacterVirt::GetTextColor(int& r, int& g, int& b, int& a) {
  if (!def_) return CCharacterBase::GetTextColor(r, g, b, a);
  r = def_->Color.R;
  g = def_->Color.G;
  b = def_->Color.B;
  a = def_->Color.A;
}

void CCharacterVirt::GetTalkAnchor(int& x, int& y) {
  // Zeroed first, so a character without a node or node record reports 0, 0.
  x = y = 0;
  CSceneNode* node = Object() ? Object()->Node() : nullptr;
  const TPropsNode* p = node ? node->Props() : nullptr;
  if (!p) return;
  x = TruncToInt(p->PosX);
  y = TruncToInt(p->PosY);
}

void CCharacterVirt::GetTalkAnchorKind(int& x, int& y, int& kind) {
  GetTalkAnchor(x, y);
  kind = 2;
}

void CCharacterVirt::SetStateId(int id, bool useTransitions) {
  if (id == stateId_) return;
  std::string transition;
  if (useTransitions && def_) {
    for (const TPropsVirtCharAnim& a : def_->Anims) {
      // Searched while stateId_ still holds the old state: going from 0 to 2 needs a Transition
      // record with Id 0 and Par 2. The first match ends the search, and if it has no name the
      // change happens without a transition.
      if (a.Id == stateId_ && a.Type == kTransition && a.Par == id) {
        transition = a.Record ? a.Record : "";
        break;
      }
    }
  }
  stateId_ = id;
  // Must follow the assignment, because the scan keeps only records of stateId_.
  ScanRecords();
  if (!transition.empty()) {
    activity_ = VirtActivityTransition;
    // ShowNode does not look at the hidden flag, so it is tested here.
    if (!hiddenByScript_) ShowNode(transition.c_str());
  } else {
    activity_ = VirtActivityIdle;
    ShowRecord(kStay, 0);
  }
  SetNextBoring(NextBoringTime());
}

bool CCharacterVirt::IsInTransition() {
  CSceneNode* node = FindShownNode();
  // Turns false as soon as the pass ends, even before Tick moves activity_ back to idle.
  return activity_ == VirtActivityTransition && node && (frozen_ || VirtNodeAnimating(node));
}

// ---- the scene object ----

CSceneObjectCharVirtLive::~CSceneObjectCharVirtLive() { character_.reset(); }

void CSceneObjectCharVirtLive::Show(int) {
  // Showing again keeps the running character and its state.
  if (character_) return;
  CSceneNode* node = Node();
  character_ = std::make_unique<CCharacterVirt>(Record<TPropsVirtChar>(),
                                                node ? node->Scene() : nullptr, this);
}

// The character's destructor also hides the node it was showing.
void CSceneObjectCharVirtLive::Hide() { character_.reset(); }

bool CSceneObjectCharVirtLive::IsDone(int) { return !character_ || character_->IsIdle(); }

void RegisterVirtCharacterLoader() {
  // Once only: objects keep a pointer to the loader that made them.
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  // The cast fails both for an absent loader and for one of another type, and either way the
  // loader is replaced.
  if (!dynamic_cast<CSceneObjectCharVirtLoader*>(loaders.Find("VirtChar")))
    loaders.Replace(std::make_unique<CSceneObjectCharVirtLoader>());
}
