/*
 * Turns constant tables of scenes, story values, hints, items and events into live script objects.
 * The constructor of one static object walks the scene table and, for each scene, picks the rows
 * of the other tables that carry its name, so the tables are joined by scene name and the scene
 * order rules everything. Events refer to items by name, and these names are resolved to addresses
 * in a fixed array that exists before the items themselves are built. The object owns all it
 * creates until the process ends, while the accessors at the end expose the raw tables and the
 * number of objects.
 */
#include "episode/registrations.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/log.h"
#include "episode/scene_scripts.h"
#include "persist/save_item.h"

// Must equal the name of one row in kScenes, since the constructor builds the items when it
// reaches that scene; with no match no item would be built, though events would still be given
// item addresses. The pointer is initialised from a literal at compile time, so it is ready when
// the static registration object runs its constructor.
const char* const kItemScene = "UserInterface";
const char* const kHeroSceneFile = "\\Scenes\\Dorno\\Dorno.scn";

namespace {

// The row order is the registration order. UserInterface stands sixth, so the five scenes above it
// have their events built before any item exists. A null start script, as in the UserInterface
// row, means that no start event is made, whereas a row with EmptyStartScript still gets one. The
// first column is the key that the scene column of the other tables must repeat exactly.
constexpr TEpisodeSceneDef kScenes[] = {
    {"Bouda", "\\Scenes\\Bouda\\Bouda.scn", 1, EmptyStartScript},
    {"Byt", "\\Scenes\\Byt\\Byt.scn", 2, BytStart},
    {"CBCDvur", "\\Scenes\\CBCDvur\\CBCDvur.scn", 12, EmptyStartScript},
    {"CBCVstup", "\\Scenes\\CBCVstup\\CBCVstup.scn", 13, EmptyStartScript},
    {"Doma", "\\Scenes\\Doma\\Doma.scn", 14, DomaStart},
    {"UserInterface", "\\Scenes\\UserInterface\\UserInterface.scn", 92, nullptr},
    {"Kancelar", "\\Scenes\\Kancelar\\Kancelar.scn", 108, KancelarStart},
    {"Menu", "\\Scenes\\Menu\\Menu.scn", 142, MenuStart},
    {"PredBytem", "\\Scenes\\PredBytem\\PredBytem.scn", 153, PredBytemStart},
    {"Prehlidka", "\\Scenes\\Prehlidka\\Prehlidka.scn", 172, PrehlidkaStart},
    {"Satna", "\\Scenes\\Satna\\Satna.scn", 181, SatnaStart},
    {"Stadion", "\\Scenes\\Stadion\\Stadion.scn", 192, EmptyStartScript},
    {"VersackoPark", "\\Scenes\\VersackoPark\\VersackoPark.scn", 193, ParkStart},
};

// ActDisplay, the phone page, belongs to the interface scene as well but is
// a setting: the settings registry holds it.
constexpr TEpisodeValueDef kValues[] = {
    {"Bouda", "L.Bouda.FirstTime", 1},
    {"Byt", "L.Byt.FirstTime", 1},
    {"Byt", "L.Byt.JeLahvicka", 1},
    {"CBCDvur", "L.CBCDvur.FirstTime", 1},
    {"CBCVstup", "L.CBCVstup.FirstTime", 1},
    {"Doma", "L.Doma.FirstTime", 1},
    {"Doma", "L.Doma.JeKrabice", 1},
    {"Doma", "L.Doma.JsouVeci", 1},
    {"Doma", "L.Doma.JePivo", 1},
    {"Doma", "L.Doma.StavPrut", 0},
    {"Doma", "L.Doma.MluvilPivo", 0},
    {"Doma", "L.Doma.MluvilTrenky", 0},
    {"Doma", "L.Doma.JsouTrenky", 1},
    {"Doma", "L.Doma.JsouBrusle", 1},
    {"Doma", "L.Doma.TrenkyNaKresle", 0},
    {"Doma", "L.Doma.HacekKreslo", 0},
    {"Doma", "L.Doma.HacekTram", 0},
    {"Doma", "L.Doma.JsouKolecka", 0},
    {"Doma", "L.Doma.ZkouselPritahnout", 0},
    {"UserInterface", "G.PrehrajKonec", 0},
    {"UserInterface", "G.VidelNapovedu", 0},
    {"Kancelar", "L.Kancelar.FirstTime", 1},
    {"Kancelar", "L.Kancelar.Otevreno", 0},
    {"Kancelar", "L.Kancelar.MluvilObraz", 0},
    {"Kancelar", "L.Kancelar.Ocistil", 0},
    {"Kancelar", "L.Kancelar.ZkouselKlic", 0},
    {"Kancelar", "L.Kancelar.VidelHeslo", 0},
    {"PredBytem", "L.PredBytem.FirstTime", 1},
    {"PredBytem", "L.PredBytem.JePilnik", 0},
    {"PredBytem", "L.PredBytem.VidelSochu", 0},
    {"PredBytem", "L.PredBytem.VidelAuta", 0},
    {"PredBytem", "L.PredBytem.BralPilnik", 0},
    {"Prehlidka", "L.Prehlidka.FirstTime", 1},
    {"Satna", "L.Satna.FirstTime", 1},
    {"Satna", "L.Satna.CetllNapovedu", 0},
    {"Stadion", "L.Stadion.FirstTime", 1},
    {"VersackoPark", "L.VersackoPark.FirstTime", 1},
    {"VersackoPark", "L.VersackoPark.RikalMagnet", 0},
    {"VersackoPark", "L.VersackoPark.Rosti1", 0},
    {"VersackoPark", "L.VersackoPark.Rosti2", 0},
    {"VersackoPark", "L.VersackoPark.Rosti3", 0},
    {"VersackoPark", "L.VersackoPark.Rosti4", 0},
    {"VersackoPark", "L.VersackoPark.Rosti5", 0},
    {"VersackoPark", "L.VersackoPark.Rosti6", 0},
    {"VersackoPark", "L.VersackoPark.NaselKlicek", 0},
    {"VersackoPark", "L.VersackoPark.Odemceno", 0},
    {"VersackoPark", "L.VersackoPark.VidelBudovu", 0},
};

// Two hints share order key 24 and keep this order in the hint list.
constexpr TEpisodeHintDef kHints[] = {
    {"Doma", "H.HintDomaPivo", 24, 15},
    {"Doma", "H.HintDomaTelka", 25, 16},
    {"Doma", "H.HintDomaHeslo", 24, 17},
};

// Three stages of one key share the picture Item_Klicek.
constexpr TEpisodeItemDef kItems[] = {
    {"I.It_Trenky", "Item_Trenky", 93},   {"I.It_Krabice", "Item_Krabice", 94},
    {"I.It_Hacek1", "Item_Hacek1", 82},   {"I.It_Hacek2", "Item_Hacek2", 82},
    {"I.It_Prut", "Item_Prut", 95},       {"I.It_Brusle", "Item_Brusle", 38},
    {"I.It_Kolecka", "Item_Kolecka", 96}, {"I.It_Sroubovak", "Item_Sroubovak", 49},
    {"I.It_Magnet", "Item_Magnet", 97},   {"I.It_Klicek", "Item_Klicek", 98},
    {"I.It_Klicek2", "Item_Klicek", 98},  {"I.It_Klicek3", "Item_Klicek", 99},
    {"I.It_Pilnik", "Item_Pilnik", 100},  {"I.It_Lahvicka", "Item_Lahvicka", 101},
};

// The kind settles which columns of an event row are filled. TP rows name a node and no item, TIP
// rows a node and the first item, TI rows the first item only, and TII rows both items and no
// node. Unused columns are null, which the constructor passes on as null.
constexpr TEventKind TP = EventHotspot;
// One node may have several rows, told apart by kind and item. In Doma, pKreslo has one TP row and
// three TIP rows, for It_Hacek1, It_Hacek2 and It_Kolecka.
constexpr TEventKind TIP = EventItemOnHotspot;
constexpr TEventKind TI = EventItemUse;
constexpr TEventKind TII = EventItemCombine;

// Per scene in registration order: the order decides which event a lookup
// finds first when several match.
constexpr TEpisodeEventDef kEvents[] = {
    {"Byt", TP, "TP.Byt.Node_pDvere", "pDvere", nullptr, nullptr, CursorGoLeft, 100000,
     BytDoorToStreet},
    {"Byt", TP, "TP.Byt.Node_pChloroform", "pChloroform", nullptr, nullptr, CursorTake, 4,
     BytTakeBottle},
    {"Byt", TP, "TP.Byt.Node_pSupliky", "pSupliky", nullptr, nullptr, CursorLook, 6,
     BytLookDrawers},
    {"Byt", TP, "TP.Byt.Node_pKnizka", "pKnizka", nullptr, nullptr, CursorLook, 8, BytLookBook},
    {"Byt", TP, "TP.Byt.Node_pSklenka", "pSklenka", nullptr, nullptr, CursorLook, 10, BytLookGlass},

    {"Doma", TP, "TP.Doma.Node_pKrabice", "pKrabice", nullptr, nullptr, CursorTake, 26,
     DomaTakeBox},
    {"Doma", TP, "TP.Doma.Node_pNuz", "pNuz", nullptr, nullptr, CursorLook, 34, DomaLookKnife},
    {"Doma", TP, "TP.Doma.Node_pSrp", "pSrp", nullptr, nullptr, CursorLook, 36, DomaLookSickle},
    {"Doma", TP, "TP.Doma.Node_pBrusle", "pBrusle", nullptr, nullptr, CursorLook, 38,
     DomaLookSkates},
    {"Doma", TP, "TP.Doma.Node_pPivo", "pPivo", nullptr, nullptr, CursorLook, 40, DomaLookBeer},
    {"Doma", TP, "TP.Doma.Node_pTrenky", "pTrenky", nullptr, nullptr, CursorLook, 43,
     DomaLookShorts},
    {"Doma", TP, "TP.Doma.Node_pSroubovak", "pSroubovak", nullptr, nullptr, CursorTake, 49,
     DomaLookScrewdriver},
    {"Doma", TP, "TP.Doma.Node_pPrut", "pPrut", nullptr, nullptr, CursorTake, 51, DomaTakeRod},
    {"Doma", TP, "TP.Doma.Node_pPrutKreslo", "pPrutKreslo", nullptr, nullptr, CursorUse, 53,
     DomaHoldRod},
    {"Doma", TP, "TP.Doma.Node_pStul", "pStul", nullptr, nullptr, CursorLook, 54, DomaLookTable},
    {"Doma", TP, "TP.Doma.Node_pTram", "pTram", nullptr, nullptr, CursorLook, 56, DomaLookBeam},
    {"Doma", TP, "TP.Doma.Node_pKreslo", "pKreslo", nullptr, nullptr, CursorLook, 58,
     DomaLookArmchair},
    {"Doma", TIP, "TIP.Doma.Node_pBrusle.It_Prut", "pBrusle", "I.It_Prut", nullptr, CursorUse, 60,
     DomaRodOnSkates},
    {"Doma", TIP, "TIP.Doma.Node_pPivo.It_Prut", "pPivo", "I.It_Prut", nullptr, CursorUse, 62,
     DomaRodOnBeer},
    {"Doma", TIP, "TIP.Doma.Node_pStul.It_Prut", "pStul", "I.It_Prut", nullptr, CursorUse, 64,
     DomaRodOnTable},
    {"Doma", TIP, "TIP.Doma.Node_pKreslo.It_Hacek1", "pKreslo", "I.It_Hacek1", nullptr, CursorUse,
     78, DomaFirstHookOnArmchair},
    {"Doma", TIP, "TIP.Doma.Node_pKreslo.It_Hacek2", "pKreslo", "I.It_Hacek2", nullptr, CursorUse,
     78, DomaSecondHookOnArmchair},
    {"Doma", TIP, "TIP.Doma.Node_pTram.It_Hacek1", "pTram", "I.It_Hacek1", nullptr, CursorUse, 78,
     DomaFirstHookOnBeam},
    {"Doma", TIP, "TIP.Doma.Node_pTram.It_Hacek2", "pTram", "I.It_Hacek2", nullptr, CursorUse, 78,
     DomaSecondHookOnBeam},
    {"Doma", TIP, "TIP.Doma.Node_pHacekTram.It_Trenky", "pHacekTram", "I.It_Trenky", nullptr,
     CursorUse, 81, DomaShortsOnHook},
    {"Doma", TIP, "TIP.Doma.Node_pHacekKreslo.It_Trenky", "pHacekKreslo", "I.It_Trenky", nullptr,
     CursorUse, 81, DomaShortsOnHook},
    {"Doma", TP, "TP.Doma.Node_pHacekKreslo", "pHacekKreslo", nullptr, nullptr, CursorLook, 82,
     DomaLookHook},
    {"Doma", TP, "TP.Doma.Node_pHacekTram", "pHacekTram", nullptr, nullptr, CursorLook, 82,
     DomaLookHook},
    {"Doma", TIP, "TIP.Doma.Node_pKreslo.It_Kolecka", "pKreslo", "I.It_Kolecka", nullptr,
     CursorInactive, 100000, DomaWheelsOnArmchair},
    {"Doma", TP, "TP.Doma.Node_pTelevize", "pTelevize", nullptr, nullptr, CursorLook, 86,
     DomaLookTelevision},
    {"Doma", TIP, "TIP.Doma.Node_pTelevize.It_Sroubovak", "pTelevize", "I.It_Sroubovak", nullptr,
     CursorInactive, 100000, DomaRepairTelevision},

    {"UserInterface", TI, "TI.UserInterface.It_Krabice", nullptr, "I.It_Krabice", nullptr,
     CursorUse, 102, OpenBox},
    {"UserInterface", TII, "TII.UserInterface.It_SroubovakIt_Brusle", nullptr, "I.It_Sroubovak",
     "I.It_Brusle", CursorUse, 103, TakeWheelsOffSkates},
    {"UserInterface", TII, "TII.UserInterface.It_Klicek2It_Pilnik", nullptr, "I.It_Klicek2",
     "I.It_Pilnik", CursorUse, 105, FileKey},

    {"Kancelar", TP, "TP.Kancelar.Node_pOdchod", "pOdchod", nullptr, nullptr, CursorGoDown, 100000,
     KancelarExitToShow},
    {"Kancelar", TP, "TP.Kancelar.Node_pDvere", "pDvere", nullptr, nullptr, CursorGoRight, 100000,
     KancelarDoor},
    {"Kancelar", TIP, "TIP.Kancelar.Node_pDvere.It_Klicek", "pDvere", "I.It_Klicek", nullptr,
     CursorUse, 110, KancelarKeyOnDoor},
    {"Kancelar", TIP, "TIP.Kancelar.Node_pDvere.It_Klicek2", "pDvere", "I.It_Klicek2", nullptr,
     CursorUse, 110, KancelarKeyOnDoor},
    {"Kancelar", TIP, "TIP.Kancelar.Node_pDvere.It_Klicek3", "pDvere", "I.It_Klicek3", nullptr,
     CursorUse, 110, KancelarFiledKeyOnDoor},
    {"Kancelar", TIP, "TIP.Kancelar.Node_pDvere.It_Lahvicka", "pDvere", "I.It_Lahvicka", nullptr,
     CursorInactive, 100000, KancelarBottleOnDoor},
    {"Kancelar", TP, "TP.Kancelar.Node_pObraz", "pObraz", nullptr, nullptr, CursorLook, 118,
     KancelarPainting},
    {"Kancelar", TP, "TP.Kancelar.Node_pNoha", "pNoha", nullptr, nullptr, CursorInactive, 100000,
     KancelarNote},
    {"Kancelar", TP, "TP.Kancelar.Node_pGauc", "pGauc", nullptr, nullptr, CursorLook, 135,
     KancelarLookSofa},
    {"Kancelar", TP, "TP.Kancelar.Node_pSvicka", "pSvicka", nullptr, nullptr, CursorLook, 137,
     KancelarLookCandle},
    {"Kancelar", TP, "TP.Kancelar.Node_pStolek", "pStolek", nullptr, nullptr, CursorLook, 139,
     KancelarLookSmallTable},

    {"PredBytem", TP, "TP.PredBytem.Node_pDvere", "pDvere", nullptr, nullptr, CursorGoRightUp,
     100000, PredBytemDoorToFlat},
    {"PredBytem", TP, "TP.PredBytem.Node_pOdchod", "pOdchod", nullptr, nullptr, CursorGoLeft,
     100000, PredBytemExitToPark},
    {"PredBytem", TP, "TP.PredBytem.Node_pPopelnice", "pPopelnice", nullptr, nullptr,
     CursorInactive, 100000, PredBytemOpenDustbin},
    {"PredBytem", TP, "TP.PredBytem.Node_pPopExit", "pPopExit", nullptr, nullptr, CursorInactive,
     100000, PredBytemCloseDustbin},
    {"PredBytem", TP, "TP.PredBytem.Node_pPopBordel", "pPopBordel", nullptr, nullptr, CursorLook,
     155, PredBytemLookRubbish},
    {"PredBytem", TP, "TP.PredBytem.Node_pPilnik", "pPilnik", nullptr, nullptr, CursorTake, 157,
     PredBytemTakeFile},
    {"PredBytem", TIP, "TIP.PredBytem.Node_pPopBordel.It_Sroubovak", "pPopBordel", "I.It_Sroubovak",
     nullptr, CursorUse, 159, PredBytemScrewdriverOnRubbish},
    {"PredBytem", TP, "TP.PredBytem.Node_pMalir", "pMalir", nullptr, nullptr, CursorTalk, 213,
     PredBytemTalkPainter},
    {"PredBytem", TP, "TP.PredBytem.Node_pBaba", "pBaba", nullptr, nullptr, CursorTalk, 214,
     PredBytemTalkOldWoman},
    {"PredBytem", TP, "TP.PredBytem.Node_pZahon", "pZahon", nullptr, nullptr, CursorLook, 162,
     PredBytemLookFlowerBed},
    {"PredBytem", TP, "TP.PredBytem.Node_pSocha", "pSocha", nullptr, nullptr, CursorLook, 164,
     PredBytemLookStatue},
    {"PredBytem", TP, "TP.PredBytem.Node_pAuta", "pAuta", nullptr, nullptr, CursorLook, 167,
     PredBytemLookCars},
    {"PredBytem", TP, "TP.PredBytem.Node_pGaraze", "pGaraze", nullptr, nullptr, CursorLook, 170,
     PredBytemLookGarages},

    {"Prehlidka", TP, "TP.Prehlidka.Node_pOdchod", "pOdchod", nullptr, nullptr, CursorGoDown,
     100000, PrehlidkaExitToPark},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pZakulisi", "pZakulisi", nullptr, nullptr, CursorGoUp,
     100000, PrehlidkaExitToDressingRoom},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pVIP", "pVIP", nullptr, nullptr, CursorGoRightUp, 100000,
     PrehlidkaExitToOffice},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pMolo", "pMolo", nullptr, nullptr, CursorLook, 174,
     PrehlidkaLookCatwalk},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pBedny1", "pBedny1", nullptr, nullptr, CursorLook, 176,
     PrehlidkaLookCrates},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pBedny2", "pBedny2", nullptr, nullptr, CursorLook, 176,
     PrehlidkaLookCrates},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pSklenka", "pSklenka", nullptr, nullptr, CursorLook, 179,
     PrehlidkaLookGlass},
    {"Prehlidka", TP, "TP.Prehlidka.Node_pAgent", "pAgent", nullptr, nullptr, CursorTalk, 215,
     PrehlidkaTalkAgent},

    {"Satna", TP, "TP.Satna.Node_pOdchod", "pOdchod", nullptr, nullptr, CursorGoLeftUp, 100000,
     SatnaExitToShow},
    {"Satna", TP, "TP.Satna.Node_pStojan1", "pStojan1", nullptr, nullptr, CursorLook, 182,
     SatnaLookFirstStand},
    {"Satna", TP, "TP.Satna.Node_pStojan2", "pStojan2", nullptr, nullptr, CursorLook, 182,
     SatnaLookSecondStand},
    {"Satna", TP, "TP.Satna.Node_pSminky", "pSminky", nullptr, nullptr, CursorLook, 185,
     SatnaLookMakeUp},
    {"Satna", TP, "TP.Satna.Node_pZrcadlo", "pZrcadlo", nullptr, nullptr, CursorLook, 187,
     SatnaLookMirror},
    {"Satna", TP, "TP.Satna.Node_pPlakaty", "pPlakaty", nullptr, nullptr, CursorInactive, 100000,
     SatnaReadPosters},

    {"VersackoPark", TP, "TP.VersackoPark.Node_pOdchod", "pOdchod", nullptr, nullptr,
     CursorGoRightDown, 100000, ParkExitToStreet},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pDvere", "pDvere", nullptr, nullptr, CursorGoRightUp,
     100000, ParkDoor},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pDvere.It_Klicek", "pDvere", "I.It_Klicek",
     nullptr, CursorUse, 195, ParkKeyOnDoor},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti1", "pRosti1", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<1>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti2", "pRosti2", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<2>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti3", "pRosti3", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<3>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti4", "pRosti4", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<4>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti5", "pRosti5", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<5>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pRosti6", "pRosti6", nullptr, nullptr, CursorLook,
     202, ParkLookGrate<6>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti1.It_Magnet", "pRosti1", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<1>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti2.It_Magnet", "pRosti2", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<2>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti3.It_Magnet", "pRosti3", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<3>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti4.It_Magnet", "pRosti4", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<4>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti5.It_Magnet", "pRosti5", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<5>},
    {"VersackoPark", TIP, "TIP.VersackoPark.Node_pRosti6.It_Magnet", "pRosti6", "I.It_Magnet",
     nullptr, CursorUse, 203, ParkMagnetOnGrate<6>},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pBudova", "pBudova", nullptr, nullptr, CursorLook,
     204, ParkLookBuilding},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pCedule1", "pCedule1", nullptr, nullptr, CursorLook,
     207, ParkLookFirstSign},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pCedule2", "pCedule2", nullptr, nullptr, CursorLook,
     207, ParkLookSecondSign},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pModelka1", "pModelka1", nullptr, nullptr,
     CursorTalk, 217, ParkTalkModels},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pModelka2", "pModelka2", nullptr, nullptr,
     CursorTalk, 217, ParkTalkModels},
    {"VersackoPark", TP, "TP.VersackoPark.Node_pMagnetak", "pMagnetak", nullptr, nullptr,
     CursorLook, 218, ParkLookMagnetMan},
};

