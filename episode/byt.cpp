// The flat: the chloroform bottle and a few things to look at.
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"

namespace {

CScene* Byt() { return LoadedScene("Byt"); }
CSaveInt& JeLahvicka() { return Value("L.Byt.JeLahvicka"); }

}  // namespace

void BytStart(ScriptThreadSlot*) {
  // The stored value alone decides: once BytTakeBottle has cleared it, the bottle is no longer
  // shown on later starts.
  ShowNodeIf(Byt(), "Chloroform", JeLahvicka());
  PlayMusic("Mus_Londyn");
}

void BytDoorToStreet(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Byt(), "uVstupuOut", "PredBytem", "uDveriIn");
}

void BytTakeBottle(ScriptThreadSlot* slot) {
  if (!JeLahvicka()) return;  // taken already
  CScene* byt = Byt();
  // The walk runs before the cutscene begins, which covers just the line, the reach and the
  // handover.
  WalkHeroTo(slot, byt, "uChloroformu");
  BeginCutscene();
  Say(slot, 5);
  HeroActionAt(slot, byt, "uChloroformu", "Chloroform");
  Carry("I.It_Lahvicka");
  // Clearing it along with Carry is what stops the bottle from being given twice.
  JeLahvicka() = 0;
  EndCutscene();
}

void BytLookDrawers(ScriptThreadSlot* slot) { WalkAndSay(slot, Byt(), "uSupliku", {7}); }
void BytLookBook(ScriptThreadSlot* slot) { WalkAndSay(slot, Byt(), "uKnizky", {9}); }
void BytLookGlass(ScriptThreadSlot* slot) { WalkAndSay(slot, Byt(), "uSklenky", {11}); }
