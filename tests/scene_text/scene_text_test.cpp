// The Text scene object on a scene of its own: the renderer it creates from
// its record, its text from a loaded text database or an override text, the
// matrix it follows and the bounds it gives the node.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "props/props_manager.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/text_render.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_node.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "text/text_db.h"

namespace {

// A text database of three entries, written out byte by byte: the magic,
// count 3, entries {5, 44}, {7, 50}, {9, 56}, then "Ab", "kW" and "A#nB" in
// UTF-16LE with their terminating zeros.
const uint8_t kTextDb[] = {
    'T', 'G', 'E', ' ', 't', 'e', 'x', 't', ' ', 'D', 'B', ' ', 'f', 'i', 'l', 'e',  //
    3,   0,   0,   0,                                                                //
    5,   0,   0,   0,   44,  0,   0,   0,                                            //
    7,   0,   0,   0,   50,  0,   0,   0,                                            //
    9,   0,   0,   0,   56,  0,   0,   0,                                            //
    'A', 0,   'b', 0,   0,   0,                                                      //
    'k', 0,   'W', 0,   0,   0,                                                      //
    'A', 0,   '#', 0,   'n', 0,   'B', 0,   0,   0,                                  //
};

class SceneText : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView_ = ViewState();
    savedSceneView_ = SceneView();
    // Half the logical size: text pixels are two logical units.
    ViewState().clientWidth = 960;
    ViewState().clientHeight = 600;
    ViewState().logicalWidth = 1920;
    ViewState().logicalHeight = 1200;
    SceneView() = TSceneView{};
    DrawList().SetGlEnabled(false);
    RegisterTextLoader();
    ResetFontTable();
    std::vector<uint8_t> letters = LetterFont();
    ASSERT_EQ(FontTable().LoadFromData(letters.data(), letters.size(), "letters"), 0);
    // Font 1: the same letters with lines 30 high.
    std::vector<TTestGlyph> g;
    for (int c = 'A'; c <= 'Z'; ++c) g.push_back({c, 0, 10, 10, 24});
    for (int c = 'a'; c <= 'z'; ++c) g.push_back({c, 0, 10, 10, 24});
    std::vector<uint8_t> tall = MakeFontFile(255, 6, 30, g);
    ASSERT_EQ(FontTable().LoadFromData(tall.data(), tall.size(), "tall"), 1);
    ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", kTextDb, sizeof kTextDb, "TextDB.cze"));
  }
  void TearDown() override {
    scene_.Unload();
    ResetFontTable();
    ViewState() = savedView_;
    SceneView() = savedSceneView_;
  }

  CSceneObjectText* Make(const char* name, int textId) {
    CSceneNode* node = scene_.CreateNode(name, nullptr);
    auto* object = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText));
    EXPECT_NE(object, nullptr) << "the registry makes drawing Text objects";
    if (object) object->PropsText()->Text = textId;
    return object;
  }
  void AddMut(CSceneObjectText* o, const char* mutation, int spacing) {
    TPropsText* rec = o->PropsText();
    int i = Props().AddItems(PropsSchema<TPropsText>, rec, "Muts", 1);
    char path[32];
    std::snprintf(path, sizeof path, "Muts[%d].Mutation", i);
    Props().SetByPath(PropsSchema<TPropsText>, rec, path, mutation);
    rec->Muts[i].Spacing = spacing;
  }

  TViewState savedView_;
  TSceneView savedSceneView_;
  CScene scene_{"\\Scenes\\Text.scn"};
};

bool InDrawList(const CRenderBase* r) {
  for (const CRenderBase* o = DrawList().First(); o; o = DrawList().Next(o))
    if (o == r) return true;
  return false;
}