// A null name equals nothing, not even another null, and strcmp is never reached with one. The
// match is exact, so I.It_Klicek does not match I.It_Klicek2.
bool Same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// Items are registered after the interface scene's values, yet the events
// of earlier scenes already point at them: their storage is fixed first.
union TItemStorage {
  // Both bodies are empty on purpose: creating the array only reserves aligned memory and starts
  // no item's lifetime. The union cannot do this by default when its member has a constructor or
  // destructor of its own, so the item must be built with placement new and ended by an explicit
  // destructor call.
  TItemStorage() {}
  ~TItemStorage() {}
  CScriptItem item;
};

// Builds every registration from the tables, in order, and takes them down
// again in reverse at the end of the process.
class CEpisodeRegistrations {
 public:
  // For Byt, for example, this makes the scene, its two values, no hints, the BytStart event and
  // then its five hotspot events, before moving on to CBCDvur. The members are already initialised
  // when the body starts, so items_ has its final address from the first scene on.
  CEpisodeRegistrations() {
    for (const TEpisodeSceneDef& scene : kScenes) {
      scenes_.push_back(std::make_unique<CScriptScene>(scene.name, scene.file, scene.textId));
      // The whole value table is scanned for each scene, so rows of one scene need not stand
      // together, but their relative order is kept. A row whose scene name matches no entry in
      // kScenes is passed over without a message; check the spelling when adding one.
      for (const TEpisodeValueDef& value : kValues)
        if (Same(value.scene, scene.name))
          values_.push_back(std::make_unique<CSaveInt>(value.name, value.defaultValue));
      // At present only Doma has hints. They are created in row order, H.HintDomaPivo before
      // H.HintDomaHeslo, which matters because both have order key 24.
      for (const TEpisodeHintDef& hint : kHints)
        if (Same(hint.scene, scene.name))
          hints_.push_back(std::make_unique<CScriptHint>(hint.name, hint.orderKey, hint.textId));
      // True for a single scene row, so the items are built exactly once. This has to come before
      // the events of the same scene and after its values, as the order of registration promises.
      // A second row with this name would construct over living items.
      if (Same(scene.name, kItemScene)) {
        for (size_t i = 0; i < std::size(kItems); ++i) {
          // Slot i always holds the item of row i in kItems. ItemNamed relies on this when it
          // turns a row index into an address, so do not skip or reorder rows here.
          new (&items_[i].item) CScriptItem(kItems[i].name, kItems[i].node, kItems[i].textId);
          // Raised only after the constructor has returned, so the count covers finished items and
          // the destructor touches no slot that was never built.
          ++itemsBuilt_;
        }
      }
      // The start event has no name, node or items of its own and is bound to the scene by name
      // alone. It is pushed ahead of the table's events for this scene. Twelve of the thirteen
      // scenes get one; UserInterface does not.
      if (scene.start)
        events_.push_back(std::make_unique<CScriptEvent>(nullptr, scene.start, scene.name,
                                                         EventSceneStart, CursorInactive, -1));
      // An item address passed here may belong to an item that is not built yet. Doma comes before
      // UserInterface, so its It_Prut rows receive the address of slot 4 while that slot is still
      // raw memory. The event's constructor may therefore keep the pointer but must not read the
      // item through it. Scenes after UserInterface get addresses of finished items.
      for (const TEpisodeEventDef& e : kEvents)
        if (Same(e.scene, scene.name))
          events_.push_back(std::make_unique<CScriptEvent>(
              e.name, e.script, scene.name, e.kind, e.cursorKind, e.textId, e.node,
              ItemNamed(e.firstItem), ItemNamed(e.secondItem)));
    }
  }

