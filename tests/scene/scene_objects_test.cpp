/*
 * Checks what showing an object does to the 3D state shared by all scenes: a camera writes the
 * view and projection, lights and fogs take numbered slots, and a shadow caster writes its
 * position and colour. The state outlives each scene, so the light test depends on all eight slots
 * being free when it starts. The last test also covers the ids and order levels that objects
 * report.
 */
#include "scene/scene_objects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/scene.h"
#include "render/scene_3d_state.h"
#include "tests/scene/scene_fixture.h"

TEST(SceneObjects, CameraSetsViewProjectionAndTellsTheScene) {
  // Overrides the scene's hook to note the name of the camera node that was shown.
  struct CWatchedScene : CScene {
    using CScene::CScene;
    std::string shown;
    void OnCameraShown(const char* name) override { shown = name; }
  } scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Cam", nullptr);
  auto* camera = node->AddObjectOfType(ObjectTypeCamera)->Record<TPropsCamera>();
  camera->Id = 5;
  camera->NearPlane = 10;
  camera->FarPlane = 110;
  // The record's field names count rows and columns from one, so m41 is found in the view as
  // m[3][0] and m12 as m[0][1].
  camera->Matrix.m41 = 7;
  camera->Matrix.m12 = 0.5f;
  node->Show();
  const TScene3DState& state = Scene3DState();
  EXPECT_FLOAT_EQ(state.projection.m[1][1], 1.0f / std::tan(0.3f));
  EXPECT_FLOAT_EQ(state.projection.m[0][0], 1.0f / std::tan(0.3f) / 1.33333f);
  // With planes at 10 and 110 this is 110 / (110 - 10) = 1.1, and the entry below it is -10 times
  // that, -11.
  EXPECT_FLOAT_EQ(state.projection.m[2][2], 1.1f);
  EXPECT_FLOAT_EQ(state.projection.m[3][2], -11.0f);
  EXPECT_EQ(state.projection.m[2][3], 1.0f);
  EXPECT_EQ(state.view.m[3][0], 7);
  EXPECT_EQ(state.view.m[0][1], 0.5f);
  EXPECT_EQ(state.view.m[3][3], 1);
  TMatrix4 product = state.view.Then(state.inverseView);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-5);
  EXPECT_EQ(scene.VisibleCameraId(), 5);
  EXPECT_EQ(scene.shown, "Cam");

  // Depth 0 at the near plane, 1 at the far plane.
  auto depth = [&](float z) {
    return (z * state.projection.m[2][2] + state.projection.m[3][2]) / z;
  };
  EXPECT_NEAR(depth(10), 0, 1e-6);
  EXPECT_NEAR(depth(110), 1, 1e-6);

  // The record's defaults have equal planes: no division by zero.
  TPropsCamera flat = *camera;
  flat.NearPlane = flat.FarPlane = 1000;
  TMatrix4 p = CameraProjection(flat);
  EXPECT_TRUE(std::isfinite(p.m[2][2]) && std::isfinite(p.m[3][2]));
}

TEST(SceneObjects, LightsTakeSlotsUpToEight) {
  CScene scene("\\Test.scn");
  std::vector<CSceneNode*> nodes;
  // Nine nodes for eight slots; the fourth is a fog, to show that fogs and lights draw on the same
  // slots.
  for (int i = 0; i < 9; ++i) {
    CSceneNode* node = scene.CreateNode(("Light" + std::to_string(i)).c_str(), nullptr);
    node->AddObjectOfType(i == 3 ? ObjectTypeFog : ObjectTypeLight);
    nodes.push_back(node);
  }
  for (int i = 0; i < 8; ++i) nodes[i]->Show();
  auto* fog = static_cast<CSceneObjectLight*>(nodes[3]->GetObject(ObjectTypeFog));
  // Slot() counts from one and the array from zero, so slot 4 is lights[3].
  EXPECT_EQ(fog->Slot(), 4);
  EXPECT_EQ(Scene3DState().lights[3].type, ObjectTypeFog);
  EXPECT_TRUE(Scene3DState().fogEnabled);  // a shown fog drives the fog, its slot is never lit
  EXPECT_FATAL(nodes[8]->Show(), "Out of lights!");

  // Showing again keeps one slot; hiding frees it for the next light.
  auto* first = static_cast<CSceneObjectLight*>(nodes[0]->GetObject(ObjectTypeLight));
  nodes[0]->Show();
  EXPECT_EQ(first->Slot(), 1);
  nodes[2]->Hide();
  EXPECT_EQ(Scene3DState().lights[2].owner, nullptr);
  EXPECT_TRUE(Scene3DState().lights[2].changed);
  // The light that was refused before now fits, in slot 3, the only free one.
  nodes[8]->Show();
  EXPECT_EQ(static_cast<CSceneObjectLight*>(nodes[8]->GetObject(ObjectTypeLight))->Slot(), 3);
  scene.Unload();  // destroying shown lights frees their slots
  for (const TLightSlot& slot : Scene3DState().lights) EXPECT_EQ(slot.owner, nullptr);
}

TEST(SceneObjects, ShadowCasterVideoAndIds) {
  CScene scene("\\Test.scn");
  CSceneNode* node = scene.CreateNode("Sun", nullptr);
  auto* caster = node->AddObjectOfType(ObjectTypeShadowCaster)->Record<TPropsShadowCaster>();
  caster->x = 1, caster->y = 2, caster->z = 3;
  caster->Color = {255, 0, 51, 255};
  // Any nonzero value counts as true, not just 1. The blue part above, 51 of 255, becomes 0.2.
  caster->IsPoint = 2;
  node->Show();
  const TScene3DState& state = Scene3DState();
  EXPECT_EQ(state.shadowZ, 3);
  EXPECT_FLOAT_EQ(state.shadowColor[2], 0.2f);
  EXPECT_TRUE(state.shadowIsPoint);

  CSceneNode* video = scene.CreateNode("Intro", nullptr);
  video->AddObjectOfType(ObjectTypeVideo);
  EXPECT_FATAL(video->Show(), "Please use command PlayVideo to play videos instead of NodeShow.");

  CSceneNode* level = scene.CreateNode("Level", nullptr);
  level->AddObjectOfType(ObjectTypeWalkLevel)->Record<TPropsWalkLevel>()->Id = 12;
  int id = 0, order = 0;
  EXPECT_TRUE(level->GetObject(ObjectTypeWalkLevel)->GetId(id));
  EXPECT_EQ(id, 12);
  // A walk level has an id but no place in the order; a click map item takes its order from
  // z_level.
  EXPECT_FALSE(level->GetObject(ObjectTypeWalkLevel)->GetOrderLevel(order));
  auto* item = level->AddObjectOfType(ObjectTypeClickMapItem);
  item->Record<TPropsClickMapItem>()->z_level = 4;
  EXPECT_TRUE(item->GetOrderLevel(order));
  EXPECT_EQ(order, 4);
}
