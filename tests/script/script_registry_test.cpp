/*
 * Checks the registry in which scenes, events, items and hints enter themselves on construction,
 * and the saving of their state. Events are found by scene, kind, items and node; those with a
 * save name, like items and hints, are also save items that can be reset, written and read.
 * Carried items and hints sit in ordered maps, so changing or reading an order must also move the
 * entry. A test clock replaces the real one, which makes acquisition times and waiting scripts
 * predictable.
 */
#include "script/script_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/save_file.h"
#include "tests/support/test_support.h"

namespace {

// The time the registry sees. It moves only when a test sets it, so a script waiting for a later
// time stays waiting.
int g_now = 0;
int TestClock() { return g_now; }

class ScriptRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // The old clock is kept so that TearDown can put it back for the tests that follow.
    previousClock_ = SetScriptClock(TestClock);
    g_now = 0;
  }
  void TearDown() override {
    ReleaseScriptThreads();
    SetScriptClock(previousClock_);
  }
  ScriptClockFn previousClock_ = nullptr;
};

// Walks the scene's events in the registry's order. An event without a save name appears as "-",
// since a std::string cannot be built from a null pointer.
std::vector<std::string> Names(const char* sceneName) {
  std::vector<std::string> names;
  for (CScriptEvent* e = FirstSceneEvent(sceneName); e; e = NextSceneEvent(e)) {
    names.push_back(e->Name() ? e->Name() : "-");
  }
  return names;
}

// Static registrations, as the episode makes them: a scene, its start script
// and its events, in definition order, before main runs.
void EmptyScript(ScriptThreadSlot*) {}
CScriptScene g_staticScene("Statik", "\\Scenes\\Statik\\Statik.scn", 7);
// Objects of one source file are initialised in the order of their definition. B stands before the
// start script and A on purpose, so an order sorted by name or kind would show.
CScriptEvent g_staticHotspotB("TP.Statik.Node_pB", EmptyScript, "Statik", EventHotspot, CursorLook,
                              11, "pB");
CScriptEvent g_staticStart(nullptr, EmptyScript, "Statik", EventSceneStart, CursorNone, -1);
CScriptEvent g_staticHotspotA("TP.Statik.Node_pA", EmptyScript, "Statik", EventHotspot, CursorTake,
                              12, "pA");

TEST_F(ScriptRegistry, StaticRegistrationsKeepDefinitionOrder) {
  EXPECT_EQ(FindScriptScene("Statik"), &g_staticScene);
  // Scene names are compared with regard to case.
  EXPECT_EQ(FindScriptScene("statik"), nullptr);
  EXPECT_EQ(Names("Statik"),
            (std::vector<std::string>{"TP.Statik.Node_pB", "-", "TP.Statik.Node_pA"}));
  // Events with a save name are persistent, the start script is not.
  EXPECT_EQ(FindSaveItem("TP.Statik.Node_pA", SaveMapGame), &g_staticHotspotA);
  EXPECT_FALSE(g_staticStart.IsRegistered());
}

TEST_F(ScriptRegistry, ScenesDoNotMixTheirEventRuns) {
  // "Sta" is a prefix of "Statik" and "Statik2" extends it, so comparing only part of a name would
  // mix the three runs.
  CScriptEvent before("TP.Sta.Node_pX", nullptr, "Sta", EventHotspot, CursorLook, 1, "pX");
  CScriptEvent after("TP.Statik2.Node_pX", nullptr, "Statik2", EventHotspot, CursorLook, 1, "pX");
  EXPECT_EQ(Names("Sta"), std::vector<std::string>{"TP.Sta.Node_pX"});
  EXPECT_EQ(Names("Statik").size(), 3u);
  EXPECT_EQ(Names("Nowhere"), std::vector<std::string>{});
}

