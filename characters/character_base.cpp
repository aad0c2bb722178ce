/*
 * Runs a character's spoken line from start to finish and supplies the selection rules for its
 * animations. Say starts the voice, or a timed line when none can play, and Tick then watches the
 * voice or the clock and calls StopTalk at the end. The state shared between them is voice_,
 * subtitleEnd_ and talkMode_: voice_ at -1 means that the clock decides. The voice's cue times
 * drive both the silence flag and ChooseTalkAnim, which picks gestures that still fit the current
 * speech interval. The free functions choose records, phases and facings without touching a
 * character.
 */
#include "characters/character_base.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "characters/character_world.h"
#include "engine/engine_values.h"
#include "persist/settings.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "text/text_db.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// Large enough that a line without a voice passes the minRemaining test of ordinary talk entries
// in ChooseTalkAnim.
constexpr int32_t kNoVoiceRemaining = 2000000000;
SayObserver g_sayObserver = nullptr;

}  // namespace

SayObserver SetSayObserver(SayObserver observer) {
  SayObserver previous = g_sayObserver;
  g_sayObserver = observer;
  return previous;
}

CharacterPos CharacterPos::Pos2D(int32_t x, int32_t y, Facing facing) {
  CharacterPos p;
  p.kind = CharacterPos2D;
  p.x = x;
  p.y = y;
  p.facing = facing;
  return p;
}

CharacterPos CharacterPos::FacingOnly(Facing facing) {
  CharacterPos p;
  p.kind = CharacterPosFacing;
  p.facing = facing;
  return p;
}

CharacterPos CharacterPos::Pos3D(float x, float y, float rotation) {
  CharacterPos p;
  p.kind = CharacterPos3D;
  p.x3 = x;
  p.y3 = y;
  p.rotation = NormaliseRotation(rotation);
  return p;
}

float NormaliseRotation(float radians) {
  if (!std::isfinite(radians)) return 0.0f;
  // fmod keeps the sign of its argument, so a negative angle needs one more turn: -1.57 becomes
  // about 4.71.
  float r = std::fmod(radians, kTwoPi);
  if (r < 0) r += kTwoPi;
  // fmod of a tiny negative value plus 2 pi rounds to 2 pi itself.
  if (r >= kTwoPi) r = 0.0f;
  return r;
}

int ChooseAnimRecord(const TAnimRecordKey* records, int count, int role, int stateId, int ordinal,
                     int par) {
  int last = -1;
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    const TAnimRecordKey& r = records[i];
    if (r.role != role || r.id != stateId || (par != -1 && r.par != par)) continue;
    // The ordinal counts matching records, not array positions: with matches at 2 and 5, ordinal 1
    // gives 5, and ordinal 3 also gives 5 through last.
    if (seen++ == ordinal) return i;
    last = i;
  }
  return last;
}

int ChoosePhase(const Facing* phases, int count, Facing facing) {
  Facing preferred = Facing::None;
  if (facing == Facing::LeftUp || facing == Facing::Left) preferred = Facing::LeftDown;
  if (facing == Facing::Up || facing == Facing::Right || facing == Facing::RightUp)
    preferred = Facing::RightDown;
  // Both fallbacks are overwritten as the loop runs, so among duplicates the last one wins, while
  // an exact match returns at its first occurrence.
  int candidate = -1;
  int preferredIndex = -1;
  for (int i = 0; i < count; ++i) {
    if (phases[i] == facing) return i;
    if (preferred != Facing::None && phases[i] == preferred) preferredIndex = i;
    candidate = i;
  }
  return preferredIndex >= 0 ? preferredIndex : candidate;
}

Facing ResolveFacing(Facing requested, Facing current) {
  if (requested != Facing::None) return requested;
  return current != Facing::None ? current : Facing::Down;
}

CCharacterBase::CCharacterBase(const char* name, CScene* scene, CSceneObject* object, int kind)
    : kind_(kind), name_(name), scene_(scene), object_(object) {
  // The default delay is already set here, so the first idle gesture falls 1 to 10000 ms from now.
  nextBoring_ = NextBoringTime();
  if (HasCharacters()) Characters().Register(this);
}

CCharacterBase::CCharacterBase(const char* name, TUnregistered) : name_(name) {}

CCharacterBase::~CCharacterBase() {
  // Releases the voice and subtitle directly rather than through StopTalk, whose virtual
  // StopTalkAnim would no longer reach a derived class at this point.
  ReleaseSpeech();
  if (HasCharacters()) Characters().Unregister(this);
}

void CCharacterBase::GetTextColor(int& r, int& g, int& b, int& a) { r = g = b = a = 255; }

