// The fashion show: a hall between the park, the dressing room and the
// office.
#include <string>

#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"

namespace {

CScene* Show() { return LoadedScene("Prehlidka"); }

}  // namespace

void PrehlidkaStart(ScriptThreadSlot* slot) {
  CSaveInt& firstTime = Value("L.Prehlidka.FirstTime");
  if (firstTime) {
    BeginCutscene();
    Say(slot, 173);
    firstTime = 0;
    EndCutscene();
  }
  PlayMusic("Mus_Londyn");
}

void PrehlidkaExitToPark(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Show(), "uVchoduOut", "VersackoPark", "uDveriIn");
}
void PrehlidkaExitToDressingRoom(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Show(), "uZakulisiOut", "Satna", "uVchodIn");
}
void PrehlidkaExitToOffice(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Show(), "uVIPOut", "Kancelar", "uVchodIn");
}

void PrehlidkaLookCatwalk(ScriptThreadSlot* slot) { WalkAndSay(slot, Show(), "uMola", {175}); }

// Either pile of crates: the hero goes to the one clicked.
void PrehlidkaLookCrates(ScriptThreadSlot* slot) {
  const char* node = ClickedNode(slot);
  const bool second = node && std::string(node) == "pBedny2";
  WalkAndSay(slot, Show(), second ? "uBeden2" : "uBeden1", {177});
}

void PrehlidkaLookGlass(ScriptThreadSlot* slot) { WalkAndSay(slot, Show(), "uSklenky", {180}); }
void PrehlidkaTalkAgent(ScriptThreadSlot* slot) { WalkAndSay(slot, Show(), "uAgenta", {216}); }
