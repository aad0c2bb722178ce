/*
 * Checks how save items enter, leave and are reset in the two maps of the registry, one for the
 * game and one for settings. An item registers itself in its constructor and leaves when
 * destroyed, so the scope of each local item decides what FindSaveItem can see. Names must be
 * unique within a map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/save_item.h"
#include "tests/support/test_support.h"

namespace {

// Registered during static initialisation, before the registry exists.
CSaveInt g_staticValue("T.Static.Value", 7);

// Records the order in which Reset reaches the items.
std::vector<std::string> g_resetOrder;

// Notes its name before the normal reset. The using line for operator= is needed because the
// class's own implicit assignment would hide the one taking an int.
class CResetProbe : public CSaveInt {
 public:
  using CSaveInt::CSaveInt;
  using CSaveInt::operator=;
  void Reset() override {
    g_resetOrder.push_back(Name());
    CSaveInt::Reset();
  }
};

}  // namespace

TEST(SaveRegistry, StaticItemsRegisterBeforeMain) {
  EXPECT_EQ(FindSaveItem("T.Static.Value", SaveMapGame), &g_staticValue);
  EXPECT_EQ(FindSaveItem("T.Static.Value", SaveMapSettings), nullptr);
  EXPECT_EQ(SaveRegistry().version, 0);
}

TEST(SaveRegistry, DuplicateNameIsFatalAndLeavesTheSecondUnregistered) {
  CSaveInt first("T.Dup", 1);
  EXPECT_FATAL(CSaveInt second("T.Dup", 2), "Save item named 'T.Dup' already defined!");

  // With the recorder in place the fatal error is noted and the constructor returns, so the
  // rejected item can be examined.
  CFatalRecorder recorder;
  CSaveInt second("T.Dup", 2);
  EXPECT_EQ(CFatalRecorder::Messages(),
            std::vector<std::string>{"Save item named 'T.Dup' already defined!"});
  EXPECT_FALSE(second.IsRegistered());
  EXPECT_EQ(FindSaveItem("T.Dup", SaveMapGame), &first);

  // The same name in the other map is a different item.
  CSaveInt setting("T.Dup", 3, SaveMapSettings);
  EXPECT_TRUE(setting.IsRegistered());
  EXPECT_EQ(FindSaveItem("T.Dup", SaveMapSettings), &setting);
  SaveRegistry().gameMap.Verify();
}

TEST(SaveRegistry, ItemsUnregisterWhenDestroyed) {
  {
    CSaveInt scoped("T.Scoped", 0);
    EXPECT_EQ(FindSaveItem("T.Scoped", SaveMapGame), &scoped);
  }
  EXPECT_EQ(FindSaveItem("T.Scoped", SaveMapGame), nullptr);
  // The name is free again.
  CSaveInt again("T.Scoped", 0);
  EXPECT_TRUE(again.IsRegistered());
}

TEST(SaveRegistry, ResetPutsOneMapBackToDefaultsInNameOrder) {
  // Created in the order C, A, B, so that name order differs from creation order.
  CResetProbe c("T.Reset.C", 3);
  CResetProbe a("T.Reset.A", 1);
  CResetProbe b("T.Reset.B", -2);
  CSaveInt setting("T.Reset.Setting", 9, SaveMapSettings);
  a = 10;
  b = 20;
  c = 30;
  setting = 40;
  g_staticValue = 99;

  g_resetOrder.clear();
  ResetSaveItems(SaveMapGame);
  // g_staticValue is reset too but is no probe, so it does not appear here.
  EXPECT_EQ(g_resetOrder, (std::vector<std::string>{"T.Reset.A", "T.Reset.B", "T.Reset.C"}));
  EXPECT_EQ(a.Get(), 1);
  EXPECT_EQ(b.Get(), -2);
  EXPECT_EQ(c.Get(), 3);
  EXPECT_EQ(g_staticValue.Get(), 7);
  EXPECT_EQ(setting.Get(), 40);  // the other map is left alone

  ResetSaveItems(SaveMapSettings);
  EXPECT_EQ(setting.Get(), 9);
}
