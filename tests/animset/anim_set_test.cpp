// Playing animation sets: easing between keys, loops and Repeat, held
// times, node slots and what the target's objects are told.

#include <cmath>

#include "props/props_manager.h"
#include "tests/animset/anim_set_fixture.h"

// Key schemas that cannot be animation keys.
struct TBadKeyNoHeader {
  float PosX;
};
// The parameter is given, so the missing header is the one thing this schema can fail on.
TG_PROPS_SCHEMA(TBadKeyNoHeader, ';', "I", TG_PROP(PosX, Float, "0"));
struct TBadKeyNoParameter {
  TPropsAnimSetKeyHeader Hdr;
  float PosX;
};
// The header is in place and nullptr leaves the parameter unset, which singles out the second
// check.
TG_PROPS_SCHEMA(TBadKeyNoParameter, ';', nullptr, TG_PROP(Hdr, Struct), TG_PROP(PosX, Float, "0"));
struct TBadKeyData {
  TPropsAnimSetKeyHeader Hdr;
  TPropsData Blob;
};
// Header and parameter are both present; the Data member is what gets refused.
TG_PROPS_SCHEMA(TBadKeyData, ';', "I", TG_PROP(Hdr, Struct), TG_PROP(Blob, Data));
struct TBadKeyVariant {
  TPropsAnimSetKeyHeader Hdr;
  TPropsVariantStruct Any;
};
// A variant struct inside a key is refused, even with the same variant table the tracks use.
TG_PROPS_SCHEMA(TBadKeyVariant, ';', "N", TG_PROP(Hdr, Struct),
                TG_PROP(Any, Struct, AnimKeyVariants));

namespace {

// Moves Target from x 0 to 100 in the first 1000 ms, so x reads as the eased share in percent.
// With the default length of 2000 the last key is held for the second half; with 1000 it lies on
// the loop's end.
std::string MoveRight(float transition, int timeLength = 2000, int repeat = 1) {
  return AnimSetText(
      timeLength, repeat,
      {NodeEntry("Target", {Track("Position", {Key(0, transition, "PosX=0\nPosY=0"),
                                               Key(1000, 1, "PosX=100\nPosY=0")})})});
}

// With d the share of the way to the later key and e = 1 - d, a transition t of 1 or more gives d
// to the power t, and one between 0 and 1 gives 1 - e to the power 1/t. At 250 ms d is 0.25: t = 2
// gives 0.0625, so x is 6.25, and t = 0.5 gives 1 - 0.75 * 0.75 = 0.4375, so x is 43.75.
TEST_F(AnimSetTest, PositionIsEasedByTheEarlierKeysTransition) {
  struct TCase {
    float transition;
    int at;
    float x;
  } cases[] = {
      {1, 250, 25.0f},                          // linear
      {2, 250, 6.25f},                          // d squared
      {0.5f, 250, 43.75f},                      // e squared: e = 0.5625
      {3, 500, 12.5f},                          // d to the power 3
      {0.25f, 500, 93.75f},                     // e to the power 4: e = 0.0625
      {0, 250, 0.0f},                           // jumps: holds the earlier key
      {0, 999, 0.0f},       {0, 1000, 100.0f},  // at the later key
      {1, 1500, 100.0f},                        // after the last key
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "transition " << c.transition << " at " << c.at);
    CSceneObjectAnimSet* set = Load(MoveRight(c.transition));
    ASSERT_NE(set, nullptr);
    // Showing at 100 and not at 0 proves that playing time counts from Show and not from the
    // clock's zero.
    RunClockTo(100);
    set->Show(kShowPlain);
    TickAt(set, 100 + c.at);
    EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, c.x);
    EXPECT_FLOAT_EQ(target->AnimSlot(0).posY, 0.0f);
    // Takes the set off the node so that the next case loads a fresh one; doing it while the set
    // plays also has to free the slot.
    holder->DestroyObject(ObjectTypeAnimSet);
    EXPECT_FALSE(target->AnimSlot(0).active);
    // RunClockTo moves the clock forward only, so each case needs it back at zero.
    TestPlatformInstance()->now = 0;
    ResetEngineClock();
  }
}

