// The menu driven as a player drives it: clicks, drags, keys and the wheel
// through the UI manager on a small menu scene read from a game folder, with
// the test clock, and a stand-in for the running game.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/script_commands.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "persist/save_file.h"
#include "persist/save_picture.h"
#include "persist/settings.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "scene/object_2d.h"
#include "scene/object_sound.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_registry.h"
#include "script/script_threads.h"
#include "tests/persist/persist_test_util.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "text/text_db.h"
#include "ui/adv_interface.h"
#include "ui/credits_roll.h"
#include "ui/menu_controller.h"
#include "ui/ui_manager.h"

namespace {

// Pictures are text nodes of text 1 ("XX": 20 x 12 units in the test font).
std::string Picture(const char* name, int x = 0, int y = 0) {
  // Gives a node a known size without a picture file: position plus the text's 20 x 12 units. The
  // results are simply joined to make a scene.
  return std::string("<node>\nName=") + name + "\nPosX=" + std::to_string(x) +
         "\nPosY=" + std::to_string(y) + "\n<Text>\nText=TXT(1):XX\n</Text>\n</node>\n";
}

std::string MenuSceneText() {
  std::string s;
  for (const char* name :
       {"logoLumo", "logo_menu", "SaveDial", "menu_box1_sel", "VolHudba", "VolZvuky", "VolHlasy",
        "JezdecHudba", "JezdecZvuky", "JezdecHlasy", "sSound"})
    s += Picture(name);
  // A box and its tick share one position because the tick is drawn over the box; which of the two
  // pictures shows tells the state.
  s += Picture("Titulky", 300, 450) + Picture("TitulkyChecked", 300, 450);
  s += Picture("RelCursor", 300, 770) + Picture("RelCursorChecked", 300, 770);
  // The arrows' places are checked in the language test: the forward arrow starts at 1200 and is
  // 20 wide, so its right edge is 1220.
  s += Picture("ArrowTextBack", 700, 600) + Picture("ArrowTextNext", 1200, 600);
  // Another game's names for the same pages.
  for (const char* name : {"Splash", "Title", "SlotsBack", "SlotGlow", "Beep"}) s += Picture(name);
  return s;
}

// Most nodes are empty because the tests look just at whether they are visible. Mus_Venkov has a
// real sound part, so showing it reaches the sound player, and its music timeout lets a test
// restart it soon after a stop. The last nodes serve the test with another game's names.
const char* kInterfaceText =
    "<node>\nName=Cerno\n</node>\n<node>\nName=FadeOut\n</node>\n<node>\nName=FadeOutFast\n"
    "</node>\n<node>\nName=FadeIn\n</node>\n<node>\nName=FadeInFast\n</node>\n"
    "<node>\nName=Mus_Venkov\n<Sound>\nType=Music\nMusicTimeout=5\nReset=0\n<Items>\n"
    "<item>\nSound=Theme\n</item>\n</Items>\n</Sound>\n</node>\n"
    "<node>\nName=Mus_Londyn\n</node>\n"
    "<node>\nName=Mus_Oscari\n</node>\n"
    "<node>\nName=Black\n</node>\n<node>\nName=Dim\n</node>\n<node>\nName=DimFast\n</node>\n"
    "<node>\nName=Song1\n</node>\n<node>\nName=Song2\n</node>\n";

// Holds the few ids the language test reads, with words that differ from the other database, so a
// text shows which language it came from.
std::string EnglishTextDb() {
  TBytes db = MakeTextDb({{1, "XX"}, {100016, "back"}, {100048, "options"}, {100056, "tongues"}});
  // Built from both iterators rather than as a C string, since the binary database may contain
  // zero bytes.
  return std::string(db.begin(), db.end());
}

std::string TextDb() {
  std::string longLabel(200, 'W');  // 10000 units wide
  // The small ids 7 and 9 serve as savegame labels, a short one and one far too wide for a slot;
  // the large ones are the menu's own texts. The literal for 100060 is split because a hex escape
  // takes in every hex digit that follows, so the d of "dits" would otherwise become part of the
  // escape.
  TBytes db = MakeTextDb({{1, "XX"},
                          {7, "Park"},
                          {9, longLabel.c_str()},
                          {100008, "music"},
                          {100013, "display"},
                          {100016, "back"},
                          {100018, "badload"},
                          {100019, "auto"},
                          {100020, "free"},
                          {100021, "save"},
                          {100022, "load"},
                          {100023, "noauto"},
                          {100024, "saved"},
                          {100025, "notsaved"},
                          {100026, "system"},
                          {100031, "no"},
                          {100037, "voices"},
                          {100038, "sounds"},
                          {100039, "subtitles"},
                          {100041, "aspect"},
                          {100042, "full"},
                          {100043, "notice"},
                          {100046, "new"},
                          {100047, "continue"},
                          {100048, "settings"},
                          {100050, "extras"},
                          {100051, "quit"},
                          {100052, "sure"},
                          {100053, "yes"},
                          {100054, "volumes"},
                          {100055, "titles"},
                          {100056, "languages"},
                          {100060,
                           "cr\xe9"
                           "dits"},  // an accented small letter: \xe9 is U+00E9
                          {100061, "stats"},
                          {100070, "end"}});
  return std::string(db.begin(), db.end());
}

// The menu over the fixture scenes' node names.
TMenuConfig FixtureMenuConfig() {
  // Fields not set here keep the defaults of TMenuConfig, which is why tests can read
  // slotPictureInset from a fresh TMenuConfig.
  TMenuConfig c;
  c.heroName = "Dorno";
  c.menuScene = "Menu";
  c.interfaceScene = "UserInterface";
  c.newGameScene = "Doma";
  c.soundTestNode = "sSound";
  c.endCreditsMusic = "Mus_Oscari";
  c.musicNodes = {"Mus_Venkov", "Mus_Londyn", "Mus_Oscari"};
  c.blackNode = "Cerno";
  c.startLogos = {"logoLumo"};
  c.menuLogo = "logo_menu";
  c.version = "0.03";
  c.savePrefix = "Dorno7";
  c.saveBackground = "SaveDial";
  c.slotHighlight = "menu_box1_sel";
  c.musicTrack = "VolHudba", c.soundsTrack = "VolZvuky", c.voicesTrack = "VolHlasy";
  c.musicKnob = "JezdecHudba", c.soundsKnob = "JezdecZvuky", c.voicesKnob = "JezdecHlasy";
  c.subtitlesTick = "TitulkyChecked", c.subtitlesBox = "Titulky";
  // The aspect box uses the same two nodes as the subtitles box. The boxes sit on different pages,
  // and the display test checks that ticking one leaves the other's setting alone.
  c.aspectTick = "TitulkyChecked", c.aspectBox = "Titulky";
  c.fullScreenTick = "RelCursorChecked", c.fullScreenBox = "RelCursor";
  return c;
}

// The music player: what was started and stopped.
class CMusicPlayer : public ISceneSoundPlayer {
 public:
  // Every name is found under the same number, and one flag stands for whatever plays, so the log
  // in calls shows the order of starts and stops and the group, not which sound it was.
  int FindSound(const char*, int) override { return 7; }
  void Play(int, bool, int group, float) override {
    calls.push_back("play g" + std::to_string(group));
    playing = true;
  }
  void Stop(int) override {
    calls.push_back("stop");
    playing = false;
  }
  bool IsPlaying(int) override { return playing; }
  std::vector<std::string> calls;
  bool playing = false;
};

// The running game as the menu sees it.
class CFakeGame : public IMenuHost {
 public:
  bool HasReturnScene() override { return returnScene; }
  // Going back uses up the way back, so after this call HasReturnScene answers false until a test
  // sets it again.
  void ReturnToScene() override {
    calls.push_back("return");
    returnScene = false;
  }
  void EnterNewGame(const char* name) override { calls.push_back(std::string("new ") + name); }
  // Logs the name before answering, so a failed load is recorded too. A result other than 0 makes
  // the menu show its message page.
  int LoadGame(const char* base) override {
    calls.push_back(std::string("load ") + base);
    return loadResult;
  }
  // Writes a real file instead of just logging, so the slot labels can be read back from disk.
  // labelId picks the label's text: 7 is "Park", 9 the very wide one.
  bool SaveGame(const char* base) override {
    calls.push_back(std::string("save ") + base);
    return WriteSaveFile(base, SaveMapGame, labelId, nullptr);
  }
  void SetInterfaceState(bool, bool, bool, bool) override {}
  // Keeps the hook the menu installs, so a test can call it directly as the running game would on
  // Escape.
  void SetMenuEscape(void (*hook)()) override { escape = hook; }
  void SaveAtExit() override { calls.push_back("exit"); }
  bool ClickFlag() override { return clicked; }
  void ClearClickFlag() override { clicked = false; }