TEST_F(SceneText, ShowBuildsTheTextPictureFromTheRecord) {
  CSceneObjectText* o = Make("T", 9);
  ASSERT_NE(o, nullptr);
  TPropsText* rec = o->PropsText();
  rec->OrderLevel = 12;
  rec->Order = 34;
  rec->Font = 1;
  rec->Color = {10, 20, 30, 40};
  rec->MaxWidth = 100;  // 50 client pixels
  rec->MaxRows = 2;
  rec->TextAlign = TextAlignRight;
  AddMut(o, "DEFX", 7);
  AddMut(o, "DEF", 30);
  AddMut(o, "def", 9);
  AddMut(o, "DEF", 33);
  CSceneNode* node = o->Node();
  EXPECT_EQ(node->TextObject(), o);
  EXPECT_EQ(o->GetRender(), nullptr) << "objects are created hidden";
  node->Show();

  CRenderText* r = o->Renderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(o->GetRender(), r);
  EXPECT_TRUE(InDrawList(r));
  EXPECT_EQ(r->Pass(), CRender2D::kPass);
  EXPECT_EQ(r->Layer(), 12);
  EXPECT_EQ(r->DepthKey(), 34);
  EXPECT_EQ(r->Font(), 1);
  EXPECT_EQ(r->WrapWidth(), 50);
  EXPECT_EQ(r->MaxLines(), 2);
  EXPECT_EQ(r->Align(), TextAlignRight);
  EXPECT_EQ(r->Spacing(), 33) << "the last Muts element named exactly DEF";
  EXPECT_FLOAT_EQ(r->Color()[0], 10 / 255.0f);
  EXPECT_FLOAT_EQ(r->Color()[1], 20 / 255.0f);
  EXPECT_FLOAT_EQ(r->Color()[2], 30 / 255.0f);
  EXPECT_FLOAT_EQ(r->Color()[3], 40 / 255.0f);
  // Text id 9 is "A#nB": two lines, A and B, 10 pixels wide, lines 30
  // high and 33 apart.
  EXPECT_EQ(r->Text(), std::u16string(u"A\x01"
                                      u"B"));
  EXPECT_EQ(r->LineCount(), 2);
  EXPECT_EQ(r->Header().pixelWidth, 10);
  EXPECT_EQ(r->Header().pixelHeight, 30 + 33 + 5);
  EXPECT_EQ(node->Props()->ScrollX, 0.0f);
  EXPECT_EQ(node->Props()->ScrollY, 0.0f);

  // Shown again while shown: the same renderer, the record is not read again.
  rec->Font = 0;
  node->Show();
  EXPECT_EQ(o->Renderer(), r);
  EXPECT_EQ(r->Font(), 1);
}

TEST_F(SceneText, LineSpacingFromTheMutations) {
  struct TCase {
    std::vector<std::pair<const char*, int>> muts;
    int spacing;  // of the renderer; 20 is the font's own
  } cases[] = {
      {{}, 20},
      {{{"CZE", 8}}, 20},
      {{{"def", 8}, {"DEF ", 9}}, 20},
      {{{"DEF", 25}, {"CZE", 8}}, 25},
      {{{"DEF", 25}, {"DEF", -4}}, 20},  // the last DEF wins, and <= 0 is the font's
  };
  int n = 0;
  for (const TCase& c : cases) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", n++);
    CSceneObjectText* o = Make(name, 5);
    ASSERT_NE(o, nullptr);
    for (const auto& m : c.muts) AddMut(o, m.first, m.second);
    o->Node()->Show();
    ASSERT_NE(o->Renderer(), nullptr);
    EXPECT_EQ(o->Renderer()->Spacing(), c.spacing) << "case " << n;
  }
}

TEST_F(SceneText, HideTakesTheTextOffTheDrawList) {
  CSceneObjectText* o = Make("T", 5);
  ASSERT_NE(o, nullptr);
  size_t before = DrawList().Count();
  o->Node()->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  const CRenderBase* shown = o->Renderer();
  EXPECT_EQ(DrawList().Count(), before + 1);
  o->Node()->Hide();
  EXPECT_EQ(o->Renderer(), nullptr);
  EXPECT_EQ(o->GetRender(), nullptr);
  EXPECT_EQ(DrawList().Count(), before);
  EXPECT_FALSE(InDrawList(shown));
  float l, r, t, b;
  EXPECT_FALSE(o->GetBounds(l, r, t, b)) << "no bounds without a renderer";
  o->Node()->Hide();  // hiding a hidden text changes nothing
  EXPECT_EQ(DrawList().Count(), before);
  DrawList().Verify();
}