TEST_F(AnimSetTest, FirstKeyAfterZeroStartsFromTheSchemaDefaults) {
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 1,
      {NodeEntry("Target",
                 {Track("Position", {Key(500, 1, "PosX=100\nPosY=-40")}),
                  Track("Scale", {Key(500, 1, "ScaleX=3\nScaleY=1")}),
                  Track("Rotation", {Key(0, 1, "Rotation=90"), Key(500, 1, "Rotation=180")})})}));
  ASSERT_NE(set, nullptr);
  set->Show(kShowPlain);
  // Halfway to the keys at 500 ms. Position starts from 0 and gives 50 and -20, scale starts from
  // 1 and gives (1 + 3) / 2 = 2. Rotation has a key of its own at 0, so it runs from 90 to 180 and
  // gives 135.
  TickAt(set, 250);
  const TNodeAnimSlot& slot = target->AnimSlot(0);
  EXPECT_FLOAT_EQ(slot.posX, 50.0f);
  EXPECT_FLOAT_EQ(slot.posY, -20.0f);
  EXPECT_FLOAT_EQ(slot.scaleX, 2.0f);  // from the default 1
  EXPECT_FLOAT_EQ(slot.scaleY, 1.0f);
  EXPECT_FLOAT_EQ(slot.rotation, 135.0f);
  EXPECT_FLOAT_EQ(slot.pivotX, 0.0f);  // no pivot track: the reset slot
  // TrackValue hands out the blended key, whose header time is blended as well: halfway between 0
  // and 500.
  auto* value = static_cast<const TPropsAnimKeyPosition*>(set->TrackValue(0, 0));
  EXPECT_EQ(value->Hdr.Time, 250);
  TickAt(set, 500);
  // The index counts within the track's own keys: position has one key, so 0, while the rotation
  // key at 500 ms is its second, so 1.
  EXPECT_EQ(set->TrackExactKey(0, 0), 0);  // the key at 500 ms
  EXPECT_EQ(set->TrackExactKey(0, 2), 1);
}