  bool returnScene = false;
  int loadResult = 0;
  int labelId = 7;
  // Set by a test to act as a click during the credits roll. The menu reads it through ClickFlag
  // and resets it through ClearClickFlag.
  bool clicked = false;
  void (*escape)() = nullptr;
  std::vector<std::string> calls;
};

class MenuTest : public ::testing::Test {
 protected:
  // The order matters: loaders, fonts and the archive must be in place before the two scenes load.
  // What is global, such as the view, the sound player and the volume defaults, is remembered here
  // and put back in TearDown.
  void SetUp() override {
    savedView_ = ViewState();
    // Client and logical size are equal, so pointer positions need no conversion between the two.
    ViewState().clientWidth = ViewState().logicalWidth = 1920;
    ViewState().clientHeight = ViewState().logicalHeight = 1200;
    // There is no GL context in these tests, so the draw list must not make GL calls.
    DrawList().SetGlEnabled(false);
    RegisterTextLoader();
    RegisterObject2DAndSoundLoaders();
    previousPlayer_ = SetSceneSoundPlayer(&music_);
    ResetFontTable();
    const std::vector<uint8_t> letters = LetterFont();
    // Loads the same letters four times because the menu uses font numbers up to 3, the one a
    // hovered or selected text takes.
    for (int i = 0; i < 4; ++i) FontTable().LoadFromData(letters.data(), letters.size(), "letters");
    InitScriptThreads();
    ResetUI();
    SetSaveFolder(dir_.path());
    for (CSaveInt* v : {&MusicVol, &SoundsVol, &VoicesVol}) saved_.push_back(v->defaultValue);
    // Known defaults give round slider positions: 60, 100 and 80 percent of a 1060 unit track are
    // 636, 1060 and 848. They are set before the resets below so that the settings start from
    // them.
    MusicVol.defaultValue = 60, SoundsVol.defaultValue = 100, VoicesVol.defaultValue = 80;
    ResetSaveItems(SaveMapSettings);
    ResetSaveItems(SaveMapGame);
    archive_ = std::make_unique<CSceneArchive>(std::vector<std::pair<std::string, std::string>>{
        {"\\Scenes\\Menu\\Menu.scn", MenuSceneText()},
        {"\\Scenes\\UI\\UI.scn", kInterfaceText},
        {"\\Output\\TextDB.cze", TextDb()},
        {"\\Output\\TextDB.eng", EnglishTextDb()},
        {"\\Scenes\\Doma\\Doma.scn", "<scene>\n</scene>\n"},
        {"\\Scenes\\Attic\\Attic.scn", "<scene>\n</scene>\n"},
        {"\\Scenes\\Porch\\Porch.scn", "<scene>\n</scene>\n"}});
    menuScene_.Load();
    uiScene_.Load();
  }
  void TearDown() override {
    // Takes things down against the direction of use: scripts may still be running menu code, the
    // menu points at both scenes, and the scenes were read from the archive. Freeing a scene
    // before the menu would leave the menu with dead pointers.
    ReleaseScriptThreads();
    menu_.reset();
    ResetUI();
    menuScene_.Unload();
    uiScene_.Unload();
    archive_.reset();
    SetSceneSoundPlayer(previousPlayer_);
    ResetFontTable();
    // The indexes follow the order of the loop in SetUp: music, sounds, voices.
    MusicVol.defaultValue = saved_[0], SoundsVol.defaultValue = saved_[1];
    VoicesVol.defaultValue = saved_[2];
    ResetSaveItems(SaveMapSettings);
    SetSaveFolder("");
    ViewState() = savedView_;
  }

  void Build(const TMenuConfig& config = FixtureMenuConfig()) {
    // The new menu is constructed before the assignment destroys an old one. Tests that build a
    // second time therefore call menu_.reset() and ResetUI() first, so that two menus do not exist
    // at once.
    menu_ = std::make_unique<MenuController>(config, &menuScene_, &uiScene_, &game_);
  }
  // Runs the scripts and the clock until no script runs (at most `ms`).
  void Settle(int ms = 3000) {
    // The first run happens before the clock moves, so a thread just started gets going at time
    // zero. With ms = 0 that is the whole effect; with the default of 3000 the loop takes at most
    // 300 steps of 10 ms.
    RunScriptThreads();
    for (int t = 0; t < ms && IsScriptThreadRunning(-1); t += 10) {
      AdvanceClock(10);
      RunScriptThreads();
    }
  }
  void Open() {
    // OpenMenu waits for logos and fades, so it has to run as a script thread. Settle then carries
    // it through to the main page.
    StartScriptThread(OpenMenu);
    Settle();
  }
  // Passes an event to the UI manager first and to the menu second. For the wheel the x argument
  // carries the number of notches.
  void Post(int type, int x, int y) {
    InputEvent e{type, x, y, 0};
    UI().HandleEvent(e);
    menu_->HandleEvent(e);
  }
  // A player's click comes at least a double-click time after the one
  // before; QuickClick is the second click of a double click.
  void Click(int x, int y, int settleMs = 3000) {
    AdvanceClock(kDoubleClickTime);
    QuickClick(x, y, settleMs);
  }
  void QuickClick(int x, int y, int settleMs = 3000) {
    Post(EventLeftPressed, x, y);
    Post(EventLeftReleased, x, y);
    Settle(settleMs);
  }
  void Key(int code) {
    // Keys go straight to the menu and skip the UI manager, unlike the pointer events of Post.
    menu_->HandleEvent(InputEvent{EventKeyPressed, code, 0, 0});
    Settle();
  }
  // Clicks the widget of the active page with that kind and text id (the
  // slot index for slots), as the play tools find it.
  void Press(int textId, int kind = TMenuWidgetInfo::Button, int settleMs = 3000) {
    // Clicks the centre of the first match and returns at once, since the click may have changed
    // the page. A missing widget is recorded as a failure with the page number, but the test goes
    // on.
    for (const TMenuWidgetInfo& w : menu_->ActiveWidgets())
      if (w.kind == kind && w.textId == textId) {
        Click(w.x + w.width / 2, w.y + w.height / 2, settleMs);
        return;
      }
    ADD_FAILURE() << "no widget " << textId << " on page " << menu_->ActivePage();
  }
  // The colour's alpha is how a button shows its state: 255 when enabled and 100 when disabled.
  int Alpha(CUIText* text) {
    auto* t = dynamic_cast<CSceneObjectText*>(text->TextNode()->TextObject());
    return t->PropsText()->Color.A;
  }
  CSceneNode* Node(const char* name) { return menuScene_.FindNode(name); }
  std::string SaveLabel(int slot) { return Utf16ToUtf8(SaveSlotLabel("Dorno7", slot).c_str()); }

