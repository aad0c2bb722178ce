// The adventure interface driven by injected events and the test clock on a
// small fixture made with the project's tools: a scene with four hotspots
// and a walk map, a wide scene, a menu scene, an interface scene with the
// cursors, the inventory panel and the dialog rows, two items, dialog themes
// and hints. Also the demo game played end to end through dorno7.

#include "ui/adv_interface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "persist/save_file.h"
#include "persist/save_picture.h"
#include "persist/settings.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "runtime/play_runner.h"
#include "scene/object_2d.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_registry.h"
#include "script/script_threads.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "text/text_db.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// ---- fixture data ----

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? k[n & 63] : '=';
  }
  return out;
}

// The cell program of a rectangle (pixels, 8-pixel cells): the map's fill
// value, or `value`.
std::string Rect(int x, int y, int w, int h, int value = -1) {
  std::vector<uint16_t> words;
  const int c0 = x / 8, r0 = y / 8, c1 = (x + w) / 8, r1 = (y + h) / 8;
  if (r0 > 0) words.push_back(uint16_t(0x6000 | r0));
  for (int r = r0; r < r1; ++r) {
    if (r > r0) words.push_back(0x6001);
    if (c0 > 0) words.push_back(uint16_t(0x4000 | c0));
    if (value < 0) {
      words.push_back(uint16_t(c1 - c0));
    } else {
      words.push_back(uint16_t(0x2000 | (c1 - c0)));
      words.push_back(uint16_t(value));
    }
  }
  words.push_back(0x8000);
  std::vector<uint8_t> bytes;
  for (uint16_t word : words) {
    bytes.push_back(uint8_t(word));
    bytes.push_back(uint8_t(word >> 8));
  }
  return Base64(bytes);
}

std::string Hotspot(const char* name, int id, int x, int y, int w, int h) {
  return std::string("<node>\nName=") + name +
         "\nAutomatic=1\n<ClickMapItem>\nId=" + std::to_string(id) + "\nData=" + Rect(x, y, w, h) +
         "\n</ClickMapItem>\n</node>\n";
}

std::string Picture(const char* name, const char* file) {
  return std::string("<node>\nName=") + name + "\n<Object2D>\nPicture=" + file +
         "\n</Object2D>\n</node>\n";
}

std::string FixScene() {
  return "<scene>\nDimX=1920\nDimY=1200\nPolDivX=8\nPolDivY=8\n</scene>\n" +
         Hotspot("pA", 1, 96, 96, 200, 200) + Hotspot("pB", 2, 496, 96, 200, 200) +
         Hotspot("pC", 3, 896, 96, 200, 200) + Hotspot("pCorner", 4, 1800, 1080, 120, 120) +
         "<node>\nName=Floor\n<WalkMap>\nIsMain=1\nData=" + Rect(0, 600, 1920, 600, 1) +
         "\n</WalkMap>\n</node>\n"
         "<node>\nName=uStart\n<CharPos2D>\nPosX=400\nPosY=900\nPhase=Left\n</CharPos2D>\n</node>\n"
         "<node>\nName=uPlain\n</node>\n";
}

std::string UiScene() {
  std::string s = "<scene>\nDimX=1920\nDimY=1200\n</scene>\n";
  for (const char* name : {"CursorMain", "CursorNo", "CursorLook", "CursorUse", "CursorHelp",
                           "ScrollLeft", "ScrollRight", "inventar", "items_active", "Item_A",
                           "Item_B", "Item_X", "DialItemSel", "Card", "Black", "Fade", "HeldFrame"})
    s += Picture(name, "\\P\\Dot.pic");
  s += Picture("DialItem", "\\P\\Row.pic");
  for (const char* name : {"Tlac_inv", "Tlac_inv_down"})
    s += std::string("<node>\nName=") + name +
         "\nPosX=1800\nPosY=20\n<Object2D>\nPicture=\\P\\Dot.pic\n</Object2D>\n</node>\n";
  return s;
}

const char* kTexts =
    "10\tLOOK\n"
    "11\tOFF\n"
    "12\tUSE\n"
    "13\tCORNERLABEL\n"
    "14\tCOMBINE\n"
    "16\t\n"
    "20\tAAA\n"
    "21\tBBB\n"
    "30\tSHORT\n"
    "31\tLEAVE\n"
    "40\tHINT\n";

// ---- registrations ----

int g_startRuns = 0, g_aRuns = 0, g_aOnCRuns = 0, g_combineRuns = 0, g_doubleClicks = 0;
void CountStart(ScriptThreadSlot*) { ++g_startRuns; }
void CountA(ScriptThreadSlot*) { ++g_aRuns; }
void CountAOnC(ScriptThreadSlot*) { ++g_aOnCRuns; }
void CountCombine(ScriptThreadSlot*) { ++g_combineRuns; }
void CountDoubleClick() { ++g_doubleClicks; }
std::vector<std::pair<const CScriptItem*, const CScriptItem*>> g_unused;
void RecordUnused(CScriptItem* held, CScriptItem* target) { g_unused.push_back({held, target}); }

CScriptScene g_fix("Fix", "\\Scenes\\Fix\\Fix.scn", 5);
CScriptScene g_wide("Wide", "\\Scenes\\Fix\\Wide.scn", 6);
CScriptScene g_menu("Menu", "\\Scenes\\Fix\\Menu.scn", 7);
CScriptItem g_itemA("I.It_A", "Item_A", 20);
CScriptItem g_itemB("I.It_B", "Item_B", 21);
CScriptEvent g_start(nullptr, CountStart, "Fix", EventSceneStart, CursorInactive, -1);
CScriptEvent g_onA("TP.Fix.pA", CountA, "Fix", EventHotspot, CursorLook, 10, "pA");
CScriptEvent g_onB("TP.Fix.pB", CountA, "Fix", EventHotspot, CursorInactive, 11, "pB");
CScriptEvent g_onCorner("TP.Fix.pCorner", CountA, "Fix", EventHotspot, CursorLook, 13, "pCorner");
CScriptEvent g_aOnC("TIP.Fix.pC.It_A", CountAOnC, "Fix", EventItemOnHotspot, CursorUse, 12, "pC",
                    &g_itemA);
CScriptEvent g_combine("TII.Ui.It_A.It_B", CountCombine, "Ui", EventItemCombine, CursorUse, 14,
                       nullptr, &g_itemA, &g_itemB);

// Dialog themes: each script lowers its set's mask so the dialog ends.
DialogThemeSet g_leaveOnly{"LeaveOnly", 1};
DialogThemeSet g_twoLeaves{"TwoLeaves", 1};
DialogThemeSet g_wideText{"WideText", 1};
int g_themeRuns = 0;
void EndSet(ScriptThreadSlot* slot) {
  ++g_themeRuns;
  auto* theme = static_cast<DialogTheme*>(slot->argument);
  for (DialogThemeSet* set : {&g_leaveOnly, &g_twoLeaves, &g_wideText})
    if (std::string(set->name) == theme->setName) set->mask = 0;
}
DialogTheme g_leaveOnlyTheme("LeaveOnly", ThemeLeave, 1, 31, EndSet);
DialogTheme g_unavailable("LeaveOnly", ThemeOrdinary, 2, 30, EndSet);
DialogTheme g_ordinary("TwoLeaves", ThemeOrdinary, 1, 30, EndSet);
DialogTheme g_firstLeave("TwoLeaves", ThemeLeave, 1, 31, EndSet);
DialogTheme g_secondLeave("TwoLeaves", ThemeLeave, 1, 31, EndSet);
DialogTheme g_short("WideText", ThemeOrdinary, 1, 30, EndSet);
DialogTheme g_long("WideText", ThemeOrdinary, 1, 50, EndSet);

