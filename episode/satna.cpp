// The dressing room behind the show.
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"

namespace {

CScene* Room() { return LoadedScene("Satna"); }

}  // namespace

void SatnaStart(ScriptThreadSlot*) { PlayMusic("Mus_Londyn"); }

void SatnaExitToShow(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Room(), "uVchodOut", "Prehlidka", "uZakulisiIn");
}

void SatnaLookFirstStand(ScriptThreadSlot* slot) { WalkAndSay(slot, Room(), "uStojanu1", {183}); }
// Both stands have the same line, 183; only the place the hero walks to differs.
void SatnaLookSecondStand(ScriptThreadSlot* slot) { WalkAndSay(slot, Room(), "uStojanu2", {183}); }
void SatnaLookMakeUp(ScriptThreadSlot* slot) { WalkAndSay(slot, Room(), "uSminek", {186}); }
void SatnaLookMirror(ScriptThreadSlot* slot) { WalkAndSay(slot, Room(), "uZrcadla", {188}); }

// The posters carry a hint once the painting has spoken of it.
void SatnaReadPosters(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Room(), "uZrcadla");
  // The walk comes before this test, so without the hint the hero still goes to the mirror's spot
  // but says nothing.
  if (!Value("G.VidelNapovedu")) return;
  CSaveInt& read = Value("L.Satna.CetllNapovedu");
  BeginCutscene();
  // The first reading gives 189, 190 and 191; later ones find 1 here and repeat only 190 and 191.
  if (read == 0) {
    Say(slot, 189);
    read = 1;
  }
  SayAll(slot, {190, 191});
  EndCutscene();
}
