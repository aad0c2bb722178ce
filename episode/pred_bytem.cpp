// The street in front of the block of flats: the dustbin with the file.
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"

namespace {

CScene* Street() { return LoadedScene("PredBytem"); }
CSaveInt& FirstTime() { return Value("L.PredBytem.FirstTime"); }
// Holds 1 only while the file lies dug out but not taken: the screwdriver script sets it and the
// take script clears it. It alone decides whether the Pilnik node is shown.
CSaveInt& JePilnik() { return Value("L.PredBytem.JePilnik"); }
CSaveInt& VidelSochu() { return Value("L.PredBytem.VidelSochu"); }
CSaveInt& VidelAuta() { return Value("L.PredBytem.VidelAuta"); }
// Set when the file is dug out and not cleared again in these scripts, so it still reads 1 after
// JePilnik has gone back to 0.
CSaveInt& BralPilnik() { return Value("L.PredBytem.BralPilnik"); }

// A comment the first time (remembered in `seen`), another one later.
void LookTwice(ScriptThreadSlot* slot, const char* position, CSaveInt& seen, int first, int later) {
  WalkHeroTo(slot, Street(), position);
  BeginCutscene();
  if (seen == 0) {
    Say(slot, first);
    seen = 1;
  } else {
    Say(slot, later);
  }
  EndCutscene();
}

}  // namespace

void PredBytemStart(ScriptThreadSlot* slot) {
  // The file dug out but not taken stays where it lies.
  ShowNodeIf(Street(), "Pilnik", JePilnik());
  // The value is registered with default 1, so this branch runs on the first entry and the reset
  // to 0 closes it. The music set to null here is replaced by the call at the end.
  if (FirstTime()) {
    BeginCutscene();
    PlayMusic(nullptr);
    FadeIn(slot, false);
    Say(slot, 154);
    FirstTime() = 0;
    EndCutscene();
  }
  PlayMusic("Mus_Londyn");
}

void PredBytemDoorToFlat(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Street(), "uDveriOut", "Byt", "uVstupuIn");
}

void PredBytemExitToPark(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Street(), "u_VstupOut", "VersackoPark", "uVstupuIn");
}

void PredBytemOpenDustbin(ScriptThreadSlot* slot) {
  CScene* street = Street();
  WalkHeroTo(slot, street, "uPopelnic");
  ShowNode(street, "Popelnice");
  ShowNodeIf(street, "Pilnik", JePilnik());
}

void PredBytemCloseDustbin(ScriptThreadSlot*) {
  // Only the nodes are hidden. JePilnik keeps its value, so opening the dustbin again brings back
  // a file that was not taken.
  HideNode(Street(), "Popelnice");
  HideNode(Street(), "Pilnik");
}

void PredBytemLookRubbish(ScriptThreadSlot* slot) {
  WalkAndSay(slot, Street(), "uPopelnic", {156});
}

// The screwdriver digs the file out of the rubbish, once.
void PredBytemScrewdriverOnRubbish(ScriptThreadSlot* slot) {
  // The test is on BralPilnik because JePilnik returns to 0 once the file is taken, and testing
  // that one would let the file be dug out a second time.
  if (BralPilnik()) return;
  CScene* street = Street();
  WalkHeroTo(slot, street, "uPopelnic");
  BeginCutscene();
  Say(slot, 160);
  ShowNode(street, "Pilnik");
  ShowNode(street, "sZavazie");
  PlayNodeAndWait(slot, street, "PilnikA");
  Say(slot, 161);
  JePilnik() = 1;
  BralPilnik() = 1;
  // Scene, kind, item and node are those of the event row that brought us here, which was
  // registered with CursorUse and text 159.
  SetEventState("PredBytem", EventItemOnHotspot, CursorInactive, 100000, &Item("I.It_Sroubovak"),
                "pPopBordel");
  EndCutscene();
}

void PredBytemTakeFile(ScriptThreadSlot* slot) {
  if (!JePilnik()) return;  // taken already
  CScene* street = Street();
  WalkHeroTo(slot, street, "uPopelnic");
  BeginCutscene();
  HideNode(street, "Pilnik");
  ShowNode(street, "sSrubovak");
  Say(slot, 158);
  Carry("I.It_Pilnik");
  // Cleared along with handing over the item, so that a second run stops at the first line and the
  // dustbin opens without the file.
  JePilnik() = 0;
  EndCutscene();
}

void PredBytemTalkPainter(ScriptThreadSlot* slot) { WalkAndSay(slot, Street(), "uMalire", {210}); }
void PredBytemTalkOldWoman(ScriptThreadSlot* slot) { WalkAndSay(slot, Street(), "uBaby", {211}); }
void PredBytemLookFlowerBed(ScriptThreadSlot* slot) {
  WalkAndSay(slot, Street(), "uZahonu", {163});
}
void PredBytemLookGarages(ScriptThreadSlot* slot) { WalkAndSay(slot, Street(), "uGarazi", {171}); }
void PredBytemLookStatue(ScriptThreadSlot* slot) {
  LookTwice(slot, "uSochy", VidelSochu(), 165, 166);
}
void PredBytemLookCars(ScriptThreadSlot* slot) { LookTwice(slot, "uAut", VidelAuta(), 168, 169); }
