/*
 * Tests SaveGame and LoadGame against a fake host that stands for the running game. Saving asks
 * the host whether it may, lets it fill the CAdvSave and writes the slot; loading reads the slot
 * back, checks its scenes with the host and then asks it to enter them. The host logs these
 * requests, so the tests can check their order as well as the restored values.
 */
#include "persist/save_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/save_file.h"
#include "persist_test_util.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"

namespace {

// Saving copies its public fields into the CAdvSave, and loading leaves lines in calls. Tests
// steer it by changing the fields between the two.
class CFakeHost : public ISaveGameHost {
 public:
  bool CanSave() override { return canSave; }
  // The returned text id becomes the slot's label.
  int CaptureSave(CAdvSave& save) override {
    save.heroPos = hero;
    save.sceneName = scene;
    save.returnSceneName = returnScene;
    save.returnPos = returnPos;
    return labelId;
  }
  bool HasScene(const char* name) override {
    for (const std::string& s : scenes)
      if (s == name) return true;
    return false;
  }
  void SetReturnScene(const char* name, const TSavedPos& pos) override {
    calls.push_back(std::string("return ") + name + " " + std::to_string(pos.x));
  }
  void EnterSavedScene(const char* name, const TSavedPos& pos) override {
    calls.push_back(std::string("enter ") + name + " " + std::to_string(pos.x));
  }

  bool canSave = true;
  TSavedPos hero;
  std::string scene = "Park";
  std::string returnScene;
  TSavedPos returnPos;
  int labelId = 7;
  std::vector<std::string> scenes = {"Doma", "Park", "Ulice"};
  std::vector<std::string> calls;
};

class SaveGameTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveFolder(dir_.path());
    ResetSaveItems(SaveMapGame);
    const TBytes db = MakeTextDb({{7, "Park"}});
    ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "test"));
    host_.hero.kind = TSavedPos::Pos2D;
    host_.hero.x = 321;
  }
  void TearDown() override { SetSaveFolder(""); }

  CTempDir dir_;
  CAdvSave save_;
  CSaveInt value_{"G.Test.Value", 0};
  CFakeHost host_;
};

}  // namespace

TEST_F(SaveGameTest, SavesAndLoadsTheGameMapAndEntersTheScene) {
  value_ = 4;
  ASSERT_TRUE(SaveGame("Dorno7Save1", save_, host_));
  // The clock isn't pinned here, so the time stamp up to the first space is cut off and just the
  // label text is compared.
  EXPECT_EQ(SaveSlotLabel("Dorno7", 1).substr(SaveSlotLabel("Dorno7", 1).find(u' ') + 1), u"Park");

  // Cleared so that 4 and the Park position can come from nowhere but the file.
  value_ = 0;
  save_.Reset();
  EXPECT_EQ(LoadGame("Dorno7Save1", save_, host_), 0);
  EXPECT_EQ(value_.Get(), 4);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"enter Park 321"});
}

TEST_F(SaveGameTest, OverlayScenesHandTheReturnSceneOver) {
  host_.scene = "Ulice";
  host_.returnScene = "Doma";
  host_.returnPos.kind = TSavedPos::Pos2D;
  host_.returnPos.x = 55;
  ASSERT_TRUE(SaveGame("Dorno7Save2", save_, host_));
  EXPECT_EQ(LoadGame("Dorno7Save2", save_, host_), 0);
  // The return scene is handed over before the scene itself is entered. Without one, as in the
  // test above, there is no "return" call.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"return Doma 55", "enter Ulice 321"}));
}

TEST_F(SaveGameTest, FailuresAreReported) {
  host_.canSave = false;
  EXPECT_FALSE(SaveGame("Dorno7Save3", save_, host_));
  EXPECT_FALSE(SaveFileExists("Dorno7Save3"));
  EXPECT_EQ(LoadGame("Dorno7Save3", save_, host_), 1);  // no file

  host_.canSave = true;
  host_.labelId = -2;  // no such text: its fallback text becomes the label text
  ASSERT_TRUE(SaveGame("Dorno7Save3", save_, host_));
  std::u16string label = SaveSlotLabel("Dorno7", 3);
  EXPECT_EQ(label.substr(label.find(u' ') + 1), u"Invalid text ID");

  // A savegame naming a scene that is gone, as the current or the return
  // scene, leaves the running game's values as they were.
  value_ = 9;
  ASSERT_TRUE(SaveGame("Dorno7Save5", save_, host_));  // Park, value 9
  host_.scene = "Doma";
  host_.returnScene = "Gone";
  ASSERT_TRUE(SaveGame("Dorno7Save4", save_, host_));
  value_ = 2;
  save_.sceneName = "Ulice";
  // Park, the current scene of slot 5, is now gone, and slot 4 has the unknown return scene
  // "Gone". LoadGame returns 1 for both, as for a missing file, and 0 on success.
  host_.scenes = {"Doma", "Ulice"};
  for (const char* name : {"Dorno7Save5", "Dorno7Save4"}) {
    EXPECT_EQ(LoadGame(name, save_, host_), 1) << name;
    EXPECT_EQ(value_.Get(), 2) << name;
    EXPECT_EQ(save_.sceneName, "Ulice") << name;
  }
  // The scenes are checked before the host is asked to do anything.
  EXPECT_TRUE(host_.calls.empty());
}