void CCharacterBase::GetTalkAnchor(int& x, int& y) { x = y = 0; }

bool CCharacterBase::IsWalking(int& actionId) {
  actionId = -1;
  return false;
}

void CCharacterBase::Say(int textId) {
  if (g_sayObserver) g_sayObserver(*this, textId);
  int r, g, b, a, x, y;
  GetTextColor(r, g, b, a);
  GetTalkAnchor(x, y);

  // A new line replaces the one still running: its voice would otherwise
  // play on untracked and its subtitle stay behind.
  ReleaseSpeech();

  ICharacterVoices& voices = CharacterVoices();
  const int file = voices.VoiceFile(textId);
  // Stays -1 unless a voice file exists but Play refuses it; voice_ then stays -1 too, and the
  // clock ends the line.
  int unheardLength = -1;
  if (file >= 0) {
    if (voices.Play(file, voiceVolume_))
      voice_ = file;
    else
      unheardLength = voices.Length(file);
  }

  // The mode and voice_ must be set before StartTalkAnim, because ChooseTalkAnim reads both. Each
  // new line starts in the plain talking mode, even if the previous one was in front mode.
  talkMode_ = TalkModeTalking;
  StartTalkAnim();

  // Turning subtitles off hides them only for a voice that is playing; a line that cannot be heard
  // still shows its text.
  if (SubtitlesEnabled.Get() == 0 && voice_ >= 0) return;

  const char16_t* text = GetText(textId);
  const int64_t units = static_cast<int64_t>(std::char_traits<char16_t>::length(text));
  // At 100 ms per UTF-16 unit, the length exceeds the minimum only beyond 2030 units.
  const int64_t byLength = 100 * units;
  int64_t shown = byLength > kSubtitleMinimumTime ? byLength : kSubtitleMinimumTime;
  // A voice that exists but cannot be heard keeps its own length, so the
  // line reads as long as it would have sounded.
  unheardVoice_ = unheardLength > 0;
  if (unheardVoice_) shown = unheardLength;
  // The cap keeps the sum within 32 bits for clock values up to 1147483647. The end time is set
  // before the scene check, so a character without a scene still finishes its line.
  subtitleEnd_ = static_cast<int32_t>(CharacterClock() + (shown > 1000000000 ? 1000000000 : shown));

  if (!scene_) return;
  CSceneNode* node = scene_->CreateNode(nullptr, nullptr);
  if (!node) return;
  subtitle_ = node;
  if (CSceneObject* object = node->AddObjectOfType(ObjectTypeText)) {
    if (auto* rec = static_cast<TPropsText*>(object->GetProps())) {
      rec->Font = 0;
      rec->Text = textId;
      // Lines wrap inside the text margin on both sides, so none touches an edge.
      const int margin = EngineValues().textMargin;
      // A margin of 30 takes 60 off the width; a margin of 5 still takes 20.
      rec->MaxWidth =
          (HasCharacters() ? Characters().LogicalWidth() : 0) - std::max(20, 2 * margin);
      rec->TextAlign = 1;
      rec->Color.R = static_cast<uint8_t>(r);
      rec->Color.G = static_cast<uint8_t>(g);
      rec->Color.B = static_cast<uint8_t>(b);
      rec->Color.A = static_cast<uint8_t>(a);
    }
  }
  if (TPropsNode* p = node->Props()) {
    p->PosX = static_cast<float>(x);
    p->PosY = static_cast<float>(y);
    p->PivotType = PivotCenterDown;
  }
  node->SetKeepOnScreen(true, float(EngineValues().textMargin));
  node->Show();
}

void CCharacterBase::DeleteSubtitle() {
  // The node's text object owns the text renderer, so both go here.
  delete subtitle_;
  subtitle_ = nullptr;
}

// Leaves talkMode_ and the animation alone, so Say can replace a line without passing through the
// not-talking state.
void CCharacterBase::ReleaseSpeech() {
  DeleteSubtitle();
  unheardVoice_ = false;
  if (voice_ >= 0) {
    ICharacterVoices& voices = CharacterVoices();
    if (voices.IsPlaying(voice_)) voices.Stop(voice_);
    voice_ = -1;
  }
}

void CCharacterBase::StopTalk() {
  ReleaseSpeech();
  // Runs before the mode is cleared, so an override still sees the mode of the line that is
  // ending.
  StopTalkAnim();
  talkMode_ = TalkModeNone;
}

