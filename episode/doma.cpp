// The hero's home: the intro, the armchair puzzle and the television.
#include "episode/episode_interface.h"
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"
#include "render/text_layout.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

namespace {

CScene* Doma() { return LoadedScene("Doma"); }

// Each accessor looks its value up by key and returns a reference, so writing JePivo() = 0 changes
// the stored value itself.
CSaveInt& FirstTime() { return Value("L.Doma.FirstTime"); }
CSaveInt& JeKrabice() { return Value("L.Doma.JeKrabice"); }
CSaveInt& JsouVeci() { return Value("L.Doma.JsouVeci"); }
CSaveInt& JePivo() { return Value("L.Doma.JePivo"); }
// Moves one way through 0 (rod on the floor), 1 (at the armchair) and 2 (hero up); DomaTakeRod and
// PullTheBeer make the steps.
CSaveInt& StavPrut() { return Value("L.Doma.StavPrut"); }
CSaveInt& MluvilPivo() { return Value("L.Doma.MluvilPivo"); }
CSaveInt& MluvilTrenky() { return Value("L.Doma.MluvilTrenky"); }
CSaveInt& JsouTrenky() { return Value("L.Doma.JsouTrenky"); }
CSaveInt& JsouBrusle() { return Value("L.Doma.JsouBrusle"); }
CSaveInt& TrenkyNaKresle() { return Value("L.Doma.TrenkyNaKresle"); }
CSaveInt& HacekKreslo() { return Value("L.Doma.HacekKreslo"); }
CSaveInt& HacekTram() { return Value("L.Doma.HacekTram"); }
CSaveInt& JsouKolecka() { return Value("L.Doma.JsouKolecka"); }
CSaveInt& ZkouselPritahnout() { return Value("L.Doma.ZkouselPritahnout"); }

// The rod standing at the armchair: StavPrut 1.
constexpr int kRodAtArmchair = 1;
constexpr int kHeroStoodUp = 2;

// The caller owns the returned node and must delete it. A missing node is passed back as null,
// which delete accepts.
CSceneNode* IntroText(CScene* scene, int font, int textId, int y, int width) {
  CSceneNode* node = CreateTextNode(scene, font, textId, 960, y, width, TextAlignCentre);
  if (node && node->Props()) {
    node->Props()->PivotType = PivotCenterUp;
    node->Hide();  // shown again with the new pivot
    node->Show();
  }
  return node;
}

// The intro texts over black, each page until a click.
void PlayIntro(ScriptThreadSlot* slot, CScene* doma) {
  CScene* ui = InterfaceScene();
  ShowNode(doma, "Doma_Cerno");
  ShowNode(ui, "Dialog");
  CSceneNode* title = IntroText(doma, 3, 18, 100, 1600);
  CSceneNode* body = IntroText(doma, 0, 19, 230, 2000);
  CSceneNode* footer = IntroText(doma, 2, 20, 970, 1600);
  WaitClick(slot, 0);
  // Just the body changes between the two pages; title and footer stay until the end.
  delete body;
  body = IntroText(doma, 0, 21, 230, 2000);
  WaitClick(slot, 0);
  // Leaves the picture faded out, so DomaStart can set up the room unseen until PlayFirstScare
  // fades in.
  FadeOut(slot, false);
  WaitTime(slot, 1000);
  HideNode(doma, "Doma_Cerno");
  delete title;
  delete body;
  delete footer;
  HideNode(ui, "Dialog");
}

// The hero is startled by the film and puts the beer down.
void PlayFirstScare(ScriptThreadSlot* slot, CScene* doma) {
  ShowNode(doma, "FilmZacatek");
  SetVirtualHeroAnimation(slot, 1);
  FadeIn(slot, false);
  SayAll(slot, {22, 23});
  HideNode(doma, "virt_Dorno");
  ShowNode(doma, "Dorno_Sedi_Lekne_Pivo");
  // The wait for 28 falls inside the animation: the film changes at that point, and the seated
  // hero returns only after the wait with -1.
  WaitAnimation(slot, doma, "Dorno_Sedi_Lekne_Pivo", 28);
  HideNode(doma, "FilmZacatek");
  ShowNode(doma, "FilmLekne");
  WaitAnimation(slot, doma, "Dorno_Sedi_Lekne_Pivo", -1);
  HideNode(doma, "Dorno_Sedi_Lekne_Pivo");
  ShowNode(doma, "virt_Dorno");
  SetVirtualHeroAnimation(slot, 0);
  HideNode(doma, "FilmLekne");
  ShowNode(doma, "FilmLoop");
  SayAll(slot, {24, 25});
  SetHintActive("H.HintDomaPivo", true);
}

// A full-screen hero animation in place of the seated hero.
void PlaySeated(ScriptThreadSlot* slot, CScene* doma, const char* animation) {
  HideNode(doma, "virt_Dorno");
  PlayNodeAndWait(slot, doma, animation);
  ShowNode(doma, "virt_Dorno");
}

void FixHook(ScriptThreadSlot* slot, CSaveInt& fixed, const char* animation, const char* hookNode,
             const char* item) {
  CScene* doma = Doma();
  BeginCutscene();
  if (fixed) {
    Say(slot, 77);
  } else if (Carried(item)) {
    HideNode(doma, "virt_Dorno");
    ShowNode(doma, animation);
    WaitAnimation(slot, doma, animation, 25);
    ShowNode(doma, hookNode);
    WaitAnimation(slot, doma, animation, -1);
    HideNode(doma, animation);
    ShowNode(doma, "virt_Dorno");
    fixed = 1;
    Drop(item);
  }
  EndCutscene();
}

// The failed pull: without wheels the armchair does not move.
void PullWithoutWheels(ScriptThreadSlot* slot, CScene* doma) {
  Say(slot, 66);
  auto covered = HideShown(doma, {"Hacek_kreslo", "Trenky_kreslo", "virt_Dorno", "Prut_kreslo"});
  PlayNodeAndWait(slot, doma, "Dorno_Pritahuje_NO");
  ShowAgain(doma, covered);
  Say(slot, 67);
  SetEventState("Doma", EventItemOnHotspot, CursorUse, 68, &Item("I.It_Kolecka"), "pKreslo");
  // The first check in DomaWheelsOnArmchair needs this, so the failed pull has to come before the
  // wheels.
  ZkouselPritahnout() = 1;
}

// The pull that brings the beer, breaks the television and gets the hero up.
void PullTheBeer(ScriptThreadSlot* slot, CScene* doma) {
  Say(slot, 69);
  HideNode(doma, "virt_Dorno");
  ShowNode(doma, "virt_Dorno2");
  auto covered = HideShown(doma, {"Trenky_kreslo", "Hacek_kreslo", "Kola_kreslo"});
  // Hidden apart from the covered list, so ShowAgain does not bring the rod back.
  HideNode(doma, "Prut_kreslo");
  ShowNode(doma, "Dorno_Pritahuje_YES");
  WaitAnimation(slot, doma, "Dorno_Pritahuje_YES", 60);
  HideNode(doma, "Pivo_stul");
  WaitAnimation(slot, doma, "Dorno_Pritahuje_YES", 72);
  // The line is spoken while the animation goes on; WaitFor below holds the scene until the line
  // has ended too.
  WaitCondition line = HeroSay(slot, 70);
  WaitAnimation(slot, doma, "Dorno_Pritahuje_YES", -1);
  WaitFor(slot, line);
  HideNode(doma, "Dorno_Pritahuje_YES");
  ShowAgain(doma, covered);

  ShowNode(doma, "Dorno_Sedi_Pivo_Otvirak");
  WaitAnimation(slot, doma, "Dorno_Sedi_Pivo_Otvirak", 32);
  line = HeroSay(slot, 71);
  WaitAnimation(slot, doma, "Dorno_Sedi_Pivo_Otvirak", 66);
  WaitAnimation(slot, doma, "Dorno_Sedi_Pivo_Otvirak", 89);
  HideNode(doma, "Otvirak_stul");
  WaitAnimation(slot, doma, "Dorno_Sedi_Pivo_Otvirak", -1);
  WaitFor(slot, line);
  HideNode(doma, "Dorno_Sedi_Pivo_Otvirak");
  HideNode(doma, "virt_Dorno2");
  ShowNode(doma, "virt_Dorno");
  SetVirtualHeroAnimation(slot, 1);
  Say(slot, 72);

  // The television gives up.
  HideNode(doma, "FilmLoop");
  HideNode(doma, "sRambo");
  // Korona and sPorucha_1 are not hidden again below; they are the broken picture that DomaStart
  // shows on later visits.
  for (const char* node : {"sPorucha_1", "TvCrashed", "Korona", "TvCrashedAnim", "TV_Smoke"})
    ShowNode(doma, node);
  WaitAnimation(slot, doma, "TV_Smoke", 2300);
  for (const char* node : {"RambSamopal", "TvCrashed", "sum"}) HideNode(doma, node);
  WaitAnimation(slot, doma, "TvCrashedAnim", -1);
  WaitAnimation(slot, doma, "TV_Smoke", -1);
  for (const char* node : {"TvCrashedAnim", "TV_Smoke", "ReproTV"}) HideNode(doma, node);
  SayAll(slot, {73, 74});

  // He stands up and walks into the room.
  HideNode(doma, "virt_Dorno");
  PlayNodeAndWait(slot, doma, "Dorno_Sedi_Pivo_Vstane");
  ShowNode(doma, "Kreslo");
  ShowNode(doma, "Pivo_zeme");
  // The walking character takes over from virt_Dorno here; DomaStart hid it while the hero was
  // seated.
  CharacterShow(kHeroName);
  // WalkMap_2 is shown just for placing the hero and walking him off the armchair, so both calls
  // belong between show and hide.
  ShowNode(doma, "WalkMap_2");
  PlaceCharacter(kHeroName, PositionOf(doma, "u_VstaneKreslo"));
  WalkHeroTo(slot, doma, "u_VstaneKreslo1");
  HideNode(doma, "WalkMap_2");
  SetHintActive("H.HintDomaPivo", false);
  SetHintActive("H.HintDomaTelka", true);
  SetEventState("Doma", EventItemOnHotspot, CursorUse, 75, &Item("I.It_Sroubovak"), "pTelevize");
  // Set after the whole sequence; together these two values stop DomaRodOnTable from pulling again
  // and make DomaStart show the aftermath.
  StavPrut() = kHeroStoodUp;
  JePivo() = 0;
  // The rod stays behind with the armchair.
  ReleaseFromHand(&Item("I.It_Prut"));
}

}  // namespace