  ~CEpisodeRegistrations() {
    // Events go first because they were given pointers to the items, and must not outlive them.
    events_.clear();
    // The items have no owner that would destroy them, so it is done by hand, last built first.
    // With 14 built, i runs from 13 down to 0; with none built the body is not entered. Testing
    // before the decrement keeps the unsigned index from wrapping inside the loop.
    for (size_t i = itemsBuilt_; i-- > 0;) items_[i].item.~CScriptItem();
    hints_.clear();
    values_.clear();
    scenes_.clear();
  }

  // Counts the objects made, not the table rows, so start events are included. With the present
  // tables that is 13 scenes, 47 values, 3 hints, 14 items and 105 events (12 start events and 93
  // rows), 182 in all.
  int Count() const {
    return static_cast<int>(scenes_.size() + values_.size() + hints_.size() + itemsBuilt_ +
                            events_.size());
  }

 private:
  // Gives the address of the slot with the same index as the matching row, whether or not the item
  // in it has been built. If two rows had the same name, the first would win.
  CScriptItem* ItemNamed(const char* name) {
    // Null is the normal case for rows without an item and is not an error.
    if (!name) return nullptr;
    for (size_t i = 0; i < std::size(kItems); ++i)
      if (Same(kItems[i].name, name)) return &items_[i].item;
    // Reached when an event row names an item that kItems does not have, such as a misspelt one.
    // The name to use is the registration name with its I. prefix, not the picture node, which
    // three of the key's rows share.
    Log(LogFatal, "Item '%s' is not registered!", name);
    return nullptr;
  }