  TViewState savedView_;
  CTempDir dir_;
  std::vector<int> saved_;
  std::unique_ptr<CSceneArchive> archive_;
  CScene menuScene_{"\\Scenes\\Menu\\Menu.scn"};
  CScene uiScene_{"\\Scenes\\UI\\UI.scn"};
  CFakeGame game_;
  CMusicPlayer music_;
  ISceneSoundPlayer* previousPlayer_ = nullptr;
  std::unique_ptr<MenuController> menu_;
  // A value in the game's save map that plays the part of story progress. Tests change it to see
  // whether a new game resets it, a load restores it and a failed load leaves it alone.
  CSaveInt storyValue_{"G.MenuTest.Value", 0};
};

TEST_F(MenuTest, NewGameStartsAtOnceOnAFirstStartAndAsksOverAnAutosave) {
  // The first round has no save file, so new game starts straight away. The second writes slot 0,
  // the autosave, and the menu must ask before the game is replaced.
  for (bool autosave : {false, true}) {
    SCOPED_TRACE(autosave);
    if (autosave) {
      ASSERT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
    }
    Build();
    Open();
    EXPECT_TRUE(menu_->LogosShown());
    ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
    EXPECT_TRUE(Node("logo_menu")->Visible());
    EXPECT_EQ(menu_->ContinueButton()->disabled, !autosave);
    EXPECT_EQ(Alpha(menu_->ContinueButton()), autosave ? 255 : 100);
    EXPECT_TRUE(menu_->SaveButton()->disabled);
    EXPECT_EQ(Alpha(menu_->SaveButton()), 100);
    storyValue_ = 5;
    Press(100046);
    if (autosave) {
      EXPECT_EQ(menu_->ActivePage(), MenuPageConfirm);
      EXPECT_TRUE(game_.calls.empty());
      Press(100031);  // no
      EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
      Press(100046);
      Press(100053);  // yes
    }
    EXPECT_EQ(game_.calls, std::vector<std::string>{"new Doma"});
    EXPECT_EQ(menu_->ActivePage(), MenuPageNone);
    EXPECT_EQ(storyValue_.Get(), 0) << "the game map starts anew";
    // Clears the log and removes the menu and its views, so the second round starts from nothing
    // but the autosave.
    game_.calls.clear();
    menu_.reset();
    ResetUI();
  }
}

TEST_F(MenuTest, ContinueReturnsToTheRunningGameOrLoadsTheAutosave) {
  // With a game running, continue returns to it even though an autosave exists. Without one it
  // loads the autosave, and a result of 1 must lead to the message page. Button and Escape are
  // both tried because they should end in the same action.
  struct TCase {
    bool running;
    bool byEscape;
    int loadResult;
    std::vector<std::string> calls;
    int page;
  } cases[] = {
      {true, false, 0, {"return"}, MenuPageNone},
      {true, true, 0, {"return"}, MenuPageNone},
      {false, false, 0, {"load Dorno7Save0"}, MenuPageNone},
      {false, true, 1, {"load Dorno7Save0"}, MenuPageMessage},
  };
  ASSERT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.running) + std::to_string(c.byEscape));
    // Assigning in place resets log, flags and hook while the object keeps its address, which is
    // what Build hands to the menu. The hook is then null until the new menu sets it, so the later
    // null check proves that this menu installed it.
    game_ = CFakeGame();
    game_.returnScene = c.running;
    game_.loadResult = c.loadResult;
    Build();
    Open();
    EXPECT_FALSE(menu_->ContinueButton()->disabled);
    // Saving needs a running game; an autosave on disk is enough for continue but not for save.
    EXPECT_EQ(menu_->SaveButton()->disabled, !c.running);
    if (c.byEscape) {
      ASSERT_NE(game_.escape, nullptr);
      game_.escape();
      Settle();
    } else {
      Press(100047);
    }
    EXPECT_EQ(game_.calls, c.calls);
    EXPECT_EQ(menu_->ActivePage(), c.page);
    if (c.page == MenuPageMessage) {
      EXPECT_EQ(menu_->MessageText()->textId, 100018);
      Press(100016);
      EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
    }
    menu_.reset();
    ResetUI();
  }
}

TEST_F(MenuTest, SlidersFollowTheVolumesAndSetThemWhenDragged) {
  // No settings file: the first start's volumes.
  Build();
  Open();
  EXPECT_EQ(menu_->Slider(MenuSliderMusic)->offset, 636);
  EXPECT_EQ(menu_->Slider(MenuSliderSounds)->offset, 1060);
  EXPECT_EQ(menu_->Slider(MenuSliderVoices)->offset, 848);
  menu_.reset();
  ResetUI();

  // 34 percent of 1060 is 360.4, so the slider opened from the stored settings must stand at 360,
  // the fraction cut off.
  MusicVol = 34;
  ASSERT_TRUE(SaveSettings());
  Build();
  Open();
  // The music played and stopped a moment ago: shown again within its
  // timeout it would stay silent.
  PlayMusic("Mus_Venkov");
  PlayMusic(nullptr);
  EXPECT_EQ(music_.calls, (std::vector<std::string>{"play g1", "stop"}));
  Press(100048);
  Press(100054);
  ASSERT_EQ(menu_->ActivePage(), MenuPageVolumes);
  CUIScrollBar* music = menu_->Slider(MenuSliderMusic);
  EXPECT_EQ(music->offset, 360);
  EXPECT_FLOAT_EQ(Node("JezdecHudba")->Props()->PosX, 650 + 360);
  // The track starts at 650 and the knob stands at 360, so the press lands 5 units inside the
  // knob. Moving 170 units right gives 360 + 170 = 530, half of 1060, and so a volume of 50. The
  // knob keeps its distance to the pointer and does not jump to it.
  Post(EventLeftPressed, 650 + 365, 395);
  Post(EventPointerMoved, 650 + 535, 395);
  Settle();
  EXPECT_EQ(music->offset, 530);
  EXPECT_EQ(MusicVol.Get(), 50);
  EXPECT_TRUE(uiScene_.FindNode("Mus_Venkov")->Visible());
  EXPECT_EQ(music_.calls, (std::vector<std::string>{"play g1", "stop", "play g1"}))
      << "music plays while dragged, once";
  Post(EventLeftReleased, 650 + 535, 395);
  Settle();
  EXPECT_EQ(MusicVol.Get(), 50);

  // The effects knob sounds "sSound" while it moves, not after.
  Post(EventLeftPressed, 650 + 1065, 625);
  Post(EventPointerMoved, 650 + 500, 625);
  Settle();
  EXPECT_TRUE(Node("sSound")->Visible());
  // The knob again keeps the 5 units between its edge and the pointer: 1060 + 500 - 1065 = 495. As
  // a volume that is 495 x 100 / 1060 = 46.7, cut to 46.
  EXPECT_EQ(menu_->Slider(MenuSliderSounds)->offset, 1060 + 500 - 1065);
  EXPECT_EQ(SoundsVol.Get(), 46);
  Post(EventLeftReleased, 650 + 500, 625);
  Settle();
  EXPECT_FALSE(Node("sSound")->Visible());

  // The wheel over the voices slider moves it 5 % a notch; the knob counts
  // as released a moment later.
  Post(EventPointerMoved, 200, 855);
  Post(EventWheel, 2, 0);
  Settle(100);
  // One notch is 53 units, 5 percent of 1060. Two take the knob from 848 to 954, which is a volume
  // of exactly 90.
  EXPECT_EQ(menu_->Slider(MenuSliderVoices)->offset, 848 + 2 * 53);
  EXPECT_EQ(VoicesVol.Get(), (848 + 106) * 100 / 1060);
  EXPECT_EQ(MusicVol.Get(), 50);

  Press(100016);
  EXPECT_EQ(menu_->ActivePage(), MenuPageSettings);
  for (const char* knob : {"JezdecHudba", "JezdecZvuky", "JezdecHlasy"})
    EXPECT_FALSE(Node(knob)->Visible()) << knob << " leaves with its page";
}