// Rebuilds the room from the stored values, so what earlier visits took, hung or broke comes out
// the same. A first visit puts the intro before this and the scare after it, within one cutscene
// that opens here and closes at the end.
void DomaStart(ScriptThreadSlot* slot) {
  CScene* doma = Doma();
  const bool firstVisit = FirstTime() != 0;
  if (firstVisit) {
    BeginCutscene();
    PlayIntro(slot, doma);
  }
  PlayMusic("Mus_Venkov");

  ShowNodeIf(doma, "Krabice_zeme", JeKrabice());
  for (const char* node :
       {"Hacek1_zidle", "Hacek2_zidle", "Nuz_podlaha", "Sroubovak_TVstolek", "Srp_Parapet"})
    ShowNodeIf(doma, node, JsouVeci());
  ShowNodeIf(doma, "Pivo_stul", JePivo());
  ShowNodeIf(doma, "Trenky_postel", JsouTrenky());

  // State 2 leaves out the seated hero and both rod nodes; 0 and 1 share the other branch and
  // differ there in where the rod is shown.
  if (StavPrut() == kHeroStoodUp) {
    ShowNode(doma, "Kreslo");
    ShowNode(doma, "Pivo_zeme");
    // The television stays broken after the pull.
    ShowNode(doma, "Korona");
    ShowNode(doma, "sPorucha_1");
  } else {
    ShowNode(doma, "sRambo");
    ShowNode(doma, "Otvirak_stul");
    CharacterHide(kHeroName);
    ShowNode(doma, "virt_Dorno");
    ShowNode(doma, "RambSamopal");
    // Left off on a first visit, as PlayFirstScare shows two other films before it turns this one
    // on.
    ShowNodeIf(doma, "FilmLoop", !firstVisit);
    ShowNode(doma, "ReproTV");
    ShowNode(doma, "sum");
    ShowNodeIf(doma, "Prut_zeme", StavPrut() == 0);
    ShowNodeIf(doma, "Prut_kreslo", StavPrut() == kRodAtArmchair);
  }

  ShowNodeIf(doma, "Brusle_zeme", JsouBrusle());
  ShowNodeIf(doma, "Hacek_kreslo", HacekKreslo());
  ShowNodeIf(doma, "Hacek_tram", HacekTram());
  ShowNodeIf(doma, "Trenky_kreslo", TrenkyNaKresle());
  ShowNodeIf(doma, "Kola_kreslo", JsouKolecka());

  if (firstVisit) {
    PlayFirstScare(slot, doma);
    // Cleared after both sequences, so until then the visit still counts as the first.
    FirstTime() = 0;
    EndCutscene();
  }
}