TEST_F(AnimSetTest, LoopsRepeatAndHoldAtTimeLength) {
  // The time in the loop is what remains after the finished loops: 9250 ms is nine loops and 250
  // ms, so x is 25. A set with a Repeat stops at TimeLength after that many loops, and x then
  // stays at 100 however late the tick.
  struct TCase {
    int repeat;
    int at;
    float x;
    bool held;
    int loops;
  } cases[] = {
      {2, 1500, 50, false, 1},                           // second loop
      {2, 2500, 100, true, 2},                           // held at TimeLength after two loops
      {2, 5000, 100, true, 2}, {0, 2500, 50, false, 2},  // endless
      {0, 9250, 25, false, 9}, {1, 999, 99.9f, false, 0}, {1, 1000, 100, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Repeat " << c.repeat << " at " << c.at);
    // TimeLength 1000: the second key lies at the loop's end.
    CSceneObjectAnimSet* set = Load(MoveRight(1, 1000, c.repeat));
    ASSERT_NE(set, nullptr);
    // Shown through its node, since the node pass below is what ticks the set.
    holder->Show(kShowPlain);
    // Frame by frame through the node pass, as the frame tick runs it.
    for (int t = 20;; t = std::min(t + 20, c.at)) {
      RunClockTo(t);
      scene.NodePass(EngineClock());
      if (t == c.at) break;
    }
    EXPECT_NEAR(target->AnimSlot(0).posX, c.x, 1e-3);
    EXPECT_EQ(set->IsDone(-1), c.held);
    EXPECT_EQ(set->LoopCount(), c.loops);
    // While the set plays the fixed time is -1; once the loops are used up it is TimeLength, the
    // same state that Show with a time brings about.
    EXPECT_EQ(set->FixedTime(), c.held ? 1000 : -1);
    holder->Hide();
    holder->DestroyObject(ObjectTypeAnimSet);
    TestPlatformInstance()->now = 0;
    ResetEngineClock();
  }
}

TEST_F(AnimSetTest, IsDoneWithALimitCountsFromTheStartOfTheLoop) {
  CSceneObjectAnimSet* set = Load(MoveRight(1, 1000, 0));
  RunClockTo(200);
  set->Show(kShowPlain);
  TickAt(set, 1500);  // one loop done: the loop started at 1200
  EXPECT_EQ(set->StartTime(), 1200);
  // The clock is 300 ms past the loop's start. The limit has to be exceeded and not just reached,
  // so 299 is done and 300 is not. With -1 only a held set is done, and an endless one never gets
  // there by itself.
  EXPECT_TRUE(set->IsDone(299));
  EXPECT_FALSE(set->IsDone(300));
  EXPECT_FALSE(set->IsDone(-1));
}

TEST_F(AnimSetTest, ShowWithATimeHoldsThePose) {
  CSceneObjectAnimSet* set = Load(MoveRight(1));
  set->Show(500);
  // A held set counts as done at once, before its first tick.
  EXPECT_TRUE(set->IsDone(-1));
  for (int t : {0, 300, 3000}) {
    TickAt(set, t);
    EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, 50.0f) << "at " << t;
  }
  set->Show(kShowEndState);  // TimeLength 2000: past the last key
  EXPECT_EQ(set->FixedTime(), 2000);
  TickAt(set, 3100);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, 100.0f);
  // The clock stands at 3100 here and becomes the new start, so the tick at 3350 is 250 ms in and
  // x is 25.
  set->Show(kShowPlain);  // playing again from now
  EXPECT_FALSE(set->IsDone(-1));
  TickAt(set, 3350);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, 25.0f);
  EXPECT_EQ(target->AnimSlot(1).active, false);  // restarting did not set up again
}

TEST_F(AnimSetTest, MissingNodesAndUnknownVariantsAreSkipped) {
  CLogCapture log;
  std::string moves = Track("Position", {Key(0, 1, "PosX=10")});
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 1,
      {NodeEntry("Nowhere", {moves}), NodeEntry("Target", {moves}), NodeEntry("", {moves})}));
  ASSERT_NE(set, nullptr);
  // A track of a variant that does not exist, after the good one.
  ASSERT_EQ(Props().AddItems(PropsSchema<TPropsAnimSetNode>, &set->Set()->Nodes[1], "Tracks", 1),
            1);
  // The variant is changed after loading but before Show, because setting up reads the tracks then
  // and reports the unknown one.
  set->Set()->Nodes[1].Tracks[1].Keys.variant = 12;

  set->Show(kShowPlain);
  // Skipped entries keep their place, so entry indexes match the Nodes list of the file; a slot of
  // -1 marks those that found no node.
  ASSERT_EQ(set->EntryCount(), 3);
  EXPECT_EQ(set->EntrySlot(0), -1);
  EXPECT_EQ(set->EntrySlot(1), 0);
  EXPECT_EQ(set->EntrySlot(2), -1);
  EXPECT_EQ(set->TrackCount(0), 0);
  // Two tracks are in the data and one is set up: the unknown variant drops only itself, and the
  // good track still moves the node.
  EXPECT_EQ(set->TrackCount(1), 1);
  EXPECT_TRUE(log.Contains("Unknown enum structure type (12)."));
  TickAt(set, 100);
  EXPECT_FLOAT_EQ(target->AnimSlot(0).posX, 10.0f);
  // Exactly one activation, although three entries were read: the two without a node tell no
  // object anything.
  EXPECT_EQ(record.slotCalls, (std::vector<std::pair<int, bool>>{{0, true}}));
  set->Hide();
  EXPECT_FALSE(set->IsSetUp());
  EXPECT_FALSE(target->AnimSlot(0).active);
  EXPECT_EQ(record.slotCalls.back(), (std::pair<int, bool>{0, false}));

  // The target going away while the set plays: later ticks and the
  // tear-down leave it alone.
  set->Show(kShowPlain);
  // Deletes the node behind the set's back, while an entry still has a slot on it.
  delete target;
  target = nullptr;
  TickAt(set, 200);
  set->Hide();
  EXPECT_FALSE(set->IsSetUp());
}

