/*
 * Exercises scene nodes inside a real CScene: visibility and cameras, the tree of parents and
 * children, transforms, movement, cloning, click order and teardown. A typical test creates nodes,
 * fills their records by key or directly, shows them or runs a pass of the scene, and reads back
 * matrices, positions or counters. The scene view and the frame step query are shared beyond one
 * scene, so the tests that change them put them back or clear them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_clock.h"
#include "props/props_manager.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_objects.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Takes the value as text and goes through the node schema, so numbers and pivot names are set the
// same way. Tests that need an exact float write to Props() directly.
void SetKey(CSceneNode* node, const char* key, const char* value) {
  SetRecordKey(PropsSchema<TPropsNode>, node->Props(), key, value);
}

// Static because objects are built with the loader's address and live on after the helper returns.
// Its id is that of an Object2D, so a box counts as the node's 2D object.
CSceneObjectLoader& BoxLoader() {
  static CSceneObjectLoader loader("TestBox", ObjectTypeObject2D, &PropsSchema<TPropsObject2D>);
  return loader;
}

// The node owns the box once it is added, so the returned pointer is good only while the node
// lives.
CBoxObject* AddBox(CSceneNode* node, float w, float h) {
  auto* box = new CBoxObject(&BoxLoader(), w, h);
  box->SetProps(Props().New<TPropsObject2D>());
  node->AddObject(box);
  return box;
}

// Counts Show, Hide and destruction.
struct TCounts {
  // Kept outside the counted object so that the number of destructions can still be read once the
  // object is gone. It must therefore outlive the node that holds the object.
  int shows = 0, hides = 0, destroyed = 0, lastArgument = 0;
};
class CCountingObject : public CSceneObject {
 public:
  CCountingObject(CSceneObjectLoader* loader, TCounts& counts)
      : CSceneObject(loader), counts_(counts) {}
  ~CCountingObject() override { ++counts_.destroyed; }
  void Show(int argument) override {
    ++counts_.shows;
    counts_.lastArgument = argument;
  }
  void Hide() override { ++counts_.hides; }

 private:
  TCounts& counts_;
};

// The loader's id differs from that of BoxLoader, which matters because a node takes only one
// object of each id.
CCountingObject* AddCounter(CSceneNode* node, TCounts& counts) {
  static CSceneObjectLoader loader("TestCount", ObjectTypeCharPos3D, &PropsSchema<TPropsCharPos3D>);
  auto* object = new CCountingObject(&loader, counts);
  object->SetProps(Props().New<TPropsCharPos3D>());
  node->AddObject(object);
  return object;
}

// Transforms the whole point and keeps one coordinate, since under a rotation the resulting x
// depends on y as well.
float PointX(const TMatrix4& m, float x, float y) {
  float ox, oy;
  m.TransformPoint(x, y, ox, oy);
  return ox;
}
float PointY(const TMatrix4& m, float x, float y) {
  float ox, oy;
  m.TransformPoint(x, y, ox, oy);
  return oy;
}

}  // namespace

TEST(SceneNode, CameraBindingShowsAutomaticNodesAndOneCameraAtATime) {
  CScene scene("\\Test.scn");
  CSceneNode* cam1 = scene.CreateNode("Cam1", nullptr);
  ASSERT_TRUE(cam1->AddObjectOfType(ObjectTypeCamera));
  CSceneNode* bound = scene.CreateNode("Bound", nullptr);
  SetKey(bound, "Camera", "Cam1");
  SetKey(bound, "Automatic", "1");
  CSceneNode* otherCase = scene.CreateNode("OtherCase", nullptr);
  SetKey(otherCase, "Camera", "cAM1");  // found ignoring case when the camera shows
  SetKey(otherCase, "Automatic", "1");
  CSceneNode* manual = scene.CreateNode("Manual", nullptr);
  SetKey(manual, "Camera", "Cam1");

  // Showing a node bound to a hidden camera leaves it hidden; it appears later, when Cam1 is
  // shown, because it is automatic.
  bound->Show();
  EXPECT_FALSE(bound->Visible()) << "its camera node is hidden";

  cam1->Show();
  EXPECT_TRUE(cam1->Visible());
  EXPECT_TRUE(bound->Visible()) << "automatic nodes follow their camera";
  EXPECT_TRUE(otherCase->Visible());
  EXPECT_FALSE(manual->Visible()) << "only automatic ones";
  manual->Show();
  EXPECT_TRUE(manual->Visible());

  CSceneNode* cam2 = scene.CreateNode("Cam2", nullptr);
  auto* camera2 = cam2->AddObjectOfType(ObjectTypeCamera);
  // Cam1 keeps the id its record starts with, which is the 0 that ShowCamera(0) looks for further
  // down.
  camera2->Record<TPropsCamera>()->Id = 7;
  cam2->Show();
  EXPECT_TRUE(cam2->Visible());
  EXPECT_FALSE(cam1->Visible()) << "one camera is visible at a time";
  EXPECT_FALSE(bound->Visible());
  EXPECT_FALSE(otherCase->Visible());
  EXPECT_FALSE(manual->Visible());
  EXPECT_EQ(scene.VisibleCameraId(), 7);

  // Switching by id: the first camera node of that id; the current id does nothing.
  scene.ShowCamera(0);
  EXPECT_TRUE(cam1->Visible());
  EXPECT_FALSE(cam2->Visible());
  EXPECT_TRUE(bound->Visible());
  // Hiding the camera node does not reset the scene's current camera id. It is still 0, so the
  // second ShowCamera(0) sees no change and Cam1 stays hidden.
  cam1->Hide();
  scene.ShowCamera(0);
  EXPECT_FALSE(cam1->Visible());
}

TEST(SceneNode, InheritanceFollowsOnlyFlaggedChildren) {
  CScene scene("\\Test.scn");
  CSceneNode* parent = scene.CreateNode("Parent", nullptr);
  CSceneNode* follower = scene.CreateNode("Follower", parent);
  CSceneNode* loner = scene.CreateNode("Loner", parent);
  CSceneNode* grandchild = scene.CreateNode("Grandchild", follower);
  // The flag belongs to the child, so each link of the chain needs its own: Parent to Follower,
  // and Follower to Grandchild. Loner has none and ignores its parent.
  SetKey(follower, "InheritVisibility", "1");
  SetKey(grandchild, "InheritVisibility", "1");
  TCounts counts;
  AddCounter(grandchild, counts);

  parent->Show(3);
  EXPECT_TRUE(follower->Visible());
  EXPECT_TRUE(grandchild->Visible());
  EXPECT_FALSE(loner->Visible());
  EXPECT_EQ(counts.shows, 1);
  EXPECT_EQ(counts.lastArgument, 3) << "the argument is passed down";

  parent->Hide();
  EXPECT_FALSE(follower->Visible());
  EXPECT_FALSE(grandchild->Visible());
  EXPECT_EQ(counts.hides, 1);
}

TEST(SceneNode, AttachUnderOwnDescendantIsRefused) {
  CScene scene("\\Test.scn");
  CSceneNode* a = scene.CreateNode("A", nullptr);
  CSceneNode* b = scene.CreateNode("B", a);
  CSceneNode* c = scene.CreateNode("C", b);
  // The last argument chooses how a cycle is reported: false gives a false return value, true
  // makes it fatal. A node under itself counts as a cycle too. The checks that follow make sure
  // that none of the three attempts changed the tree.
  EXPECT_FALSE(c->AddChild(a, false));
  EXPECT_FALSE(a->AddChild(a, false));
  EXPECT_FATAL(c->AddChild(a, true), "Could not add child node, cyclic check failed.");
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(b->Children(), std::vector<CSceneNode*>{c});
  ASSERT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(scene.Roots()[0], a);

  // A legal move: C goes to the end of A's children and leaves B.
  EXPECT_TRUE(a->AddChild(c, true));
  EXPECT_EQ(a->Children(), (std::vector<CSceneNode*>{b, c}));
  EXPECT_TRUE(b->Children().empty());
  // Becoming a root puts C at the end of the scene's roots, behind A.
  c->MakeRoot(&scene);
  EXPECT_EQ(scene.Roots(), (std::vector<CSceneNode*>{a, c}));
}

TEST(SceneNode, StructuralMisuseIsFatal) {
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Node", nullptr);
  EXPECT_FATAL(scene.CreateNode("Node", nullptr), "Node 'Node' already in the scene.");
  // An id past the known types is fatal, while type 0 means there is nothing to add and quietly
  // gives null.
  EXPECT_FATAL(node->AddObjectOfType(24), "Invalid object type 24.");
  EXPECT_EQ(node->AddObjectOfType(0), nullptr);
  ASSERT_TRUE(node->AddObjectOfType(ObjectTypeCamera));
  EXPECT_FATAL(node->AddObjectOfType(ObjectTypeCamera), "Object 13 already exists in the node.");
  AddBox(node, 1, 1);
  {
    // Recording by hand lets the test see both the return value and the message of a single call.
    CFatalRecorder recorder;
    auto* second = new CBoxObject(&BoxLoader(), 2, 2);
    EXPECT_FALSE(node->AddObject(second));
    ASSERT_EQ(CFatalRecorder::Messages().size(), 1u);
    EXPECT_EQ(CFatalRecorder::Messages()[0], "Object '1' already added to node 'Node'.");
  }
  // The camera and the first box; the refused attempts left nothing behind.
  EXPECT_EQ(node->Objects().size(), 2u);
  EXPECT_NE(node->Object2D(), nullptr);
}

TEST(SceneNode, AutoNamesAreUniqueAndMarkUnownedNodes) {
  CScene scene("\\Test.scn");
  // A null name and an empty one both ask for a generated name.
  CSceneNode* a = scene.CreateNode(nullptr, nullptr);
  CSceneNode* b = scene.CreateNode("", nullptr);
  std::string name = a->Name();
  // A colon and eight lowercase hex digits, nine characters in all. The colon marks the node as
  // not owned by the scene, which decides its fate in Unload.
  ASSERT_EQ(name.size(), 9u);
  EXPECT_EQ(name[0], ':');
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 1), std::string::npos);
  EXPECT_NE(name, std::string(b->Name()));
  EXPECT_EQ(scene.FindNode(a->Name()), a);
  EXPECT_TRUE(IsUnownedNodeName(a->Name()));
  // Deleting a node directly also takes it out of the scene's list of roots.
  delete a;
  delete b;
  EXPECT_TRUE(scene.Roots().empty());
}

TEST(SceneNode, EdgesFollowThePivotOfTheBounds) {
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Box", nullptr);
  AddBox(node, 100, 50);
  SetKey(node, "PosX", "200");
  SetKey(node, "PosY", "300");
  struct TCase {
    const char* pivot;
    float left, top;
  };
  // The position is where the pivot lies, and the edges follow from the size of the box. For
  // Center, left is 200 - 100 / 2 = 150 and top is 300 - 50 / 2 = 275; for RightDown the full size
  // is taken off, giving 100 and 250.
  const TCase cases[] = {{"LeftUp", 200, 300},    {"CenterUp", 150, 300},   {"RightUp", 100, 300},
                         {"Center", 150, 275},    {"CenterDown", 150, 250}, {"RightDown", 100, 250},
                         {"LeftCenter", 200, 275}};
  for (const TCase& c : cases) {
    SetKey(node, "PivotType", c.pivot);
    float left, top;
    node->Edges(left, top);
    EXPECT_EQ(left, c.left) << c.pivot;
    EXPECT_EQ(top, c.top) << c.pivot;
  }
  float l, r, t, b;
  SetKey(node, "PivotType", "CenterDown");
  // The results come in the order left, right, top, bottom, with y growing downwards. The pivot is
  // at the middle of the lower edge, so bottom is the node's own y, 300.
  ASSERT_TRUE(node->Bounds(true, l, r, t, b));
  EXPECT_EQ(l, 150);
  EXPECT_EQ(r, 250);
  EXPECT_EQ(t, 250);
  EXPECT_EQ(b, 300);
}

TEST(SceneNode, TransformAppliesPivotSlotsRotationParentAndParallax) {
  // The view is shared state, so it is saved here and restored on the last line. Scrolling starts
  // at zero to keep it out of the first matrices.
  TSceneView saved = SceneView();
  SceneView().scrollX = 0;
  SceneView().scrollY = 0;
  const float h = SceneView().screenHeight;
  CScene scene("\\Test.scn");
  CSceneNode* root = scene.CreateNode("Root", nullptr);
  CSceneNode* node = scene.CreateNode("Node", root);
  CBoxObject* box = AddBox(node, 100, 50);
  SetKey(root, "PosX", "1000");
  SetKey(node, "PosX", "100");
  SetKey(node, "PosY", "50");
  // Only Node is shown. Root stays hidden, yet its position still counts for its visible child.
  node->Show();
  scene.TransformPass();
  // x is 1000 from Root, 100 from Node and 10 from the point. y is 50 + 20 = 70 from the top,
  // hence h - 70 when counted from the bottom.
  EXPECT_FLOAT_EQ(PointX(node->WorldMatrix(), 10, 20), 1110);
  EXPECT_FLOAT_EQ(PointY(node->WorldMatrix(), 10, 20), h - 70) << "y flips to drawing coordinates";
  EXPECT_EQ(box->transformChanges, 1);

  // Two slots with factors 2 and 0.5 leave the scale as it was.
  TMatrix4 before = node->WorldMatrix();
  node->SetAnimSlot(0, true);
  node->SetAnimSlot(3, true);
  node->AnimSlot(0).scaleX = 2;
  node->AnimSlot(0).scaleY = 2;
  node->AnimSlot(3).scaleX = 0.5f;
  node->AnimSlot(3).scaleY = 0.5f;
  scene.TransformPass();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(node->WorldMatrix().m[i][j], before.m[i][j]);
  node->AnimSlot(0).posX = 5;  // slots add to the position
  scene.TransformPass();
  EXPECT_FLOAT_EQ(PointX(node->WorldMatrix(), 0, 0), 1105);
  // The slots are switched off again so that their scale and the extra 5 pixels stay out of the
  // steps below.
  node->SetAnimSlot(0, false);
  node->SetAnimSlot(3, false);

  // Centre pivot and a quarter turn: (10, 0) right of the pivot goes to
  // 10 below it.
  SetKey(node, "PivotType", "Center");
  SetKey(node, "Rotation", "90");
  scene.TransformPass();
  // The centre of the box, local (50, 25), lies at (1100, 50). The point (60, 25) is 10 to its
  // right and turns to (1100, 60), which flips to h - 60.
  EXPECT_NEAR(PointX(node->WorldMatrix(), 60, 25), 1100, 1e-3);
  EXPECT_NEAR(PointY(node->WorldMatrix(), 60, 25), h - 60, 1e-3);

  // Scale, pivot and rotation together, against the product of the steps.
  SetKey(node, "PivotType", "LeftUp");
  SetKey(node, "PivotX", "7");
  SetKey(node, "PivotY", "-3");
  SetKey(node, "ScaleX", "2");
  SetKey(node, "ScaleY", "3");
  SetKey(node, "Rotation", "30");
  scene.TransformPass();
  // The order matters. The pivot (7, -3) is moved to the origin first, so that scaling and
  // rotation happen around it; only then comes the node's position. Root's matrix is last and
  // brings the flip to drawing coordinates with it, so the steps before it work with y pointing
  // down.
  TMatrix4 steps = TMatrix4::Translate(-7, 3)
                       .Then(TMatrix4::Scale(2, 3))
                       .Then(TMatrix4::RotateZDegrees(30))
                       .Then(TMatrix4::Translate(100, 50))
                       .Then(root->WorldMatrix());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(node->WorldMatrix().m[i][j], steps.m[i][j], 1e-3) << i << j;
  SetKey(node, "PivotX", "0");
  SetKey(node, "PivotY", "0");
  SetKey(node, "ScaleX", "1");
  SetKey(node, "ScaleY", "1");

  // Parallax: half the scroll position.
  SetKey(node, "Rotation", "0");
  SetKey(node, "ScrollX", "0.5");
  SceneView().scrollX = 100;
  scene.TransformPass();
  // The factor 0.5 times a scroll of 100 moves the picture 50 pixels to the left. Only the
  // scrolled matrix carries this shift; the world matrix does not depend on the scroll position.
  EXPECT_FLOAT_EQ(PointX(node->ScrolledMatrix(), 50, 25) - PointX(node->WorldMatrix(), 50, 25),
                  -50);

  // A hidden subtree is not computed.
  node->Hide();
  // The pass has run several times by now, so the count is compared with its value just before,
  // not with a fixed number.
  int changes = box->transformChanges;
  scene.TransformPass();
  EXPECT_EQ(box->transformChanges, changes);
  SceneView() = saved;
}

TEST(SceneNode, KeepOnScreenShiftsBoundsInsideTheMargins) {
  TSceneView saved = SceneView();
  SceneView().scrollX = SceneView().scrollY = 0;
  const float w = SceneView().screenWidth, h = SceneView().screenHeight;
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Subtitle", nullptr);
  AddBox(node, 100, 50);
  node->Show();
  struct TCase {
    float margin, x, y, left, top;
  };
  // The box is 100 by 50. At x = w - 20 it would reach w + 80, so without a margin its left edge
  // goes back to w - 100, and with a margin of 30 to w - 130. Positions already inside stay as
  // they are, and so does the last one, which lies exactly on the limit.
  const TCase cases[] = {{0, w - 20, 10, w - 100, 10},  {0, -30, -5, 0, 0},
                         {0, 300, h - 10, 300, h - 50}, {0, 300, 400, 300, 400},
                         {30, w - 20, 10, w - 130, 30}, {30, -30, -5, 30, 30},
                         {30, 10, h - 10, 30, h - 80},  {30, 300, 400, 300, 400},
                         {30, w - 130, 30, w - 130, 30}};
  for (const TCase& c : cases) {
    node->SetKeepOnScreen(true, c.margin);
    node->Props()->PosX = c.x;
    node->Props()->PosY = c.y;
    scene.TransformPass();
    EXPECT_FLOAT_EQ(PointX(node->ScrolledMatrix(), 0, 0), c.left)
        << c.margin << ": " << c.x << "," << c.y;
    // Drawing coordinates count y from the bottom, so the expected top is turned round.
    EXPECT_FLOAT_EQ(PointY(node->ScrolledMatrix(), 0, 0), h - c.top)
        << c.margin << ": " << c.x << "," << c.y;
  }
  SceneView() = saved;
}

TEST(SceneNode, MoveToEndsExactlyOnTheTarget) {
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Mover", nullptr);
  node->Props()->PosX = 0.75f;  // truncated to whole pixels first
  // The later times are counted from this reading, which fixes the length of each frame: 300
  // pixels per second for 20 ms make 6 pixels.
  int32_t now = EngineClock();
  node->MoveTo(10, 0);
  EXPECT_EQ(node->Props()->PosX, 0);
  EXPECT_EQ(node->Movement().dirX, 1.0f);
  EXPECT_EQ(node->Movement().dirY, 0.0f);
  node->Movement().speed = 300;  // pixels per second
  node->AdvanceMovement(now);    // no time passed: no move
  EXPECT_EQ(node->Props()->PosX, 0);
  node->AdvanceMovement(now + 20);
  EXPECT_FLOAT_EQ(node->Props()->PosX, 6);
  EXPECT_TRUE(node->Movement().moving);
  // From 6 another step of 6 would pass the target at 10, so the node is put exactly on it and the
  // move ends.
  node->AdvanceMovement(now + 40);  // 12 would overshoot
  EXPECT_EQ(node->Props()->PosX, 10);
  EXPECT_EQ(node->Props()->PosY, 0);
  EXPECT_FALSE(node->Movement().moving);

  // Long frames count at most 300 ms; a move without speed stops.
  node->Move(0, -5, 1000);
  EXPECT_EQ(node->Movement().dirY, -1.0f);
  node->AdvanceMovement(now + 40 + 5000);
  EXPECT_FLOAT_EQ(node->Props()->PosY, -300);
  node->Movement().speed = 0;
  node->AdvanceMovement(now + 40 + 5016);
  EXPECT_FALSE(node->Movement().moving);
}

TEST(SceneNode, StepTableMovesByFramesOfThePicture) {
  // Static so that the query below can read them without capturing anything, while the test
  // changes them between frames.
  static int frame = 0;
  static bool due = false;
  SetNodeFrameStepQuery([](CSceneNode*, int& f) {
    f = frame;
    return due;
  });
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Walker", nullptr);
  node->Props()->ScaleX = 0.5f;
  static const float steps[] = {4, 8, 12};
  // The table is indexed by the frame of the picture, and the step is scaled with the node: frame
  // 2 gives 12, times a ScaleX of 0.5 makes 6.
  node->SetStepTable(steps, 3);
  node->Move(1, 0, 50);
  // With a table the speed no longer sets the distance. 50 pixels per second would give 5 after
  // 100 ms, but nothing moves until the query says a frame is due.
  node->AdvanceMovement(EngineClock() + 100);
  EXPECT_EQ(node->Props()->PosX, 0) << "not yet time for the next frame";
  due = true;
  frame = 2;
  node->AdvanceMovement(EngineClock() + 116);
  EXPECT_EQ(node->Props()->PosX, 6);
  // A frame is due, but index 7 is past the three entries, so this step adds nothing and the node
  // stays at 6.
  frame = 7;  // not in the table
  node->AdvanceMovement(EngineClock() + 132);
  EXPECT_EQ(node->Props()->PosX, 6);
  // The query is not tied to this scene, and left in place it would go on answering for nodes of
  // other tests.
  SetNodeFrameStepQuery(nullptr);
}

TEST(SceneNode, NodePassTicksAndReshowsDirtyVisibleObjects) {
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Node", nullptr);
  CSceneNode* child = scene.CreateNode("Child", node);
  TCounts counts, childCounts;
  CCountingObject* object = AddCounter(node, counts);
  CCountingObject* childObject = AddCounter(child, childCounts);
  // Both nodes are still hidden. The pass clears the flags all the same and shows nothing, since a
  // later Show builds the objects anyway.
  object->SetDirty(true);
  childObject->SetDirty(true);
  scene.NodePass(EngineClock());
  EXPECT_EQ(counts.shows, 0) << "hidden: nothing to rebuild";
  EXPECT_FALSE(object->Dirty());
  // Child does not inherit visibility, so it stays hidden for the rest of the test.
  node->Show();
  EXPECT_EQ(counts.shows, 1);
  object->SetDirty(true);
  scene.NodePass(EngineClock());
  // A dirty object on a visible node is rebuilt by one Hide followed by one Show with the plain
  // argument.
  EXPECT_EQ(counts.hides, 1);
  EXPECT_EQ(counts.shows, 2);
  EXPECT_EQ(counts.lastArgument, kShowPlain);
  EXPECT_FALSE(object->Dirty());
  EXPECT_FALSE(childObject->Dirty());
}

// Takes another root along when its node goes, as a speaking character's
// object deletes the subtitle node it made in the scene.
class CTakesAlongObject : public CCountingObject {
 public:
  CTakesAlongObject(CSceneObjectLoader* loader, TCounts& counts, CSceneNode* other)
      : CCountingObject(loader, counts), other_(other) {}
  // Deletes a whole node of the same scene in the middle of the teardown, so the list of roots
  // shrinks while Unload is working through it.
  ~CTakesAlongObject() override { delete other_; }

 private:
  CSceneNode* other_;
};

TEST(SceneNode, UnloadSkipsARootThatAnEarlierTreeTookAlong) {
  static CSceneObjectLoader loader("TestTake", ObjectTypeCharPos3D, &PropsSchema<TPropsCharPos3D>);
  TCounts speakerCounts, subtitleCounts;
  CScene scene("\\Test.scn");
  CSceneNode* speaker = scene.CreateNode("Speaker", nullptr);
  // Without a name it gets a generated one, so Unload alone would let it go and not destroy it.
  // The single destruction counted below is therefore the speaker's doing.
  CSceneNode* subtitle = scene.CreateNode(nullptr, nullptr);  // made while the line plays
  AddCounter(subtitle, subtitleCounts);
  auto* object = new CTakesAlongObject(&loader, speakerCounts, subtitle);
  object->SetProps(Props().New<TPropsCharPos3D>());
  speaker->AddObject(object);
  ASSERT_EQ(scene.Roots().size(), 2u);
  // Speaker is the earlier root, so the subtitle node is already deleted when its turn would come.
  // Unload must not use a pointer to it that was noted down beforehand.
  scene.Unload();  // the subtitle root went with the speaker: not destroyed twice
  EXPECT_EQ(speakerCounts.destroyed, 1);
  EXPECT_EQ(subtitleCounts.destroyed, 1);
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_EQ(scene.Nodes().Count(), 0u);
}

TEST(SceneNode, UnloadDestroysNamedNodesAndLetsUnnamedOnesGo) {
  // Declared outside the block because the two loose nodes outlive the scene and their objects
  // still count when they are deleted.
  TCounts roomCounts, lampCounts, autoCounts, childOfAutoCounts;
  CSceneNode* loose = nullptr;
  CSceneNode* looseRoot = nullptr;
  {
    CScene scene("\\Test.scn");
    CSceneNode* room = scene.CreateNode("Room", nullptr);
    AddCounter(room, roomCounts);
    AddCounter(scene.CreateNode("Lamp", room), lampCounts);
    loose = scene.CreateNode(nullptr, room);
    AddCounter(loose, autoCounts);
    // A name written out with a leading colon is treated just like a generated one.
    looseRoot = scene.CreateNode(":00abcdef", nullptr);
    AddCounter(scene.CreateNode("Owned", looseRoot), childOfAutoCounts);
    scene.Unload();
    EXPECT_EQ(roomCounts.destroyed, 1);
    EXPECT_EQ(lampCounts.destroyed, 1);
    EXPECT_EQ(childOfAutoCounts.destroyed, 1) << "named children of a ':' node go with the scene";
    EXPECT_EQ(autoCounts.destroyed, 0);
    // The links to the scene and to Room are cut, since both are gone by the time the creator
    // deletes the node.
    EXPECT_EQ(loose->Scene(), nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_EQ(looseRoot->Scene(), nullptr);
    EXPECT_TRUE(looseRoot->Children().empty());
    EXPECT_TRUE(scene.Roots().empty());
    EXPECT_EQ(scene.Nodes().Count(), 0u);
  }
  EXPECT_EQ(autoCounts.destroyed, 0) << "still its creator's";
  delete loose;
  delete looseRoot;
  EXPECT_EQ(autoCounts.destroyed, 1);
}

TEST(SceneNode, CloneCopiesRecordAndObjectsDeeply) {
  CScene scene("\\Test.scn");
  CSceneNode* source = scene.CreateNode("Source", nullptr);
  SetKey(source, "Camera", "Cam");
  SetKey(source, "PosX", "12");
  auto* item = source->AddObjectOfType(ObjectTypeClickMapItem);
  item->Record<TPropsClickMapItem>()->Id = 9;
  CSceneNode* clone = scene.CloneNode(source);
  EXPECT_EQ(clone->Name()[0], ':');
  EXPECT_EQ(clone->Parent(), nullptr);
  EXPECT_EQ(clone->Props()->PosX, 12);
  EXPECT_STREQ(clone->Props()->Camera, "Cam");
  // Equal text at different addresses: the two records do not share the string, so changing or
  // freeing one leaves the other whole.
  EXPECT_NE(clone->Props()->Camera, source->Props()->Camera);
  auto* copy = clone->GetObject(ObjectTypeClickMapItem);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, item);
  EXPECT_EQ(copy->Record<TPropsClickMapItem>()->Id, 9);
  // The loader is the one thing the copy shares with its source.
  EXPECT_EQ(copy->Loader(), item->Loader());
  // The clone has a generated name and would be let go by Unload, so whoever made it deletes it.
  delete clone;
}

TEST(SceneNode, ClickOrderAndClickGridFollowLevels) {
  CScene scene("\\Test.scn");
  // The dimensions have to be in the header before BuildGrids, which sizes the grid from them: 16
  // pixels across make 4 cells of 4 pixels.
  scene.Header()->DimX = 16;
  scene.Header()->DimY = 4;
  scene.BuildGrids();
  scene.SetClickLevel(0);
  ASSERT_EQ(scene.ClickGrid().Width(), 4);
  auto addItem = [&](const char* name, int id, int level, int z,
                     const std::vector<uint16_t>& program) {
    CSceneNode* node = scene.CreateNode(name, nullptr);
    auto* item = node->AddObjectOfType(ObjectTypeClickMapItem)->Record<TPropsClickMapItem>();
    item->Id = id;
    item->z_level = level;
    item->z = z;
    PropsDecodeBase64(item->Data, Base64Words(program).c_str());
    return node;
  };
  // Items first in reverse order; the map comes before all items anyway.
  CSceneNode* top = addItem("pTop", 2, 1, 0, {0x4001, 0x0003, 0x8000});
  CSceneNode* lowB = addItem("pLowB", 1, 0, 5, {0x0003, 0x8000});
  CSceneNode* lowA = addItem("pLowA", 3, 0, 5, {0x0001, 0x8000});
  CSceneNode* map = scene.CreateNode("Map", nullptr);
  PropsDecodeBase64(map->AddObjectOfType(ObjectTypeClickMap)->Record<TPropsClickMap>()->Data,
                    Base64Words({0x2004, 7, 0x8000}).c_str());
  // The level outranks z: pTop has the smaller z but the higher z_level, so it comes last. Later
  // nodes paint over earlier ones, which is why this order decides who gets a click.
  EXPECT_EQ(scene.ClickOrder(), (std::vector<CSceneNode*>{map, lowA, lowB, top}))
      << "equal keys: the newer goes first";

  // Shown in the reverse of the click order, so the cells expected below cannot come from the
  // order of the Show calls.
  for (CSceneNode* node : {top, lowB, lowA, map}) node->Show();
  auto cells = [&] {
    std::string s;
    for (int c = 0; c < 4; ++c) s += std::to_string(scene.ClickGrid().Cell(c, 0));
    return s;
  };
  EXPECT_EQ(cells(), "1117") << "click level 0 leaves out z_level 1";
  // Level -1 lets the items of both levels in, as the cells show once pTop is visible again.
  scene.SetClickLevel(-1);
  top->Hide();  // redraws
  EXPECT_EQ(cells(), "1117");
  top->Show();
  EXPECT_EQ(cells(), "1222") << "the later item owns the shared cells";
  // Now the items of z_level 0 are left out and the first cell falls back to the map's 7.
  scene.SetClickLevel(1);
  scene.DrawClickGrid();
  EXPECT_EQ(cells(), "7222");

  // Indexed by click id, not by cell or by node.
  TClickCentre centres[255];
  ClickCentres(scene, centres);
  // Id 2 holds columns 1, 2 and 3, whose mean is 2. Id 1 was left out of the last drawing and owns
  // no cell, which gives -1.
  EXPECT_FLOAT_EQ(centres[2].x, 8);  // mean column 2 times 4 pixels
  EXPECT_FLOAT_EQ(centres[7].x, 0);
  EXPECT_FLOAT_EQ(centres[1].x, -1) << "no cells";
  // A help position in the record takes the place of the computed mean.
  top->GetObject(ObjectTypeClickMapItem)->Record<TPropsClickMapItem>()->HelpX = 33;
  ClickCentres(scene, centres);
  EXPECT_FLOAT_EQ(centres[2].x, 33);
  EXPECT_FLOAT_EQ(centres[2].y, 0);
}