void DomaTakeBox(ScriptThreadSlot* slot) {
  if (!JeKrabice()) return;  // taken already: nothing to give twice
  CScene* doma = Doma();
  BeginCutscene();
  Say(slot, 27);
  HideNode(doma, "Krabice_zeme");
  PlaySeated(slot, doma, "Dorno_Bere_Krabici");
  Say(slot, 28);
  Carry("I.It_Krabice");
  JeKrabice() = 0;
  EndCutscene();
}

void DomaLookKnife(ScriptThreadSlot* slot) { SayInCutscene(slot, {35}); }
void DomaLookSickle(ScriptThreadSlot* slot) { SayInCutscene(slot, {37}); }
void DomaLookSkates(ScriptThreadSlot* slot) { SayInCutscene(slot, {39}); }
void DomaLookBeam(ScriptThreadSlot* slot) { SayInCutscene(slot, {57}); }
void DomaLookArmchair(ScriptThreadSlot* slot) { SayInCutscene(slot, {59}); }
void DomaLookTable(ScriptThreadSlot* slot) { SayInCutscene(slot, {55}); }
void DomaLookScrewdriver(ScriptThreadSlot* slot) { SayInCutscene(slot, {50}); }
void DomaRodOnBeer(ScriptThreadSlot* slot) { SayInCutscene(slot, {63}); }
void DomaLookHook(ScriptThreadSlot* slot) { SayInCutscene(slot, {83}); }

