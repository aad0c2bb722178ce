/*
 * Loads small scene texts and checks the resulting node tree, object records, grids and log
 * messages. CLoadedScene puts the text into an archive and loads it in its constructor, so
 * everything a test wants to observe during loading, such as CLogCapture or CFatalRecorder, has to
 * be created before it. The tests cover well-formed input, older section and key names, and
 * malformed text, where loading is expected to report the problem and carry on with what follows.
 */
#include <gtest/gtest.h>

#include "props/props_manager.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_objects.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Serves both as the entry name in the archive and as the name given to the scene; the two must
// agree for the scene to find its text.
const char* kFile = "\\Scenes\\Test\\Test.scn";

// Loads `text` as the scene file of a fresh scene.
class CLoadedScene {
 public:
  explicit CLoadedScene(const std::string& text) : archive_({{kFile, text}}), scene_(kFile) {
    scene_.Load();
  }
  CScene& operator*() { return scene_; }
  CScene* operator->() { return &scene_; }
  // A missing node is recorded as a failure but still returned as null, so a test that
  // dereferences the result stops there. Use FindNode directly where absence should not be
  // dereferenced.
  CSceneNode* Node(const char* name) {
    CSceneNode* node = scene_.FindNode(name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }

 private:
  // Must stay ahead of scene_: the archive is then written and opened before the scene loads from
  // it, and outlives the scene on destruction.
  CSceneArchive archive_;
  CScene scene_;
};

}  // namespace

TEST(SceneLoad, BuildsTreeWithLateParentsDuplicatesGroupsAndShowParent) {
  CLogCapture log;
  CLoadedScene scene(
      "<scene>\nDimX=1921\nDimY=1200\n</scene>\n"
      "<node>\nName=Child\nParent=Later\n<Object2D>\nx=10\nlevel=3\nz=4\nScrollRatioX=0.25\n</"
      "Object2D>\n</node>\n"
      "<node>\nName=Later\nPosY=5\n</node>\n"
      "<node>\nName=Later\nPosY=99\n<Camera>\n</Camera>\n</node>\n"
      "<node>\nName=OnTable\nPath=Room/Table\n</node>\n"
      "<record>\nName=Vase\nPath=Room/Table\n</record>\n"
      "<node>\nName=Shown\nShowParent=Later\nInheritVisibility=0\n</node>\n"
      "<node>\nName=Odd\n<Mystery>\na=1\n<Mystery>\n</Mystery>\n</Mystery>\n<Camera>\nId=4\n</"
      "Camera>\n</node>\n");
  // Child names Later before Later has a section of its own. The loader creates an empty parent,
  // the first Later section fills it in, and the next one counts as a duplicate.
  CSceneNode* later = scene.Node("Later");
  CSceneNode* child = scene.Node("Child");
  EXPECT_EQ(child->Parent(), later) << "parent created empty, defined later";
  EXPECT_EQ(later->Props()->PosY, 5) << "the duplicate changed nothing";
  EXPECT_EQ(later->GetObject(ObjectTypeCamera), nullptr);
  EXPECT_TRUE(log.Contains("Duplicate node 'Later'. Skipping..."));
  // The text stops at the opening bracket because the position that follows it is not part of this
  // check.
  EXPECT_TRUE(log.Contains("Warning in file '\\Scenes\\Test\\Test.scn("));

  // Older keys in Object2D reach the node and the record.
  EXPECT_EQ(child->Props()->PosX, 10);
  EXPECT_EQ(child->Props()->ScrollX, 0.25f);
  auto* picture = child->GetObjectProps(ObjectTypeObject2D);
  ASSERT_NE(picture, nullptr);
  // The older keys map across names: level becomes OrderLevel and z becomes Order, while x and
  // ScrollRatioX end up in the node's own record.
  EXPECT_EQ(static_cast<TPropsObject2D*>(picture)->OrderLevel, 3);
  EXPECT_EQ(static_cast<TPropsObject2D*>(picture)->Order, 4);
  EXPECT_EQ(child->Object2D(), child->GetObject(ObjectTypeObject2D));

  // Each part of Path=Room/Table becomes a group node with the prefix Grp_, nested in path order.
  // The second use of the path must reuse these groups, which is why one table holds both
  // children, in file order.
  CSceneNode* room = scene.Node("Grp_Room");
  CSceneNode* table = scene.Node("Grp_Table");
  EXPECT_EQ(room->Parent(), nullptr);
  EXPECT_EQ(table->Parent(), room);
  EXPECT_EQ(table->Children(),
            (std::vector<CSceneNode*>{scene.Node("OnTable"), scene.Node("Vase")}));

  CSceneNode* shown = scene.Node("Shown");
  EXPECT_EQ(shown->Parent(), later);
  EXPECT_TRUE(shown->Props()->InheritVisibility) << "ShowParent forces inheritance";

  // Mystery contains a section of the same name, so the skip has to count nesting. Stopping at the
  // first end token would leave the outer one behind as a stray token.
  CSceneNode* odd = scene.Node("Odd");
  EXPECT_TRUE(log.Contains("Unknown token 'Mystery'. Skipping..."));
  ASSERT_NE(odd->GetObject(ObjectTypeCamera), nullptr)
      << "the read went on after the unknown section";
  EXPECT_EQ(odd->GetObject(ObjectTypeCamera)->Record<TPropsCamera>()->Id, 4);

  // Cell counts round up: 1921 / 4 is 480.25 and gives 481 columns, while 1200 / 4 is exactly 300
  // rows.
  EXPECT_EQ(scene->ClickGrid().Width(), 481);
  EXPECT_EQ(scene->ClickGrid().Height(), 300);
  EXPECT_EQ(scene->WalkGridOf().Width(), 481);
  EXPECT_EQ(scene->ClickLevel(), 0);
  EXPECT_FALSE(scene->Loading());
  EXPECT_EQ(LoadedScenes().back(), &*scene);
  EXPECT_EQ(log.Warnings().size(), 2u) << "the duplicate and the unknown section";
}