TEST_F(AnimSetTest, FiveSlotsPerNodeAndASixthSetDoesNothing) {
  std::vector<CSceneNode*> holders;
  std::vector<CSceneObjectAnimSet*> sets;
  for (int i = 0; i < 6; ++i) {
    CSceneNode* node = scene.CreateNode(("Anim" + std::to_string(i)).c_str(), nullptr);
    char field[32];
    // Each set writes its own number, so a slot's posX tells which set holds it: slot 0 gets 1,
    // slot 4 gets 5.
    snprintf(field, sizeof field, "PosX=%d", i + 1);
    sets.push_back(
        Load(AnimSetText(1000, 1, {NodeEntry("Target", {Track("Position", {Key(0, 1, field)})})}),
             node));
    node->Show(kShowPlain);
    holders.push_back(node);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sets[i]->EntrySlot(0), i);
  // All five slots are taken. The sixth set's entry stays without slot and tracks, just as if the
  // node were missing.
  EXPECT_EQ(sets[5]->EntrySlot(0), -1);
  EXPECT_EQ(sets[5]->TrackCount(0), 0);
  TickAt(sets[5], 10);
  // Show takes a slot but writes no pose; that comes with the set's own tick, so the five slots
  // still hold their reset values.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(target->AnimSlot(i).posX, 0.0f) << "slot " << i;
  for (CSceneObjectAnimSet* set : sets) set->Tick();
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(target->AnimSlot(i).posX, float(i + 1)) << "slot " << i;

  // Freeing slot 2 and showing the sixth again lets it take that slot.
  holders[2]->Hide();
  EXPECT_FALSE(target->AnimSlot(2).active);
  // Slots are handed out while a set is being set up, and a repeated Show does not set up again.
  // Hiding first makes the next Show look for a free slot.
  holders[5]->Hide();
  holders[5]->Show(kShowPlain);
  EXPECT_EQ(sets[5]->EntrySlot(0), 2);
  // Destroying a playing set releases its slot.
  holders[0]->DestroyObject(ObjectTypeAnimSet);
  EXPECT_FALSE(target->AnimSlot(0).active);
}

TEST_F(AnimSetTest, ObjectVariantsGoToTheTargetsObjectsWithTheirWeight) {
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 1,
      {NodeEntry("Target", {Track("Obj2D_Color", {Key(0, 1, "<Color>\nA=255\n</Color>"),
                                                  Key(1000, 1, "<Color>\nR=0\nA=0\n</Color>")}),
                            Track("Visible", {Key(0, 1, "Visible=0")})})}));
  set->Show(kShowPlain);
  // At 250 of 1000 ms the earlier key weighs 0.75. A falls from 255 to 0 and gives 191.25; R is
  // left out of the first key and starts from its default of 255, so it gives the same. G is in
  // neither key and stays 255.
  TickAt(set, 250);
  ASSERT_EQ(record.applied.size(), 2u);
  const TApplied& colour = record.applied[0];
  EXPECT_EQ(colour.keyType, AnimKeyObj2DColor);
  EXPECT_EQ(colour.slot, 0);
  EXPECT_EQ(colour.timeSinceKey, 250);
  // The weight handed over is the earlier key's share, not the progress toward the later one.
  EXPECT_FLOAT_EQ(colour.weight, 0.75f);
  EXPECT_EQ(colour.color.A, 191);  // 191.25 truncated
  EXPECT_EQ(colour.color.R, 191);
  EXPECT_EQ(colour.color.G, 255);
  EXPECT_EQ(record.applied[1].keyType, AnimKeyVisible);
  // A track with a single key has nothing to blend with, so that key counts in full.
  EXPECT_FLOAT_EQ(record.applied[1].weight, 1.0f);

  // Nothing reaches a slot that someone else switched off.
  target->SetAnimSlot(0, false);
  // Emptied so that only what the next tick delivers is counted.
  record.applied.clear();
  TickAt(set, 300);
  EXPECT_TRUE(record.applied.empty());
}