// Two comments on the beer, taking turns.
void DomaLookBeer(ScriptThreadSlot* slot) {
  BeginCutscene();
  if (MluvilPivo() == 0) {
    Say(slot, 41);
    MluvilPivo() = 1;
  } else {
    Say(slot, 42);
    MluvilPivo() = 0;
  }
  EndCutscene();
}

// The shorts on the bed: a comment the first time; with the rod at the
// armchair the hero fishes them over.
void DomaLookShorts(ScriptThreadSlot* slot) {
  CScene* doma = Doma();
  BeginCutscene();
  if (MluvilTrenky() == 0) {
    SayAll(slot, {44, 45});
    MluvilTrenky() = 1;
  } else if (StavPrut() == 0) {
    Say(slot, 46);
  }
  // JsouTrenky is cleared at the end, so the shorts are fetched once; a later click passes through
  // an empty cutscene.
  if (StavPrut() == kRodAtArmchair && JsouTrenky()) {
    Say(slot, 47);
    HideNode(doma, "virt_Dorno");
    HideNode(doma, "Prut_kreslo");
    ShowNode(doma, "Dorno_Bere_Trenky");
    WaitAnimation(slot, doma, "Dorno_Bere_Trenky", 10);
    HideNode(doma, "Trenky_postel");
    WaitAnimation(slot, doma, "Dorno_Bere_Trenky", 18);
    ShowNode(doma, "virt_Dorno2");
    WaitCondition line = HeroSay(slot, 48);
    WaitAnimation(slot, doma, "Dorno_Bere_Trenky", 55);
    // A hook already on the armchair is hidden from 89 to 93 of the animation; without one the
    // node must not be shown.
    if (HacekKreslo()) {
      WaitAnimation(slot, doma, "Dorno_Bere_Trenky", 89);
      HideNode(doma, "Hacek_kreslo");
      WaitAnimation(slot, doma, "Dorno_Bere_Trenky", 93);
      ShowNode(doma, "Hacek_kreslo");
    }
    WaitAnimation(slot, doma, "Dorno_Bere_Trenky", -1);
    WaitFor(slot, line);
    HideNode(doma, "virt_Dorno2");
    HideNode(doma, "Dorno_Bere_Trenky");
    ShowNode(doma, "virt_Dorno");
    ShowNode(doma, "Prut_kreslo");
    JsouTrenky() = 0;
    Carry("I.It_Trenky");
  }
  EndCutscene();
}

