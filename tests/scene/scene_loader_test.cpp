/*
 * Checks the registry of object loaders: which type names and ids RegisterDefaults puts in, in
 * what order, and how lookup by name and by id must agree with that order. It then tries a
 * duplicate id and a replacement on the same registry, so the later checks build on the earlier
 * ones. The second test covers what a CSceneObject demands of the loader it is built with.
 */
#include "scene/scene_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/object_schemas.h"
#include "scene/scene_loaders.h"
#include "tests/scene/scene_fixture.h"

TEST(SceneObjectLoaders, RegistersEveryTypeInTableOrder) {
  CSceneObjectLoaders registry;
  registry.RegisterDefaults();
  // Id 0 stands for a type without a numeric id. AnimSet2D, Polygon and PolygonMap have it, so the
  // loop finds them by name only.
  const std::vector<std::pair<std::string, int>> expected = {
      {"Object2D", 1},     {"AnimSet2D", 0}, {"AnimSet", 3},      {"CharPos2D", 16},
      {"CharPos3D", 19},   {"Camera", 13},   {"Char2D", 10},      {"Char3D", 11},
      {"VirtChar", 9},     {"Sound", 17},    {"Text", 2},         {"Video", 18},
      {"Light", 14},       {"Fog", 23},      {"Object3D", 12},    {"ShadowCaster", 22},
      {"AnimSet3D", 15},   {"Polygon", 0},   {"ClickMapItem", 4}, {"PolygonMap", 0},
      {"ClickMap", 5},     {"WalkMap", 7},   {"WalkSound", 8},    {"Walk3DMap", 20},
      {"Walk3DSound", 21}, {"WalkLevel", 6}};
  ASSERT_EQ(registry.All().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_STREQ(registry.All()[i]->TypeName(), expected[i].first.c_str());
    EXPECT_EQ(registry.All()[i]->Id(), expected[i].second) << expected[i].first;
    EXPECT_EQ(registry.Find(expected[i].first.c_str()), registry.All()[i].get());
    if (expected[i].second) {
      EXPECT_EQ(registry.ById(expected[i].second), registry.All()[i].get());
    }
  }
  for (int id = 1; id < ObjectTypeCount; ++id) EXPECT_NE(registry.ById(id), nullptr) << id;
  EXPECT_EQ(registry.ById(0), nullptr);
  EXPECT_EQ(registry.ById(24), nullptr);
  EXPECT_EQ(registry.Find("object2d"), nullptr) << "type names are exact";

  // The name is new but its id is taken, which is enough for a refusal; the refused loader must
  // not be found by name either.
  EXPECT_FATAL(registry.Register(
                   std::make_unique<CSceneObjectClickMapLoader>("ClickMap2", ObjectTypeClickMap)),
               "Type 'ClickMap2' registered more than once.");
  EXPECT_EQ(registry.Find("ClickMap2"), nullptr);

  // Another library puts its own loader in place of a built-in one.
  struct CMarkedLoader : CSceneObject2DLoader {};
  auto marked = std::make_unique<CMarkedLoader>();
  // Taken before the move, since the registry owns the loader afterwards.
  CSceneObjectLoader* raw = marked.get();
  EXPECT_TRUE(registry.Replace(std::move(marked)));
  EXPECT_EQ(registry.Find("Object2D"), raw);
  EXPECT_EQ(registry.ById(ObjectTypeObject2D), raw);
  EXPECT_EQ(registry.All()[0].get(), raw) << "keeps its place in the order";
}

TEST(SceneObjectLoaders, ObjectsNeedAStandardLoader) {
  // Each of these two lacks one half of what an object needs: a nonzero id or a schema.
  CSceneObjectLoader noId("NoId", 0, &PropsSchema<TPropsCharPos3D>);
  CSceneObjectLoader noSchema("NoSchema", 19, nullptr);
  EXPECT_FATAL(CSceneObject object(&noId), "Could not have non-standart loader for scene node.");
  EXPECT_FATAL(CSceneObject object(&noSchema),
               "Could not have non-standart loader for scene node.");
  CSceneObjectLoader good("Good", 19, &PropsSchema<TPropsCharPos3D>);
  CSceneObject object(&good);
  EXPECT_EQ(object.Type(), 19);
  EXPECT_EQ(object.Schema(), &PropsSchema<TPropsCharPos3D>);
}