CScriptHint g_hint("H.Fix", 1, 40);

// The hero: records what the interface asks of it.
class CTestHero : public CCharacterBase {
 public:
  CTestHero() : CCharacterBase("Dorno", nullptr, nullptr) {}
  int GotoXY(int x, int y, int) override {
    walks.push_back({x, y});
    return 1;
  }
  void SetPos(const CharacterPos& p) override { pos = p; }
  CharacterPos GetPos() override { return pos; }
  void FinishWalk() override { ++finished; }
  std::vector<std::pair<int, int>> walks;
  CharacterPos pos = CharacterPos::Pos2D(960, 900, Facing::Down);
  int finished = 0;
};

TRgbaImage Solid(int w, int h) {
  return TRgbaImage{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 200)};
}

// The game folder, the text database and the fonts, made once.
class CFixtureFolder {
 public:
  CFixtureFolder() {
    TPictureEncodeOptions whole;
    whole.crop = false;
    auto text = [](const std::string& name, const std::string& s) {
      TArchiveEntry e;
      e.name = name;
      e.variants.push_back({std::vector<uint8_t>(s.begin(), s.end()), true});
      return e;
    };
    std::string wide = "<scene>\nDimX=3840\nDimY=1200\n</scene>\n";
    std::vector<TArchiveEntry> entries = {
        text("\\Scenes\\Fix\\Fix.scn", FixScene()),
        text("\\Scenes\\Fix\\Wide.scn", wide),
        text("\\Scenes\\Fix\\Menu.scn", "<scene>\nDimX=1920\nDimY=1200\n</scene>\n"),
        text("\\Scenes\\Fix\\Ui.scn", UiScene()),
        {"\\P\\Dot.pic", 2, {{EncodePicture(Solid(16, 16), whole), true}}},
        {"\\P\\Row.pic", 2, {{EncodePicture(Solid(1200, 80), whole), true}}},
    };
    std::string error;
    if (!WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, entries), error))
      ADD_FAILURE() << error;
    std::string texts = kTexts;
    texts += "50\t" + std::string(250, 'W') + "\n";
    std::ofstream(dir.path() + "/texts.tsv") << texts;
    std::string out;
    EXPECT_EQ(RunTool(std::string("'") + TGTEXT_PATH + "' build '" + dir.path() + "/TextDB.cze' '" +
                          dir.path() + "/texts.tsv'",
                      &out),
              0)
        << out;
    textDb = ReadBytes(dir.path() + "/TextDB.cze");
  }
  CTempDir dir;
  std::vector<uint8_t> textDb;
};

CFixtureFolder& Folder() {
  static CFixtureFolder folder;
  return folder;
}

class AdvInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView_ = ViewState();
    ViewState().clientWidth = ViewState().logicalWidth = 1920;
    ViewState().clientHeight = ViewState().logicalHeight = 1200;
    TestPlatformInstance()->now = 0;
    ResetEngineClock();
    DrawList().SetGlEnabled(false);
    savedCaps_ = TextureCaps();
    TextureCaps() = {4096, true, 0};
    RegisterTextureFactories();
    RegisterObject2DAndSoundLoaders();
    RegisterTextLoader();
    ResetFontTable();
    std::vector<uint8_t> letters = LetterFont();
    FontTable().LoadFromData(letters.data(), letters.size(), "letters");
    FontTable().LoadFromData(letters.data(), letters.size(), "letters");
    const std::vector<uint8_t>& db = Folder().textDb;
    ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", db.data(), db.size(), "TextDB.cze"));
    manager_.Open(Folder().dir.path(), nullptr, 0, 1920, 1200);
    SetSaveFolder(saves_.path());
    InitScriptThreads();
    RegisterCharacterWaitTests();
    RegisterCommandWaitTests();
    world_ = std::make_unique<CharacterWorld>(1920, 1200);
    hero_ = std::make_unique<CTestHero>();
    ui_ = std::make_unique<CScene>("\\Scenes\\Fix\\Ui.scn");
    ui_->Load();
    for (CScriptEvent* e : {&g_onA, &g_onB, &g_onCorner, &g_aOnC, &g_combine}) e->seen = false;
    g_startRuns = g_aRuns = g_aOnCRuns = g_combineRuns = g_doubleClicks = g_themeRuns = 0;
    helpCount_ = HelpCount.Get();
  }

  void TearDown() override {
    StopAllScriptThreads();
    RunScriptThreads();
    adv_.reset();
    for (CScriptScene* s : {&g_fix, &g_wide, &g_menu}) s->Unload();
    ui_.reset();
    hero_.reset();
    world_.reset();
    ReleaseScriptThreads();
    ClearScheduledScripts();
    for (CScriptItem* item : {&g_itemA, &g_itemB}) SetItemCarried(item, 0);
    HelpCount.Set(helpCount_);
    ResetFontTable();
    TextureCaps() = savedCaps_;
    ViewState() = savedView_;
  }

  TAdvInterfaceConfig Config() {
    TAdvInterfaceConfig c;
    c.heroName = "Dorno";
    c.autosaveName = "Dorno7Save0";
    c.cursorMain = "CursorMain";
    c.cursorNo = "CursorNo";
    c.cursorHelp = "CursorHelp";
    c.cursorNodes[CursorLook] = "CursorLook";
    c.cursorNodes[CursorUse] = "CursorUse";
    c.scrollLeft = "ScrollLeft";
    c.scrollRight = "ScrollRight";
    c.inventoryButton = "Tlac_inv";
    c.inventoryButtonDown = "Tlac_inv_down";
    c.labelOffsetKindX = 100;
    c.labelOffsetKindY = 70;
    c.inventory.panelNode = "inventar";
    c.inventory.itemEventScene = "Ui";
    c.inventory.hoverMarker = "items_active";
    c.inventory.heldCellMarker = "HeldFrame";
    c.dialog.rowNode = "DialItem";
    c.dialog.highlightNode = "DialItemSel";
    c.hooks.doubleClick = CountDoubleClick;
    c.hooks.itemUnused = RecordUnused;
    return c;
  }

  // The interface on the fixture scene, the hero at "uStart".
  void Start(CScriptScene* scene = &g_fix) {
    adv_ = std::make_unique<CAdvInterface>(ui_.get(), &g_menu, Config());
    adv_->EnterScene(scene, scene == &g_fix ? "uStart" : nullptr, nullptr);
    Frame();
  }

  // One frame as the engine runs it: the interface, the scripts, the node
  // passes and the characters.
  void Frame(int ms = 20) {
    AdvanceClock(ms);
    adv_->Tick();
    RunScriptThreads();
    RunNodePass(EngineClock());
    UpdateCharacters();
    RunTransformPass();
  }
  void Post(int type, int p1 = 0, int p2 = 0) { DeliverEvent(InputEvent{type, p1, p2, 0}); }
  void Move(int x, int y) { Post(EventPointerMoved, x, y); }
  void Click(int x, int y) {
    Move(x, y);
    Post(EventLeftPressed, x, y);
    Post(EventLeftReleased, x, y);
  }
  void RightClick() { Post(EventRightReleased); }
  void Key(int code) { Post(EventKeyReleased, code); }
  // Frames until the mode is `mode`; false after 60.
  bool FramesUntil(int mode) {
    for (int i = 0; i < 60 && adv_->Mode() != mode; ++i) Frame();
    return adv_->Mode() == mode;
  }
  CSceneNode* UiNode(const char* name) { return ui_->FindNode(name); }
  // The carried item's cell centre in the open panel.
  bool CellOf(const CScriptItem* item, int& x, int& y) {
    for (const TInventoryCell& cell : adv_->Inventory().Cells())
      if (cell.item == item) {
        x = cell.x + 96;
        y = cell.y + 96;
        return true;
      }
    return false;
  }

  TViewState savedView_;
  TTextureCaps savedCaps_;
  CResourceManager manager_;
  CTempDir saves_;
  std::unique_ptr<CharacterWorld> world_;
  std::unique_ptr<CTestHero> hero_;
  std::unique_ptr<CScene> ui_;
  std::unique_ptr<CAdvInterface> adv_;
  int helpCount_ = 0;
};