TEST_F(ScriptRegistry, DuplicateRegistrationsAreFatal) {
  // Events share one set of save names with plain values, so an integer is enough to cause the
  // clash.
  CSaveInt value("L.Dup.Value", 0);
  EXPECT_FATAL(CScriptEvent clash("L.Dup.Value", nullptr, "Dup", EventHotspot, CursorLook, 1, "pX"),
               "Save item named 'L.Dup.Value' already defined!");
  EXPECT_FATAL(CScriptScene clash("Statik", "\\Scenes\\Other.scn", 1),
               "Scene named 'Statik' already defined!");
  // The refused registration left the first scene in place.
  EXPECT_EQ(FindScriptScene("Statik"), &g_staticScene);

  CScriptItem a("I.It_DupA", "Item_A", 1);
  CScriptItem b("I.It_DupB", "Item_B", 2);
  CScriptEvent combine("TII.Dup.It_DupAIt_DupB", nullptr, "Dup", EventItemCombine, CursorUse, 3,
                       nullptr, &a, &b);
  // The same combination in the other order is the same event.
  EXPECT_FATAL(CScriptEvent again("TII.Dup.It_DupBIt_DupA", nullptr, "Dup", EventItemCombine,
                                  CursorUse, 3, nullptr, &b, &a),
               "Event already defined!");
  EXPECT_EQ(Names("Dup"), std::vector<std::string>{"TII.Dup.It_DupAIt_DupB"});
}

TEST_F(ScriptRegistry, ResetPutsEveryValueBackToItsDefault) {
  CSaveInt value("L.Reset.Value", 1);
  CScriptItem item("I.It_Reset", "Item_Reset", 5);
  CScriptHint hint("H.Reset", 24, 15);
  CScriptEvent event("TP.Reset.Node_pX", nullptr, "Reset", EventHotspot, CursorInactive, 100000,
                     "pX");
  // Each object is moved away from its default first, and the loop below confirms it; otherwise
  // the checks after the reset could pass without the reset doing anything.
  value = 0;
  SetItemCarried(&item, 1);
  hint.firstMask = 3;
  hint.secondMask = 1;
  hint.textId = 17;
  SetEventState("Reset", EventHotspot, CursorLook, 40, nullptr, "pX");
  for (CSaveItem* saveItem : {static_cast<CSaveItem*>(&value), static_cast<CSaveItem*>(&item),
                              static_cast<CSaveItem*>(&hint), static_cast<CSaveItem*>(&event)}) {
    EXPECT_FALSE(saveItem->IsDefault()) << saveItem->Name();
  }
  ResetSaveItems(SaveMapGame);
  EXPECT_EQ(value.value, 1);
  EXPECT_EQ(item.value, 0);
  // Order -1 marks an item that is not carried.
  EXPECT_EQ(item.Order(), -1);
  EXPECT_EQ(hint.firstMask, 0);
  EXPECT_EQ(hint.secondMask, 0);
  // The text id goes back to the value given to the constructor, not to 0.
  EXPECT_EQ(hint.textId, 15);
  EXPECT_EQ(event.cursorKind, CursorInactive);
  EXPECT_EQ(event.textId, 100000);
  for (CSaveItem* saveItem : {static_cast<CSaveItem*>(&value), static_cast<CSaveItem*>(&item),
                              static_cast<CSaveItem*>(&hint), static_cast<CSaveItem*>(&event)}) {
    EXPECT_TRUE(saveItem->IsDefault()) << saveItem->Name();
  }
  ItemMap().Verify();
}