  std::vector<std::unique_ptr<CScriptScene>> scenes_;
  std::vector<std::unique_ptr<CSaveInt>> values_;
  std::vector<std::unique_ptr<CScriptHint>> hints_;
  // A plain array and not a vector, because events keep coming with addresses into it while it is
  // being filled: growing storage could move the items and leave earlier pointers dangling. Its
  // size follows kItems, so a new row needs no change here.
  TItemStorage items_[std::size(kItems)];
  // Number of slots from the front that hold a living item; the slots from this index on are raw
  // memory.
  size_t itemsBuilt_ = 0;
  // Declared last so that it would also be destroyed first if the members were left to their
  // implicit destruction, the same order the destructor spells out.
  std::vector<std::unique_ptr<CScriptEvent>> events_;
};

// Being a static object, it registers everything through its constructor and needs no call to
// start it. The tables it reads are constexpr and thus complete before any constructor runs, so
// their place in the file is no concern at run time, only for the compiler.
CEpisodeRegistrations g_registrations;

}  // namespace

// This and the next four return views of the constant tables, without copying. They stay valid for
// the whole run and show the values as registered, so a later change, such as the street script's
// SetEventState call, does not appear in them.
std::span<const TEpisodeSceneDef> EpisodeScenes() { return kScenes; }
std::span<const TEpisodeValueDef> EpisodeValues() { return kValues; }
std::span<const TEpisodeHintDef> EpisodeHints() { return kHints; }
std::span<const TEpisodeItemDef> EpisodeItems() { return kItems; }
std::span<const TEpisodeEventDef> EpisodeEvents() { return kEvents; }

// Reads the finished object, so it gives the full number only once that object's constructor has
// run; it registers nothing itself.
int EpisodeRegistrationCount() { return g_registrations.Count(); }