constexpr int kOnA[2] = {150, 150};
constexpr int kOnB[2] = {550, 150};
constexpr int kOnC[2] = {950, 150};
constexpr int kFloor[2] = {700, 800};

}  // namespace

TEST_F(AdvInterfaceTest, ASecondClickWithin350MsIsADoubleClick) {
  struct {
    int gap;
    int eventRuns, doubleClicks;
  } cases[] = {{349, 1, 1}, {350, 2, 0}};
  for (const auto& c : cases) {
    Start();
    g_aRuns = g_doubleClicks = 0;
    hero_->finished = 0;
    Click(kOnA[0], kOnA[1]);
    Frame(1);
    Frame(c.gap - 1);  // the second click is taken `gap` ms after the first
    Click(kOnA[0], kOnA[1]);
    Frame(1);
    Frame();
    EXPECT_EQ(g_aRuns, c.eventRuns) << c.gap;
    EXPECT_EQ(g_doubleClicks, c.doubleClicks) << c.gap;
    EXPECT_EQ(hero_->finished, c.doubleClicks) << c.gap;
    adv_.reset();
  }
}

TEST_F(AdvInterfaceTest, ClickingEmptySceneDropsAHeldItemElseWalksTheHero) {
  // pB's event has cursor kind 0: it counts as empty scene.
  struct {
    const int* point;
    bool holding;
    bool walks, stillHeld;
  } cases[] = {
      {kFloor, false, true, false},
      {kOnB, false, true, false},
      {kFloor, true, false, false},
      {kOnB, true, false, false},
  };
  for (const auto& c : cases) {
    Start();
    SetItemCarried(&g_itemA, 1);
    if (c.holding) adv_->HoldItem(&g_itemA);
    hero_->walks.clear();
    Move(c.point[0], c.point[1]);
    Frame();
    EXPECT_EQ(adv_->CursorKind(), 0);
    EXPECT_TRUE(adv_->Label().empty());
    Click(c.point[0], c.point[1]);
    Frame();
    Frame();
    EXPECT_EQ(!hero_->walks.empty(), c.walks) << c.point[0];
    if (c.walks) {
      EXPECT_EQ(hero_->walks.back(), std::make_pair(c.point[0], c.point[1]));
    }
    EXPECT_EQ(adv_->HeldItem() != nullptr, c.stillHeld);
    EXPECT_EQ(g_aRuns, 0);
    adv_.reset();
  }
}

// A held item clicked on a hotspot that has no event for it is put back and
// the episode is told; on empty scene (or a hotspot of cursor kind 0) it is
// only put back; on a hotspot with an event for it the event runs.
TEST_F(AdvInterfaceTest, AnItemWithoutUseOnAHotspotIsPutBackAndAnswered) {
  struct {
    const int* point;
    bool answered;
    int aOnCRuns;
  } cases[] = {
      {kOnA, true, 0},
      {kOnC, false, 1},
      {kOnB, false, 0},
      {kFloor, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point[0]);
    Start();
    SetItemCarried(&g_itemA, 1);
    adv_->HoldItem(&g_itemA);
    g_unused.clear();
    g_aOnCRuns = 0;
    Move(c.point[0], c.point[1]);
    Frame();
    Click(c.point[0], c.point[1]);
    Frame();
    Frame();
    EXPECT_EQ(g_aOnCRuns, c.aOnCRuns);
    EXPECT_EQ(g_aRuns, 0);
    if (c.answered) {
      EXPECT_EQ(
          g_unused,
          (std::vector<std::pair<const CScriptItem*, const CScriptItem*>>{{&g_itemA, nullptr}}));
      EXPECT_EQ(adv_->HeldItem(), nullptr);
    } else {
      EXPECT_TRUE(g_unused.empty());
    }
    adv_.reset();
  }
}

TEST_F(AdvInterfaceTest, HoveringAHotspotShowsItsCursorAndLabelAndCountsItOnce) {
  Start();
  // The cursor and label follow one frame after the hover is found.
  Move(kOnA[0], kOnA[1]);
  Frame();
  Frame();
  EXPECT_EQ(adv_->HoveredHotspot(), 1);
  EXPECT_EQ(adv_->CursorKind(), CursorLook);
  EXPECT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "LOOK");
  EXPECT_TRUE(UiNode("CursorLook")->Visible());
  EXPECT_FALSE(UiNode("CursorMain")->Visible());
  int x = 0, y = 0;
  ASSERT_TRUE(adv_->LabelPosition(x, y));
  EXPECT_EQ(x, kOnA[0] + 100);
  EXPECT_EQ(y, kOnA[1] + 70);
  Move(kFloor[0], kFloor[1]);
  Frame();
  Frame();
  EXPECT_TRUE(UiNode("CursorMain")->Visible());
  EXPECT_FALSE(adv_->LabelPosition(x, y));
  Move(kOnA[0], kOnA[1]);
  Frame();
  EXPECT_EQ(HelpCount.Get(), helpCount_ + 1);

  // With an item held the item table decides: pA has no use of it, pC has.
  SetItemCarried(&g_itemA, 1);
  adv_->HoldItem(&g_itemA);
  Frame();
  EXPECT_EQ(adv_->CursorKind(), 0);
  Move(kOnC[0], kOnC[1]);
  Frame();
  EXPECT_EQ(adv_->CursorKind(), CursorUse);
  Click(kOnC[0], kOnC[1]);
  Frame();
  Frame();
  EXPECT_EQ(g_aOnCRuns, 1);
}