TEST_F(ScriptRegistry, SetEventStateTellsEventsApartByFirstItemAndSkipsPairs) {
  CScriptItem hacek1("I.It_SesHacek1", "Item_Hacek1", 82);
  CScriptItem hacek2("I.It_SesHacek2", "Item_Hacek2", 82);
  CScriptItem trenky("I.It_SesTrenky", "Item_Trenky", 93);
  // Registered first, so a search that does not skip pairs would find it.
  CScriptEvent pair("TIP.Ses.Node_pKreslo.Pair", nullptr, "Ses", EventItemOnHotspot, CursorUse, 9,
                    "pKreslo", &hacek1, &trenky);
  CScriptEvent withHacek1("TIP.Ses.Node_pKreslo.It_Hacek1", nullptr, "Ses", EventItemOnHotspot,
                          CursorUse, 78, "pKreslo", &hacek1);
  CScriptEvent withHacek2("TIP.Ses.Node_pKreslo.It_Hacek2", nullptr, "Ses", EventItemOnHotspot,
                          CursorUse, 78, "pKreslo", &hacek2);
  CScriptEvent hotspot("TP.Ses.Node_pKreslo", nullptr, "Ses", EventHotspot, CursorLook, 58,
                       "pKreslo");
  CScriptEvent use("TI.Ses.It_SesTrenky", nullptr, "Ses", EventItemUse, CursorUse, 102, nullptr,
                   &trenky);
  EXPECT_EQ(Names("Ses").size(), 5u);

  // The search compares scene, kind, first item and node, and passes over events that have a
  // second item. Here pair matches in all four but is skipped, and withHacek2 differs in its item
  // alone.
  SetEventState("Ses", EventItemOnHotspot, CursorInactive, 200, &hacek1, "pKreslo");
  EXPECT_EQ(withHacek1.cursorKind, CursorInactive);
  EXPECT_EQ(withHacek1.textId, 200);
  EXPECT_EQ(pair.cursorKind, CursorUse);
  EXPECT_EQ(withHacek2.cursorKind, CursorUse);
  EXPECT_EQ(hotspot.cursorKind, CursorLook);

  SetEventState("Ses", EventItemUse, CursorTake, 5, &trenky, nullptr);  // both nodes null
  EXPECT_EQ(use.cursorKind, CursorTake);

  struct TMissing {
    const char* scene;
    int kind;
    const CScriptItem* item;
    const char* node;
  } missing[] = {
      {"Ses", EventItemOnHotspot, &trenky, "pKreslo"},  // only as the second item of a pair
      {"Ses", EventHotspot, nullptr, "pTram"},          // other node
      {"Ses", EventHotspot, nullptr, nullptr},          // node null against "pKreslo"
      {"Ses", EventItemUse, &trenky, "pKreslo"},        // node given against null
      {"Nowhere", EventHotspot, nullptr, "pKreslo"},    // other scene
  };
  for (const TMissing& m : missing) {
    EXPECT_FATAL(SetEventState(m.scene, m.kind, CursorUse, 1, m.item, m.node),
                 "Could not find event!");
  }
  CScriptEvent* changed[] = {&pair, &withHacek2, &hotspot};
  // Text id 1 is what the failed calls would have written; these events still hold 9, 78 and 58.
  for (CScriptEvent* e : changed) EXPECT_NE(e->textId, 1) << e->Name();
}

// Lists the carried items in the order of the item map, which is the order in which they were
// acquired or read.
std::vector<std::string> CarriedInOrder() {
  std::vector<std::string> names;
  for (CScriptItem* item : ItemMap()) {
    if (item->IsCarried()) names.push_back(item->nodeName);
  }
  return names;
}

TEST_F(ScriptRegistry, ItemsDroppedAndAcquiredAgainGoToTheEnd) {
  CScriptItem a("I.It_OrdA", "A", 1);
  CScriptItem b("I.It_OrdB", "B", 2);
  CScriptItem c("I.It_OrdC", "C", 3);
  g_now = 10;
  SetItemCarried(&a, 1);
  g_now = 20;
  SetItemCarried(&b, 1);
  g_now = 30;
  SetItemCarried(&c, 1);
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(b.acquiredAt, 20);

  g_now = 40;
  // Any change between nonzero values leaves order and time alone; only the step from 0 to carried
  // assigns them.
  SetItemCarried(&a, 2);  // still carried: keeps its place and its time
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(a.acquiredAt, 10);
  EXPECT_EQ(a.value, 2);

  // Dropping the item gives up its place, so taking it again at time 50 puts it behind C.
  SetItemCarried(&a, 0);
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"B", "C"}));
  g_now = 50;
  SetItemCarried(&a, 1);
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(a.acquiredAt, 50);
  EXPECT_GT(a.Order(), c.Order());
  ItemMap().Verify();
}

