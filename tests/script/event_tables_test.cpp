/*
 * Checks the tables that lead from a click to a script event. Building a hotspot table asks a
 * callback for the region id of each event's node and enters the event under that id; Resolve then
 * turns a region id back into an event. Inventory events are instead assigned to the items
 * themselves, depending on which item is selected. The last test covers the scene's start script
 * and its place among the script threads.
 */
#include "script/event_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_support.h"

namespace {

// Region ids of the test scene's nodes: what the click map would report.
int RegionOf(void*, const char* node) {
  // The ids probe the limits of the table: 1 and 255 are entered, 0 and 256 are not, and two nodes
  // share region 7.
  static const struct {
    const char* node;
    int id;
  } regions[] = {{"pDvere", 1}, {"pStul", 255}, {"pOkno", 256},
                 {"pZed", 0},   {"pLampa", 7},  {"pLampa2", 7}};
  for (const auto& r : regions) {
    if (strcmp(r.node, node) == 0) return r.id;
  }
  return -1;
}

void Script(ScriptThreadSlot*) {}

// The members register themselves when constructed, in the order of their declaration. Items stand
// before the events that point to them, and lampa before lampa2, because the first one registered
// wins a shared region. The fixture is built anew for each test with the same names, so
// registrations must go away with their objects; a duplicate name is fatal.
class EventTables : public testing::Test {
 protected:
  void TearDown() override { ReleaseScriptThreads(); }

  CScriptItem prut{"I.It_TabPrut", "Item_Prut", 95};
  CScriptItem hacek{"I.It_TabHacek", "Item_Hacek", 82};
  CScriptItem krabice{"I.It_TabKrabice", "Item_Krabice", 94};
  CScriptEvent start{nullptr, Script, "Tab", EventSceneStart, CursorNone, -1};
  CScriptEvent dvere{"TP.Tab.Node_pDvere", Script, "Tab",   EventHotspot,
                     CursorGoLeft,         100000, "pDvere"};
  CScriptEvent stul{"TP.Tab.Node_pStul", Script, "Tab",  EventHotspot,
                    CursorInactive,      100000, "pStul"};
  CScriptEvent okno{"TP.Tab.Node_pOkno", Script, "Tab", EventHotspot, CursorLook, 3, "pOkno"};
  CScriptEvent zed{"TP.Tab.Node_pZed", Script, "Tab", EventHotspot, CursorLook, 4, "pZed"};
  CScriptEvent lampa{"TP.Tab.Node_pLampa", Script, "Tab", EventHotspot, CursorLook, 5, "pLampa"};
  CScriptEvent lampa2{"TP.Tab.Node_pLampa2", Script, "Tab", EventHotspot, CursorLook, 6, "pLampa2"};
  CScriptEvent prutNaStul{"TIP.Tab.Node_pStul.It_Prut",
                          Script,
                          "Tab",
                          EventItemOnHotspot,
                          CursorUse,
                          64,
                          "pStul",
                          &prut};
  CScriptEvent hacekNaStul{"TIP.Tab.Node_pStul.It_Hacek",
                           Script,
                           "Tab",
                           EventItemOnHotspot,
                           CursorUse,
                           78,
                           "pStul",
                           &hacek};
  CScriptEvent krabiceUse{
      "TI.TabUI.It_Krabice", Script, "TabUI", EventItemUse, CursorUse, 102, nullptr, &krabice};
  CScriptEvent prutHacek{"TII.TabUI.It_PrutIt_Hacek",
                         Script,
                         "TabUI",
                         EventItemCombine,
                         CursorUse,
                         103,
                         nullptr,
                         &prut,
                         &hacek};
};

TEST_F(EventTables, HotspotsAreIndexedByTheirRegionAndInactiveOnesResolveToNothing) {
  TEventTable table;
  // The hotspot build also finds the scene's start event and returns it; that event has no region
  // and takes no slot.
  EXPECT_EQ(BuildHotspotTable("Tab", RegionOf, nullptr, table), &start);
  EXPECT_EQ(table.Resolve(1), &dvere);
  EXPECT_EQ(table.slots[255], &stul);
  // The event is in its slot, but an inactive cursor makes Resolve return null.
  EXPECT_EQ(table.Resolve(255), nullptr);  // cursor kind 0
  EXPECT_EQ(table.Resolve(7), &lampa);     // the first registered of a shared region
  EXPECT_EQ(table.Resolve(0), nullptr);
  EXPECT_EQ(table.Resolve(256), nullptr);
  int entered = 0;
  for (CScriptEvent* e : table.slots) entered += e != nullptr;
  // The three are dvere in slot 1, lampa in slot 7 and stul in slot 255.
  EXPECT_EQ(entered, 3) << "regions 0, 256 and unknown nodes are left out";

  SetEventState("Tab", EventHotspot, CursorLook, 55, nullptr, "pStul");
  // The table was not built again: Resolve looks at the event's current cursor kind, so a state
  // change takes effect at once.
  EXPECT_EQ(table.Resolve(255), &stul);
}

TEST_F(EventTables, TheSelectedItemPicksItsItemOnHotspotEvents) {
  TEventTable table;
  BuildItemOnHotspotTable("Tab", &hacek, RegionOf, nullptr, table);
  EXPECT_EQ(table.Resolve(255), &hacekNaStul);
  EXPECT_EQ(table.Resolve(1), nullptr);
  // Building into the same table must also clear it, or hacekNaStul would remain in slot 255.
  BuildItemOnHotspotTable("Tab", &krabice, RegionOf, nullptr, table);
  EXPECT_EQ(table.Resolve(255), nullptr);
}

TEST_F(EventTables, InventoryEventsGoToTheOtherItemOfAPairInEitherOrder) {
  // With no item selected, the items get their plain use events, and a pair event is given to
  // neither of its items.
  AssignItemEvents("TabUI", nullptr);
  EXPECT_EQ(krabice.event, &krabiceUse);
  EXPECT_EQ(prut.event, nullptr);
  // With prut selected, the pair event goes to hacek, the item still to be clicked. The use event
  // assigned to krabice before is taken away.
  AssignItemEvents("TabUI", &prut);
  EXPECT_EQ(hacek.event, &prutHacek);
  EXPECT_EQ(prut.event, nullptr);
  EXPECT_EQ(krabice.event, nullptr);
  AssignItemEvents("TabUI", &hacek);
  EXPECT_EQ(prut.event, &prutHacek);
  EXPECT_EQ(hacek.event, nullptr);
}

TEST_F(EventTables, TheStartScriptRunsBeforeTheOthers) {
  // This thread is started first, so the start script has to gain its priority explicitly and not
  // by its age.
  int other = StartScriptThread(Script);
  int id = StartSceneStartScript("Tab");
  EXPECT_NE(id, other);
  EXPECT_EQ(PriorityScriptThread(), id);
  EXPECT_EQ(StartSceneStartScript("TabUI"), -1);
}

}  // namespace
