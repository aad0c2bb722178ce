#pragma once
// The episode's script functions, one file per scene. The registration
// tables name them; each runs as a script thread with its event as the
// thread's argument.

#include "script/script_threads.h"

// Scenes that are never entered in this episode share one start script that
// returns at once.
void EmptyStartScript(ScriptThreadSlot* slot);

// Byt, the flat (episode/byt.cpp).
void BytStart(ScriptThreadSlot* slot);
void BytDoorToStreet(ScriptThreadSlot* slot);
void BytTakeBottle(ScriptThreadSlot* slot);
void BytLookDrawers(ScriptThreadSlot* slot);
void BytLookBook(ScriptThreadSlot* slot);
void BytLookGlass(ScriptThreadSlot* slot);

// Doma, the hero's home (episode/doma.cpp).
void DomaStart(ScriptThreadSlot* slot);
void DomaTakeBox(ScriptThreadSlot* slot);
void DomaLookKnife(ScriptThreadSlot* slot);
void DomaLookSickle(ScriptThreadSlot* slot);
void DomaLookSkates(ScriptThreadSlot* slot);
void DomaLookBeer(ScriptThreadSlot* slot);
void DomaLookShorts(ScriptThreadSlot* slot);
void DomaLookScrewdriver(ScriptThreadSlot* slot);
void DomaTakeRod(ScriptThreadSlot* slot);
void DomaHoldRod(ScriptThreadSlot* slot);
void DomaLookTable(ScriptThreadSlot* slot);
void DomaLookBeam(ScriptThreadSlot* slot);
void DomaLookArmchair(ScriptThreadSlot* slot);
void DomaRodOnSkates(ScriptThreadSlot* slot);
void DomaRodOnBeer(ScriptThreadSlot* slot);
void DomaRodOnTable(ScriptThreadSlot* slot);
void DomaFirstHookOnArmchair(ScriptThreadSlot* slot);
void DomaSecondHookOnArmchair(ScriptThreadSlot* slot);
void DomaFirstHookOnBeam(ScriptThreadSlot* slot);
void DomaSecondHookOnBeam(ScriptThreadSlot* slot);
void DomaShortsOnHook(ScriptThreadSlot* slot);
void DomaLookHook(ScriptThreadSlot* slot);
void DomaWheelsOnArmchair(ScriptThreadSlot* slot);
void DomaLookTelevision(ScriptThreadSlot* slot);
void DomaRepairTelevision(ScriptThreadSlot* slot);

// UserInterface: the inventory's own uses and combinations
// (episode/inventory.cpp).
void OpenBox(ScriptThreadSlot* slot);
void TakeWheelsOffSkates(ScriptThreadSlot* slot);
void FileKey(ScriptThreadSlot* slot);

// Kancelar, the office (episode/kancelar.cpp).
void KancelarStart(ScriptThreadSlot* slot);
void KancelarExitToShow(ScriptThreadSlot* slot);
void KancelarDoor(ScriptThreadSlot* slot);
void KancelarKeyOnDoor(ScriptThreadSlot* slot);
void KancelarFiledKeyOnDoor(ScriptThreadSlot* slot);
void KancelarBottleOnDoor(ScriptThreadSlot* slot);
void KancelarPainting(ScriptThreadSlot* slot);
void KancelarNote(ScriptThreadSlot* slot);
void KancelarLookSofa(ScriptThreadSlot* slot);
void KancelarLookCandle(ScriptThreadSlot* slot);
void KancelarLookSmallTable(ScriptThreadSlot* slot);

// Menu (episode/menu.cpp).
void MenuStart(ScriptThreadSlot* slot);

// PredBytem, the street (episode/pred_bytem.cpp).
void PredBytemStart(ScriptThreadSlot* slot);
void PredBytemDoorToFlat(ScriptThreadSlot* slot);
void PredBytemExitToPark(ScriptThreadSlot* slot);
void PredBytemOpenDustbin(ScriptThreadSlot* slot);
void PredBytemCloseDustbin(ScriptThreadSlot* slot);
void PredBytemLookRubbish(ScriptThreadSlot* slot);
void PredBytemTakeFile(ScriptThreadSlot* slot);
void PredBytemScrewdriverOnRubbish(ScriptThreadSlot* slot);
void PredBytemTalkPainter(ScriptThreadSlot* slot);
void PredBytemTalkOldWoman(ScriptThreadSlot* slot);
void PredBytemLookFlowerBed(ScriptThreadSlot* slot);
void PredBytemLookStatue(ScriptThreadSlot* slot);
void PredBytemLookCars(ScriptThreadSlot* slot);
void PredBytemLookGarages(ScriptThreadSlot* slot);

// Prehlidka, the fashion show (episode/prehlidka.cpp).
void PrehlidkaStart(ScriptThreadSlot* slot);
void PrehlidkaExitToPark(ScriptThreadSlot* slot);
void PrehlidkaExitToDressingRoom(ScriptThreadSlot* slot);
void PrehlidkaExitToOffice(ScriptThreadSlot* slot);
void PrehlidkaLookCatwalk(ScriptThreadSlot* slot);
void PrehlidkaLookCrates(ScriptThreadSlot* slot);
void PrehlidkaLookGlass(ScriptThreadSlot* slot);
void PrehlidkaTalkAgent(ScriptThreadSlot* slot);

// Satna, the dressing room (episode/satna.cpp).
void SatnaStart(ScriptThreadSlot* slot);
void SatnaExitToShow(ScriptThreadSlot* slot);
void SatnaLookFirstStand(ScriptThreadSlot* slot);
void SatnaLookSecondStand(ScriptThreadSlot* slot);
void SatnaLookMakeUp(ScriptThreadSlot* slot);
void SatnaLookMirror(ScriptThreadSlot* slot);
void SatnaReadPosters(ScriptThreadSlot* slot);

// VersackoPark, the park (episode/versacko_park.cpp). The grates are
// numbered 1 to 6 like their hotspots.
void ParkStart(ScriptThreadSlot* slot);
void ParkExitToStreet(ScriptThreadSlot* slot);
void ParkDoor(ScriptThreadSlot* slot);
void ParkKeyOnDoor(ScriptThreadSlot* slot);
template <int Grate>
void ParkLookGrate(ScriptThreadSlot* slot);
template <int Grate>
void ParkMagnetOnGrate(ScriptThreadSlot* slot);
void ParkLookBuilding(ScriptThreadSlot* slot);
void ParkLookFirstSign(ScriptThreadSlot* slot);
void ParkLookSecondSign(ScriptThreadSlot* slot);
void ParkTalkModels(ScriptThreadSlot* slot);
void ParkLookMagnetMan(ScriptThreadSlot* slot);