TEST_F(MenuTest, SavingIntoASlotReplacesItReportsAndKeepsTheOldFileOnFailure) {
  game_.returnScene = true;
  // New saves get the wide label while the files written below carry "Park", so the label read
  // back tells whether a slot was replaced.
  game_.labelId = 9;
  ASSERT_TRUE(WriteSaveFile("Dorno7Save3", SaveMapGame, 7, nullptr));
  ASSERT_TRUE(WriteSaveFile("Dorno7Save4", SaveMapGame, 7, nullptr));
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::create_directory(SaveFilePath("Dorno7Save4") + ".tmp");
  struct TCase {
    int slot;
    int message;
    // Three outcomes: slot 3 is overwritten, slot 0 is the autosave and is refused, and slot 4
    // fails to write and must still hold its old file.
    bool park;  // the slot still holds the old "Park" savegame
  } cases[] = {{3, 100024, false}, {0, 100023, false}, {4, 100025, true}};
  Build();
  Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.slot);
    Press(100021);
    ASSERT_EQ(menu_->ActivePage(), MenuPageSaveLoad);
    EXPECT_TRUE(menu_->SaveMode());
    EXPECT_EQ(menu_->SaveLoadTitle()->textId, 100021);
    EXPECT_FALSE(Node("logo_menu")->Visible());
    Press(c.slot, TMenuWidgetInfo::Slot);
    EXPECT_EQ(menu_->ActivePage(), MenuPageMessage);
    EXPECT_EQ(menu_->MessageText()->textId, c.message);
    EXPECT_EQ(menu_->SlotLabel(c.slot), nullptr) << "slot labels go with the page";
    // Slot 0 has no file in this test, so there is no label to read.
    if (c.slot != 0) {
      EXPECT_EQ(SaveLabel(c.slot).find("Park") != std::string::npos, c.park);
    }
    Press(100016);
  }
  EXPECT_FALSE(SaveFileExists("Dorno7Save0"));
  // The refused autosave slot does not reach the host at all, whereas the failed write to slot 4
  // was attempted and is logged.
  EXPECT_EQ(game_.calls, (std::vector<std::string>{"save Dorno7Save3", "save Dorno7Save4"}));
}

TEST_F(MenuTest, SlotLabelsFitTheSlotAndFreeSlotsDoNothingInLoadMode) {
  ASSERT_TRUE(WriteSaveFile("Dorno7Save2", SaveMapGame, 9, nullptr));  // very wide
  ASSERT_TRUE(WriteSaveFile("Dorno7Save5", SaveMapGame, 7, nullptr));
  Build();
  Open();
  Press(100022);
  ASSERT_EQ(menu_->ActivePage(), MenuPageSaveLoad);
  EXPECT_EQ(menu_->SaveLoadTitle()->textId, 100022);
  CSceneNode* wide = menu_->SlotLabel(2);
  ASSERT_NE(wide, nullptr);
  float l, r, t, b;
  ASSERT_TRUE(wide->Bounds(false, l, r, t, b));
  // The wide label is shrunk until its scaled width fills the 1470 units of a slot, and both
  // directions take the same scale so the letters keep their shape.
  EXPECT_FLOAT_EQ((r - l) * wide->Props()->ScaleX, 1470.0f);
  EXPECT_FLOAT_EQ(wide->Props()->ScaleY, wide->Props()->ScaleX);
  EXPECT_FLOAT_EQ(wide->Props()->PosX, 215);
  // Rows are 100 units apart from 187 down, and the label sits 50 into its row, so slot 2 is at
  // 187 + 2 x 100 + 50 = 437.
  EXPECT_FLOAT_EQ(wide->Props()->PosY, 187 + 200 + 50);
  EXPECT_FLOAT_EQ(menu_->SlotLabel(5)->Props()->ScaleX, 1.0f);
  CSceneNode* free = menu_->SlotLabel(3);
  // A free slot's text is centred instead of set to the left: 215 + 1470 / 2 = 950 is the middle
  // of the label area.
  EXPECT_FLOAT_EQ(free->Props()->PosX, 950);
  EXPECT_EQ(free->Props()->PivotType, PivotCenter);
  EXPECT_TRUE(menu_->SlotOccupied(2));
  EXPECT_FALSE(menu_->SlotOccupied(3));

  Press(3, TMenuWidgetInfo::Slot);
  EXPECT_EQ(menu_->ActivePage(), MenuPageSaveLoad);
  EXPECT_TRUE(game_.calls.empty());
  Press(5, TMenuWidgetInfo::Slot);
  EXPECT_EQ(game_.calls, std::vector<std::string>{"load Dorno7Save5"});
  EXPECT_EQ(menu_->ActivePage(), MenuPageNone);
  EXPECT_EQ(menu_->SlotLabel(5), nullptr);
}

