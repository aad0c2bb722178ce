/*
 * Drives characters without a sound device or real time: a settable clock and a fake voice player
 * feed the character base, and a probe subclass records what the base asks for. The fixture
 * installs both fakes and a fresh world before each test, then puts the global hooks and settings
 * back. Most tests call Say or set a state, move the clock or the voice position, run
 * UpdateCharacters and look at the outcome. Besides speech, subtitles and lip sync they cover name
 * lookup, the choice of animations, the idle timer and the conditions scripts wait for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_base.h"
#include "characters/character_world.h"
#include "engine/engine_values.h"
#include "persist/settings.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_threads.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"

namespace {

// Milliseconds the characters see as the present. It moves only when a test changes it, so time
// limits can be checked to the exact millisecond.
int32_t g_now = 0;
int32_t FakeClock() { return g_now; }

// A voice per file id, with a play position and cue list the test sets.
class CFakeVoices : public ICharacterVoices {
 public:
  struct TVoice {
    bool playing = false;
    int position = 0;
    std::vector<int> cues;
  };
  std::map<int, int> fileOfText;  // text id -> file id
  std::map<int, TVoice> voices;
  std::vector<int> stopped;
  std::vector<float> volumes;
  bool refusePlay = false;

  // A text without an entry has no voice, which is reported as -1.
  int VoiceFile(int textId) override {
    auto it = fileOfText.find(textId);
    return it == fileOfText.end() ? -1 : it->second;
  }
  // A refused start leaves no trace: neither the voice state nor the list of volumes changes.
  bool Play(int fileId, float volume) override {
    if (refusePlay) return false;
    voices[fileId].playing = true;
    voices[fileId].position = 0;
    volumes.push_back(volume);
    return true;
  }
  // Every call is logged, even for a voice that is not playing, so the tests can tell a line that
  // was stopped from one that ran out.
  void Stop(int fileId) override {
    stopped.push_back(fileId);
    voices[fileId].playing = false;
  }
  bool IsPlaying(int fileId) override { return voices[fileId].playing; }
  // A voice that is not playing has no position, whatever value its entry still holds.
  int Position(int fileId) override {
    return voices[fileId].playing ? voices[fileId].position : -1;
  }
  // The pointer leads into the voice's own vector, so it holds only until a test changes that cue
  // list.
  int Cues(int fileId, const int** cues) override {
    TVoice& v = voices[fileId];
    *cues = v.cues.empty() ? nullptr : v.cues.data();
    return static_cast<int>(v.cues.size());
  }
};

// Records what the base asks of its subclass and answers the state queries
// from plain fields.
class CProbeCharacter : public CCharacterBase {
 public:
  // The tick log is optional and belongs to the caller; several characters can share one, which
  // shows their order.
  CProbeCharacter(const char* name, CScene* scene = nullptr,
                  std::vector<std::string>* ticks = nullptr)
      : CCharacterBase(name, scene, nullptr), ticks_(ticks) {}
  // The name is logged before the base runs, and the base call must stay, since the speech tests
  // depend on its work being done during the update.
  void Tick() override {
    if (ticks_) ticks_->push_back(Name());
    CCharacterBase::Tick();
  }
  void StartTalkAnim() override { ++talkStarts; }
  void StopTalkAnim() override { ++talkStops; }
  void SetTalkSilence(bool silent) override { silence.push_back(silent); }
  // Four different values, so that a swapped colour channel shows up in the subtitle checks.
  void GetTextColor(int& r, int& g, int& b, int& a) override { r = 10, g = 20, b = 30, a = 40; }
  void GetTalkAnchor(int& x, int& y) override { x = 300, y = 400; }
  // The ticket is handed out even when the character is not walking.
  bool IsWalking(int& id) override {
    id = walkId;
    return walking;
  }
  bool IsInAction() override { return inAction; }
  bool IsInTransition() override { return inTransition; }
  // With extraPar at its default of -1, any par from 0 up counts as not playing.
  bool IsPlayingExtra(int par) override { return extraPar == par; }
  bool IsIdle() override { return idle; }

  int talkStarts = 0, talkStops = 0;
  std::vector<bool> silence;
  bool walking = false;
  int walkId = -1;
  bool inAction = false, inTransition = false, idle = true;
  int extraPar = -1;

 private:
  std::vector<std::string>* ticks_;
};

// A text database of a few lines: id 1 "Hej", id 2 a line of 2500 units.
std::vector<uint8_t> TextDbBytes() {
  std::vector<std::u16string> texts = {u"Hej", std::u16string(2500, u'a')};
  std::vector<uint8_t> out(kTextDbMagic, kTextDbMagic + kTextDbMagicSize);
  auto put32 = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(2);
  // Offsets count from the start of the data, so the first text lies behind the header and both
  // entries.
  int32_t offset = static_cast<int32_t>(kTextDbHeaderSize + 2 * kTextDbEntrySize);
  for (int i = 0; i < 2; ++i) {
    put32(i + 1);
    put32(offset);
    // The ending zero unit is counted too: "Hej" takes (3 + 1) * 2 = 8 bytes.
    offset += static_cast<int32_t>((texts[i].size() + 1) * 2);
  }
  for (const std::u16string& t : texts) {
    for (char16_t c : t) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

// Gives each test its own world on a 1920 by 1200 screen, with the fake clock at 1000 and the fake
// voices installed. Clock, voices and the two settings are global, so their former values are kept
// here and put back.
class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    previousClock_ = SetCharacterClock(FakeClock);
    previousVoices_ = SetCharacterVoices(&voices_);
    world_ = std::make_unique<CharacterWorld>(1920, 1200);
    subtitles_ = SubtitlesEnabled.Get();
    listened_ = MessageListened.Get();
    // A fixed seed makes the random choices in the talk and idle tests repeat from run to run.
    std::srand(7);
  }
  void TearDown() override {
    // The world goes first, while the fake clock and voices are still in place for anything it
    // does on the way out.
    world_.reset();
    SetCharacterVoices(previousVoices_);
    SetCharacterClock(previousClock_);
    SubtitlesEnabled.Set(subtitles_);
    MessageListened.Set(listened_);
  }

  CFakeVoices voices_;
  std::unique_ptr<CharacterWorld> world_;

 private:
  CharacterClockFn previousClock_ = nullptr;
  ICharacterVoices* previousVoices_ = nullptr;
  int subtitles_ = 0;
  int listened_ = 0;
};

// Characters of one name form a chain in which only the newest is registered. Removing the newest
// brings back the one it hid.
TEST_F(CharacterTest, NewestCharacterOfANameWinsAndTheOlderComesBack) {
  auto older = std::make_unique<CProbeCharacter>("Dorno");
  EXPECT_EQ(world_->Find("Dorno"), older.get());
  auto newer = std::make_unique<CProbeCharacter>("Dorno");
  EXPECT_EQ(world_->Find("Dorno"), newer.get());
  EXPECT_FALSE(older->IsRegistered());
  // The hidden character is not counted.
  EXPECT_EQ(world_->Registry().Count(), 1u);

  newer.reset();
  EXPECT_EQ(world_->Find("Dorno"), older.get());
  EXPECT_TRUE(older->IsRegistered());

  // A hidden one that goes first leaves the chain without disturbing the
  // registered one, and nothing answers once both are gone.
  auto a = std::make_unique<CProbeCharacter>("Dorno");
  auto b = std::make_unique<CProbeCharacter>("Dorno");
  // Here the chain is older, a, b. Taking out the middle one must leave b registered and still
  // link b to older, which the next two steps check.
  a.reset();
  EXPECT_EQ(world_->Find("Dorno"), b.get());
  b.reset();
  EXPECT_EQ(world_->Find("Dorno"), older.get());
  older.reset();
  EXPECT_EQ(world_->Find("Dorno"), nullptr);
  EXPECT_EQ(world_->Registry().Count(), 0u);
}

// The order comes from the names and not from creation: "B" is made last but runs first, as
// capitals sort before small letters. Two characters are called "c", yet only one tick appears for
// them, because the hidden one is left out.
TEST_F(CharacterTest, TickRunsEveryRegisteredCharacterInNameOrder) {
  std::vector<std::string> ticks;
  CProbeCharacter b("b", nullptr, &ticks), a("a", nullptr, &ticks), hidden("c", nullptr, &ticks),
      c("c", nullptr, &ticks), upper("B", nullptr, &ticks);
  UpdateCharacters();
  EXPECT_EQ(ticks, (std::vector<std::string>{"B", "a", "b", "c"}));
  EXPECT_EQ(world_->Find("C"), nullptr);  // names are case-sensitive
}

// A failed lookup still returns a usable object, so callers need no null check; the mistake shows
// only in the recorded messages.
TEST_F(CharacterTest, FailedLookupsAreReportedAndGoToTheFallback) {
  CProbeCharacter hero("Dorno");
  CFatalRecorder recorder;
  // The message list is static and may hold entries from earlier tests.
  CFatalRecorder::Messages().clear();
  // The successful lookup adds no message, which is why three are expected for four calls.
  EXPECT_EQ(GetCharacter("Dorno"), &hero);
  CCharacterBase* empty = GetCharacter("");
  CCharacterBase* none = GetCharacter(nullptr);
  CCharacterBase* missing = GetCharacter("Rodor");
  EXPECT_EQ(CFatalRecorder::Messages(),
            (std::vector<std::string>{"Empty charatcer could not be used.",
                                      "Empty charatcer could not be used.",
                                      "Character 'Rodor' is not shown."}));
  ASSERT_EQ(empty, world_->Fallback());
  EXPECT_EQ(none, empty);
  EXPECT_EQ(missing, empty);
  EXPECT_STREQ(missing->Name(), "__Invalid");
  EXPECT_EQ(missing->Kind(), CharacterKindBase);
  EXPECT_EQ(world_->Find("__Invalid"), nullptr);  // never registered

  // The fallback takes every operation and does nothing.
  int id = 5, r = 0, g = 0, b = 0, a = 0, x = 1, y = 1;
  EXPECT_FALSE(missing->IsWalking(id));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(missing->GotoPos(CharacterPos::Pos2D(1, 2, Facing::Up)), -1);
  EXPECT_EQ(missing->GotoXY(1, 2, -1), -1);
  EXPECT_EQ(missing->GetPos().kind, CharacterPosNone);
  EXPECT_TRUE(missing->IsIdle());
  EXPECT_TRUE(missing->IsShown());
  EXPECT_FALSE(missing->IsInAction());
  EXPECT_FALSE(missing->IsPlayingExtra(3));
  missing->GetTextColor(r, g, b, a);
  missing->GetTalkAnchor(x, y);
  EXPECT_EQ((std::vector<int>{r, g, b, a, x, y}), (std::vector<int>{255, 255, 255, 255, 0, 0}));

  // This goes by name through the registry and must reach the registered character itself.
  SetBoringAllowed("Dorno", false);
  EXPECT_FALSE(hero.BoringAllowed());
}

// The derived sizes are 1920 / 2 = 960 and 1200 - 5 = 1195.
TEST_F(CharacterTest, WorldHoldsScreenPositionsWalkLevelsAndCountsActions) {
  EXPECT_EQ(world_->HalfScreenWidth(), 960);
  EXPECT_EQ(world_->ScreenHeightLess5(), 1195);
  // The id handed out is the counter before it is raised, so the first is 0 and the counter stands
  // at 2 after two calls.
  EXPECT_EQ(world_->TakeActionId(), 0);
  EXPECT_EQ(world_->TakeActionId(), 1);
  EXPECT_EQ(world_->ActionCounter(), 2);

  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Level", nullptr);
  ASSERT_TRUE(node->AddObjectOfType(ObjectTypeWalkLevel));
  static_cast<TPropsWalkLevel*>(node->GetObjectProps(ObjectTypeWalkLevel))->Id = 7;
  // Any value other than 5 will do: entering a scene must set the skip back to 5.
  world_->SetWaypointSkip(12);
  world_->EnterScene(&scene);
  EXPECT_EQ(world_->WaypointSkip(), 5);
  EXPECT_EQ(world_->CurrentScene(), &scene);
  EXPECT_EQ(world_->CurrentWalkGrid(), &scene.WalkGridOf());
  EXPECT_EQ(world_->WalkLevel(7), node->GetObjectProps(ObjectTypeWalkLevel));
  // Ids without a level give null, including 256.
  EXPECT_EQ(world_->WalkLevel(0), nullptr);
  EXPECT_EQ(world_->WalkLevel(256), nullptr);
  // Leaving the scene must drop its walk levels, since the pointers lead into objects the scene
  // owns.
  world_->EnterScene(nullptr);
  EXPECT_EQ(world_->WalkLevel(7), nullptr);
}

// Enum values serve as indexes into the name tables, so both must keep the same order. A role
// inserted in only one of them would shift the names behind it.
TEST(CharacterRoles, EnumsFollowTheSchemaTables) {
  ASSERT_EQ(AnimRoleNames.count, kAnimRoleCount);
  EXPECT_STREQ(AnimRoleNames.entries[static_cast<int>(AnimRole::Walk)].name, "Walk");
  EXPECT_STREQ(AnimRoleNames.entries[static_cast<int>(AnimRole::PickUp)].name, "PickUp");
  EXPECT_STREQ(AnimRoleNames.entries[static_cast<int>(AnimRole::PullDown)].name, "PullDown");
  EXPECT_STREQ(AnimRoleNames.entries[static_cast<int>(AnimRole::Breathe)].name, "Breathe");
  EXPECT_STREQ(AnimRoleNames.entries[static_cast<int>(AnimRole::Extra)].name, "Extra");
  ASSERT_EQ(FacingNames.count, 9);
  EXPECT_STREQ(FacingNames.entries[static_cast<int>(Facing::RightDown)].name, "RightDown");
  EXPECT_STREQ(FacingNames.entries[static_cast<int>(Facing::LeftDown)].name, "LeftDown");
  // Roles 6 to 17 are the actions. Moving a role across either end of that range changes how it is
  // treated.
  for (int role = 0; role < kAnimRoleCount; ++role)
    EXPECT_EQ(IsActionRole(role), role >= 6 && role <= 17);
}

// An exact facing wins. Otherwise the left facings try LeftDown, while Up and RightUp try
// RightDown; failing that, the last phase is taken. Without any phases the result is -1.
TEST(CharacterRoles, PhaseChoiceFallsBackByFacing) {
  using F = Facing;
  struct TCase {
    std::vector<F> phases;
    F wanted;
    int expected;
  } cases[] = {
      {{F::Down, F::Up, F::Left}, F::Up, 1},                // exact match
      {{F::Down, F::Up, F::Left}, F::Right, 2},             // the last phase
      {{F::Down, F::LeftDown, F::Up}, F::Left, 1},          // LeftDown for Left
      {{F::LeftDown, F::Down, F::LeftDown}, F::LeftUp, 2},  // the later LeftDown
      {{F::RightDown, F::Down}, F::Up, 0},                  // RightDown for Up
      {{F::RightDown, F::Down}, F::RightUp, 0},             // and RightUp
      {{F::LeftDown, F::Down}, F::Right, 1},                // LeftDown is not for Right
      {{F::RightDown, F::Left, F::Right}, F::Right, 2},     // exact beats preferred
      {{F::RightDown, F::Down}, F::LeftUp, 1},              // no LeftDown: the last
      {{}, F::Down, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ChoosePhase(c.phases.data(), static_cast<int>(c.phases.size()), c.wanted), c.expected)
        << static_cast<int>(c.wanted);

  // A wanted facing of None takes the second argument, and Down is the last resort when both are
  // None.
  EXPECT_EQ(ResolveFacing(F::None, F::Left), F::Left);
  EXPECT_EQ(ResolveFacing(F::None, F::None), F::Down);
  EXPECT_EQ(ResolveFacing(F::Up, F::Left), F::Up);
}

// Role and state must match exactly. The ordinal then picks among the matches and settles on the
// last one when it is too high: talk in state 0 is found at indexes 1 and 3, so ordinal 5 gives 3.
// A par of -1 accepts any record, so extra with ordinal 1 gives index 5.
TEST(CharacterRoles, RecordChoiceByRoleStateOrdinalAndPar) {
  const int talk = static_cast<int>(AnimRole::Talk), stay = static_cast<int>(AnimRole::Stay);
  const int extra = static_cast<int>(AnimRole::Extra);
  const TAnimRecordKey records[] = {
      {stay, 0, 0}, {talk, 0, 0}, {talk, 1, 0}, {talk, 0, 0}, {extra, 0, 4}, {extra, 0, 9},
  };
  struct TCase {
    int role, state, ordinal, par, expected;
  } cases[] = {
      {talk, 0, 0, -1, 1},  {talk, 0, 1, -1, 3},  {talk, 0, 5, -1, 3},   // fewer: the last match
      {talk, 1, 0, -1, 2},  {talk, 2, 0, -1, -1},                        // by state id
      {extra, 0, 0, 9, 5},  {extra, 0, 0, 4, 4},  {extra, 0, 0, 5, -1},  // by par
      {extra, 0, 1, -1, 5},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ChooseAnimRecord(records, 6, c.role, c.state, c.ordinal, c.par), c.expected)
        << c.role << " " << c.state << " " << c.ordinal << " " << c.par;
  // Only Stay is exchanged for Breathe, and only when the flag is set; other roles pass through.
  EXPECT_EQ(StayOrBreathe(stay, true), static_cast<int>(AnimRole::Breathe));
  EXPECT_EQ(StayOrBreathe(stay, false), stay);
  EXPECT_EQ(StayOrBreathe(talk, true), talk);
}

// Rotations are brought into the range from 0 up to, but not including, a full turn: -0.5 becomes
// about 5.783 and 7.0 about 0.717.
TEST(CharacterRoles, PositionRecords) {
  CharacterPos p = CharacterPos::Pos3D(-1.0f, 2.0f, -0.5f);
  EXPECT_EQ(p.kind, CharacterPos3D);
  EXPECT_NEAR(p.rotation, 6.2831853f - 0.5f, 1e-5);
  EXPECT_NEAR(CharacterPos::Pos3D(0, 0, 7.0f).rotation, 7.0f - 6.2831853f, 1e-5);
  // A tiny negative angle is the hard case: adding a full turn rounds to exactly a full turn in
  // float, which is already outside the range.
  EXPECT_GE(CharacterPos::Pos3D(0, 0, -1e-9f).rotation, 0.0f);
  EXPECT_LT(CharacterPos::Pos3D(0, 0, -1e-9f).rotation, 6.2831853f);
  EXPECT_EQ(CharacterPos::FacingOnly(Facing::Left).kind, CharacterPosFacing);
}

// A line without a voice ends by the clock. Its time depends on the length of the text, which is
// why the database is loaded first.
TEST_F(CharacterTest, UnvoicedLineKeepsItsSubtitleByTheTimeRule) {
  std::vector<uint8_t> db = TextDbBytes();
  ASSERT_TRUE(LoadTextDatabaseFromData("ENG", "ENG", db.data(), db.size(), "db"));
  CScene scene("\\Test.scn");
  CProbeCharacter hero("Dorno", &scene);
  SubtitlesEnabled.Set(0);  // an unvoiced line shows its text anyway

  const int savedMargin = EngineValues().textMargin;
  // The margin is read while the line starts, so it can be put back right after Say; the checks on
  // the node and the text width below still see 40.
  EngineValues().textMargin = 40;
  hero.Say(1);  // "Hej": three units
  EngineValues().textMargin = savedMargin;
  EXPECT_EQ(hero.TalkMode(), TalkModeTalking);
  EXPECT_EQ(hero.talkStarts, 1);
  EXPECT_EQ(hero.VoiceSound(), -1);
  // Three units give 203000 ms, far above 100 ms a unit, so a short line has a lower limit on its
  // time.
  EXPECT_EQ(hero.SubtitleEnd(), 1000 + 203000);
  CSceneNode* node = hero.SubtitleNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(scene.FindNode(node->Name()), node);
  EXPECT_TRUE(node->Visible());
  EXPECT_TRUE(node->KeepOnScreen());
  EXPECT_EQ(node->KeepMargin(), 40.0f) << "the text margin stays free at the edges";
  EXPECT_EQ(node->Props()->PivotType, PivotCenterDown);
  // The position is the anchor the probe returns.
  EXPECT_EQ(node->Props()->PosX, 300.0f);
  EXPECT_EQ(node->Props()->PosY, 400.0f);
  auto* text = static_cast<TPropsText*>(node->GetObjectProps(ObjectTypeText));
  ASSERT_NE(text, nullptr);
  // In order: font 0, text id 1, the width left between two margins (1920 - 80 = 1840), alignment
  // 1 and the probe's colour.
  EXPECT_EQ((std::vector<int>{text->Font, text->Text, text->MaxWidth, text->TextAlign,
                              text->Color.R, text->Color.G, text->Color.B, text->Color.A}),
            (std::vector<int>{0, 1, 1920 - 2 * 40, 1, 10, 20, 30, 40}));

  // The end time itself still belongs to the line; speech is over one millisecond later.
  g_now = 1000 + 203000;
  UpdateCharacters();
  EXPECT_EQ(hero.TalkMode(), TalkModeTalking);
  g_now += 1;
  UpdateCharacters();
  EXPECT_EQ(hero.TalkMode(), TalkModeNone);
  EXPECT_EQ(hero.SubtitleNode(), nullptr);
  EXPECT_EQ(hero.talkStops, 1);
  // The subtitle node is removed from the scene, not just hidden.
  EXPECT_TRUE(scene.Nodes().Count() == 0);

  hero.Say(2);  // 2500 units: 100 ms each
  EXPECT_EQ(hero.SubtitleEnd(), g_now + 250000);
  hero.StopTalk();
  EXPECT_EQ(hero.SubtitleNode(), nullptr);
  EXPECT_EQ(hero.TalkMode(), TalkModeNone);
}

// With a voice playing, the voice alone decides when the line ends, and the subtitle follows the
// setting. The log of stopped voices tells the ways a line can end apart.
TEST_F(CharacterTest, VoicedLineFollowsItsVoiceAndSubtitleSetting) {
  CScene scene("\\Test.scn");
  CProbeCharacter hero("Dorno", &scene);
  voices_.fileOfText[5] = 42;
  hero.SetVoiceVolume(0.5f);

  SubtitlesEnabled.Set(0);
  hero.Say(5);
  EXPECT_EQ(hero.VoiceSound(), 42);
  EXPECT_EQ(voices_.volumes, std::vector<float>{0.5f});
  EXPECT_EQ(hero.SubtitleNode(), nullptr);  // no text with subtitles off
  EXPECT_EQ(hero.talkStarts, 1);

  // A new line stops the voice of the one still running.
  SubtitlesEnabled.Set(1);
  hero.Say(5);
  // One entry only: the first Say had nothing to stop.
  EXPECT_EQ(voices_.stopped, std::vector<int>{42});
  ASSERT_NE(hero.SubtitleNode(), nullptr);

  // The voice runs to its end: counted as listened, speech over.
  const int listened = MessageListened.Get();
  g_now += 500000;  // the subtitle time does not matter with a voice
  UpdateCharacters();
  EXPECT_EQ(hero.TalkMode(), TalkModeTalking);
  // The fake never runs out by itself, so this stands for the voice reaching its end.
  voices_.voices[42].playing = false;
  UpdateCharacters();
  EXPECT_EQ(MessageListened.Get(), listened + 1);
  EXPECT_EQ(hero.TalkMode(), TalkModeNone);
  EXPECT_EQ(hero.SubtitleNode(), nullptr);
  EXPECT_EQ(hero.VoiceSound(), -1);

  // Stopped early: not counted, the voice is stopped.
  hero.Say(5);
  hero.StopTalk();
  // Only the second Say and this StopTalk are logged. The voice that ran out in between was not
  // stopped again.
  EXPECT_EQ(voices_.stopped, (std::vector<int>{42, 42}));
  EXPECT_EQ(MessageListened.Get(), listened + 1);

  // A voice that cannot start leaves the line unvoiced.
  voices_.refusePlay = true;
  // Subtitles are off here, so the node can only come from the rule that an unvoiced line shows
  // its text.
  SubtitlesEnabled.Set(0);
  hero.Say(5);
  EXPECT_EQ(hero.VoiceSound(), -1);
  EXPECT_NE(hero.SubtitleNode(), nullptr);
  hero.StopTalk();

  // A character that goes while it speaks takes its voice and subtitle along.
  voices_.refusePlay = false;
  SubtitlesEnabled.Set(1);
  auto guest = std::make_unique<CProbeCharacter>("Rodor", &scene);
  guest->Say(5);
  EXPECT_EQ(scene.Nodes().Count(), 1u);
  guest.reset();
  EXPECT_EQ(scene.Nodes().Count(), 0u);
  // The third stop comes from the guest's destruction; the line whose voice was refused added
  // none.
  EXPECT_EQ(voices_.stopped, (std::vector<int>{42, 42, 42}));
}

// Cues come in pairs, the start and end of a spoken stretch, here 100 to 200 and 400 to 500. At
// 150 the voice speaks and 200 - 150 = 50 ms remain; at 300, between the pairs, it is silent with
// 0 remaining.
TEST_F(CharacterTest, LipSyncSilenceAndRemainingTimeFollowTheCues) {
  CProbeCharacter hero("Dorno");
  voices_.fileOfText[5] = 42;
  voices_.voices[42].cues = {100, 200, 400, 500};
  hero.Say(5);
  struct TCase {
    int position;
    bool silent;
    int remaining;
  } cases[] = {
      {50, true, 0},                      // before the first interval
      {100, true, 100},                   // at an interval's start: the first cue is not below it
      {150, false, 50}, {200, false, 0},  // at an interval's end: speaking
      {300, true, 0},   {450, false, 50}, {500, false, 0}, {600, true, 0},  // after the last cue
  };
  for (const TCase& c : cases) {
    voices_.voices[42].position = c.position;
    // Emptied before each update so that the size check proves exactly one report per update.
    hero.silence.clear();
    UpdateCharacters();
    ASSERT_EQ(hero.silence.size(), 1u) << c.position;
    EXPECT_EQ(hero.silence[0], c.silent) << c.position;
    EXPECT_EQ(hero.RemainingSpeech(), c.remaining) << c.position;
  }

  voices_.voices[42].position = 150;
  hero.SetLipSync(false);
  hero.silence.clear();
  UpdateCharacters();
  // With lip sync off the subclass is not told anything, neither silent nor speaking.
  EXPECT_TRUE(hero.silence.empty());

  voices_.voices[42].cues.clear();  // without cues: speaking all along
  EXPECT_FALSE(hero.VoiceSilent());
  EXPECT_EQ(hero.RemainingSpeech(), 0);
  voices_.voices[42].position = -1;  // no position: silent
  EXPECT_TRUE(hero.VoiceSilent());
}

// Each entry has the speech time it needs, a selector, a role and a talk mode. A choice must fit
// all that apply, and does not repeat the previous entry while another one fits.
TEST_F(CharacterTest, TalkAnimChoiceFiltersAndNeverRepeats) {
  CProbeCharacter hero("Dorno");
  const int talk = static_cast<int>(AnimRole::Talk), body = static_cast<int>(AnimRole::BodyTalk);
  hero.AddTalkAnim(0, 0, talk, 1);
  hero.AddTalkAnim(0, 0, talk, 1);
  hero.AddTalkAnim(300, 0, body, 1);
  hero.AddTalkAnim(0, 1, talk, 1);
  // The ordinal counts earlier entries with the same role and selector: entry 1 follows entry 0,
  // while entry 3 is the first for selector 1.
  EXPECT_EQ(hero.TalkAnim(1).ordinal, 1);
  EXPECT_EQ(hero.TalkAnim(3).ordinal, 0);
  EXPECT_FALSE(hero.HasFrontTalk());
  EXPECT_EQ(hero.ChooseTalkAnim(0), nullptr);  // not talking: mode 0 has no entries

  voices_.fileOfText[5] = 42;
  // One spoken stretch of 1000 ms, so the time left is simply 1000 minus the position.
  voices_.voices[42].cues = {0, 1000};
  hero.Say(5);
  voices_.voices[42].position = 900;  // 100 ms left: BodyTalk needs 300
  std::map<int, int> seen;
  const TalkAnimEntry* last = nullptr;
  for (int i = 0; i < 200; ++i) {
    const TalkAnimEntry* e = hero.ChooseTalkAnim(0);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, last);
    EXPECT_EQ(e->selector, 0);
    EXPECT_EQ(e->role, talk);
    // Entries lie in one array, so the pointer difference is the index of the chosen entry.
    ++seen[static_cast<int>(e - &hero.TalkAnim(0))];
    last = e;
  }
  // With entry 2 ruled out by its time, entries 0 and 1 must both turn up.
  EXPECT_EQ(seen.size(), 2u);

  voices_.voices[42].position = 100;  // 900 ms left: BodyTalk may come, never twice in a row
  last = nullptr;
  seen.clear();
  for (int i = 0; i < 200; ++i) {
    const TalkAnimEntry* e = hero.ChooseTalkAnim(0);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, last);
    ++seen[static_cast<int>(e - &hero.TalkAnim(0))];
    last = e;
  }
  // Entry 2 is the BodyTalk one; a count of 1 in the map means it came at least once.
  EXPECT_EQ(seen.count(2), 1u);

  // One candidate comes every time; talking to the viewer without front
  // entries uses the ordinary ones.
  EXPECT_EQ(hero.ChooseTalkAnim(1), &hero.TalkAnim(3));
  EXPECT_EQ(hero.ChooseTalkAnim(1), &hero.TalkAnim(3));
  hero.SetTalkMode(TalkModeFront);
  EXPECT_EQ(hero.ChooseTalkAnim(1), &hero.TalkAnim(3));
  hero.AddTalkAnim(0, 1, static_cast<int>(AnimRole::FrontTalk), 2);
  EXPECT_TRUE(hero.HasFrontTalk());
  // As soon as a front entry exists for the selector, it replaces the ordinary one in front mode.
  EXPECT_EQ(hero.ChooseTalkAnim(1), &hero.TalkAnim(4));

  // More additions than the table holds: those beyond the limit are dropped.
  for (int i = 0; i < 40; ++i) hero.AddTalkAnim(0, 9, talk, 1);
  EXPECT_EQ(hero.TalkAnimCount(), kMaxTalkAnims);
  // Five entries were there before, so the first with selector 9 has index 5 and ordinal 0; the
  // last index, kMaxTalkAnims - 1, therefore has ordinal kMaxTalkAnims - 6.
  EXPECT_EQ(hero.TalkAnim(kMaxTalkAnims - 1).ordinal, kMaxTalkAnims - 6);
  hero.ClearTalkAnims();
  EXPECT_EQ(hero.TalkAnimCount(), 0);
  EXPECT_FALSE(hero.HasFrontTalk());
  EXPECT_EQ(hero.ChooseTalkAnim(1), nullptr);
}

// The next idle time is the present plus a delay with a random part, so many draws are needed to
// test the default range of 1 to 10000 ms.
TEST_F(CharacterTest, IdleTimerDelaysAndHoldsOff) {
  CProbeCharacter hero("Dorno");
  for (int i = 0; i < 500; ++i) {
    const int32_t next = hero.NextBoringTime() - g_now;
    ASSERT_GE(next, 1);
    ASSERT_LE(next, 10000);
  }
  // With the second value at 0 nothing is random and the delay is exactly 3000.
  hero.SetBoringDelay(3000, 0);
  EXPECT_EQ(hero.NextBoringTime(), g_now + 3000);

  hero.SetNextBoring(g_now);
  // The idle moment is due as soon as the clock reaches it, not one millisecond later.
  EXPECT_TRUE(hero.BoringDue());
  hero.SetBoringAllowed(false);
  // The query has a side effect: while idling is forbidden, a due time is moved a full delay
  // ahead, so the character does not idle the moment it is allowed again.
  EXPECT_FALSE(hero.BoringDue());
  EXPECT_EQ(hero.NextBoring(), g_now + 3000);  // pushed forward
  hero.SetBoringAllowed(true);
  g_now += 2999;
  EXPECT_FALSE(hero.BoringDue());
  g_now += 1;
  EXPECT_TRUE(hero.BoringDue());
}

// A condition that holds lets the script go on. Each kind asks the named character, and a name
// nobody answers to counts as finished.
TEST_F(CharacterTest, ScriptWaitsOnCharacters) {
  WaitConditionTest previous[kWaitKindCount] = {};
  const int kinds[] = {WaitKindWalk,  WaitKindTalk, WaitKindAction, WaitKindTransition,
                       WaitKindExtra, WaitKindIdle, WaitKindSpeech};
  // Clearing a test returns the one that was set, and this is the way to save it. It must come
  // before the registration, which replaces the tests for these kinds.
  for (int kind : kinds) previous[kind] = SetWaitConditionTest(kind, nullptr);
  RegisterCharacterWaitTests();

  CProbeCharacter hero("Dorno");
  auto holds = [](int kind, const char* name, int p1 = 0, int p2 = 0) {
    WaitCondition c;
    c.kind = kind;
    c.name = name;
    c.param1 = p1;
    c.param2 = p2;
    return WaitConditionHolds(c);
  };
  hero.walking = true;
  hero.walkId = 8;
  hero.inAction = hero.inTransition = true;
  hero.idle = false;
  hero.extraPar = 3;
  // The script waits for ticket 8, and that walk is still under way.
  EXPECT_FALSE(holds(WaitKindWalk, "Dorno", 8));
  EXPECT_TRUE(holds(WaitKindWalk, "Dorno", 7));  // walking under another ticket
  EXPECT_FALSE(holds(WaitKindAction, "Dorno"));
  EXPECT_FALSE(holds(WaitKindTransition, "Dorno"));
  EXPECT_FALSE(holds(WaitKindExtra, "Dorno", 3));
  // An extra with another par does not keep the script waiting.
  EXPECT_TRUE(holds(WaitKindExtra, "Dorno", 4));
  EXPECT_FALSE(holds(WaitKindIdle, "Dorno"));
  EXPECT_TRUE(holds(WaitKindTalk, "Dorno"));
  EXPECT_TRUE(holds(WaitKindSpeech, "Dorno"));
  // Text 1 has no voice here, so the speech wait also covers lines that only show their text.
  hero.Say(1);
  EXPECT_FALSE(holds(WaitKindTalk, "Dorno"));
  EXPECT_FALSE(holds(WaitKindSpeech, "Dorno"));
  hero.StopTalk();
  EXPECT_TRUE(holds(WaitKindTalk, "Dorno"));
  hero.walking = hero.inAction = hero.inTransition = false;
  hero.idle = true;
  hero.extraPar = -1;
  for (int kind : kinds) {
    // The 8 is the walk ticket or the extra's par and is no obstacle, as the character neither
    // walks nor plays an extra now.
    EXPECT_TRUE(holds(kind, "Dorno", 8)) << kind;
    // A character that is gone no longer holds the script up.
    EXPECT_TRUE(holds(kind, "Nobody", 8)) << kind;
  }

  // The table of wait tests is global, so later tests would otherwise keep the character ones.
  for (int kind : kinds) SetWaitConditionTest(kind, previous[kind]);
}

}  // namespace
