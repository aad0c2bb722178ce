// The older AnimSet2D format read from scene text and converted into an
// AnimSet: one track per aspect that a key uses, runs of equal keys
// thinned, sound keys, and the warnings of odd items.

#include "tests/animset/anim_set_fixture.h"

namespace {

std::string OldKey(const std::string& fields) { return "<item>\n" + fields + "\n</item>\n"; }

std::string OldItem(const std::string& head, const std::vector<std::string>& keys) {
  std::string text = "<item>\n" + head + "\n<Keys>\n";
  for (const std::string& k : keys) text += k;
  return text + "</Keys>\n</item>\n";
}

std::string OldSet(const std::vector<std::string>& items) {
  std::string text = "<AnimSet2D>\nTimeLength=1500\nRepeat=3\n<Items>\n";
  for (const std::string& i : items) text += i;
  return text + "</Items>\n</AnimSet2D>\n";
}

const TPropsAnimSetTrack* FindTrack(const TPropsAnimSetNode& node, int variant) {
  for (const TPropsAnimSetTrack& t : node.Tracks)
    if (t.Keys.variant == variant) return &t;
  return nullptr;
}

std::vector<int> Times(const TPropsAnimSetTrack& track) {
  const TPropsStructDef& schema = *AnimKeyVariants.entries[track.Keys.variant].schema;
  std::vector<int> times;
  for (int i = 0; i < track.Keys.array.count; ++i)
    times.push_back(
        reinterpret_cast<const TPropsAnimSetKeyHeader*>(
            static_cast<const char*>(track.Keys.array.items) + static_cast<size_t>(i) * schema.size)
            ->Time);
  return times;
}

TEST_F(AnimSetTest, AnimSet2DBecomesAnAnimSetWithATrackPerUsedAspect) {
  CLogCapture log;
  CSceneObjectAnimSet* set = Load(OldSet({OldItem(
      "ApplyTo=Target\nGranularity=5",
      {OldKey("TimeKey=0\nPosX=10\nDefNet=0\nTransition=2"),
       OldKey("TimeKey=400\nPosX=10\nAngle=30\nDefNet=0"),
       OldKey("TimeKey=800\nPosX=50\nAngle=30\n<Color>\nA=0\n</Color>\nDefNet=0"),
       OldKey("TimeKey=1200\nPosX=50\nAngle=30\nAction=1\nActionFile=Door"),
       OldKey("TimeKey=1300\nPosX=50\nAngle=30\nAction=2\nActionFile=Door\nSyncFrame=4")})}));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Loader(), SceneObjectLoaders().Find("AnimSet"));
  EXPECT_TRUE(set->Dirty());
  const TPropsAnimSet& r = *set->Set();
  EXPECT_EQ(r.TimeLength, 1500);
  EXPECT_EQ(r.Repeat, 3);
  ASSERT_EQ(r.Nodes.Count(), 1);
  const TPropsAnimSetNode& node = r.Nodes[0];
  EXPECT_STREQ(node.Node, "Target");
  EXPECT_EQ(node.Granularity, 5);

  // Position, Rotation, Color, Sync and Action, in the aspect order; DefNet 0
  // reads as 1, so no deformation track.
  ASSERT_EQ(node.Tracks.Count(), 5);
  int order[] = {AnimKeyPosition, AnimKeyRotation, AnimKeyObj2DColor, AnimKeyObj2DSync,
                 AnimKeyAction};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(node.Tracks[i].Keys.variant, order[i]) << "track " << i;

  // PosX 10, 10, 50, 50, 50: the start of the run stays (it is away from the
  // neutral 0), the inner keys of runs go.
  const TPropsAnimSetTrack& position = *FindTrack(node, AnimKeyPosition);
  EXPECT_EQ(Times(position), (std::vector<int>{0, 400, 800}));
  auto* pos = position.Keys.Items<TPropsAnimKeyPosition>();
  EXPECT_FLOAT_EQ(pos[0].PosX, 10.0f);
  EXPECT_FLOAT_EQ(pos[0].Hdr.Transition, 2.0f);
  EXPECT_FLOAT_EQ(pos[2].PosX, 50.0f);
  // Angle 0, 30, 30, 30, 30.
  EXPECT_EQ(Times(*FindTrack(node, AnimKeyRotation)), (std::vector<int>{0, 400}));
  // Colour: only the key at 800 differs; the neutral first key goes.
  const TPropsAnimSetTrack& colour = *FindTrack(node, AnimKeyObj2DColor);
  EXPECT_EQ(Times(colour), (std::vector<int>{400, 800, 1200}));
  EXPECT_EQ(colour.Keys.Items<TPropsAnimKeyObj2DColor>()[1].Color.A, 0);
  const TPropsAnimSetTrack& sync = *FindTrack(node, AnimKeyObj2DSync);
  EXPECT_EQ(Times(sync), (std::vector<int>{1200, 1300}));
  EXPECT_EQ(sync.Keys.Items<TPropsAnimKeyObj2DSync>()[1].Frame, 4);

