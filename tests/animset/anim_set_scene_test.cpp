// An animation set in a scene file read from an archive: the automatic node
// shows it after loading, and the frame's node and transform passes move the
// target node.

#include "resources/resource_manager.h"
#include "tests/animset/anim_set_fixture.h"
#include "tools/tgpack/archive_writer.h"

namespace {

// Maps the node's own origin through its world matrix, which leaves just the translation, so the
// result is where the node stands after the last transform pass.
float ScreenX(const CSceneNode* node) {
  float x, y;
  node->WorldMatrix().TransformPoint(0, 0, x, y);
  return x;
}

TEST(AnimSetScene, AnAutomaticSetMovesItsTargetFrameByFrame) {
  std::string text =
      "<scene>\nDimX=640\nDimY=480\n</scene>\n"
      "<node>\nName=Target\nPosX=10\nAutomatic=1\n</node>\n"
      "<node>\nName=Mover\nAutomatic=1\n" +
      AnimSetText(1000, 0,
                  {NodeEntry("Target", {Track("Position",
                                              {Key(0, 1, "PosX=0"), Key(1000, 1, "PosX=200")})})}) +
      "</node>\n";
  TArchiveEntry entry;
  entry.name = "\\Scenes\\Anim\\Anim.scn";
  entry.variants.push_back({std::vector<uint8_t>(text.begin(), text.end()), true});
  CTempDir dir;
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, {entry}), error))
      << error;
  CResourceManager resources;
  resources.Open(dir.path(), nullptr, 0, 800, 600);

  // The clock goes back to zero before Load, because a set counts its playing time from the clock
  // at the moment it is shown, and the automatic node shows it with the load.
  TestPlatformInstance()->now = 0;
  ResetEngineClock();
  CScene scene("\\Scenes\\Anim\\Anim.scn");
  scene.Load();
  CSceneNode* target = scene.FindNode("Target");
  CSceneNode* mover = scene.FindNode("Mover");
  ASSERT_NE(target, nullptr);
  ASSERT_NE(mover, nullptr);
  auto* set = dynamic_cast<CSceneObjectAnimSet*>(mover->GetObject(ObjectTypeAnimSet));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsSetUp());
  EXPECT_EQ(set->EntrySlot(0), 0);

  // Expected x is the node's own PosX of 10 plus the eased key value: at 250 ms, 10 + 200 * 0.25 =
  // 60. At 1250 ms the endless set is 250 ms into its second loop, so 60 comes back.
  struct TFrame {
    int at;
    float x;
  } frames[] = {{0, 10}, {250, 60}, {500, 110}, {1250, 60}};
  for (const TFrame& f : frames) {
    while (EngineClock() < f.at) {
      TestPlatformInstance()->now += 50;
      AdvanceEngineClock();
      scene.NodePass(EngineClock());
    }
    // Needed for the entry at 0 ms, where the inner loop does not run. The transform pass has to
    // follow, since the world matrix takes up the slot values there.
    scene.NodePass(EngineClock());
    scene.TransformPass();
    EXPECT_FLOAT_EQ(ScreenX(target), f.x) << "at " << f.at;
  }
  mover->Hide();
  scene.TransformPass();
  EXPECT_FLOAT_EQ(ScreenX(target), 10.0f);  // the slot is released
  scene.Unload();
}

}  // namespace