// Cue times alternate between the start and end of speech. With cues 100, 400, 600, 900, position
// 250 stops at index 1 and is speech, 500 stops at index 2 and is silence, and anything after 900
// is silence. A playing voice without cues counts as speech throughout.
bool CCharacterBase::VoiceSilent() const {
  if (voice_ < 0) return true;
  ICharacterVoices& voices = CharacterVoices();
  if (!voices.IsPlaying(voice_)) return true;
  const int p = voices.Position(voice_);
  if (p < 0) return true;
  const int* cues = nullptr;
  const int n = voices.Cues(voice_, &cues);
  if (n <= 0 || !cues) return false;
  for (int i = 0; i < n; ++i)
    if (cues[i] >= p) return i % 2 == 0;  // odd: p lies in [t(i-1), t(i)]
  return true;
}

// With cues 100, 400, 600, 900, position 250 leaves 150 ms, and 500 lies in a gap and gives 0. At
// 0, only talk entries that need no remaining time can be chosen.
int32_t CCharacterBase::RemainingSpeech() const {
  if (voice_ < 0) return kNoVoiceRemaining;
  ICharacterVoices& voices = CharacterVoices();
  if (!voices.IsPlaying(voice_)) return 0;
  const int p = voices.Position(voice_);
  if (p < 0) return 0;
  const int* cues = nullptr;
  const int n = voices.Cues(voice_, &cues);
  if (!cues) return 0;
  for (int k = 0; k + 1 < n; k += 2)
    if (cues[k] <= p && p <= cues[k + 1]) return cues[k + 1] - p;
  return 0;
}

void CCharacterBase::Tick() {
  if (talkMode_ == TalkModeNone) return;
  if (voice_ < 0) {
    if (subtitleEnd_ < CharacterClock()) {
      // Read to its end, an unheard voice counts as heard.
      if (unheardVoice_) MessageListened.Set(MessageListened.Get() + 1);
      StopTalk();
    }
    return;
  }
  if (CharacterVoices().IsPlaying(voice_)) {
    if (lipSync_) SetTalkSilence(VoiceSilent());
    return;
  }
  // Reached only when the voice has run out by itself; a line cut short through StopTalk is not
  // counted here.
  MessageListened.Set(MessageListened.Get() + 1);
  StopTalk();
}

void CCharacterBase::AddTalkAnim(int minRemaining, int selector, int role, int mode) {
  // Entries beyond the 30th are dropped silently.
  if (talkCount_ >= kMaxTalkAnims) return;
  int ordinal = 0;
  for (int i = 0; i < talkCount_; ++i)
    if (talk_[i].selector == selector && talk_[i].role == role) ++ordinal;
  talk_[talkCount_++] = TalkAnimEntry{minRemaining, selector, ordinal, role, mode};
  if (mode == TalkModeFront) hasFrontTalk_ = true;
}

void CCharacterBase::ClearTalkAnims() {
  talkCount_ = 0;
  // lastTalk_ is an index into the table, so it must not outlive the entries.
  lastTalk_ = -1;
  hasFrontTalk_ = false;
}

const TalkAnimEntry* CCharacterBase::ChooseTalkAnim(int selector) {
  const int32_t remaining = RemainingSpeech();
  int mode = talkMode_;
  // Without this fallback, a character with no front entries would find no candidate in front
  // mode.
  if (mode == TalkModeFront && !hasFrontTalk_) mode = TalkModeTalking;

  int candidates[kMaxTalkAnims];
  int n = 0;
  for (int i = 0; i < talkCount_; ++i) {
    const TalkAnimEntry& e = talk_[i];
    if (e.mode == mode && e.minRemaining <= remaining && e.selector == selector)
      candidates[n++] = i;
  }
  if (n == 0) return nullptr;

  // Count down a random start; never the entry chosen last while another
  // candidate exists; an entry that needs speech time left ends the walk.
  int k = std::rand() % n;
  int chosen = -1;
  for (int c = 0; c < n; ++c) {
    const int index = candidates[c];
    if (chosen < 0 || chosen == lastTalk_) chosen = index;
    if (k <= 0 && index != lastTalk_) {
      chosen = index;
      if (talk_[index].minRemaining != 0) break;
    }
    --k;
  }
  lastTalk_ = chosen;
  return &talk_[chosen];
}

int32_t CCharacterBase::NextBoringTime() const {
  const int32_t now = CharacterClock();
  if (boringRange_ <= 0) return now + boringBase_;
  // The range shortens the base delay and never lengthens it; the check above also avoids a modulo
  // by zero.
  return now + boringBase_ - std::rand() % boringRange_;
}

bool CCharacterBase::BoringDue() {
  if (!boringAllowed_) {
    // Pushing the time forward gives a full new delay once gestures are allowed again, instead of
    // one firing at once.
    nextBoring_ = NextBoringTime();
    return false;
  }
  // Stays true until the caller sets a new time through SetNextBoring.
  return CharacterClock() >= nextBoring_;
}
