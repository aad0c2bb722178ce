// The park: two dancers, six grates with a key under one of them, and the
// locked door of the show.
#include <random>
#include <string>

#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"
#include "scene/scene.h"

namespace {

// Null while the park is not loaded. The handlers ask for it when they run instead of keeping a
// pointer between runs.
CScene* Park() { return LoadedScene("VersackoPark"); }
// These accessors return references, so assigning to the call's result changes the registered
// value itself.
CSaveInt& RikalMagnet() { return Value("L.VersackoPark.RikalMagnet"); }
CSaveInt& NaselKlicek() { return Value("L.VersackoPark.NaselKlicek"); }
CSaveInt& Odemceno() { return Value("L.VersackoPark.Odemceno"); }
CSaveInt& VidelBudovu() { return Value("L.VersackoPark.VidelBudovu"); }

// Entry i here and entry i of kGratePositions belong to the same grate, so both lists must keep
// the same order.
const char* const kGrateValues[] = {
    "L.VersackoPark.Rosti1", "L.VersackoPark.Rosti2", "L.VersackoPark.Rosti3",
    "L.VersackoPark.Rosti4", "L.VersackoPark.Rosti5", "L.VersackoPark.Rosti6",
};
const char* const kGratePositions[] = {"uRosti1", "uRosti2", "uRosti3",
                                       "uRosti4", "uRosti5", "uRosti6"};

bool AllGratesTried() {
  for (const char* name : kGrateValues)
    if (Value(name) == 0) return false;
  return true;
}

// One dancer for as long as the park is current: a random dance of six,
// three or four times in a row, then the next.
void Dance(ScriptThreadSlot* slot, const char* dancer, unsigned seed) {
  std::minstd_rand random(seed ? seed : 1);
  for (;;) {
    CScene* park = Park();
    // The remainder 0 to 5 is added to the character '1': a remainder of 4 gives "Curley_Tanec05".
    const std::string node = std::string(dancer) + "_Tanec0" + char('1' + random() % 6);
    const int times = 3 + static_cast<int>(random() % 2);
    if (!park || !park->FindNode(node.c_str())) {
      WaitTime(slot, 1000);  // nothing to dance: never spin without waiting
      continue;
    }
    for (int i = 0; i < times; ++i) {
      PlayNodeAndWait(slot, park, node.c_str());
      // Gives up the turn after every repetition, so the loop still yields if a play comes back
      // without having waited.
      Yield(slot);
    }
  }
}

void DanceCurley(ScriptThreadSlot* slot) {
  Dance(slot, "Curley", static_cast<unsigned>(ScriptClock()));
}

void DanceShyrley(ScriptThreadSlot* slot) {
  // ParkStart schedules both dancers together, so they may read the same clock. The factor
  // separates their sequences: at clock 1000 the seeds are 1000 and 658000.
  Dance(slot, "Shyrley", static_cast<unsigned>(ScriptClock()) * 658u);
}

}  // namespace

void ParkStart(ScriptThreadSlot*) {
  ScheduleScript(DanceCurley);
  ScheduleScript(DanceShyrley);
  PlayMusic(nullptr);
}

void ParkExitToStreet(ScriptThreadSlot* slot) {
  LeaveThrough(slot, Park(), "uVstupuOut", "PredBytem", "u_VstupIn");
}

void ParkDoor(ScriptThreadSlot* slot) {
  CScene* park = Park();
  // Once the door is unlocked this handler becomes an exit. Until then the hero walks up, makes
  // his gesture on no node and speaks.
  if (Odemceno()) {
    LeaveThrough(slot, park, "uDveriOut", "Prehlidka", "uVchoduIn");
    return;
  }
  WalkHeroTo(slot, park, "uDveriOut");
  BeginCutscene();
  HeroActionAt(slot, park, "uDveriOut");
  Say(slot, 194);
  EndCutscene();
}

void ParkKeyOnDoor(ScriptThreadSlot* slot) {
  // Using the key again does nothing at all, not even the walk.
  if (Odemceno()) return;
  WalkHeroTo(slot, Park(), "uDveriOut");
  BeginCutscene();
  Say(slot, 196);
  // This flag is what ParkDoor tests. The event for the key on "pDvere" is set to CursorInactive
  // as well, inside the same cutscene.
  Odemceno() = 1;
  SetEventState("VersackoPark", EventItemOnHotspot, CursorInactive, 100000, &Item("I.It_Klicek"),
                "pDvere");
  EndCutscene();
}

// A handler receives only its slot, so the grate number is part of its type. It counts from 1,
// hence the minus 1 at each array access.
template <int Grate>
void ParkLookGrate(ScriptThreadSlot* slot) {
  WalkAndSay(slot, Park(), kGratePositions[Grate - 1], {202});
}

// The magnet fishes in each grate; the key turns up once all six were
// tried, in any order, each counted once.
template <int Grate>
void ParkMagnetOnGrate(ScriptThreadSlot* slot) {
  CScene* park = Park();
  // Once the key has been found, a further try costs one line and changes no value, so the key is
  // not handed out twice.
  if (NaselKlicek()) {
    SayInCutscene(slot, {198});
    return;
  }
  WalkHeroTo(slot, park, kGratePositions[Grate - 1]);
  BeginCutscene();
  // One flag serves all six grates, so this line is spoken at the first try anywhere and not once
  // per grate.
  if (RikalMagnet() == 0) {
    Say(slot, 199);
    RikalMagnet() = 1;
  }
  HeroActionAt(slot, park, kGratePositions[Grate - 1]);
  Value(kGrateValues[Grate - 1]) = 1;
  if (AllGratesTried()) {
    Say(slot, 200);
    Carry("I.It_Klicek");
    NaselKlicek() = 1;
  } else {
    Say(slot, 201);
  }
  EndCutscene();
}

// The template bodies are visible only in this source file, so each number used elsewhere needs
// its explicit instantiation here.
template void ParkLookGrate<1>(ScriptThreadSlot*);
template void ParkLookGrate<2>(ScriptThreadSlot*);
template void ParkLookGrate<3>(ScriptThreadSlot*);
template void ParkLookGrate<4>(ScriptThreadSlot*);
template void ParkLookGrate<5>(ScriptThreadSlot*);
template void ParkLookGrate<6>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<1>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<2>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<3>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<4>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<5>(ScriptThreadSlot*);
template void ParkMagnetOnGrate<6>(ScriptThreadSlot*);

void ParkLookBuilding(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Park(), "uBudovy");
  BeginCutscene();
  Say(slot, 205);
  if (VidelBudovu() == 0) {
    Say(slot, 206);
    VidelBudovu() = 1;
  }
  EndCutscene();
}

void ParkLookFirstSign(ScriptThreadSlot* slot) { WalkAndSay(slot, Park(), "uCedule1", {208}); }
void ParkLookSecondSign(ScriptThreadSlot* slot) { WalkAndSay(slot, Park(), "uCedule2", {208}); }

// Either model: the hero goes to the one clicked.
void ParkTalkModels(ScriptThreadSlot* slot) {
  const char* node = ClickedNode(slot);
  // The null test must come first, because a std::string cannot be built from null. Without a
  // clicked node the hero goes to "uModelky1".
  const bool second = node && std::string(node) == "pModelka2";
  WalkAndSay(slot, Park(), second ? "uModelky2" : "uModelky1", {212, 219});
}

void ParkLookMagnetMan(ScriptThreadSlot* slot) { WalkAndSay(slot, Park(), "uMagnetaku", {197}); }