  const TPropsAnimSetTrack& actions = *FindTrack(node, AnimKeyAction);
  EXPECT_EQ(Times(actions), (std::vector<int>{1200, 1300}));
  auto* act = actions.Keys.Items<TPropsAnimKeyAction>();
  EXPECT_EQ(act[0].Action, 1);  // PlaySnd
  EXPECT_EQ(act[1].Action, 3);  // StopSnd
  EXPECT_STREQ(act[1].ParS, "Door");
  EXPECT_EQ(act[1].ParI, 1000);
  int tryLines = 0;
  for (const std::string& line : log.Lines())
    tryLines += line.find("Vyzkouset jeste zvuky v animaci.") != std::string::npos;
  EXPECT_EQ(tryLines, 2);

  // And it plays: Position at 600 ms lies between 10 and 50.
  set->Show(kShowPlain);
  TickAt(set, 600);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, 30.0f);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).rotation, 30.0f);
}

TEST_F(AnimSetTest, AnimSet2DConstantTracksAndOddItems) {
  CLogCapture log;
  CSceneObjectAnimSet* set = Load(OldSet({
      OldItem("ApplyTo=Target\nName=Walk\nInherits=Other\nType=Path",
              {OldKey("TimeKey=200\nScaleX=2"), OldKey("TimeKey=600\nScaleX=2"),
               OldKey("TimeKey=900\nScaleX=2")}),
      OldItem("ApplyTo=Target", {OldKey("TimeKey=700\nTileY=3\nVisible=0\nAction=1")}),
      OldItem("ApplyTo=Gone", {}),
  }));
  ASSERT_NE(set, nullptr);
  for (const char* warning : {"Invalid inherits found.", "Invalid name found.",
                              "Invalid type found.", "Empty Keys found."}) {
    bool found = false;
    for (const std::string& line : log.Lines())
      found = found || (line.find("Warning in file 'anim.scn(") == 0 &&
                        line.find(warning) != std::string::npos);
    EXPECT_TRUE(found) << warning;
  }
  EXPECT_FALSE(log.Contains("Vyzkouset"));
  const TPropsAnimSet& r = *set->Set();
  ASSERT_EQ(r.Nodes.Count(), 3);

  // One value throughout: one key at time 0 (the item is converted anyway).
  ASSERT_EQ(r.Nodes[0].Tracks.Count(), 1);
  EXPECT_EQ(r.Nodes[0].Tracks[0].Keys.variant, AnimKeyScale);
  EXPECT_EQ(Times(r.Nodes[0].Tracks[0]), (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(r.Nodes[0].Tracks[0].Keys.Items<TPropsAnimKeyScale>()[0].ScaleX, 2.0f);

  // A single key also moves to 0. An action without a file makes an empty
  // Action track.
  const TPropsAnimSetNode& second = r.Nodes[1];
  ASSERT_EQ(second.Tracks.Count(), 3);
  EXPECT_EQ(second.Tracks[0].Keys.variant, AnimKeyVisible);
  EXPECT_EQ(Times(second.Tracks[0]), (std::vector<int>{0}));
  EXPECT_FALSE(second.Tracks[0].Keys.Items<TPropsAnimKeyVisible>()[0].Visible);
  EXPECT_EQ(second.Tracks[1].Keys.variant, AnimKeyObj2DTile);
  EXPECT_EQ(second.Tracks[1].Keys.Items<TPropsAnimKeyObj2DTile>()[0].TileY, 3);
  EXPECT_EQ(second.Tracks[2].Keys.variant, AnimKeyAction);
  EXPECT_EQ(second.Tracks[2].Keys.array.count, 0);

  EXPECT_STREQ(r.Nodes[2].Node, "Gone");
  EXPECT_EQ(r.Nodes[2].Tracks.Count(), 0);

  set->Show(kShowPlain);
  TickAt(set, 100);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).scaleX, 2.0f);
  EXPECT_EQ(set->EntrySlot(1), 1);  // the second item animates the same node
  EXPECT_EQ(set->EntrySlot(2), -1);
}

}  // namespace