void DomaTakeRod(ScriptThreadSlot* slot) {
  // Accepts state 0 alone, so neither a second click nor a click after the hero stood up can set
  // the rod back to 1.
  if (StavPrut() != 0) return;
  CScene* doma = Doma();
  BeginCutscene();
  Say(slot, 52);
  HideNode(doma, "Prut_zeme");
  PlaySeated(slot, doma, "Dorno_Bere_prut");
  ShowNode(doma, "Prut_kreslo");
  StavPrut() = kRodAtArmchair;
  EndCutscene();
}

// The rod at the armchair goes into the player's hand, never into the
// inventory.
void DomaHoldRod(ScriptThreadSlot*) {
  if (StavPrut() == kRodAtArmchair) HoldInHand(&Item("I.It_Prut"));
}

void DomaRodOnSkates(ScriptThreadSlot* slot) {
  // StavPrut is not looked at: the handler counts on the rod being in hand, which DomaHoldRod
  // allows only in state 1, and shows Prut_kreslo again on that ground.
  if (!JsouBrusle()) return;
  CScene* doma = Doma();
  BeginCutscene();
  HideNode(doma, "virt_Dorno");
  HideNode(doma, "Prut_kreslo");
  ShowNode(doma, "Dorno_Bere_Brusle");
  WaitAnimation(slot, doma, "Dorno_Bere_Brusle", 23);
  HideNode(doma, "Brusle_zeme");
  WaitAnimation(slot, doma, "Dorno_Bere_Brusle", -1);
  HideNode(doma, "Dorno_Bere_Brusle");
  ShowNode(doma, "virt_Dorno");
  ShowNode(doma, "Prut_kreslo");
  Say(slot, 61);
  JsouBrusle() = 0;
  Carry("I.It_Brusle");
  EndCutscene();
}

// The beer puzzle: the shorts hung between the hooks make a sling, the
// wheels let the armchair roll, and the rod pulls the beer over.
void DomaRodOnTable(ScriptThreadSlot* slot) {
  CScene* doma = Doma();
  BeginCutscene();
  if (TrenkyNaKresle() == 0) {
    Say(slot, 65);
  } else if (StavPrut() == kRodAtArmchair && JsouKolecka() == 0) {
    PullWithoutWheels(slot, doma);
  } else if (StavPrut() == kRodAtArmchair && JePivo()) {
    PullTheBeer(slot, doma);
  }
  EndCutscene();
}