TEST(SceneLoad, MissingSceneSectionGetsDefaultHeaderAndWarning) {
  CLogCapture log;
  CLoadedScene scene("<node>\nName=Only\n</node>\n");
  EXPECT_TRUE(log.Contains("Scene section was not found, setting default."));
  // The default cell size is 4 even without a header, but the dimensions stay 0.
  EXPECT_EQ(scene->Header()->PolDivX, 4);
  EXPECT_EQ(scene->Header()->DimX, 0);
  EXPECT_NE(scene->FindNode("Only"), nullptr);
}

TEST(SceneLoad, StrayTokensAndBadParentsWarn) {
  CLogCapture log;
  CLoadedScene scene(
      "<scene>\n</scene>\n<bogus>\n<x>\n</x>\n</bogus>\n</loose>\nkey=value\n"
      "<node>\nName=Self\nParent=Self\n</node>\n"
      "<node>\nName=A\nParent=B\n</node>\n<node>\nName=B\nParent=A\n</node>\n"
      "<node>\nName=Wrong\n</record>\n"
      "<node>\nName=Tail\n<CharPos3D>\n</CharPos3D>\nk=1\n");
  // The messages are listed in the order of the faults in the text. The last comes from k=1, which
  // follows an object section where the node's end token is due; the text then ends without that
  // token.
  const char* expected[] = {"Unknown token start 'bogus'. Skipping...",
                            "Unexpected token end 'loose'.",
                            "Unexpected ke value 'key'.",
                            "Node in itself 'Self'. Ignoring parent...",
                            "Could not add child node, cyclic check failed.",
                            "Expected token 'node', but found 'record'...",
                            "Unexpected key value. Awaiting end token 'node'."};
  for (const char* text : expected) EXPECT_TRUE(log.Contains(text)) << text;
  EXPECT_EQ(scene.Node("Self")->Parent(), nullptr);
  // A's section creates B and hangs A under it. When B then asks for A as its parent, the attach
  // would close a loop, so it is refused and the first link stays.
  EXPECT_EQ(scene.Node("B")->Parent(), nullptr) << "the refused attach leaves B a root";
  EXPECT_EQ(scene.Node("A")->Parent(), scene.Node("B"));
  EXPECT_NE(scene.Node("Tail")->GetObject(ObjectTypeCharPos3D), nullptr);
}

TEST(SceneLoad, SecondObjectOfOneTypeInANodeIsFatal) {
  // The recorder must exist before the load, since the fatal error is raised while the scene text
  // is being read.
  CFatalRecorder fatal;
  CLoadedScene scene(
      "<scene>\n</scene>\n<node>\nName=Twice\n<Object2D>\nOrder=1\n</Object2D>\n"
      "<Object2D>\nOrder=2\n</Object2D>\n</node>\n<node>\nName=After\n</node>\n");
  ASSERT_EQ(CFatalRecorder::Messages().size(), 1u);
  // The '1' is the object type number, not the Order value of either section.
  EXPECT_EQ(CFatalRecorder::Messages()[0], "Object '1' already added to node 'Twice'.");
  auto* first =
      static_cast<TPropsObject2D*>(scene.Node("Twice")->GetObjectProps(ObjectTypeObject2D));
  ASSERT_NE(first, nullptr);
  // The first record wins and the second section does not overwrite it. The lookup of After shows
  // that reading continued past the error.
  EXPECT_EQ(first->Order, 1);
  EXPECT_NE(scene->FindNode("After"), nullptr);
}