// Writes a single item on its own, without the name and framing of a save file.
std::vector<uint8_t> Payload(const CSaveItem& item) {
  CSaveWriter out;
  item.Write(out);
  return out.Bytes();
}

TEST_F(ScriptRegistry, PayloadsOfEventsItemsAndHints) {
  CScriptEvent event("TP.Pay.Node_pPivo", nullptr, "Pay", EventHotspot, CursorLook, 40, "pPivo");
  // An event stores its cursor kind, here 3, and then its text id: 0x28 is 40.
  EXPECT_EQ(Payload(event), (std::vector<uint8_t>{0x03, 0x28}));
  CScriptItem item("I.It_Pay", "Item_Pay", 94);
  CScriptHint hint("H.Pay", 24, 300);
  hint.firstMask = 1;
  // The two masks come first, then the order key 24 (0x18) and the text id. Numbers take seven
  // bits a byte, lowest first, with the high bit set when more follow: 300 is 2 * 128 + 44, so
  // 0xAC 0x02.
  EXPECT_EQ(Payload(hint), (std::vector<uint8_t>{0x01, 0x00, 0x18, 0xAC, 0x02}));
  // An unset item: value 0, order -1 as five bytes.
  EXPECT_EQ(Payload(item), (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  const uint8_t eventBytes[] = {0x00, 0x2A};
  CSaveReader eventIn(eventBytes, sizeof eventBytes);
  event.Read(eventIn);
  EXPECT_EQ(event.cursorKind, CursorInactive);
  EXPECT_EQ(event.textId, 42);
}

TEST_F(ScriptRegistry, ReadingItemsAndHintsTakesTheSavedOrder) {
  CScriptItem a("I.It_ReadA", "A", 1);
  CScriptItem b("I.It_ReadB", "B", 2);
  CScriptHint h1("H.Read1", 24, 15);
  CScriptHint h2("H.Read2", 25, 16);
  g_now = 77;
  const uint8_t bBytes[] = {0x01, 0x05};  // carried, order 5
  const uint8_t aBytes[] = {0x01, 0x09};  // carried, order 9
  CSaveReader bIn(bBytes, sizeof bBytes), aIn(aBytes, sizeof aBytes);
  // The later read gets the higher order; the result B, A therefore follows the saved orders and
  // not the order of construction.
  b.Read(bIn);
  a.Read(aIn);
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"B", "A"}));
  // The payload holds no time, so a read item takes the current clock value.
  EXPECT_EQ(a.acquiredAt, 77);
  // Reading order 9 must push the counter past it. Otherwise the next item acquired could get an
  // order already in use or land before the ones read.
  EXPECT_GE(NextItemOrder(), 10);
  CScriptItem c("I.It_ReadC", "C", 3);
  SetItemCarried(&c, 1);
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"B", "A", "C"}));

  const uint8_t hintBytes[] = {0x02, 0x00, 0x30, 0x10};  // masks 2, 0, order key 48, text 16
  CSaveReader hIn(hintBytes, sizeof hintBytes);
  // The order key moves from 24 to 48 and passes the 25 of h2, so h1 has to be moved within the
  // map while it is read.
  h1.Read(hIn);
  EXPECT_EQ(h1.OrderKey(), 48);
  EXPECT_EQ(h1.textId, 16);
  // h1 being last shows that the map was sorted again and not just the key changed.
  EXPECT_EQ(HintMap().Last(), &h1);
  ItemMap().Verify();
  HintMap().Verify();
}