// HelpCount counts labels the player saw: none while labels are hidden or
// for an empty text. The help markers take the label and cursor away.
TEST_F(AdvInterfaceTest, OnlyShownLabelsCountAndHelpMarkersClearTheLabel) {
  Start();
  g_onCorner.seen = false;
  const int before = HelpCount.Get();
  adv_->SetInterfaceState(true, true, false, true);  // labels hidden
  Move(kOnC[0] - 400, kOnC[1]);                      // pB: cursor kind 0, nothing to count
  Frame();
  Move(1850, 1130);  // pCorner
  Frame();
  EXPECT_EQ(HelpCount.Get(), before) << "its label was not shown";
  adv_->SetInterfaceState(true, true, true, true);
  const int textId = g_onCorner.textId;
  g_onCorner.textId = 16;  // the empty text
  Move(kFloor[0], kFloor[1]);
  Frame();
  Move(1850, 1130);
  Frame();
  EXPECT_EQ(HelpCount.Get(), before) << "an empty label shows nothing";
  g_onCorner.textId = textId;
  Move(kFloor[0], kFloor[1]);
  Frame();
  Move(1850, 1130);
  Frame();
  EXPECT_EQ(HelpCount.Get(), before + 1);
  EXPECT_TRUE(g_onCorner.seen);

  Move(kOnA[0], kOnA[1]);
  Frame();
  Frame();
  ASSERT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "LOOK");
  Key(8);  // Space
  Frame();
  Frame();
  ASSERT_EQ(adv_->Mode(), ModeHelpScene);
  EXPECT_EQ(adv_->Label(), u"");
  EXPECT_EQ(adv_->CursorKind(), 0);
  int x = 0, y = 0;
  EXPECT_FALSE(adv_->LabelPosition(x, y)) << "no label under the markers";
  EXPECT_TRUE(UiNode("CursorMain")->Visible());
  EXPECT_FALSE(UiNode("CursorLook")->Visible());
}

TEST_F(AdvInterfaceTest, TheLabelStaysInsideTheScreenAndItsMargin) {
  Start();
  const int savedMargin = EngineValues().textMargin;
  for (int margin : {0, 30}) {
    EngineValues().textMargin = margin;
    Move(1915, 1195 - margin);
    Frame();
    Frame();
    ASSERT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "CORNERLABEL");
    int x = 0, y = 0;
    ASSERT_TRUE(adv_->LabelPosition(x, y));
    float l, r, t, b;
    ASSERT_TRUE(ui_->Nodes().Count() > 0);
    CSceneNode* label = nullptr;
    for (CSceneNode* node : ui_->Roots())
      if (node->TextObject() && node->Visible()) label = node;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->Bounds(false, l, r, t, b));
    EXPECT_EQ(x, 1920 - margin - int(r - l)) << margin;
    EXPECT_EQ(y, 1195 - margin - 25 - int(b - t)) << margin;
  }
  EngineValues().textMargin = savedMargin;
}

TEST_F(AdvInterfaceTest, ArrowKeysPutThePointerOnTheNextHotspotInTheirDirection) {
  Start();
  // Hotspot centres: pA (196,196) and pCorner (1860,1140) have events; pB
  // (596,196) and pC (996,196) have none and are passed over. Key codes: 4
  // left, 5 up, 6 right, 7 down.
  struct {
    int key;
    int x, y;  // where the pointer is then
    bool moves;
  } steps[] = {
      {6, 1860, 1140, true}, {6, 1860, 1140, false}, {4, 196, 196, true},
      {5, 196, 196, false},  {7, 1860, 1140, true},  {5, 196, 196, true},
  };
  Move(196, 196);
  Frame();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    CTestPlatform& platform = *TestPlatformInstance();
    const int moves = platform.cursorMoves;
    Post(EventKeyPressed, s.key);
    Frame();
    EXPECT_EQ(platform.cursorMoves, moves + (s.moves ? 1 : 0));
    int x = s.x, y = s.y;
    LogicalToClient(x, y, ViewState());
    EXPECT_EQ(platform.cursorX, x);
    EXPECT_EQ(platform.cursorY, y);
    EXPECT_EQ(adv_->HoveredHotspot(), s.x == 196 ? 1 : 4);
  }
  // Not while the menu is shown.
  Key(0);
  Frame();
  ASSERT_TRUE(adv_->InMenu());
  const int moves = TestPlatformInstance()->cursorMoves;
  Post(EventKeyPressed, 4);
  Frame();
  EXPECT_EQ(TestPlatformInstance()->cursorMoves, moves);
}

TEST_F(AdvInterfaceTest, SavesShowTheLastFrameOfTheGameSceneBeforeTheSceneChange) {
  auto frame = [](uint8_t grey) {
    TRgbaPicture p;
    p.width = kSavePictureWidth;
    p.height = kSavePictureHeight;
    p.rgba.assign(size_t(p.width) * p.height * 4, grey);
    return p;
  };
  // The grey of slot's picture, or -1 when it has none.
  auto shown = [](const char* base) {
    TRgbaPicture p;
    return ReadSavePicture(base, p) ? int(p.rgba[0]) : -1;
  };
  Start();
  EXPECT_EQ(shown("Dorno7Save0"), -1) << "nothing was drawn before the first scene";
  ASSERT_TRUE(adv_->WantsFramePicture());
  adv_->KeepFramePicture(frame(10));
  adv_->KeepFramePicture(frame(20));
  Key(0);  // Escape: the menu
  Frame();
  ASSERT_TRUE(adv_->InMenu());
  EXPECT_FALSE(adv_->WantsFramePicture()) << "the menu's frames are not the game's";
  ASSERT_TRUE(adv_->Save("Dorno7Save3"));
  EXPECT_EQ(shown("Dorno7Save3"), 20);
  adv_->ReturnFromMenu();  // the autosave, still with the frame before the menu
  EXPECT_EQ(shown("Dorno7Save0"), 20);
  adv_->KeepFramePicture(frame(30));
  adv_->EnterScene(&g_fix, nullptr, &hero_->pos);
  EXPECT_EQ(shown("Dorno7Save0"), 30) << "the last frame before the scene change";
  adv_->KeepFramePicture(frame(40));
  adv_->SaveAtExit();
  EXPECT_EQ(shown("Dorno7Save0"), 40) << "at exit, the scene as last drawn";
  // A game started from the menu has no picture of its own yet, and its
  // autosave does not keep the old game's.
  Key(0);
  Frame();
  ASSERT_TRUE(adv_->InMenu());
  adv_->EnterScene(&g_fix, nullptr, nullptr);
  EXPECT_EQ(shown("Dorno7Save0"), -1);
  EXPECT_EQ(shown("Dorno7Save3"), 20) << "other slots keep theirs";
}