TEST(SceneLoad, AutomaticNodesAreShownInByteOrderOfNames) {
  // Each automatic camera hides the others: the last shown stays visible.
  CLoadedScene scene(
      "<scene>\n</scene>\n"
      "<node>\nName=alpha\nAutomatic=1\n<Camera>\nId=3\n</Camera>\n</node>\n"
      "<node>\nName=Zeta\nAutomatic=1\n<Camera>\nId=2\n</Camera>\n</node>\n"
      "<node>\nName=Beta\nAutomatic=1\n<Camera>\nId=1\n</Camera>\n</node>\n");
  // Upper-case letters sort before lower-case ones in byte order, so the nodes are shown as Beta,
  // Zeta, alpha. File order would leave Beta visible and a case-blind order would leave Zeta, so
  // alpha tells all three apart.
  EXPECT_TRUE(scene.Node("alpha")->Visible());
  EXPECT_FALSE(scene.Node("Zeta")->Visible());
  EXPECT_FALSE(scene.Node("Beta")->Visible());
  EXPECT_EQ(scene->VisibleCameraId(), 3);
}

TEST(SceneLoad, OlderClickMapNamesAndGridsAfterLoading) {
  const std::string fill3 = Base64Words({0x0003, 0x8000});
  const std::string map = Base64Words({0x6001, 0x2002, 9, 0x8000});
  CLoadedScene scene(
      "<scene>\nDimX=16\nDimY=8\n</scene>\n"
      "<node>\nName=pDoor\nAutomatic=1\n<Polygon>\nId=5\nPolygon=" +
      fill3 +
      "\n</Polygon>\n</node>\n"
      "<node>\nName=Map\nAutomatic=1\n<PolygonMap>\nData=" +
      map +
      "\n</PolygonMap>\n</node>\n"
      "<node>\nName=Floor\n<WalkMap>\nIsMain=1\nData=" +
      map +
      "\n</WalkMap>\n</node>\n"
      "<node>\nName=Steps\n<WalkSound>\nIsMain=0\nData=" +
      map + "\n</WalkSound>\n</node>\n");
  CSceneNode* door = scene.Node("pDoor");
  // The older Polygon section must produce a ClickMapItem, with the same loader as the current
  // name, and PolygonMap likewise a ClickMap.
  CSceneObject* item = door->GetObject(ObjectTypeClickMapItem);
  ASSERT_NE(item, nullptr) << "Polygon objects count as ClickMapItem";
  EXPECT_EQ(item->Loader(), SceneObjectLoaders().ById(ObjectTypeClickMapItem));
  EXPECT_NE(scene.Node("Map")->GetObject(ObjectTypeClickMap), nullptr);
  // Map comes before pDoor although the file lists the door first, which agrees with automatic
  // nodes being shown in byte order of their names.
  EXPECT_EQ(scene->ClickOrder(), (std::vector<CSceneNode*>{scene.Node("Map"), door}));
  // Held by reference, so the check after Hide sees the redrawn grid and not an earlier copy.
  const WalkGrid& click = scene->ClickGrid();
  EXPECT_EQ(click.LevelAt(0, 0), 5);
  // LevelAt takes scene coordinates, not cells. With cells of 4 units, x=11 is still in column 2
  // and x=12 starts column 3, where the door's fill has ended. The level 5 is the door's Id.
  EXPECT_EQ(click.LevelAt(11, 3), 5);
  EXPECT_EQ(click.LevelAt(12, 0), 0);
  EXPECT_EQ(click.LevelAt(4, 4), 9);
  // Floor is not automatic and so was not shown, yet its IsMain=1 is enough to draw it. Steps
  // carries the same data with IsMain=0 and leaves its grid at 0.
  EXPECT_EQ(scene->WalkGridOf().LevelAt(4, 4), 9) << "main walk maps are drawn while hidden";
  EXPECT_EQ(scene->WalkSoundGrid().LevelAt(4, 4), 0) << "only main walk-sound maps";

  scene.Node("pDoor")->Hide();
  EXPECT_EQ(click.LevelAt(0, 0), 0) << "hiding redraws the click grid";
}