TEST_F(MenuTest, SlotsWithAPictureShowItAtTheRowsRightEndInsideTheRow) {
  TRgbaPicture picture;
  picture.width = kSavePictureWidth;
  picture.height = kSavePictureHeight;
  picture.rgba.assign(size_t(picture.width) * picture.height * 4, 200);
  // Slots 0, 2 and 5 get both a savegame and a picture; slot 2 has the wide label so that text and
  // picture compete for the row.
  for (int slot : {0, 2, 5}) {
    ASSERT_TRUE(WriteSaveFile(SaveSlotName("Dorno7", slot).c_str(), SaveMapGame, slot == 2 ? 9 : 7,
                              nullptr));
    ASSERT_TRUE(WriteSavePicture(SaveSlotName("Dorno7", slot).c_str(), picture));
  }
  std::filesystem::resize_file(SavePicturePath(SaveSlotName("Dorno7", 5).c_str()), 100);  // broken
  ASSERT_TRUE(WriteSavePicture("Dorno7Save3", picture));  // a picture without a savegame
  Build();
  Open();
  Press(100022);
  ASSERT_EQ(menu_->ActivePage(), MenuPageSaveLoad);
  struct {
    int slot;
    bool shown;
  } cases[] = {{0, true}, {2, true}, {3, false}, {5, false}, {7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    const CRenderPicture* shown = menu_->SlotPicture(c.slot);
    ASSERT_EQ(shown != nullptr, c.shown);
    // Rows without a picture end here, as the lines below use the pointer.
    if (!shown) continue;
    int x, y, w, h;
    menu_->SlotRect(c.slot, x, y, w, h);
    const TPictureHeader& header = shown->Texture()->Header();
    // Elements 12 and 13 of the matrix are its translation. Its y axis points up while slot
    // rectangles count down from the top, hence the 1200 minus y.
    const float left = shown->Transform()[12], top = 1200 - shown->Transform()[13];
    EXPECT_EQ(header.pixelWidth, 144);
    EXPECT_EQ(header.pixelHeight, 90);
    // Checks the 16 to 10 shape by cross-multiplying, which stays in whole numbers: 144 x 10
    // equals 90 x 16, and the drawn size must keep the same ratio.
    EXPECT_EQ(header.drawnWidth * 10, header.drawnHeight * 16);
    EXPECT_FLOAT_EQ(left + header.drawnWidth, float(x + w - TMenuConfig().slotPictureInset));
    EXPECT_GE(top, y);
    EXPECT_LE(top + header.drawnHeight, y + h);
    EXPECT_FLOAT_EQ(top - y, y + h - (top + header.drawnHeight)) << "centred in the row";
  }
  // The very wide label of slot 2 keeps clear of the picture.
  CSceneNode* wide = menu_->SlotLabel(2);
  float l, r, t, b;
  ASSERT_TRUE(wide->Bounds(false, l, r, t, b));
  // The label gives up the picture's width and one inset on either side of it, and must fill
  // exactly what remains of the 1470 units.
  const int room = 1470 - menu_->SlotPicture(2)->Texture()->Header().drawnWidth -
                   2 * TMenuConfig().slotPictureInset;
  EXPECT_FLOAT_EQ((r - l) * wide->Props()->ScaleX, float(room));
  Press(100031);  // back: the pictures go with the page
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(menu_->SlotPicture(slot), nullptr) << slot;
}

TEST_F(MenuTest, DisplayAndSubtitleBoxesChangeTheirSettingOnly) {
  // Subtitles start on and full screen off, so a box that changed the wrong setting would show in
  // the checks after each click.
  SubtitlesEnabled = 1;
  FullScreen = 0;
  ASSERT_TRUE(SaveSettings());
  Build();
  Open();
  Press(100048);
  Press(100013);
  ASSERT_EQ(menu_->ActivePage(), MenuPageDisplay);
  EXPECT_FALSE(menu_->AspectBox()->ticked);
  EXPECT_FALSE(menu_->FullScreenBox()->ticked);
  Press(100041, TMenuWidgetInfo::CheckBox);
  EXPECT_EQ(AspectRatio.Get(), 1);
  EXPECT_EQ(SubtitlesEnabled.Get(), 1);
  EXPECT_EQ(FullScreen.Get(), 0);
  Press(100016);  // nothing about the full screen changed: back to settings
  EXPECT_EQ(menu_->ActivePage(), MenuPageSettings);

  Press(100013);
  Press(100042, TMenuWidgetInfo::CheckBox);
  EXPECT_EQ(FullScreen.Get(), 1);
  EXPECT_EQ(AspectRatio.Get(), 1);
  // Full screen now differs from what it was when the page opened, so back leads to the notice
  // first, and leaving the notice goes to the main page rather than to settings.
  Press(100016);
  EXPECT_EQ(menu_->ActivePage(), MenuPageNotice);
  Press(100016);
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);

  Press(100048);
  Press(100055);
  EXPECT_TRUE(menu_->SubtitlesBox()->ticked);
  Press(100039, TMenuWidgetInfo::CheckBox);
  EXPECT_EQ(SubtitlesEnabled.Get(), 0);
  EXPECT_EQ(AspectRatio.Get(), 1);
  Press(100016);
  EXPECT_EQ(menu_->ActivePage(), MenuPageSettings);
}

TEST_F(MenuTest, TheLanguagePageCyclesTheTextLanguageAndReloadsTheTexts) {
  TMenuConfig config = FixtureMenuConfig();
  // The arrows step through "system", then these two in order, then round to "system" again.
  config.textLanguages = {"cze", "eng"};
  config.textsBack = "ArrowTextBack";
  config.textsForward = "ArrowTextNext";
  config.textsCaption = 100048;
  const std::string startup = EngineValues().language;
  // Makes "system" mean Czech, so the texts under it come from the .cze database and differ from
  // the English ones. The old value is put back at the end because it is global.
  EngineValues().language = "CZE";  // "sys" follows it
  Build(config);
  EXPECT_STREQ(TextLanguage(), "cze");
  Open();
  Press(100048);
  Press(100056);
  ASSERT_EQ(menu_->ActivePage(), MenuPageLanguages);
  EXPECT_EQ(menu_->LanguageLabel(1), nullptr) << "voices have no arrows here";
  // Reads the text set on the node directly, not one looked up by id, and gives "none" for a
  // missing node so that a failed comparison prints something readable.
  auto label = [&] {
    CSceneNode* node = menu_->LanguageLabel(0);
    auto* text = node ? dynamic_cast<CSceneObjectText*>(node->TextObject()) : nullptr;
    return text ? Utf16ToUtf8(text->OverrideText().c_str()) : std::string("none");
  };
  EXPECT_EQ(label(), "system");
  // Centred between the back arrow's position and the forward arrow's
  // right and bottom edges.
  CSceneNode* node = menu_->LanguageLabel(0);
  float l, r, t, b;
  ASSERT_TRUE(Node("ArrowTextNext")->Bounds(true, l, r, t, b));
  EXPECT_FLOAT_EQ(r, 1220);
  // With the back arrow at 700 and the forward arrow ending at 1220, the label is centred at 960.
  EXPECT_FLOAT_EQ(node->Props()->PosX, (700 + r) / 2);
  EXPECT_FLOAT_EQ(node->Props()->PosY, (600 + b) / 2);
  EXPECT_FLOAT_EQ(node->Props()->ScaleX, 0.7f);
  // The first name is split because a hex escape would take in the e that follows it. The order
  // matches the arrow presses below: three steps forward from "system" pass Czech and English and
  // return to "system", and one step back gives English.
  const char* expected[] = {
      "\xC4\x8C"
      "e\xC5\xA1tina",
      "English", "system", "English"};
  auto shown = [](CSceneNode* n) {
    auto* text = n ? dynamic_cast<CSceneObjectText*>(n->TextObject()) : nullptr;
    return text ? Utf16ToUtf8(text->OverrideText().c_str()) : std::string("none");
  };
  CUIText* title = nullptr;
  // The title has no accessor of its own, so it is searched among the page's children by its text
  // id.
  for (CUIContainerItem* c = menu_->Page(MenuPageLanguages)->children.First(); c; c = c->next)
    if (auto* t = dynamic_cast<CUIText*>(c); t && t->textId == 100056) title = t;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(shown(menu_->LanguageCaption(1)), "none");
  ASSERT_NE(menu_->LanguageCaption(0), nullptr);
  EXPECT_LT(menu_->LanguageCaption(0)->Props()->PosY, 600) << "the caption sits over its row";
  // The caption and the page's own texts follow the text language at once.
  const int arrows[] = {1, 1, 1, 0};
  // "system" stands for Czech here, so steps 0 and 2 show the Czech database's words and steps 1
  // and 3 the English ones. Page texts are shown in capitals although the database holds small
  // letters.
  const char* captions[] = {"SETTINGS", "OPTIONS", "SETTINGS", "OPTIONS"};
  const char* titles[] = {"LANGUAGES", "TONGUES", "LANGUAGES", "TONGUES"};
  for (int i = 0; i < 4; ++i) {
    Press(arrows[i], TMenuWidgetInfo::Arrow);
    EXPECT_EQ(label(), expected[i]) << i;
    EXPECT_EQ(shown(menu_->LanguageCaption(0)), captions[i]) << i;
    EXPECT_EQ(shown(title->TextNode()), titles[i]) << i;
  }
  EXPECT_STREQ(LangTexts.Code(), "eng");
  Press(100016);
  ASSERT_EQ(menu_->ActivePage(), MenuPageSettings);
  EXPECT_EQ(menu_->LanguageLabel(0), nullptr);
  EXPECT_STREQ(TextLanguage(), "eng");
  EXPECT_EQ(Utf16ToUtf8(GetText(100048)), "options");
  EngineValues().language = startup;
}

// The menu in the running game: the adventure interface enters the scenes,
// remembers the way back and saves and loads.
CScriptScene g_menuScene("Menu", "\\Scenes\\Menu\\Menu.scn", 142);
CScriptScene g_homeScene("Doma", "\\Scenes\\Doma\\Doma.scn", 7);
// Starts OpenMenu whenever the scene "Menu" is entered through the adventure interface, so tests
// that use it do not call Open themselves.
CScriptEvent g_menuStart(nullptr, OpenMenu, "Menu", EventSceneStart, CursorInactive, -1);