void DomaFirstHookOnArmchair(ScriptThreadSlot* slot) {
  FixHook(slot, HacekKreslo(), "Dorno_Dava_Hacek_Kreslo", "Hacek_kreslo", "I.It_Hacek1");
}
void DomaSecondHookOnArmchair(ScriptThreadSlot* slot) {
  FixHook(slot, HacekKreslo(), "Dorno_Dava_Hacek_Kreslo", "Hacek_kreslo", "I.It_Hacek2");
}
void DomaFirstHookOnBeam(ScriptThreadSlot* slot) {
  FixHook(slot, HacekTram(), "Dorno_Dava_Hacek_Tram", "Hacek_tram", "I.It_Hacek1");
}
void DomaSecondHookOnBeam(ScriptThreadSlot* slot) {
  FixHook(slot, HacekTram(), "Dorno_Dava_Hacek_Tram", "Hacek_tram", "I.It_Hacek2");
}

// Either hook: the shorts go up only when both hooks are fixed.
void DomaShortsOnHook(ScriptThreadSlot* slot) {
  CScene* doma = Doma();
  BeginCutscene();
  if (!(HacekKreslo() && HacekTram())) {
    Say(slot, 79);
  } else if (Carried("I.It_Trenky")) {
    HideNode(doma, "virt_Dorno");
    ShowNode(doma, "Dorno_Dava_Trenky");
    WaitAnimation(slot, doma, "Dorno_Dava_Trenky", 30);
    ShowNode(doma, "Trenky_kreslo");
    WaitAnimation(slot, doma, "Dorno_Dava_Trenky", -1);
    HideNode(doma, "Dorno_Dava_Trenky");
    ShowNode(doma, "virt_Dorno");
    Say(slot, 80);
    // Dropping the item is what makes the Carried check fail later, so the shorts do not go up
    // twice.
    Drop("I.It_Trenky");
    TrenkyNaKresle() = 1;
  }
  EndCutscene();
}

void DomaWheelsOnArmchair(ScriptThreadSlot* slot) {
  // All checks come before BeginCutscene, so an early return leaves no cutscene open.
  if (!ZkouselPritahnout() || JsouKolecka() || !Carried("I.It_Kolecka")) return;
  CScene* doma = Doma();
  BeginCutscene();
  auto covered = HideShown(doma, {"Hacek_kreslo", "Trenky_kreslo", "virt_Dorno", "Prut_kreslo"});
  PlayNodeAndWait(slot, doma, "Dorno_Dava_Kola");
  ShowAgain(doma, covered);
  // Shown separately because the wheels were not among the covered nodes; on later visits
  // DomaStart shows them from JsouKolecka.
  ShowNode(doma, "Kola_kreslo");
  Say(slot, 85);
  Drop("I.It_Kolecka");
  JsouKolecka() = 1;
  EndCutscene();
}

void DomaLookTelevision(ScriptThreadSlot* slot) {
  SayInCutscene(slot, {StavPrut() == kHeroStoodUp ? 87 : 88});
}

// The hero mends the television and sets off into town.
void DomaRepairTelevision(ScriptThreadSlot* slot) {
  // The set breaks in PullTheBeer, which also sets this state, so there is nothing to mend
  // earlier.
  if (StavPrut() != kHeroStoodUp) return;
  CScene* doma = Doma();
  WalkHeroTo(slot, doma, "u_Televize");
  BeginCutscene();
  Say(slot, 89);
  CharacterHide(kHeroName);
  PlayNodeAndWait(slot, doma, "Dorno_OpravujeTV");
  CharacterShow(kHeroName);
  ShowNode(doma, "Sroubovak_TV");
  Say(slot, 90);
  WalkHeroTo(slot, doma, "u_TelevizeHrac");
  Say(slot, 91);
  // Hints pass from one goal to the next: PullTheBeer turned this one on as it ended HintDomaPivo.
  SetHintActive("H.HintDomaTelka", false);
  SetHintActive("H.HintDomaHeslo", true);
  // Fades out first, so the change to PredBytem happens in the dark.
  FadeOut(slot, false);
  EndCutscene();
  EnterScene(&ScriptScene("PredBytem"), "u_VstupIn");
}