TEST(SceneLoad, SoundKeysAppendItemsAndEveryTypeLoads) {
  CLogCapture log;
  CLoadedScene scene(
      "<scene>\n</scene>\n"
      "<node>\nName=Music\n<Sound>\nSound1=Theme\nSound2=\nSound3=Other\nType=Music\n</Sound>\n</"
      "node>\n"
      "<node>\nName=All\n"
      "<Text>\nx=5\nz=2\nMaxRows=3\n</Text>\n"
      "<AnimSet>\nTimeLength=500\n<Nodes>\n<item>\nNode=Music\n<Tracks>\n<item>\n<Keys:Position>\n"
      "<item>\nPosX=3\n</item>\n</Keys>\n</item>\n</Tracks>\n</item>\n</Nodes>\n</AnimSet>\n"
      "<WalkLevel>\nId=2\n</WalkLevel>\n<VirtChar>\n</VirtChar>\n<Char2D>\n</Char2D>\n<Char3D>\n</"
      "Char3D>\n"
      "<Object3D>\n</Object3D>\n<Light>\n</Light>\n<AnimSet3D>\n</"
      "AnimSet3D>\n<CharPos2D>\nPhase=Left\n</CharPos2D>\n"
      "<CharPos3D>\n</CharPos3D>\n<Video>\n</Video>\n<Walk3DMap>\n</Walk3DMap>\n<Walk3DSound>\n</"
      "Walk3DSound>\n"
      "<ShadowCaster>\n</ShadowCaster>\n<ClickMapItem>\n</ClickMapItem>\n<ClickMap>\n</ClickMap>\n"
      "<WalkMap>\n</WalkMap>\n<WalkSound>\n</WalkSound>\n<Object2D>\n</Object2D>\n<Camera>\n</"
      "Camera>\n"
      "</node>\n<node>\nName=Foggy\n<Fog>\nType=Exp2\n</Fog>\n<AnimSet2D>\nTimeLength=700\n</"
      "AnimSet2D>\n</node>\n");
  // Every section and key in this text is meant to be known, so a single warning fails the test
  // and is printed.
  for (const std::string& line : log.Warnings()) ADD_FAILURE() << line;
  auto* sound = static_cast<TPropsSound*>(scene.Node("Music")->GetObjectProps(ObjectTypeSound));
  ASSERT_NE(sound, nullptr);
  // Three keys give two items: the empty Sound2 adds none, and Other moves up to index 1. The
  // count is asserted first because the next lines index into the list.
  ASSERT_EQ(sound->Items.Count(), 2);
  EXPECT_STREQ(sound->Items[0].Sound, "Theme");
  EXPECT_STREQ(sound->Items[1].Sound, "Other");
  EXPECT_EQ(sound->Items[1].Volume, 1000);
  EXPECT_EQ(sound->Type, 1);

  CSceneNode* all = scene.Node("All");
  for (int type = 1; type <= 22; ++type) {
    // Sound sits on the Music node, so it is left out here. Fog is also absent from this node and
    // is checked on Foggy.
    if (type == ObjectTypeSound) continue;
    EXPECT_NE(all->GetObject(type), nullptr) << type;
  }
  EXPECT_EQ(all->Props()->PosX, 5);
  EXPECT_EQ(all->TextObject(), all->GetObject(ObjectTypeText));
  auto* anim = static_cast<TPropsAnimSet*>(all->GetObjectProps(ObjectTypeAnimSet));
  ASSERT_EQ(anim->Nodes.Count(), 1);
  ASSERT_EQ(anim->Nodes[0].Tracks.Count(), 1);
  // The part after the colon in Keys:Position selects the key variant. Check it before reading
  // Items, whose template argument has to name the matching key type.
  EXPECT_EQ(anim->Nodes[0].Tracks[0].Keys.variant, AnimKeyPosition);
  EXPECT_EQ(anim->Nodes[0].Tracks[0].Keys.Items<TPropsAnimKeyPosition>()[0].PosX, 3);
  // Phase=Left is stored as a number, here 3, in the same way as Type=Music gives 1 and Type=Exp2
  // gives 2.
  EXPECT_EQ(static_cast<TPropsCharPos2D*>(all->GetObjectProps(ObjectTypeCharPos2D))->Phase, 3);

  CSceneNode* foggy = scene.Node("Foggy");
  EXPECT_EQ(static_cast<TPropsFog*>(foggy->GetObjectProps(ObjectTypeFog))->Type, 2);
  // This older section needs a node of its own: All already holds an AnimSet, and a second object
  // of one type in a node is a fatal error.
  auto* converted = static_cast<TPropsAnimSet*>(foggy->GetObjectProps(ObjectTypeAnimSet));
  ASSERT_NE(converted, nullptr) << "AnimSet2D becomes an AnimSet";
  EXPECT_EQ(converted->TimeLength, 700);
}