TEST(AnimKeySchema, BadSchemasAreFatal) {
  EXPECT_FATAL(CheckAnimKeySchema(PropsSchema<TBadKeyNoHeader>),
               "Animation key structure must have TPropsAnimSetKeyHeader as first member.");
  EXPECT_FATAL(CheckAnimKeySchema(PropsSchema<TBadKeyNoParameter>),
               "Animation key structure must set parameter.");
  EXPECT_FATAL(CheckAnimKeySchema(PropsSchema<TBadKeyData>), "Invalid type in animation key.");
  EXPECT_FATAL(CheckAnimKeySchema(PropsSchema<TBadKeyVariant>),
               "Cannot have variatic structure in animation key.");
  // Runs through the whole variant table, so a variant added later is checked here without a new
  // test.
  for (int v = 0; v < AnimKeyVariants.count; ++v)
    EXPECT_TRUE(CheckAnimKeySchema(*AnimKeyVariants.entries[v].schema))
        << AnimKeyVariants.entries[v].name;
}

TEST(AnimKeyBlend, IntegersTruncateTowardZeroAndTextsComeFromTheEarlierKey) {
  TPropsAnimKeyObj2DDeformation o{}, m{}, out{};
  // The weights below are 0.25 for the earlier key o and 0.75 for the later key m: X1 is -10 *
  // 0.25 = -2.5, Net is 0.25 + 3 = 3.25.
  o.X1 = -10;
  m.X1 = 0;
  o.Net = 1;
  m.Net = 4;
  m.Y4 = 2147483647;
  BlendAnimKey(PropsSchema<TPropsAnimKeyObj2DDeformation>, &out, &o, &m, 0.25f, 0.75f);
  EXPECT_EQ(out.X1, -2);  // -2.5 toward zero
  EXPECT_EQ(out.Net, 3);  // 3.25
  // A transition that overshoots keeps the sum inside the field.
  BlendAnimKey(PropsSchema<TPropsAnimKeyObj2DDeformation>, &out, &o, &m, -0.5f, 1.5f);
  // The sum would be 1.5 * 2147483647, beyond what an int holds, and is cut to the largest value
  // instead of wrapping.
  EXPECT_EQ(out.Y4, 2147483647);

  TPropsAnimKeyObj2DPicture po{}, pm{}, pout{};
  // The sources are string literals, so the blend may read them but must neither write nor free
  // them; the output gets a copy of its own.
  po.Picture = const_cast<char*>("\\Pics\\a.tga");
  pm.Picture = const_cast<char*>("\\Pics\\b.tga");
  BlendAnimKey(PropsSchema<TPropsAnimKeyObj2DPicture>, &pout, &po, &pm, 0.5f, 0.5f);
  ASSERT_NE(pout.Picture, nullptr);
  EXPECT_STREQ(pout.Picture, "\\Pics\\a.tga");
  // Kept to compare addresses, since equal text alone would not show whether it was copied again.
  char* kept = pout.Picture;
  BlendAnimKey(PropsSchema<TPropsAnimKeyObj2DPicture>, &pout, &po, &pm, 1.0f, 0.0f);
  EXPECT_EQ(pout.Picture, kept);  // equal text: not copied again
  // With no weight left on the earlier key, the later key's text takes over and replaces the old
  // copy.
  BlendAnimKey(PropsSchema<TPropsAnimKeyObj2DPicture>, &pout, &po, &pm, 0.0f, 1.0f);
  EXPECT_STREQ(pout.Picture, "\\Pics\\b.tga");
  // The last copy belongs to the caller and comes from the C heap.
  free(pout.Picture);
}

}  // namespace