TEST_F(ScriptRegistry, NamedEventsItemsAndHintsTravelInSavegames) {
  CScriptItem a("I.It_SaveA", "A", 1);
  CScriptItem b("I.It_SaveB", "B", 2);
  CScriptHint hint("H.Save", 24, 15);
  CScriptEvent named("TP.Save.Node_pX", nullptr, "Save", EventHotspot, CursorInactive, 100000,
                     "pX");
  CScriptEvent unnamed(nullptr, nullptr, "Save", EventHotspot, CursorInactive, 100000, "pY");
  // B is taken before A, against the order of construction, so the saved order can be told from a
  // default one.
  SetItemCarried(&b, 1);
  SetItemCarried(&a, 1);
  hint.secondMask = 1;
  SetEventState("Save", EventHotspot, CursorLook, 7, nullptr, "pX");
  SetEventState("Save", EventHotspot, CursorLook, 8, nullptr, "pY");
  std::vector<uint8_t> file = BuildSaveFile(SaveMapGame, -1, nullptr);

  // Resetting and then taking the items the other way round makes sure that the state checked
  // below comes from the file.
  ResetSaveItems(SaveMapGame);
  SetItemCarried(&a, 1);  // a new game where A comes first
  SetItemCarried(&b, 1);
  ASSERT_EQ(CarriedInOrder(), (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(ReadSaveData(file.data(), file.size(), SaveMapGame));
  EXPECT_EQ(CarriedInOrder(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(hint.secondMask, 1);
  EXPECT_EQ(named.cursorKind, CursorLook);
  EXPECT_EQ(named.textId, 7);
  // Not persistent: neither reset nor read touch it.
  EXPECT_EQ(unnamed.textId, 8);
  ItemMap().Verify();
}

std::vector<std::string> g_entries;
// Notes which entry point ran, then waits until time 1000. The clock stays at 0 in this test, so
// the thread remains alive until something stops it. The event that started the script arrives in
// the slot's argument.
void EntryScript(ScriptThreadSlot* slot) {
  auto* event = static_cast<CScriptEvent*>(slot->argument);
  g_entries.push_back(event->nodeName ? event->nodeName : "-");
  WaitFor(slot, WaitUntil(1000));
}

TEST_F(ScriptRegistry, StartSceneScriptStartsTheMatchingEntryPointAndStopsThePrevious) {
  CScriptScene scene("Vstup", "\\Scenes\\Vstup\\Vstup.scn", 3);
  CScriptEvent hotspot("TP.Vstup.Node_u1", EntryScript, "Vstup", EventHotspot, CursorLook, 1, "u1");
  CScriptEvent plain(nullptr, EntryScript, "Vstup", EventEntryPoint, CursorNone, -1);
  CScriptEvent north(nullptr, EntryScript, "Vstup", EventEntryPoint, CursorNone, -1, "u1");
  CScriptEvent silent(nullptr, nullptr, "Vstup", EventEntryPoint, CursorNone, -1, "u2");
  g_entries.clear();

  // The argument selects the entry point by its node. Starting only sets up the thread; the
  // script's body runs in RunScriptThreads, which is why the log is compared after that call.
  scene.StartSceneScript("u1");
  int first = scene.entryThreadId;
  RunScriptThreads();
  EXPECT_EQ(g_entries, std::vector<std::string>{"u1"});
  EXPECT_TRUE(IsScriptThreadRunning(first));

  // A null node selects the entry point that has no node, logged as "-".
  scene.StartSceneScript(nullptr);
  // Before the threads run, the old one may still count as running, but the scene must no longer
  // refer to it. After RunScriptThreads it has to be gone for good, as checked below.
  EXPECT_FALSE(IsScriptThreadRunning(first) && scene.entryThreadId == first);
  RunScriptThreads();
  EXPECT_EQ(g_entries, (std::vector<std::string>{"u1", "-"}));
  EXPECT_FALSE(IsScriptThreadRunning(first));

  // An entry point without a script stops the previous one and starts nothing.
  int second = scene.entryThreadId;
  scene.StartSceneScript("u2");
  RunScriptThreads();
  EXPECT_FALSE(IsScriptThreadRunning(second));
  // With no script to start, the id becomes -1, which IsScriptThreadRunning accepts and reports as
  // not running.
  EXPECT_EQ(scene.entryThreadId, -1);
  EXPECT_FALSE(IsScriptThreadRunning(-1));
}

}  // namespace