// A savegame naming a scene that is no location reads as damaged and
// changes nothing: the menu, a registered scene the game never enters, a
// scene that does not exist.
TEST_F(AdvInterfaceTest, ASavegameNamingNoLocationIsRefusedAndChangesNothing) {
  TAdvInterfaceConfig config = Config();
  config.locations = {"Fix"};
  adv_ = std::make_unique<CAdvInterface>(ui_.get(), &g_menu, config);
  adv_->EnterScene(&g_fix, "uStart", nullptr);
  Frame();
  auto* save = dynamic_cast<CAdvSave*>(FindSaveItem("AdvInterface.Save", SaveMapGame));
  ASSERT_NE(save, nullptr);
  for (const char* scene : {"Menu", "Wide", "Nowhere"}) {
    SetItemCarried(&g_itemB, 1);
    ASSERT_TRUE(adv_->Save("Dorno7Save4"));
    ASSERT_TRUE(ReadSaveFile("Dorno7Save4", SaveMapGame));
    save->sceneName = scene;
    ASSERT_TRUE(WriteSaveFile("Dorno7Save4", SaveMapGame, -1, nullptr));
    SetItemCarried(&g_itemB, 0);
    EXPECT_EQ(adv_->Load("Dorno7Save4"), 1) << scene;
    EXPECT_EQ(adv_->CurrentScene(), &g_fix) << scene;
    EXPECT_FALSE(g_itemB.IsCarried()) << scene;
  }
  // A savegame made in the menu names the location to return to.
  Key(0);
  Frame();
  ASSERT_TRUE(adv_->InMenu());
  ASSERT_TRUE(adv_->Save("Dorno7Save4"));
  adv_->ReturnFromMenu();
  EXPECT_EQ(adv_->Load("Dorno7Save4"), 0);
  EXPECT_EQ(adv_->CurrentScene(), &g_fix);
}

TEST_F(AdvInterfaceTest, EnteringASceneFillsTablesPlacesTheHeroAndWritesTheAutosave) {
  Start();
  EXPECT_EQ(adv_->CurrentScene(), &g_fix);
  EXPECT_EQ(hero_->pos.kind, CharacterPos2D);
  EXPECT_EQ(hero_->pos.x, 400);
  EXPECT_EQ(hero_->pos.y, 900);
  EXPECT_EQ(hero_->pos.facing, Facing::Left);
  EXPECT_EQ(adv_->HotspotEvents().Resolve(1), &g_onA);
  EXPECT_EQ(adv_->HotspotEvents().Resolve(2), nullptr);  // cursor kind 0
  EXPECT_EQ(g_startRuns, 1);
  EXPECT_EQ(Characters().CurrentScene(), static_cast<CScene*>(&g_fix));
  EXPECT_TRUE(std::filesystem::exists(SaveFilePath("Dorno7Save0")));

  // The menu round trip: the scene and the hero's place are remembered and
  // a save made in the menu holds them; entering the menu writes no autosave.
  std::filesystem::remove(SaveFilePath("Dorno7Save0"));
  hero_->pos = CharacterPos::Pos2D(700, 1000, Facing::Right);
  Key(0);  // Escape
  Frame();
  EXPECT_TRUE(adv_->InMenu());
  EXPECT_EQ(adv_->ReturnScene(), &g_fix);
  EXPECT_FALSE(std::filesystem::exists(SaveFilePath("Dorno7Save0")));
  ASSERT_TRUE(adv_->Save("Dorno7Save3"));
  adv_->ReturnFromMenu();
  EXPECT_EQ(adv_->CurrentScene(), &g_fix);
  EXPECT_EQ(hero_->pos.x, 700);
  EXPECT_EQ(hero_->pos.y, 1000);

  // A failed autosave keeps the good file.
  std::vector<uint8_t> good = ReadBytes(SaveFilePath("Dorno7Save0"));
  ASSERT_FALSE(good.empty());
  std::filesystem::create_directory(SaveFilePath("Dorno7Save0") + ".tmp");
  hero_->pos = CharacterPos::Pos2D(100, 700, Facing::Right);
  adv_->EnterScene(&g_fix, nullptr, &hero_->pos);
  EXPECT_EQ(ReadBytes(SaveFilePath("Dorno7Save0")), good);
  std::filesystem::remove(SaveFilePath("Dorno7Save0") + ".tmp");

  // The savegame made in the menu names the game scene and the place there.
  hero_->pos = CharacterPos();
  ASSERT_EQ(adv_->Load("Dorno7Save3"), 0);
  EXPECT_EQ(adv_->CurrentScene(), &g_fix);
  EXPECT_EQ(hero_->pos.x, 700);
  EXPECT_EQ(hero_->pos.y, 1000);

  // A node that is no character position leaves the hero where it is.
  CFatalRecorder recorder;
  hero_->pos = CharacterPos::Pos2D(1, 2, Facing::Up);
  adv_->EnterScene(&g_fix, "uPlain", nullptr);
  EXPECT_EQ(hero_->pos.x, 1);
}

TEST_F(AdvInterfaceTest, ScrollArrowsOnlyForScenesWiderThanTheScreen) {
  struct {
    CScriptScene* scene;
    bool left, right;
  } cases[] = {{&g_fix, false, false}, {&g_wide, true, false}};
  for (const auto& c : cases) {
    hero_->pos = CharacterPos::Pos2D(100, 600, Facing::Down);
    Start(c.scene);
    EXPECT_EQ(UiNode("ScrollLeft")->Visible(), c.left) << c.scene->name;
    EXPECT_EQ(UiNode("ScrollRight")->Visible(), c.right) << c.scene->name;
    adv_.reset();
  }
}

TEST_F(AdvInterfaceTest, SmoothScrollPhases) {
  // 100 pixels: no glide, t1 = t2 = sqrt(100 / 0.6), halfway at t1.
  CScrollAxis shortMove;
  shortMove.Start(0, 100);
  EXPECT_NEAR(shortMove.T1(), 12.9099f, 1e-3);
  EXPECT_FLOAT_EQ(shortMove.T1(), shortMove.T2());
  EXPECT_FLOAT_EQ(shortMove.T3(), 2 * shortMove.T1());
  EXPECT_NEAR(shortMove.Advance(shortMove.T1()), 50.0f, 1e-3);
  EXPECT_FLOAT_EQ(shortMove.Advance(100), 100.0f);
  EXPECT_FALSE(shortMove.Moving());
  // 1000 pixels backwards: accelerate, glide at 10 per step, brake.
  CScrollAxis longMove;
  longMove.Start(1000, 0);
  EXPECT_NEAR(longMove.T1(), 16.6667f, 1e-3);
  EXPECT_NEAR(longMove.T2(), 100.0f, 1e-3);
  EXPECT_NEAR(longMove.T3(), 116.6667f, 1e-3);
  EXPECT_NEAR(longMove.Advance(longMove.T1()), 1000 - 83.3333f, 1e-3);
  EXPECT_NEAR(longMove.Advance(10), 1000 - 183.3333f, 1e-3);

  // The follow rule: the hero nearer than W/5 to the right edge moves the
  // target; a jump puts the scroll there at once.
  TCamera camera;
  camera.SetLimits(3840, 1200, 1920, 1200);
  EXPECT_FLOAT_EQ(camera.maxX, 1920);
  EXPECT_FLOAT_EQ(camera.maxY, 0);
  camera.Follow(1500, 600, 1920, 1200, false);
  EXPECT_FLOAT_EQ(camera.targetX, 0);
  camera.Follow(1600, 600, 1920, 1200, false);
  EXPECT_FLOAT_EQ(camera.targetX, 640);
  EXPECT_FLOAT_EQ(camera.scrollX, 0);
  // Ticks of 20 ms: the step length grows from 0.5 towards 1 by 0.1 a tick,
  // the scroll rises without overshoot and rests on the target.
  float last = camera.scrollX;
  for (int tick = 0; tick < 200 && (tick == 0 || camera.axisX.Moving()); ++tick) {
    camera.Update(1000 + 20 * tick);
    EXPECT_GE(camera.scrollX, last);
    EXPECT_LE(camera.scrollX, 640);
    last = camera.scrollX;
  }
  EXPECT_FLOAT_EQ(camera.step, 1.0f);
  EXPECT_FLOAT_EQ(camera.scrollX, 640);
  camera.Follow(3800, 600, 1920, 1200, true);
  EXPECT_FLOAT_EQ(camera.scrollX, 1920);
}