// Connects the menu to a real CAdvInterface by passing the calls on. It keeps a reference, so the
// interface must outlive it, and the menu in turn keeps a pointer to this host.
class CAdvHost : public IMenuHost {
 public:
  explicit CAdvHost(CAdvInterface& adv) : adv_(adv) {}
  bool HasReturnScene() override { return adv_.ReturnScene() != nullptr; }
  void ReturnToScene() override { adv_.ReturnFromMenu(); }
  void EnterNewGame(const char* name) override {
    adv_.EnterScene(FindScriptScene(name), nullptr, nullptr);
  }
  int LoadGame(const char* base) override { return adv_.Load(base); }
  bool SaveGame(const char* base) override { return adv_.Save(base); }
  void SetInterfaceState(bool c, bool b, bool l, bool i) override {
    adv_.SetInterfaceState(c, b, l, i);
  }
  void SetMenuEscape(void (*hook)()) override { adv_.Config().hooks.menuEscape = hook; }
  void SaveAtExit() override { adv_.SaveAtExit(); }
  bool ClickFlag() override { return adv_.ClickFlag(); }
  void ClearClickFlag() override { adv_.ClearClickFlag(); }

 private:
  CAdvInterface& adv_;
};

TEST_F(MenuTest, RoundTripsThroughTheAdventureInterfaceAndAFailedLoadChangesNothing) {
  TAdvInterfaceConfig advConfig;
  advConfig.heroName = "Dorno";
  advConfig.autosaveName = "Dorno7Save0";
  CAdvInterface adv(&uiScene_, &g_menuScene, advConfig);
  CAdvHost host(adv);
  menu_ = std::make_unique<MenuController>(FixtureMenuConfig(), &g_menuScene, &uiScene_, &host);
  // Sends a press and a release to the adventure interface instead of to the menu. From a running
  // scene this opens the menu; on the main page it comes back through the hook the menu installed.
  auto escape = [&] {
    adv.HandleEvent(InputEvent{EventKeyPressed, 0, 0, 0});
    adv.HandleEvent(InputEvent{EventKeyReleased, 0, 0, 0});
    Settle();
  };
  adv.EnterScene(&g_menuScene, nullptr, nullptr);
  Settle();
  ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
  EXPECT_TRUE(menu_->ContinueButton()->disabled);
  EXPECT_FALSE(SaveFileExists("Dorno7Save0")) << "entering the menu writes no autosave";

  Press(100046);
  EXPECT_EQ(adv.CurrentScene(), &g_homeScene);
  // Entering an ordinary scene writes the autosave, in contrast to entering the menu just before.
  EXPECT_TRUE(SaveFileExists("Dorno7Save0"));
  storyValue_ = 3;
  escape();
  ASSERT_TRUE(adv.InMenu());
  ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
  EXPECT_FALSE(menu_->ContinueButton()->disabled);
  EXPECT_FALSE(menu_->SaveButton()->disabled);
  // Slot 2 now holds the home scene with a story value of 3. The end of the test loads it and
  // expects both back.
  Press(100021);
  Press(2, TMenuWidgetInfo::Slot);
  EXPECT_EQ(menu_->MessageText()->textId, 100024);
  Press(100016);
  escape();  // Escape on the main page continues
  EXPECT_EQ(adv.CurrentScene(), &g_homeScene);
  EXPECT_EQ(storyValue_.Get(), 3);

  // A savegame of a scene that is gone: message 100018, the game as it was.
  auto* attic = new CScriptScene("Attic", "\\Scenes\\Attic\\Attic.scn", 7);
  // The attic is made on the heap so that it can be deleted in the middle of the test. Slot 3 is
  // saved there with the value 8, and the scene has to be left before the delete, as the interface
  // would otherwise still point at it.
  adv.EnterScene(attic, nullptr, nullptr);
  storyValue_ = 8;
  escape();
  Press(100021);
  Press(3, TMenuWidgetInfo::Slot);
  EXPECT_EQ(menu_->MessageText()->textId, 100024);
  Press(100016);
  Press(100047);
  ASSERT_EQ(adv.CurrentScene(), attic);
  adv.EnterScene(&g_homeScene, nullptr, nullptr);
  delete attic;
  storyValue_ = 4;
  escape();
  Press(100022);
  Press(3, TMenuWidgetInfo::Slot);
  EXPECT_EQ(menu_->ActivePage(), MenuPageMessage);
  EXPECT_EQ(menu_->MessageText()->textId, 100018);
  // The value is still 4, not the 8 stored in slot 3, so the failed load did not leave part of the
  // savegame behind.
  EXPECT_EQ(storyValue_.Get(), 4);
  EXPECT_TRUE(adv.InMenu());
  EXPECT_EQ(adv.ReturnScene(), &g_homeScene) << "the way back stays";

  // Slot 2 loads from the menu.
  Press(100016);
  Press(100022);
  Press(2, TMenuWidgetInfo::Slot);
  EXPECT_EQ(adv.CurrentScene(), &g_homeScene);
  EXPECT_EQ(storyValue_.Get(), 3);
  EXPECT_EQ(menu_->ActivePage(), MenuPageNone);
  // The host and the interface are locals and are gone before TearDown runs. Threads and menu must
  // therefore end here, while what they point at still exists.
  ReleaseScriptThreads();
  menu_.reset();
}

// A second game on the engine: every name comes from its configuration.
CScriptScene g_porchScene("Porch", "\\Scenes\\Porch\\Porch.scn", 7);

TEST_F(MenuTest, AnotherGamesNamesDriveTheInterfaceTheMenuAndTheCommands) {
  // The names are global, so they are kept here and restored on the last line for the tests that
  // follow.
  const TScriptNames previousNames = ScriptNames();
  TScriptNames names;
  // Just the fade nodes are set by hand. The hero and the black node reach the script names
  // through the menu's constructor, which the two checks after it confirm.
  names.fadeOut = "Dim", names.fadeOutFast = "DimFast";
  SetScriptNames(names);
  TAdvInterfaceConfig advConfig;
  advConfig.heroName = "Hedda";
  advConfig.autosaveName = "HollowSave0";
  CAdvInterface adv(&uiScene_, &g_menuScene, advConfig);
  CAdvHost host(adv);
  TMenuConfig config;
  config.heroName = "Hedda";
  config.newGameScene = "Porch";
  config.musicNodes = {"Song1", "Song2"};
  config.blackNode = "Black";
  config.startLogos = {"Splash"};
  config.menuLogo = "Title";
  config.savePrefix = "Hollow";
  config.saveBackground = "SlotsBack";
  config.slotHighlight = "SlotGlow";
  config.soundTestNode = "Beep";
  config.version = "2.1";
  menu_ = std::make_unique<MenuController>(config, &g_menuScene, &uiScene_, &host);
  EXPECT_EQ(ScriptNames().hero, "Hedda");
  EXPECT_EQ(ScriptNames().blackNode, "Black");

  adv.EnterScene(&g_menuScene, nullptr, nullptr);
  Settle();
  ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
  // The menu runs on g_menuScene in this test. The fixture's Node() looks in menuScene_, a
  // separate copy of the same scene file, and would not see these changes.
  CScene* menuScene = &g_menuScene;
  EXPECT_FALSE(menuScene->FindNode("Splash")->Visible()) << "the logo was shown and hidden";
  EXPECT_TRUE(menuScene->FindNode("Title")->Visible());
  EXPECT_FALSE(menuScene->FindNode("logo_menu")->Visible());
  EXPECT_FALSE(uiScene_.FindNode("Black")->Visible());
  EXPECT_TRUE(uiScene_.FindNode("DimFast")->Visible()) << "the logo faded out through it";
  EXPECT_FALSE(uiScene_.FindNode("FadeOutFast")->Visible());

  // The commands use the configured music and fade nodes, not the episode's.
  uiScene_.FindNode("Mus_Venkov")->Show();
  PlayMusic("Song2");
  EXPECT_TRUE(uiScene_.FindNode("Song2")->Visible());
  EXPECT_FALSE(uiScene_.FindNode("Song1")->Visible());
  EXPECT_TRUE(uiScene_.FindNode("Mus_Venkov")->Visible()) << "not a music node of this game";
  // FadeOut waits on the clock and needs a thread slot, so it is started as a script of its own.
  StartScriptThread([](ScriptThreadSlot* slot) { FadeOut(slot, false); });
  Settle();
  EXPECT_TRUE(uiScene_.FindNode("Black")->Visible());
  EXPECT_FALSE(uiScene_.FindNode("Cerno")->Visible());
  uiScene_.FindNode("Black")->Hide();

  // New game enters the configured scene; the savegames carry the prefix.
  Press(100046);
  EXPECT_EQ(adv.CurrentScene(), &g_porchScene);
  EXPECT_TRUE(SaveFileExists("HollowSave0"));
  adv.HandleEvent(InputEvent{EventKeyPressed, 0, 0, 0});
  adv.HandleEvent(InputEvent{EventKeyReleased, 0, 0, 0});
  Settle();
  ASSERT_TRUE(adv.InMenu());
  Press(100021);
  Press(2, TMenuWidgetInfo::Slot);
  EXPECT_EQ(menu_->MessageText()->textId, 100024);
  EXPECT_TRUE(SaveFileExists("HollowSave2"));
  EXPECT_FALSE(SaveFileExists("Dorno7Save0"));
  EXPECT_FALSE(SaveFileExists("Dorno7Save2"));
  ReleaseScriptThreads();
  menu_.reset();
  SetScriptNames(previousNames);
}