TEST(SceneLoad, GridSizesFromTheHeader) {
  struct TCase {
    const char* header;
    int clickW, clickH, walkW, walkH;
  };
  // Sizes round up per axis: 100 / 10 gives 10 and 50 / 7 gives 8. Walk3DDimX and Walk3DDimY are
  // taken directly as cell counts for the walk grids, while the click grid keeps the default cell
  // size, 100 / 4 = 25 by 50 / 4 = 13. The last case would need 4e18 cells and must end with empty
  // grids instead of an allocation.
  const TCase cases[] = {
      {"DimX=1921\nDimY=1200\n", 481, 300, 481, 300},
      {"DimX=100\nDimY=50\nPolDivX=10\nPolDivY=7\n", 10, 8, 10, 8},
      {"DimX=100\nDimY=50\nWalk3DDimX=30\nWalk3DDimY=20\n", 25, 13, 30, 20},
      {"DimX=100\nDimY=50\nPolDivX=0\n", 0, 0, 0, 0},  // no cell size: no grid
      {"DimX=2000000000\nDimY=2000000000\nPolDivX=1\nPolDivY=1\n", 0, 0, 0, 0},  // far too large
  };
  for (const TCase& c : cases) {
    CLoadedScene scene(std::string("<scene>\n") + c.header + "</scene>\n");
    EXPECT_EQ(scene->ClickGrid().Width(), c.clickW) << c.header;
    EXPECT_EQ(scene->ClickGrid().Height(), c.clickH) << c.header;
    EXPECT_EQ(scene->WalkGridOf().Width(), c.walkW) << c.header;
    EXPECT_EQ(scene->WalkGridOf().Height(), c.walkH) << c.header;
    // The walk-sound grid is expected to follow the walk grid's size, not the click grid's.
    EXPECT_EQ(scene->WalkSoundGrid().Width(), c.walkW) << c.header;
  }
}

TEST(SceneLoad, NamelessSectionsGetAutoNamesAndGoWithTheScene) {
  CLoadedScene scene(
      "<scene>\n</scene>\n<node>\nPosX=3\n<CharPos3D>\n</CharPos3D>\n</node>\n"
      "<node>\nParent=Holder\n</node>\n");
  // Two nameless sections plus Holder, which exists because the second section names it as parent.
  ASSERT_EQ(scene->Nodes().Count(), 3u);
  CSceneNode* holder = scene.Node("Holder");
  ASSERT_EQ(holder->Children().size(), 1u);
  CSceneNode* nameless = holder->Children()[0];
  // Automatic names start with a colon, and the exact rest is left unchecked.
  EXPECT_EQ(nameless->Name()[0], ':');
  EXPECT_STREQ(nameless->Props()->Name, nameless->Name()) << "the record carries the auto name";
  EXPECT_TRUE(nameless->OwnedByScene());
  scene->Unload();  // the sanitizer build reports them if they stay behind
  // Unload must remove the nodes from both the name table and the root list; a root left behind
  // would point to a node the scene no longer holds.
  EXPECT_EQ(scene->Nodes().Count(), 0u);
  EXPECT_TRUE(scene->Roots().empty());
}

TEST(SceneLoad, ExtraKeysOfNestedSectionsDoNotReachTheObjectRecord) {
  // "z" is an older Object2D key; inside the nested Color section it is
  // unknown and must not be written into the colour with Object2D's layout.
  CLogCapture log;
  CLoadedScene scene(
      "<scene>\n</scene>\n<node>\nName=Sprite\n<Object2D>\nPicture=P\n<Color>\nz=7\nR=9\n</Color>\n"
      "z=4\n</Object2D>\n</node>\n");
  auto* record = static_cast<TPropsObject2D*>(scene.Node("Sprite")->GetObjectProps(ObjectTypeObject2D));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Picture, "P");
  EXPECT_EQ(record->Color.R, 9);
  // The colour section sets R alone, so G must keep its default of 255.
  EXPECT_EQ(record->Color.G, 255);
  // This z stands after the nested section has closed, so the loader must have returned to
  // Object2D's own keys by then. The earlier z=7 must leave no trace in Order.
  EXPECT_EQ(record->Order, 4) << "the object's own extra key still works";
  EXPECT_TRUE(log.Contains("Key 'z' not found."));
}