TEST_F(AdvInterfaceTest, ThePageIsPulledBackWhileTooFewItemsRemain) {
  Start();
  std::vector<std::unique_ptr<CScriptItem>> items;
  std::vector<std::string> names;
  for (int i = 0; i < 19; ++i) names.push_back("I.It_Page" + std::to_string(i));
  for (int i = 0; i < 19; ++i)
    items.push_back(std::make_unique<CScriptItem>(names[i].c_str(), "Item_X", 20));
  struct {
    int carried, first;
    int shownFirst, cells;
    bool more;
  } cases[] = {{14, 6, 0, 14, false}, {19, 6, 6, 13, false}, {19, 0, 0, 18, true}};
  for (const auto& c : cases) {
    for (int i = 0; i < 19; ++i) SetItemCarried(items[i].get(), i < c.carried ? 1 : 0);
    adv_->Inventory().SetFirst(c.first);
    adv_->LayoutInventory();
    EXPECT_EQ(adv_->Inventory().First(), c.shownFirst) << c.carried << " " << c.first;
    EXPECT_EQ(int(adv_->Inventory().Cells().size()), c.cells) << c.carried << " " << c.first;
    EXPECT_EQ(adv_->Inventory().MoreItems(), c.more) << c.carried << " " << c.first;
    if (c.carried == 19 && c.first == 6) {
      EXPECT_EQ(adv_->Inventory().Cells().back().item, items[18].get());
    }
  }
  for (auto& item : items) SetItemCarried(item.get(), 0);
}

TEST_F(AdvInterfaceTest, ModeTransitions) {
  Start();
  SetItemCarried(&g_itemA, 1);
  struct {
    const char* step;
    int mode;
  } steps[] = {
      {"right click", ModeInventorySlideIn},
      {"slide", ModeInventory},
      {"space", ModeHelpInventory},
      {"space", ModeInventory},
      {"right click", ModeInventorySlideOut},
      {"slide", ModePlay},
      {"space", ModeHelpScene},
      {"click", ModePlay},
      {"scripted", ModeScriptedInventory},
      {"space", ModeHelpScripted},
      {"click", ModeScriptedInventory},
      {"escape", ModePlay},
      {"dialog", ModeDialog},
      {"theme ends", ModePlay},
  };
  for (const auto& s : steps) {
    std::string step = s.step;
    if (step == "right click") {
      RightClick();
      Frame();
    } else if (step == "slide") {
      EXPECT_TRUE(FramesUntil(s.mode)) << step;
    } else if (step == "space") {
      Key(8);
      Frame();
    } else if (step == "click") {
      Frame(400);  // a single click, not the second of a double click
      Click(kFloor[0], kFloor[1]);
      Frame();
    } else if (step == "scripted") {
      adv_->OpenScriptedInventory(nullptr);
      Frame();
    } else if (step == "escape") {
      Key(0);
      Frame();
    } else if (step == "dialog") {
      g_leaveOnly.mask = 1;
      adv_->StartDialog(&g_leaveOnly);
      Frame();
    } else if (step == "theme ends") {
      EXPECT_TRUE(FramesUntil(s.mode)) << step;
    }
    EXPECT_EQ(adv_->Mode(), s.mode) << step;
    if (s.mode == ModeHelpScene) {
      // Markers over the hotspots with a usable event: pA and pCorner, at
      // the centre of their cells.
      ASSERT_EQ(adv_->HelpMarkers().size(), 2u);
      EXPECT_EQ(adv_->HelpMarkers()[0]->Props()->PosX, 196);
      EXPECT_EQ(adv_->HelpMarkers()[0]->Props()->PosY, 196);
    }
  }
  // The inventory panel slid from the closed position to the open one.
  EXPECT_FALSE(adv_->Inventory().PanelExists());
}

TEST_F(AdvInterfaceTest, PickingUpCombiningAndIgnoredClicksInTheInventory) {
  Start();
  g_unused.clear();
  SetItemCarried(&g_itemA, 1);
  SetItemCarried(&g_itemB, 1);
  RightClick();
  Frame();
  ASSERT_TRUE(FramesUntil(ModeInventory));
  int ax, ay, bx, by;
  ASSERT_TRUE(CellOf(&g_itemA, ax, ay));
  ASSERT_TRUE(CellOf(&g_itemB, bx, by));
  Move(ax, ay);
  Frame();
  EXPECT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "AAA");
  // A click while a script holds the interface picks nothing up.
  adv_->SetInterfaceState(true, true, true, false);
  Click(ax, ay);
  Frame();
  EXPECT_EQ(adv_->HeldItem(), nullptr);
  adv_->SetInterfaceState(true, true, true, true);
  Frame(400);
  // Picked up, the panel stays open; B now offers the combination.
  Click(ax, ay);
  Frame();
  EXPECT_EQ(adv_->HeldItem(), &g_itemA);
  EXPECT_EQ(adv_->Mode(), ModeInventory);
  EXPECT_EQ(g_itemB.event, &g_combine);
  Move(bx, by);
  Frame();
  EXPECT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "COMBINE");
  // Combining runs the event and never picks B up.
  Frame(400);
  Click(bx, by);
  Frame();
  Frame();
  EXPECT_EQ(g_combineRuns, 1);
  EXPECT_EQ(adv_->HeldItem(), nullptr);
  EXPECT_TRUE(g_unused.empty()) << "a combination is no unused item";
  // An item that does not combine with the held one: the held item goes
  // back, the clicked one is picked up, and the episode is told.
  CScriptItem itemX("I.It_AdvX", "Item_X", 20);
  SetItemCarried(&itemX, 1);
  Frame();
  int xx, xy;
  ASSERT_TRUE(CellOf(&itemX, xx, xy));
  ASSERT_TRUE(CellOf(&g_itemB, bx, by));
  Frame(400);
  Click(xx, xy);
  Frame();
  ASSERT_EQ(adv_->HeldItem(), &itemX);
  Frame(400);
  Click(bx, by);
  Frame();
  EXPECT_EQ(adv_->HeldItem(), &g_itemB);
  EXPECT_EQ(g_unused,
            (std::vector<std::pair<const CScriptItem*, const CScriptItem*>>{{&itemX, &g_itemB}}));
  adv_->DropItem();
  SetItemCarried(&itemX, 0);
  // A change of the carried items while the panel is open shows at once.
  SetItemCarried(&g_itemB, 0);
  Frame();
  EXPECT_EQ(adv_->Inventory().Cells().size(), 1u);
}