// A name line moves the position on by 70 times its scale, a heading by the full 70 whatever its
// scale. Starting at 930, two names end at 1070, the gap of 100 puts the heading at 1170, and the
// next name is at 1240.
TEST(CreditsList, HeadingsAndNameLinesAdvanceAsTheRollExpects) {
  CCreditsList list;
  list.y = 930;
  list.NameLine(u"A", 1.0f);  // at 930
  list.NameLine(u"B", 1.0f);  // at 1000
  list.Heading(100001, 0.7f, 100);
  list.NameLine(u"C", 0.7f);
  list.NameLine(u"D", 1.0f);
  ASSERT_EQ(list.lines.size(), 5u);
  EXPECT_EQ(list.lines[1].y, 1000);
  EXPECT_EQ(list.lines[2].y, 1170);
  EXPECT_EQ(list.lines[2].font, 3);
  EXPECT_FLOAT_EQ(list.lines[2].scale, 0.7f);
  EXPECT_EQ(list.lines[3].y, 1240);
  // 0.7 as a float is slightly below 0.7. Multiplied in single precision the product rounds to 49;
  // in double precision it would stay just under and be cut to 48.
  EXPECT_EQ(list.lines[4].y, 1240 + 49) << "70 x 0.7 in single precision";
}

// The menu calls this to fill its list. One heading by text id and one name take 70 units each, so
// the list stands at 140 afterwards; the checks on the closing credits count from there.
void TwoLineCredits(CCreditsList& list) {
  list.Heading(100060, 1.0f, 0);
  list.NameLine("Ana Nova", 1.0f);
}

TEST_F(MenuTest, AClickEndsTheRollAndTheClosingCreditsDisableContinue) {
  TMenuConfig config = FixtureMenuConfig();
  config.credits = TwoLineCredits;
  ASSERT_TRUE(WriteSaveFile("Dorno7Save0", SaveMapGame, 7, nullptr));
  Build(config);
  Open();
  Press(100050);
  bool buttonUpper = false;
  for (CUIContainerItem* c = menu_->Page(menu_->ActivePage())->children.First(); c; c = c->next)
    if (auto* t = dynamic_cast<CUIText*>(c); t && t->textId == 100060)
      buttonUpper = t->ShownText() == u"CR\u00C9DITS";
  EXPECT_TRUE(buttonUpper) << "a button's accented letter is upper-cased";
  // A settle time of 0 runs the scripts once without moving the clock, so the roll has just begun
  // when the checks look at it.
  Press(100060, TMenuWidgetInfo::Button, 0);  // the roll runs on the button's thread
  EXPECT_TRUE(menu_->CreditsRolling());
  EXPECT_EQ(menu_->ActivePage(), MenuPageNone);
  EXPECT_FALSE(Node("logo_menu")->Visible());
  // One screen below at first, one unit up per 6 ms.
  AdvanceClock(7500);
  RunScriptThreads();
  const TCreditLine& heading = menu_->Credits()->lines[0];
  EXPECT_EQ(heading.text, u"CR\u00C9DITS") << "the heading's accented letter is upper-cased too";
  ASSERT_NE(heading.node, nullptr);
  // 7500 ms at 6 ms a unit is 1250 units, which takes the heading from 1200 to about -50; the
  // tolerance allows for the timing of the steps.
  EXPECT_NEAR(heading.node->Props()->PosY, 1200 - 7500 / 6, 5);
  EXPECT_FLOAT_EQ(heading.node->Props()->PosX, 960);
  game_.clicked = true;
  Settle(100);
  EXPECT_FALSE(menu_->CreditsRolling());
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
  EXPECT_TRUE(Node("logo_menu")->Visible());
  EXPECT_FALSE(menu_->ContinueButton()->disabled) << "ordinary credits keep the autosave";
  EXPECT_EQ(SpeedRun.Get(), -1) << "ordinary credits record no best time";

  // The closing credits: the autosave goes, the play time is the best time,
  // a click skips the hold and fade.
  SpeedRunAct = 95;
  // This flag makes the next OpenMenu play the closing credits before the main page. It is used up
  // at once, so opening the menu again does not repeat them.
  menu_->endCreditsPending = true;
  StartScriptThread(OpenMenu);
  Settle(100);
  EXPECT_TRUE(menu_->CreditsRolling());
  EXPECT_FALSE(menu_->endCreditsPending);
  EXPECT_FALSE(SaveFileExists("Dorno7Save0"));
  EXPECT_EQ(SpeedRun.Get(), 95);
  EXPECT_TRUE(uiScene_.FindNode("Mus_Oscari")->Visible());
  EXPECT_EQ(Utf16ToUtf8(menu_->Credits()->lines.back().text.c_str()), "END");
  // The closing text is placed 600 below the 140 units of the two credit lines, while the list's
  // own position moves on by just one line to 210.
  EXPECT_EQ(menu_->Credits()->lines.back().y, 140 + 600);
  EXPECT_EQ(menu_->Credits()->y, 140 + 70);
  AdvanceClock(1000);
  game_.clicked = true;
  const int clickedAt = EngineClock();
  Settle(5000);
  // The hold alone lasts 4 s, so returning within 100 ms shows that the click cut short both the
  // hold and the fade.
  EXPECT_LT(EngineClock() - clickedAt, 100);
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
  // With the autosave deleted and no scene to return to, neither continue nor save has anything to
  // work on.
  EXPECT_TRUE(menu_->ContinueButton()->disabled);
  EXPECT_TRUE(menu_->SaveButton()->disabled);
  EXPECT_TRUE(uiScene_.FindNode("Mus_Oscari")->Visible()) << "a click skips the fade-out too";

  // Left to run, the closing credits hold the last screen 4 s, then the
  // music stops.
  menu_->endCreditsPending = true;
  StartScriptThread(OpenMenu);
  const int startedAt = EngineClock();
  Settle(20000);
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
  // The roll ends when the scroll passes the last y (210): 6 x (210 + 1200) ms.
  EXPECT_GE(EngineClock() - startedAt, 6 * 1410 + 4000);
  EXPECT_LT(EngineClock() - startedAt, 6 * 1410 + 4000 + 200);
  EXPECT_FALSE(uiScene_.FindNode("Mus_Oscari")->Visible());
  EXPECT_FALSE(uiScene_.FindNode("Cerno")->Visible());

  // Escape during the ordinary credits stops them.
  Press(100050);
  Press(100060, TMenuWidgetInfo::Button, 0);
  ASSERT_TRUE(menu_->CreditsRolling());
  ASSERT_NE(game_.escape, nullptr);
  game_.escape();
  Settle(100);
  EXPECT_FALSE(menu_->CreditsRolling());
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
}

