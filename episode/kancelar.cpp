// The office: the locked inner door, the lock to clean and the painting
// that ends the episode's story.
#include "episode/episode_interface.h"
#include "episode/episode_start.h"
#include "episode/registrations.h"
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"
#include "render/text_layout.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"

namespace {

constexpr int kClosingCardText = 224;  // "To be continued..."
constexpr int kClosingCardMs = 10000;

CScene* Office() { return LoadedScene("Kancelar"); }
CSaveInt& Otevreno() { return Value("L.Kancelar.Otevreno"); }
CSaveInt& MluvilObraz() { return Value("L.Kancelar.MluvilObraz"); }
CSaveInt& Ocistil() { return Value("L.Kancelar.Ocistil"); }
CSaveInt& ZkouselKlic() { return Value("L.Kancelar.ZkouselKlic"); }
CSaveInt& VidelHeslo() { return Value("L.Kancelar.VidelHeslo"); }

// In front of the inner door: below y 979 or left of x 1213.
bool HeroInFrontOfDoor() {
  CharacterPos pos;
  GetCharacterPosition(kHeroName, pos);
  return pos.y > 979 || pos.x < 1213;
}

// Each frame the door's cursor points the way through it.
void DoorCursorHook(int, int, int) {
  SetEventState("Kancelar", EventHotspot, HeroInFrontOfDoor() ? CursorGoRight : CursorGoLeft,
                100000, nullptr, "pDvere");
}

// The story ends with the painting's hint: a closing card over black until
// a click (or a while), then the closing credits.
void PlayEnding(ScriptThreadSlot* slot, CScene* office) {
  FadeOut(slot, false);
  ShowNode(office, "Konec");
  CSceneNode* card = CreateTextNode(office, 3, kClosingCardText, 960, 600, 1600, TextAlignCentre);
  if (card && card->Props()) {
    card->Props()->PivotType = PivotCenter;
    card->Hide();  // shown again with the new pivot
    card->Show();
  }
  FadeIn(slot, false);
  WaitClick(slot, ScriptClock() + kClosingCardMs);  // a time, not a span
  FadeOut(slot, false);
  delete card;
  EndEpisode();
}

}  // namespace

void KancelarStart(ScriptThreadSlot*) {
  CScene* office = Office();
  PlayMusic("Mus_Londyn");
  SetSceneFrameHook(DoorCursorHook);
  if (Otevreno()) {
    ShowNode(office, "WalkMapDvere");
    if (CSceneNode* door = office ? office->FindNode("kancl_dvere") : nullptr)
      door->Show(kShowEndState);
    ShowNode(office, "pNoha");
  }
}

void KancelarExitToShow(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Office(), "uVchodOut", "Prehlidka", "uVIPIn");
}

void KancelarDoor(ScriptThreadSlot* slot) {
  CScene* office = Office();
  if (Otevreno()) {
    WalkHeroTo(slot, office, HeroInFrontOfDoor() ? "uZaDvermi" : "uDveri2");
    return;
  }
  WalkHeroTo(slot, office, "uDveri");
  BeginCutscene();
  HeroActionAt(slot, office, "uDveri");
  Say(slot, 109);
  EndCutscene();
}

// The key found in the park does not quite fit.
void KancelarKeyOnDoor(ScriptThreadSlot* slot) {
  const CScriptEvent* event = StartedEvent(slot);
  CScriptItem* key = event ? event->firstItem : &Item("I.It_Klicek");
  if (!key || !key->IsCarried()) return;
  CScene* office = Office();
  WalkHeroTo(slot, office, "uDveri");
  BeginCutscene();
  HeroActionAt(slot, office, "uDveri");
  Say(slot, 111);
  if (key != &Item("I.It_Klicek2")) {
    Drop(key->Name());
    Carry("I.It_Klicek2");
  }
  EndCutscene();
}

// The filed key turns only in a clean lock.
void KancelarFiledKeyOnDoor(ScriptThreadSlot* slot) {
  if (Otevreno() || !Carried("I.It_Klicek3")) return;
  CScene* office = Office();
  if (Ocistil() == 0) {
    SayInCutscene(slot, {113});
    SetEventState("Kancelar", EventItemOnHotspot, CursorUse, 114, &Item("I.It_Lahvicka"), "pDvere");
    ZkouselKlic() = 1;
    return;
  }
  WalkHeroTo(slot, office, "uDveriZamekOtev");
  BeginCutscene();
  HeroActionAt(slot, office, "uDveriZamekOtev", "kancl_dvere");
  Say(slot, 115);
  ShowNode(office, "WalkMapDvere");
  ShowNode(office, "pNoha");
  Drop("I.It_Klicek3");
  Otevreno() = 1;
  EndCutscene();
}

void KancelarBottleOnDoor(ScriptThreadSlot* slot) {
  if (!ZkouselKlic() || Ocistil() || !Carried("I.It_Lahvicka")) return;
  CScene* office = Office();
  WalkHeroTo(slot, office, "uDveriZamekCisti");
  BeginCutscene();
  Say(slot, 116);
  HeroActionAt(slot, office, "uDveriZamekCisti");
  Say(slot, 117);
  Drop("I.It_Lahvicka");
  Ocistil() = 1;
  EndCutscene();
}

// The painting talks; once the door is open it takes every thing the hero
// carries and tells him where to look.
void KancelarPainting(ScriptThreadSlot* slot) {
  CScene* office = Office();
  if (!Otevreno()) {
    WalkHeroTo(slot, office, "uObrazu1");
    BeginCutscene();
    Say(slot, 125);
    if (MluvilObraz() == 0) {
      SayAll(slot, {120, 127});
      MluvilObraz() = 1;
    }
    EndCutscene();
    return;
  }
  WalkHeroTo(slot, office, "uObrazu2");
  BeginCutscene();
  Say(slot, 119);
  Say(slot, MluvilObraz() == 1 ? 122 : 120);
  SayAll(slot, {121, 124});
  for (const TEpisodeItemDef& item : EpisodeItems()) Drop(item.name);
  Value("G.VidelNapovedu") = 1;
  MluvilObraz() = 2;
  PlayEnding(slot, office);
}

// The note under the armchair's leg, after the painting's hint.
void KancelarNote(ScriptThreadSlot* slot) {
  if (MluvilObraz() != 2) return;
  CScene* office = Office();
  WalkHeroTo(slot, office, "uKresla");
  BeginCutscene();
  ShowNode(office, "Listek");
  std::vector<CSceneNode*> lines;
  int y = 300;
  for (int textId : {128, 129, 130}) {
    lines.push_back(CreateTextNode(office, 0, textId, 960, y, 1200, TextAlignCentre));
    y += 120;
  }
  if (VidelHeslo() == 0) {
    lines.push_back(CreateTextNode(office, 0, 3, 960, y, 1200, TextAlignCentre));
    VidelHeslo() = 1;
  }
  WaitClick(slot, 0);
  for (CSceneNode* line : lines) delete line;
  HideNode(office, "Listek");
  EndCutscene();
}

void KancelarLookSofa(ScriptThreadSlot* slot) { WalkAndSay(slot, Office(), "uGauce", {136}); }
void KancelarLookCandle(ScriptThreadSlot* slot) { WalkAndSay(slot, Office(), "uSvicky", {138}); }

void KancelarLookSmallTable(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Office(), "uStolku");
  BeginCutscene();
  Say(slot, 140);
  if (!Otevreno()) Say(slot, 141);
  EndCutscene();
}