// Putting the held item back, on an empty cell or by a script, leaves the
// other items with their own events at once.
TEST_F(AdvInterfaceTest, AnItemPutBackInTheOpenPanelNoLongerCombines) {
  Start();
  SetItemCarried(&g_itemA, 1);
  SetItemCarried(&g_itemB, 1);
  RightClick();
  Frame();
  ASSERT_TRUE(FramesUntil(ModeInventory));
  int ax, ay, bx, by;
  ASSERT_TRUE(CellOf(&g_itemA, ax, ay));
  ASSERT_TRUE(CellOf(&g_itemB, bx, by));
  const int emptyX = std::max(ax, bx) + 192;  // the cell after the last item
  for (int way = 0; way < 2; ++way) {
    Frame(400);
    Click(ax, ay);
    Frame();
    ASSERT_EQ(adv_->HeldItem(), &g_itemA) << way;
    ASSERT_EQ(g_itemB.event, &g_combine) << way;
    // The held item's empty cell is framed.
    ASSERT_TRUE(UiNode("HeldFrame")->Visible()) << way;
    EXPECT_EQ(int(UiNode("HeldFrame")->Props()->PosX), ax - 96) << way;
    Frame(400);
    if (way == 0) {
      Click(emptyX, ay);
      Frame();
    } else {
      adv_->DropItem();
    }
    ASSERT_EQ(adv_->HeldItem(), nullptr) << way;
    EXPECT_FALSE(UiNode("HeldFrame")->Visible()) << way;
    EXPECT_EQ(g_itemB.event, nullptr) << way;
    Move(bx, by);
    Frame();
    EXPECT_EQ(Utf16ToUtf8(adv_->Label().c_str()), "BBB") << way;
    Frame(400);
    Click(bx, by);
    Frame();
    Frame();
    EXPECT_EQ(g_combineRuns, 0) << way;
    EXPECT_EQ(adv_->HeldItem(), &g_itemB) << way << ": B is picked up";
    adv_->DropItem();
    Frame();
  }
}

TEST_F(AdvInterfaceTest, DialogChoices) {
  Start();
  // Only a leave theme is available: it runs at once, without rows.
  g_leaveOnly.mask = 1;
  adv_->StartDialog(&g_leaveOnly);
  Frame();
  EXPECT_EQ(adv_->Mode(), ModeDialog);
  EXPECT_TRUE(adv_->Dialog().Rows().empty());
  EXPECT_TRUE(FramesUntil(ModePlay));
  EXPECT_EQ(g_themeRuns, 1);

  // Two kind-3 themes with the flag set and no kind 4: the first is offered.
  g_twoLeaves.mask = 1;
  adv_->StartDialog(&g_twoLeaves);
  Frame();
  ASSERT_EQ(adv_->Dialog().Rows().size(), 2u);
  EXPECT_TRUE(adv_->Dialog().LeavePreference());
  EXPECT_EQ(adv_->Dialog().Rows()[0].theme, &g_ordinary);
  EXPECT_EQ(adv_->Dialog().Rows()[1].theme, &g_firstLeave);
  // Rows from the bottom, centred; a click on the second row runs it.
  const TDialogRow& last = adv_->Dialog().Rows()[1];
  EXPECT_EQ(last.y, 1200 - 2 * 85 - 5 + 85);
  EXPECT_EQ(last.x, (1920 - 1200) / 2);
  Frame(400);
  Click(960, last.y + 40);
  Frame();
  EXPECT_TRUE(FramesUntil(ModePlay));
  EXPECT_EQ(g_themeRuns, 2);

  // A text wider than the screen is shrunk to screen width - 40.
  g_wideText.mask = 1;
  adv_->StartDialog(&g_wideText);
  Frame();
  ASSERT_EQ(adv_->Dialog().Rows().size(), 2u);
  EXPECT_FLOAT_EQ(adv_->Dialog().Rows()[0].textScale, 1.0f);
  const TDialogRow& wide = adv_->Dialog().Rows()[1];
  float l, r, t, b;
  ASSERT_TRUE(wide.text->Bounds(false, l, r, t, b));
  EXPECT_NEAR(wide.textScale * (r - l), 1880.0f, 0.5f);
}

TEST_F(AdvInterfaceTest, AHintLeavesThePageWhenItsFirstMaskIsComplete) {
  struct {
    int first, firstBits, second, secondBits;
    bool listed;
  } cases[] = {
      {0, 1, 1, 1, true}, {1, 1, 1, 1, false}, {0, 1, 0, 1, false},
      {3, 3, 7, 3, true}, {7, 3, 7, 3, false},
  };
  for (const auto& c : cases) {
    g_hint.firstMask = c.first;
    g_hint.firstMaskBits = c.firstBits;
    g_hint.secondMask = c.second;
    g_hint.secondMaskBits = c.secondBits;
    std::vector<CScriptHint*> listed = ListedHints(6);
    EXPECT_EQ(listed.size() == 1, c.listed) << c.first << " " << c.second;
    std::vector<CSceneNode*> lines = BuildHintPage(ui_.get(), THintPageConfig());
    EXPECT_EQ(lines.size(), c.listed ? 2u : 0u);
    for (CSceneNode* node : lines) delete node;
  }
  g_hint.Reset();
}

TEST_F(AdvInterfaceTest, TheInventoryButtonLightsUpUnderThePointerAndOpensThePanel) {
  Start();
  EXPECT_TRUE(UiNode("Tlac_inv")->Visible());
  Move(1808, 28);
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_TRUE(UiNode("Tlac_inv_down")->Visible()) << i;
    EXPECT_FALSE(UiNode("Tlac_inv")->Visible()) << i;
  }
  Click(1808, 28);
  Frame();
  EXPECT_EQ(adv_->Mode(), ModeInventorySlideIn);
  // A cutscene hides the buttons.
  adv_->SetInterfaceState(false, false, false, false);
  EXPECT_FALSE(UiNode("Tlac_inv")->Visible());
  EXPECT_FALSE(UiNode("Tlac_inv_down")->Visible());
}

namespace {
int g_clickWaits = 0;
void WaitForAClick(ScriptThreadSlot* slot) {
  BeginCutscene();
  Characters().Find("Dorno")->Say(10);
  WaitClick(slot, 0);
  ++g_clickWaits;
  EndCutscene();
}
}  // namespace