// BACK on the pages sits where QUIT sits on the main page: the second click
// of a quick double click on BACK lands on QUIT and is dropped; a click after
// the double-click time quits.
TEST_F(MenuTest, AQuickSecondClickOnBackDoesNotQuit) {
  struct TCase {
    int page;  // the button that opens the page
    int back;  // its back button
  } cases[] = {{100048, 100016}, {100050, 100016}, {100022, 100031}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.page);
    game_ = CFakeGame();
    Build();
    Open();
    // The place of the quit button is noted while the main page is active, because the widgets of
    // the other pages do not include it.
    TMenuWidgetInfo quit;
    for (const TMenuWidgetInfo& w : menu_->ActiveWidgets())
      if (w.textId == 100051) quit = w;
    ASSERT_EQ(quit.textId, 100051);
    Press(c.page);
    ASSERT_NE(menu_->ActivePage(), MenuPageMain);
    TMenuWidgetInfo back;
    for (const TMenuWidgetInfo& w : menu_->ActiveWidgets())
      if (w.textId == c.back) back = w;
    ASSERT_EQ(back.textId, c.back);
    EXPECT_EQ(back.y, quit.y) << "back sits where quit sits";
    Press(c.back);
    ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
    // This stops 10 ms short of the double-click time, and the later advance adds the missing 10
    // ms, so the limit is tried from both sides. It also shows that the dropped click does not
    // start a new wait.
    AdvanceClock(kDoubleClickTime - 10);
    QuickClick(quit.x + quit.width / 2, quit.y + quit.height / 2);
    EXPECT_TRUE(game_.calls.empty()) << "the second click of a double click on back";
    EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
    AdvanceClock(10);
    QuickClick(quit.x + quit.width / 2, quit.y + quit.height / 2);
    EXPECT_EQ(game_.calls, std::vector<std::string>{"exit"});
    menu_.reset();
    ResetUI();
  }
  // The same when a click ends the credits: the main page comes back under
  // the pointer.
  TMenuConfig config;
  config.credits = TwoLineCredits;
  game_ = CFakeGame();
  Build(config);
  Open();
  TMenuWidgetInfo quit;
  for (const TMenuWidgetInfo& w : menu_->ActiveWidgets())
    if (w.textId == 100051) quit = w;
  Press(100050);
  Press(100060, TMenuWidgetInfo::Button, 0);
  ASSERT_TRUE(menu_->CreditsRolling());
  game_.clicked = true;
  // At most 100 ms pass here, so the click on quit that follows comes soon after the one that
  // ended the roll.
  Settle(100);
  ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
  QuickClick(quit.x + quit.width / 2, quit.y + quit.height / 2);
  EXPECT_TRUE(game_.calls.empty()) << "the second click of a double click ending the roll";
  EXPECT_EQ(menu_->ActivePage(), MenuPageMain);
}

TEST_F(MenuTest, TheKeySelectionTakesThePointerSoThatAClickThereChoosesIt) {
  Build();
  Open();
  CTestPlatform& platform = *TestPlatformInstance();
  // The first Down picks new game. The second passes over continue and save, which are disabled
  // without a running game or an autosave, and lands on load.
  Key(UIKeyDown);
  Key(UIKeyDown);  // load
  CUIView* load = menu_->KeySelection();
  ASSERT_EQ(static_cast<CUIText*>(load)->textId, 100022);
  EXPECT_EQ(platform.cursorX, load->x + load->width / 2);  // client = logical here
  EXPECT_EQ(platform.cursorY, load->y + load->height / 2);
  // The click a gamepad's button makes at the pointer.
  Click(platform.cursorX, platform.cursorY);
  EXPECT_EQ(menu_->ActivePage(), MenuPageSaveLoad);
}

TEST_F(MenuTest, KeysMoveOverTheEnabledButtonsAndEnterPressesOne) {
  Build();
  Open();
  Key(UIKeyDown);  // new game
  EXPECT_EQ(menu_->KeySelection(), menu_->Page(MenuPageMain)->children.First());
  EXPECT_EQ(static_cast<CUIText*>(menu_->KeySelection())->ShownFont(), 3);
  Key(UIKeyDown);  // continue and save are disabled: load
  EXPECT_EQ(static_cast<CUIText*>(menu_->KeySelection())->textId, 100022);
  Key(UIKeyUp);
  auto* newGame = static_cast<CUIText*>(menu_->KeySelection());
  EXPECT_EQ(newGame->textId, 100046);
  // Tab steps forward like Down: from new game to load, then to settings.
  Key(UIKeyTab);
  Key(UIKeyTab);
  EXPECT_EQ(static_cast<CUIText*>(menu_->KeySelection())->textId, 100048);
  Key(UIKeyEnter);
  EXPECT_EQ(menu_->ActivePage(), MenuPageSettings);
  EXPECT_EQ(menu_->KeySelection(), nullptr);
  // On the volumes page the keys select a slider (its label takes the hover
  // font) and Left and Right move its knob 5 %.
  Key(UIKeyDown);
  Key(UIKeyEnter);
  ASSERT_EQ(menu_->ActivePage(), MenuPageVolumes);
  Key(UIKeyDown);
  EXPECT_EQ(menu_->KeySelection(), menu_->Slider(MenuSliderMusic));
  bool labelHovered = false;
  for (CUIContainerItem* c = menu_->Page(MenuPageVolumes)->children.First(); c; c = c->next)
    if (auto* t = dynamic_cast<CUIText*>(c); t && t->textId == 100008)
      labelHovered = t->ShownFont() == 3;
  EXPECT_TRUE(labelHovered);
  Key(UIKeyRight);
  // A key step equals one notch of the wheel, 53 units. From 636 the knob goes to 689, and 689 x
  // 100 / 1060 is cut to 65.
  EXPECT_EQ(menu_->Slider(MenuSliderMusic)->offset, 636 + 53);
  EXPECT_EQ(MusicVol.Get(), (636 + 53) * 100 / 1060);
  Key(UIKeyUp);  // from the first: round to back
  EXPECT_EQ(static_cast<CUIText*>(menu_->KeySelection())->textId, 100016);
  Key(UIKeyEnter);
  ASSERT_EQ(menu_->ActivePage(), MenuPageSettings);
  // With nothing selected yet, Up starts from the end of the page, where back is the last button.
  Key(UIKeyUp);  // from the bottom: back
  EXPECT_EQ(static_cast<CUIText*>(menu_->KeySelection())->textId, 100016);
  Key(UIKeyEnter);
  ASSERT_EQ(menu_->ActivePage(), MenuPageMain);
  Key(UIKeyDown);
  Key(UIKeyEnter);
  EXPECT_EQ(game_.calls, std::vector<std::string>{"new Doma"});
}

}  // namespace
