// The inventory's own actions: opening the box and the two combinations.
#include "episode/scene_scripts.h"
#include "episode/script_helpers.h"

// The box holds the magnet, both hooks and the screwdriver; the hero takes
// them out and tidies up the things lying about.
void OpenBox(ScriptThreadSlot* slot) {
  if (!Carried("I.It_Krabice")) return;
  CScene* doma = LoadedScene("Doma");
  BeginCutscene();
  Say(slot, 29);
  auto seated = HideShown(doma, {"virt_Dorno"});
  ShowNode(doma, "Dorno_Bere_Magnet");
  WaitAnimation(slot, doma, "Dorno_Bere_Magnet", 61);
  HideNode(doma, "Nuz_podlaha");
  HideNode(doma, "Srp_Parapet");
  WaitAnimation(slot, doma, "Dorno_Bere_Magnet", 62);
  HideNode(doma, "Hacek1_zidle");
  HideNode(doma, "Hacek2_zidle");
  WaitAnimation(slot, doma, "Dorno_Bere_Magnet", 65);
  HideNode(doma, "Sroubovak_TVstolek");
  WaitAnimation(slot, doma, "Dorno_Bere_Magnet", -1);
  HideNode(doma, "Dorno_Bere_Magnet");
  ShowAgain(doma, seated);
  // The things leave the room as they enter the inventory, so a save made
  // during the lines below holds them in one place only.
  for (const char* item : {"I.It_Magnet", "I.It_Hacek1", "I.It_Hacek2", "I.It_Sroubovak"})
    Carry(item);
  Drop("I.It_Krabice");
  Value("L.Doma.JsouVeci") = 0;
  SayAll(slot, {30, 31, 32, 33});
  EndCutscene();
}

// The screwdriver takes the wheels off the skates.
void TakeWheelsOffSkates(ScriptThreadSlot* slot) {
  if (!Carried("I.It_Brusle")) return;
  BeginCutscene();
  Drop("I.It_Brusle");
  Carry("I.It_Kolecka");
  PlaySoundAndWait(slot, InterfaceScene(), "sFixnutie_kamera");
  Say(slot, 104);
  EndCutscene();
}

// The file makes the key fit the office door.
void FileKey(ScriptThreadSlot* slot) {
  if (!Carried("I.It_Klicek2")) return;
  BeginCutscene();
  Say(slot, 106);
  PlaySoundAndWait(slot, InterfaceScene(), "sBrouseni_kovoveho_bodaku");
  Say(slot, 107);
  Drop("I.It_Klicek2");
  Carry("I.It_Klicek3");
  EndCutscene();
}