TEST_F(AdvInterfaceTest, AClickInACutsceneSkipsTheLineAndEndsAClickWait) {
  Start();
  g_clickWaits = 0;
  StartScriptThread(WaitForAClick);
  Frame();
  Frame();
  EXPECT_FALSE(adv_->Interactive());
  EXPECT_TRUE(hero_->IsTalking());
  EXPECT_EQ(g_clickWaits, 0);
  Frame(400);
  Click(kOnA[0], kOnA[1]);
  Frame();
  Frame();
  EXPECT_FALSE(hero_->IsTalking());
  EXPECT_EQ(g_clickWaits, 1);
  EXPECT_TRUE(adv_->Interactive());
  // The click belonged to the cutscene: the hotspot's event did not run.
  EXPECT_EQ(g_aRuns, 0);
}

// The second click of a double click lands in the cutscene the first one
// started: the hero's line goes on; a later single click skips it.
TEST_F(AdvInterfaceTest, ADoubleClickDoesNotCutTheLineItsFirstClickStarted) {
  Start();
  Click(kOnA[0], kOnA[1]);
  Frame(1);
  StartScriptThread([](ScriptThreadSlot*) {
    BeginCutscene();
    Characters().Find("Dorno")->Say(10);
  });
  Frame(100);
  ASSERT_FALSE(adv_->Interactive());
  ASSERT_TRUE(hero_->IsTalking());
  Click(kOnA[0], kOnA[1]);
  Frame(1);
  Frame();
  EXPECT_TRUE(hero_->IsTalking()) << "the double click cut the line";
  Frame(400);
  Click(kOnA[0], kOnA[1]);
  Frame();
  EXPECT_FALSE(hero_->IsTalking());
  EndCutscene();
}

namespace {
std::string g_cardText;
// An intro: a card and a text over everything, a fade to black, a click.
void ShowCardAndWait(ScriptThreadSlot* slot) {
  BeginCutscene();
  NodeShow(InterfaceScene()->FindNode("Card"));
  g_cardText = CreateTextNode(InterfaceScene(), 0, 10, 100, 100, 500, 0)->Name();
  FadeOut(slot, false);
  WaitClick(slot, 0);
}
void FadeOutAndLeave(ScriptThreadSlot* slot) {
  FadeOut(slot, false);
  EnterScene(&g_fix, "uStart");
}
}  // namespace

// A scene change or a load that stops such a script takes its card, its
// text and its black away; a script that fades out and changes the scene
// itself keeps the black for the next scene's fade-in.
TEST_F(AdvInterfaceTest, WhatAStoppedScriptPutOverTheSceneGoesWithTheChange) {
  const TScriptNames previous = ScriptNames();
  TScriptNames names = previous;
  names.blackNode = "Black";
  names.fadeOut = "Fade";
  SetScriptNames(names);
  Start();
  NodeShow(UiNode("Item_X"));  // shown outside any script: stays
  for (const char* change : {"load", "enter", "menu"}) {
    StartScriptThread(ShowCardAndWait);
    Frame();
    Frame();
    ASSERT_TRUE(UiNode("Card")->Visible()) << change;
    ASSERT_TRUE(UiNode("Black")->Visible()) << change;
    ASSERT_NE(ui_->FindNode(g_cardText.c_str()), nullptr) << change;
    if (std::string(change) == "load")
      ASSERT_EQ(adv_->Load("Dorno7Save0"), 0);
    else if (std::string(change) == "enter")
      adv_->EnterScene(&g_wide, nullptr, nullptr);
    else
      adv_->EnterScene(&g_menu, nullptr, nullptr);
    Frame();
    EXPECT_FALSE(UiNode("Card")->Visible()) << change;
    EXPECT_FALSE(UiNode("Black")->Visible()) << change;
    EXPECT_FALSE(UiNode("Fade")->Visible()) << change;
    EXPECT_EQ(ui_->FindNode(g_cardText.c_str()), nullptr) << change;
    EXPECT_TRUE(UiNode("Item_X")->Visible()) << change;
    adv_->EnterScene(&g_fix, "uStart", nullptr);
    Frame();
  }
  StartScriptThread(FadeOutAndLeave);
  Frame();
  Frame();
  EXPECT_EQ(adv_->CurrentScene(), &g_fix);
  EXPECT_TRUE(UiNode("Black")->Visible()) << "the leaving script's black stays";
  SetScriptNames(previous);
}

// Play-file commands on the fixture, their input posted to the queue and
// taken by the frames as the engine does: combine pages to both items and
// runs the combination; choose clicks a dialog row.
TEST_F(AdvInterfaceTest, PlayFilesCombineItemsAndChooseDialogRows) {
  Start();
  // One driver for every file, as for one file: it keeps the clicks apart.
  CInputDriver input;
  input.SetStep(16);
  auto play = [&](const char* text) {
    std::vector<TPlayCommand> commands;
    int line = 0;
    std::string error;
    if (!ParsePlayScript(text, commands, line, error)) return error;
    CPlayRunner runner("fixture.play", commands, input, {}, false);
    for (int64_t frame = 1; frame < 3000 && !runner.Finished(); ++frame) {
      runner.FrameStarting(frame);
      EventQueue().Take(DeliverEvent);
      Frame(16);
    }
    return runner.Finished() ? runner.Failure() : std::string("unfinished");
  };
  g_twoLeaves.mask = 1;
  adv_->StartDialog(&g_twoLeaves);
  Frame();
  ASSERT_EQ(adv_->Dialog().Rows().size(), 2u);
  EXPECT_EQ(play("choose 2\n"),
            "play fixture.play:1: choose 2 (expected a point to click, found 2 dialog rows)");
  EXPECT_EQ(play("choose 1\nframes 5\n"), "");
  EXPECT_TRUE(FramesUntil(ModePlay));
  EXPECT_EQ(g_themeRuns, 1);
  SetItemCarried(&g_itemA, 1);
  SetItemCarried(&g_itemB, 1);
  EXPECT_EQ(play("combine I.It_A I.It_B\nframes 2\nexpect-held none\n"), "");
  EXPECT_EQ(g_combineRuns, 1);
}

#ifdef TG_HAVE_DEMO
// dorno7 on the demo: a hotspot's label, its event taking the star, the
// inventory opened by a right click and the star picked up from it.
TEST(AdvInterfaceDemo, PlayingTheDemoThroughTheInterface) {
  std::string bin = getenv("TG_BINARY_DIR");
  CTempDir dir;
  std::ofstream(dir.path() + "/demo.play") << "hover pFlag\n"
                                              "expect-label 10\n"
                                              "click pStar\n"
                                              "wait\n"
                                              "expect-carried I.It_Star\n"
                                              "expect-hidden Star\n"
                                              "rclick\n"
                                              "frames 30\n"
                                              "take I.It_Star\n"
                                              "expect-held I.It_Star\n";
  std::string out;
  int code = RunShell("SDL_VIDEODRIVER=offscreen '" + bin + "/dorno7' '" + bin +
                          "/demo' --windowed --user-dir '" + dir.path() + "' --play '" +
                          dir.path() + "/demo.play' </dev/null",
                      out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Dorno7Save0.sav")) << out;
}
#endif
