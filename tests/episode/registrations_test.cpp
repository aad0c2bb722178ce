/*
 * Compares what the episode has registered (scenes, story values, items, hints and script events)
 * with literal tables. The tests register nothing themselves and only look things up in the global
 * maps, so registration must be complete before they run. Single entries are found by their save
 * name, while the events of a scene are reached by walking its chain, which also holds the start
 * scripts that have no entry under a save name. A change to the episode's content therefore needs
 * the matching table or count here changed too.
 */
#include "episode/registrations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "episode/episode_start.h"
#include "persist/save_item.h"
#include "script/script_registry.h"
#include "ui/adv_interface.h"

namespace {

// Gives null for an unknown name and also for a saved item of another type, because of the
// dynamic_cast.
CScriptEvent* EventNamed(const char* name) {
  return dynamic_cast<CScriptEvent*>(FindSaveItem(name, SaveMapGame));
}

// Keeps the order of the scene's chain. The tests rely on that: a start script is expected at
// index 0. An unknown or empty scene gives an empty list.
std::vector<CScriptEvent*> SceneEvents(const char* scene) {
  std::vector<CScriptEvent*> events;
  for (CScriptEvent* e = FirstSceneEvent(scene); e; e = NextSceneEvent(e)) events.push_back(e);
  return events;
}

TEST(EpisodeRegistrations, ScenesAreRegisteredInOrderWithFilesAndNames) {
  EXPECT_EQ(SceneMap().Count(), 13);
  const char* expected[] = {"Bouda",         "Byt",      "CBCDvur",     "CBCVstup",  "Doma",
                            "UserInterface", "Kancelar", "Menu",        "PredBytem", "Prehlidka",
                            "Satna",         "Stadion",  "VersackoPark"};
  // Has to stop the test on a mismatch, because the loop indexes EpisodeScenes() by the length of
  // the expected list.
  ASSERT_EQ(EpisodeScenes().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(EpisodeScenes()[i].name, expected[i]);
    CScriptScene* scene = FindScriptScene(expected[i]);
    ASSERT_NE(scene, nullptr) << expected[i];
    // The name serves as both folder and file: "Doma" gives "\Scenes\Doma\Doma.scn".
    EXPECT_EQ(std::string(scene->file),
              std::string("\\Scenes\\") + expected[i] + "\\" + expected[i] + ".scn");
  }
  EXPECT_EQ(FindScriptScene("Doma")->textId, 14);
  EXPECT_EQ(FindScriptScene("VersackoPark")->textId, 193);
  // Start scripts: eight real ones, four empty ones sharing one function,
  // and none for the interface scene.
  int starts = 0;
  // A set, so a function shared by several scenes counts once: eight separate ones plus the shared
  // empty one make 9, while the plain count of starts is 8 + 4 = 12, one less than the 13 scenes.
  std::set<ScriptFunction> startFunctions;
  for (const TEpisodeSceneDef& def : EpisodeScenes()) {
    std::vector<CScriptEvent*> events = SceneEvents(def.name);
    // The emptiness test comes first, as a scene without events has no element 0 to look at.
    const bool hasStart = !events.empty() && events[0]->kind == EventSceneStart;
    EXPECT_EQ(hasStart, std::string(def.name) != "UserInterface") << def.name;
    if (!hasStart) continue;
    ++starts;
    startFunctions.insert(events[0]->callback);
    EXPECT_EQ(events[0]->textId, -1);
    EXPECT_FALSE(events[0]->IsRegistered());  // not persistent
  }
  EXPECT_EQ(starts, 12);
  EXPECT_EQ(startFunctions.size(), 9u);
  EXPECT_EQ(SceneEvents("Bouda")[0]->callback, SceneEvents("Stadion")[0]->callback);
}

TEST(EpisodeRegistrations, StoryValuesHaveTheirDefaults) {
  ASSERT_EQ(EpisodeValues().size(), 47u);
  // A sample of ten out of the 47, compared by declared default and not by current value. The loop
  // after it covers all the names, but for presence alone.
  struct {
    const char* name;
    int value;
  } samples[] = {{"L.Doma.JeKrabice", 1},       {"L.Doma.StavPrut", 0},
                 {"L.Doma.JsouBrusle", 1},      {"L.Byt.JeLahvicka", 1},
                 {"L.PredBytem.JePilnik", 0},   {"L.VersackoPark.Rosti6", 0},
                 {"L.Kancelar.MluvilObraz", 0}, {"L.Stadion.FirstTime", 1},
                 {"G.VidelNapovedu", 0},        {"G.PrehrajKonec", 0}};
  for (const auto& sample : samples) {
    // The cast makes the assertion fail for a name that exists but is not an integer value, as
    // well as for a missing one.
    auto* value = dynamic_cast<CSaveInt*>(FindSaveItem(sample.name, SaveMapGame));
    ASSERT_NE(value, nullptr) << sample.name;
    EXPECT_EQ(value->defaultValue, sample.value) << sample.name;
  }
  for (const TEpisodeValueDef& def : EpisodeValues())
    EXPECT_NE(FindSaveItem(def.name, SaveMapGame), nullptr) << def.name;
  // The phone page is a setting, not part of a savegame.
  EXPECT_EQ(FindSaveItem("ActDisplay", SaveMapGame), nullptr);
  // Needed beside the check above, since a name that was not registered at all would be absent
  // from the savegame map too.
  EXPECT_NE(FindSaveItem("ActDisplay", SaveMapSettings), nullptr);
}

TEST(EpisodeRegistrations, ItemsAndHintsKeepTheirOrderAndLabels) {
  // The lists are compared whole, so a missing, an extra and a moved item all fail.
  std::vector<std::string> items;
  for (CScriptItem* item = ItemMap().First(); item; item = ItemMap().Next(item))
    items.push_back(item->Name());
  EXPECT_EQ(items,
            (std::vector<std::string>{"I.It_Trenky", "I.It_Krabice", "I.It_Hacek1", "I.It_Hacek2",
                                      "I.It_Prut", "I.It_Brusle", "I.It_Kolecka", "I.It_Sroubovak",
                                      "I.It_Magnet", "I.It_Klicek", "I.It_Klicek2", "I.It_Klicek3",
                                      "I.It_Pilnik", "I.It_Lahvicka"}));
  // Three stages of one key: one picture, two labels, three values.
  auto* key2 = dynamic_cast<CScriptItem*>(FindSaveItem("I.It_Klicek2", SaveMapGame));
  auto* key3 = dynamic_cast<CScriptItem*>(FindSaveItem("I.It_Klicek3", SaveMapGame));
  ASSERT_TRUE(key2 && key3);
  EXPECT_STREQ(key2->nodeName, "Item_Klicek");
  EXPECT_STREQ(key3->nodeName, "Item_Klicek");
  EXPECT_EQ(key2->textId, 98);
  EXPECT_EQ(key3->textId, 99);
  EXPECT_EQ(key3->Order(), -1);
  EXPECT_EQ(key3->defaultValue, 0);

  std::vector<std::string> hints;
  // Name and text id are joined so that one comparison covers both. The walk follows the map and
  // not the ids: 17 comes before 16.
  for (CScriptHint* hint = HintMap().First(); hint; hint = HintMap().Next(hint))
    hints.push_back(std::string(hint->Name()) + ":" + std::to_string(hint->textId));
  EXPECT_EQ(hints, (std::vector<std::string>{"H.HintDomaPivo:15", "H.HintDomaHeslo:17",
                                             "H.HintDomaTelka:16"}));
}

TEST(EpisodeRegistrations, EventsCarryNodeItemsCursorAndLabel) {
  // Start scripts are not registered and so stay out of the 93, but they do count in the chain
  // sizes below.
  int named = 0;
  for (const TEpisodeSceneDef& def : EpisodeScenes())
    for (CScriptEvent* e : SceneEvents(def.name))
      if (e->IsRegistered()) ++named;
  EXPECT_EQ(named, 93);
  EXPECT_EQ(SceneEvents("Doma").size(), 27u);  // start + 26
  EXPECT_EQ(SceneEvents("VersackoPark").size(), 22u);

  // The kind decides which parts an event has: 1 (TP) a node, 2 (TIP) a node and an item, 3 (TI)
  // one item, 4 (TII) two items. A null marks a part that the kind lacks. In these rows the
  // CursorGo cursors go with text id 100000, and the other cursors with a real label.
  struct {
    const char* name;
    int kind;
    const char* node;
    const char* first;
    const char* second;
    int cursor;
    int textId;
  } cases[] = {
      {"TP.Byt.Node_pDvere", 1, "pDvere", nullptr, nullptr, CursorGoLeft, 100000},
      {"TP.Doma.Node_pKrabice", 1, "pKrabice", nullptr, nullptr, CursorTake, 26},
      {"TP.Doma.Node_pPrutKreslo", 1, "pPrutKreslo", nullptr, nullptr, CursorUse, 53},
      {"TIP.Doma.Node_pHacekTram.It_Trenky", 2, "pHacekTram", "I.It_Trenky", nullptr, CursorUse,
       81},
      {"TI.UserInterface.It_Krabice", 3, nullptr, "I.It_Krabice", nullptr, CursorUse, 102},
      {"TII.UserInterface.It_SroubovakIt_Brusle", 4, nullptr, "I.It_Sroubovak", "I.It_Brusle",
       CursorUse, 103},
      {"TP.Kancelar.Node_pDvere", 1, "pDvere", nullptr, nullptr, CursorGoRight, 100000},
      {"TIP.Kancelar.Node_pDvere.It_Klicek3", 2, "pDvere", "I.It_Klicek3", nullptr, CursorUse, 110},
      {"TP.PredBytem.Node_pMalir", 1, "pMalir", nullptr, nullptr, CursorTalk, 213},
      {"TP.Prehlidka.Node_pVIP", 1, "pVIP", nullptr, nullptr, CursorGoRightUp, 100000},
      {"TP.Satna.Node_pOdchod", 1, "pOdchod", nullptr, nullptr, CursorGoLeftUp, 100000},
      {"TP.VersackoPark.Node_pOdchod", 1, "pOdchod", nullptr, nullptr, CursorGoRightDown, 100000},
      {"TIP.VersackoPark.Node_pRosti4.It_Magnet", 2, "pRosti4", "I.It_Magnet", nullptr, CursorUse,
       203},
      {"TP.VersackoPark.Node_pMagnetak", 1, "pMagnetak", nullptr, nullptr, CursorLook, 218},
  };
  for (const auto& c : cases) {
    CScriptEvent* e = EventNamed(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->kind, c.kind) << c.name;
    // Null becomes an empty string on both sides, because a std::string cannot be built from a
    // null pointer. An event that has a node where none is expected still fails, as its name is
    // not empty.
    EXPECT_EQ(e->nodeName ? std::string(e->nodeName) : "", c.node ? c.node : "") << c.name;
    EXPECT_EQ(e->firstItem ? std::string(e->firstItem->Name()) : "", c.first ? c.first : "")
        << c.name;
    EXPECT_EQ(e->secondItem ? std::string(e->secondItem->Name()) : "", c.second ? c.second : "")
        << c.name;
    EXPECT_EQ(e->cursorKind, c.cursor) << c.name;
    EXPECT_EQ(e->textId, c.textId) << c.name;
    EXPECT_NE(e->callback, nullptr) << c.name;
  }
}

TEST(EpisodeRegistrations, ExactlyTheListedEventsStartDisabled) {
  // Disabled means that the event starts with the cursor CursorInactive. Comparing two sets
  // catches an event wrongly disabled as well as one wrongly active.
  const std::set<std::string> disabled = {"TIP.Doma.Node_pKreslo.It_Kolecka",
                                          "TIP.Doma.Node_pTelevize.It_Sroubovak",
                                          "TIP.Kancelar.Node_pDvere.It_Lahvicka",
                                          "TP.Kancelar.Node_pNoha",
                                          "TP.PredBytem.Node_pPopelnice",
                                          "TP.PredBytem.Node_pPopExit",
                                          "TP.Satna.Node_pPlakaty"};
  std::set<std::string> found;
  for (const TEpisodeSceneDef& def : EpisodeScenes())
    for (CScriptEvent* e : SceneEvents(def.name))
      if (e->IsRegistered() && e->cursorKind == CursorInactive) {
        found.insert(e->Name());
        EXPECT_EQ(e->textId, 100000) << e->Name();
      }
  EXPECT_EQ(found, disabled);
}

TEST(EpisodeRegistrations, SharedScriptsAreSharedAndOnlyThese) {
  // Compares the script functions and not the events, which stay separate objects with their own
  // labels and cursors.
  auto same = [](const char* a, const char* b) {
    return EventNamed(a)->callback == EventNamed(b)->callback;
  };
  EXPECT_TRUE(same("TP.Doma.Node_pHacekKreslo", "TP.Doma.Node_pHacekTram"));
  EXPECT_TRUE(same("TIP.Doma.Node_pHacekTram.It_Trenky", "TIP.Doma.Node_pHacekKreslo.It_Trenky"));
  EXPECT_TRUE(same("TIP.Kancelar.Node_pDvere.It_Klicek", "TIP.Kancelar.Node_pDvere.It_Klicek2"));
  EXPECT_TRUE(same("TP.Prehlidka.Node_pBedny1", "TP.Prehlidka.Node_pBedny2"));
  EXPECT_TRUE(same("TP.VersackoPark.Node_pModelka1", "TP.VersackoPark.Node_pModelka2"));
  // The last three checks guard against merging scripts by name: Bedny1 and Bedny2 share one, yet
  // Rosti1 and Rosti2 do not, and the third key stage has its own although the first two share
  // theirs.
  EXPECT_FALSE(same("TIP.Kancelar.Node_pDvere.It_Klicek", "TIP.Kancelar.Node_pDvere.It_Klicek3"));
  EXPECT_FALSE(same("TP.VersackoPark.Node_pRosti1", "TP.VersackoPark.Node_pRosti2"));
  EXPECT_FALSE(same("TP.Satna.Node_pStojan1", "TP.Satna.Node_pStojan2"));
}

}  // namespace

// The inventory's markers are configured and drawn where the player sees
// them: the hover marker over the panel (order level 10) and under the
// items, the held item's cell framed; a savegame may name only the seven
// locations the scripts enter.
TEST(EpisodeInterface, TheMarkersShowAndOnlyLocationsMayBeLoaded) {
  const TAdvInterfaceConfig c = EpisodeInterfaceConfig();
  EXPECT_EQ(c.inventory.hoverMarker, "items_active");
  EXPECT_EQ(c.inventory.hoverOrderLevel, 10);
  EXPECT_LT(c.inventory.hoverOrder, 2001) << "under the item cells";
  EXPECT_EQ(c.inventory.heldCellMarker, "InvOznaceni");
  EXPECT_EQ(c.heroName, "Dorno");
  EXPECT_EQ(c.autosaveName, "Dorno7Save0");
  // Copied into a set, so neither order nor repeats matter. Seven of the 13 registered scenes are
  // listed; UserInterface and Menu are among the six left out.
  const std::set<std::string> locations(c.locations.begin(), c.locations.end());
  EXPECT_EQ(locations, (std::set<std::string>{"Doma", "Byt", "PredBytem", "VersackoPark",
                                              "Prehlidka", "Satna", "Kancelar"}));
}