TEST_F(SceneText, TextIdsResolveThroughTheDatabaseAndAnOverrideWins) {
  CSceneObjectText* o = Make("T", 5);
  ASSERT_NE(o, nullptr);
  CSceneNode* node = o->Node();
  node->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"Ab");

  // A changed id shows once the node is shown anew.
  o->PropsText()->Text = 7;
  node->Hide();
  node->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"kW");
  EXPECT_EQ(o->Renderer()->Header().pixelWidth, 11 + 50);

  // An override replaces the id; a shown text is rebuilt at its next tick.
  o->SetOverrideText(u"Wk");
  EXPECT_TRUE(o->HasOverrideText());
  EXPECT_EQ(o->Renderer()->Text(), u"kW") << "nothing changes before the tick";
  o->Tick();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"Wk");
  // An empty override is still an override.
  o->SetOverrideText(u"");
  node->Hide();
  node->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"");
  // Cleared: back to the database.
  o->SetOverrideText(nullptr);
  EXPECT_FALSE(o->HasOverrideText());
  o->Tick();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"kW");

  // A hidden node takes its override at the next show, not at the tick.
  node->Hide();
  o->SetOverrideText(u"Ab");
  o->Tick();
  EXPECT_EQ(o->Renderer(), nullptr);
  node->Show();
  ASSERT_NE(o->Renderer(), nullptr);
  EXPECT_EQ(o->Renderer()->Text(), u"Ab");
}

TEST_F(SceneText, TheTextFollowsItsNodeAndStaysOffTheScroll) {
  CSceneObjectText* o = Make("T", 5);
  ASSERT_NE(o, nullptr);
  CSceneNode* node = o->Node();
  node->Props()->PosX = 100;
  node->Props()->PosY = 50;
  node->Props()->ScrollX = 1;
  node->Props()->ScrollY = 1;
  SceneView().scrollX = 400;
  SceneView().scrollY = 30;
  node->Show();
  scene_.TransformPass();
  CRenderText* r = o->Renderer();
  ASSERT_NE(r, nullptr);
  // Drawing coordinates have y up from the screen's bottom.
  EXPECT_FLOAT_EQ(r->Transform()[12], 100);
  EXPECT_FLOAT_EQ(r->Transform()[13], 1200 - 50);
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(r->Transform()[i], node->ScrolledMatrix().Data()[i]) << i;

  node->Props()->PosX = 300;
  node->Props()->PosY = 250;
  scene_.TransformPass();
  EXPECT_FLOAT_EQ(r->Transform()[12], 300);
  EXPECT_FLOAT_EQ(r->Transform()[13], 1200 - 250);
}

TEST_F(SceneText, BoundsAreThePicturesLogicalSizeAtTheNodesPivot) {
  CSceneObjectText* o = Make("T", 7);  // "kW": 61 x 25 pixels
  ASSERT_NE(o, nullptr);
  CSceneNode* node = o->Node();
  node->Props()->PosX = 200;
  node->Props()->PosY = 300;
  node->Props()->PivotType = PivotCenterDown;
  node->Show();
  float l = -1, r = -1, t = -1, b = -1;
  ASSERT_TRUE(o->GetBounds(l, r, t, b));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 122) << "61 client pixels are 122 logical units";
  EXPECT_EQ(b, 50) << "25 client pixels are 50 logical units";
  ASSERT_TRUE(node->Bounds(true, l, r, t, b));
  EXPECT_EQ(l, 200 - 61);
  EXPECT_EQ(r, 200 + 61);
  EXPECT_EQ(t, 300 - 50);
  EXPECT_EQ(b, 300);
  scene_.TransformPass();
  EXPECT_FLOAT_EQ(o->Renderer()->Transform()[12], 200 - 61);
  EXPECT_FLOAT_EQ(o->Renderer()->Transform()[13], 1200 - 250);
}

}  // namespace
