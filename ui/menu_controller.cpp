/*
 * Runs the game's main menu. The constructor builds each page of widgets once, and afterwards
 * pages are only activated and deactivated. Widget scripts run as script threads: the small
 * functions at the top pass them on to the controller in g_menu, whose handlers switch pages,
 * change settings, and save or load games. Slot labels, slot pictures, statistics values and
 * language labels are not page widgets, so the code that leaves such a page must delete them
 * itself. Open has to run on each visit, because it brings the Continue and Save buttons, the
 * knobs and the ticks up to date. Keys and the wheel act on the same widgets by sending them
 * pointer input or starting their scripts.
 */
#include "ui/menu_controller.h"

#include <algorithm>
#include <filesystem>

#include "audio/sounds.h"
#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "persist/adv_lang.h"
#include "persist/save_file.h"
#include "persist/save_picture.h"
#include "persist/settings.h"
#include "render/cp1250.h"
#include "render/scene_3d_state.h"
#include "scene/object_sound.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_threads.h"
#include "text/text_db.h"
#include "ui/adv_interface.h"
#include "ui/menu_text.h"
#include "ui/ui_manager.h"

namespace {

// Set by the constructor and cleared by the destructor. The script functions below test it first,
// so a thread that runs without a controller does nothing.
MenuController* g_menu = nullptr;

// How far one wheel notch or arrow key moves a knob: 5 % of the travel.
constexpr int kKnobStepPercent = 5;
// A knob moved by the wheel or keys counts as released after this long.
constexpr int kKnobReleaseMs = 600;

int Width() { return ViewState().logicalWidth; }
int Height() { return ViewState().logicalHeight; }

// The argument is read back as a CUIView and then narrowed; a widget that is not a menu button
// gives null and is ignored. The action number is resolved in Do.
void ButtonScript(ScriptThreadSlot* slot) {
  auto* button = dynamic_cast<CMenuButton*>(static_cast<CUIView*>(slot->argument));
  if (button && g_menu) g_menu->Do(button->action, slot);
}

// Serves both save slots and language arrows, which share the CMenuSlot type.
void SlotScript(ScriptThreadSlot* slot) {
  auto* box = dynamic_cast<CMenuSlot*>(static_cast<CUIView*>(slot->argument));
  if (!box || !g_menu) return;
  // BuildPages gives save slots the slots_ group and leaves arrows without one, so the group tells
  // them apart. The index is then a slot number or an arrow number from 0 to 3.
  if (box->group)
    g_menu->SlotChosen(box->index);
  else
    g_menu->LanguageArrow(box->index);
}

void CheckBoxScript(ScriptThreadSlot* slot) {
  if (g_menu) g_menu->CheckBoxToggled(static_cast<CUICheckBox*>(slot->argument));
}

// A null argument is a drag step and a non-null one is the release of the knob; KeyWheel and Tick
// start these scripts by the same convention.
void MusicSliderScript(ScriptThreadSlot* slot) {
  if (g_menu) g_menu->SliderMoved(MenuSliderMusic, slot->argument != nullptr);
}
void SoundsSliderScript(ScriptThreadSlot* slot) {
  if (g_menu) g_menu->SliderMoved(MenuSliderSounds, slot->argument != nullptr);
}
void VoicesSliderScript(ScriptThreadSlot* slot) {
  if (g_menu) g_menu->SliderMoved(MenuSliderVoices, slot->argument != nullptr);
}
// Indexed by the slider number in BuildSliders, so the order must stay music, sounds, voices like
// the knob names there.
const ScriptFunction kSliderScripts[3] = {MusicSliderScript, SoundsSliderScript,
                                          VoicesSliderScript};

void EscapeScript(ScriptThreadSlot*) {
  if (g_menu) g_menu->Escape();
}
// The adventure interface calls it on the main thread; the actions run as
// a script thread like every button's.
void EscapeHook() { StartScriptThread(EscapeScript); }

// A non-null marker for "released". It is only compared with null and must never be dereferenced.
void* ArgumentOne() { return reinterpret_cast<void*>(static_cast<intptr_t>(1)); }

// A check box remembering the text id of its label.
class CMenuCheckBox : public CUICheckBox {
 public:
  CMenuCheckBox(CScene* scene, const char* tick, const char* box, int label)
      : CUICheckBox(scene, tick, box), labelId(label) {}
  // Kept because the text is drawn by a separate label widget; ActiveWidgets reports this id as
  // the check box's text.
  int labelId;
};

// A language arrow takes the bounds of its node when shown.
class CMenuArrow : public CMenuSlot {
 public:
  CMenuArrow(CScene* s, const std::string& node) : nodeName(node) { scene = s; }
  // The node is looked up by name at each activation, and its bounds are taken before the base
  // class activates, so the clickable area is the picture's. If the node is missing, the bounds
  // stay as they were.
  void Activate() override {
    if (CSceneNode* node = scene ? scene->FindNode(nodeName.c_str()) : nullptr) {
      if (!node->Visible()) node->Show();
      TakeBounds(node);
    }
    CMenuSlot::Activate();
  }
  void Deactivate() override {
    if (CSceneNode* node = scene ? scene->FindNode(nodeName.c_str()) : nullptr)
      if (node->Visible()) node->Hide();
    CMenuSlot::Deactivate();
  }
  std::string nodeName;
};

}  // namespace

// Null before a controller is constructed and after it is destroyed, so callers have to test it.
MenuController* Menu() { return g_menu; }

void OpenMenu(ScriptThreadSlot* slot) {
  if (g_menu) g_menu->Open(slot);
}

// ---- construction ----

MenuController::MenuController(const TMenuConfig& config, CScene* menuScene, CScene* interfaceScene,
                               IMenuHost* host)
    : config_(config), scene_(menuScene), ui_(interfaceScene), host_(host) {
  g_menu = this;
  // 1. Settings again, now with every entry registered, and what they drive.
  ReloadSettings();
  if (HasSounds()) {
    // The settings hold percentages and the sound groups take fractions: a setting of 75 becomes
    // 0.75.
    Sounds().SetGroupVolume(SoundGroupMusic, MusicVol / 100.0f);
    Sounds().SetGroupVolume(SoundGroupSounds, SoundsVol / 100.0f);
    Sounds().SetGroupVolume(SoundGroupVoices, VoicesVol / 100.0f);
  }
  Scene3DState().aspectRatio = AspectRatio != 0;
  MarkViewportStale();
  // 2. The texts of the chosen languages.
  SetAvailableLanguages(config_.textLanguages, config_.voiceLanguages);
  LoadTextsForSettings(EngineValues().language.c_str());
  // 3. The interface scene's music and fade nodes serve the commands, under
  // the names configured here; the hero lands on the walk area when placed.
  if (ui_) SetInterfaceScene(ui_);
  // The present names are read, changed and written back, so the names that are not configured
  // here keep their values.
  TScriptNames names = ScriptNames();
  names.musicNodes = config_.musicNodes;
  names.blackNode = config_.blackNode;
  SetScriptNames(names);
  if (HasCharacters()) Characters().MarkHero(config_.heroName);
  // 4. The two selection groups: buttons, then save slots.
  buttons_ = new CUISelection();
  buttons_->scene = scene_;
  buttons_->selectedFont = config_.hoverFont;
  slots_ = new CUISelection();
  slots_->scene = scene_;
  slots_->highlights[0] = config_.slotHighlight;
  // With no highlight node configured the count is 0, so the empty name in highlights[0] is not
  // counted as a highlight.
  slots_->highlightCount = config_.slotHighlight.empty() ? 0 : 1;
  slots_->offsetX = config_.slotHighlightX;
  slots_->offsetY = config_.slotHighlightY;
  slots_->selectedFont = -1;
  if (!buttons_ || !slots_) {
    Log(LogFatal, "Selectors for menu must be defined.");
    return;
  }
  // 5. The groups and the pages.
  AddWidget(UI().groups, buttons_);
  AddWidget(UI().groups, slots_);
  // Needs buttons_ and slots_ to exist already, since the widgets built here store those pointers
  // as their group.
  BuildPages();
  // These three vectors run parallel, indexed by slot number. FillSlots writes them without a
  // range check, so they must hold slotCount entries before the save page is first opened.
  occupied_.assign(size_t(config_.slotCount), false);
  slotLabels_.assign(size_t(config_.slotCount), nullptr);
  slotPictures_.resize(size_t(config_.slotCount));
  // Registered last, so that no tick or event can reach a controller whose pages are not built
  // yet.
  RegisterProcess(this);
}

// Leaves the process list first, then deletes the nodes that no page widget owns.
MenuController::~MenuController() {
  UnregisterProcess(this);
  DeleteSlotLabels();
  DeleteStatistics();
  DeleteLanguageLabels();
  if (credits_) {
    DeleteCreditNodes(*credits_);
    delete credits_;
  }
  // The widgets stay in the UI manager's lists until ResetUI.
  if (g_menu == this) g_menu = nullptr;
}

// The page number is the index into pages_. A page that is never built leaves its entry null,
// which is why loops over pages_ test for null.
CUIView* MenuController::NewPage(int page) {
  auto* view = new CUIView();
  AddWidget(UI().roots, view);
  pages_[page] = view;
  return view;
}

// A negative x selects the configured button column. All buttons share ButtonScript and differ
// only in the action they carry.
CMenuButton* MenuController::Button(CUIView* page, int textId, int y, int action, int align,
                                    float x) {
  auto* b = new CMenuButton(scene_, textId, x < 0 ? float(config_.buttonX) : x, float(y),
                            config_.buttonFont, action);
  b->upperCase = config_.upperCase;
  b->group = buttons_;
  b->pivotType = PivotCenter;
  b->textAlign = align;
  b->maxWidth = Width() - 20;
  b->takesInput = true;
  b->script = ButtonScript;
  AddWidget(page->children, b);
  return b;
}

CUIText* MenuController::PlainText(CUIView* page, int textId, float x, float y, int font, int pivot,
                                   int width, bool upper) {
  auto* t = new CUIText(scene_, textId, x, y, font);
  t->pivotType = pivot;
  t->maxWidth = width;
  t->upperCase = upper;
  AddWidget(page->children, t);
  return t;
}

CUIText* MenuController::Label(CUIView* page, int textId, float x, float y) {
  CUIText* label = PlainText(page, textId, x, y, config_.buttonFont, PivotLeftCenter, Width() - 20,
                             config_.upperCase);
  // In the buttons' group only to take the hover font while the keys select
  // its slider or check box; it takes no pointer input.
  label->group = buttons_;
  return label;
}

// Buttons stand in rows at y0 + n * step. With the default layout the main page has rows at 400,
// 510, 620, 730, 840 and 950, and the bottom button at 1100. Do relies on the page numbers and
// actions given here.
void MenuController::BuildPages() {
  const int W = Width(), H = Height();
  const int y0 = config_.firstButtonY, step = config_.buttonStep, back = config_.backY;
  // The languages page and its button exist only if texts or voices offer a choice. Otherwise
  // pages_[MenuPageLanguages] stays null and code that touches it must check.
  const bool languages = config_.textLanguages.size() > 1 || config_.voiceLanguages.size() > 1;

  CUIView* main = NewPage(MenuPageMain);
  Button(main, 100046, y0, MenuNewGame);
  // This button and save_ are remembered because Open enables or disables them on each visit.
  continue_ = Button(main, 100047, y0 + step, MenuContinue);
  Button(main, 100022, y0 + 2 * step, MenuLoad);
  save_ = Button(main, 100021, y0 + 3 * step, MenuSave);
  Button(main, 100048, y0 + 4 * step, MenuSettings);
  Button(main, 100050, y0 + 5 * step, MenuExtras);
  Button(main, 100051, back, MenuQuit);
  CUIText* version =
      PlainText(main, -1, float(W - W / 100), float(H - H / 100), 0, PivotRightDown, W - 20, false);
  // Text id -1 stands for no database text; the literal is shown instead. The text hangs by its
  // lower right corner 1 % inside the view, so a view 1920 wide puts that corner at x 1901.
  version->literal = Utf8ToUtf16("v" + config_.version);

  CUIView* confirm = NewPage(MenuPageConfirm);
  PlainText(confirm, 100052, float(config_.buttonX), float(config_.messageY), 0, PivotCenterUp,
            config_.messageWidth, false);
  Button(confirm, 100053, 990, MenuYes, 0, float(W / 3));
  Button(confirm, 100031, 990, MenuBackToMain, 2, float(W / 3 * 2));

  CUIView* saveLoad = NewPage(MenuPageSaveLoad);
  saveLoad->AddNode(scene_, config_.saveBackground.c_str());
  // One page serves both saving and loading. Do replaces this heading's text id before the page is
  // shown.
  title_ = PlainText(saveLoad, 100021, float(config_.buttonX), float(config_.saveTitleY),
                     config_.buttonFont, PivotCenter, W - 20, config_.upperCase);
  Button(saveLoad, 100031, back, MenuBackToMain);
  for (int i = 0; i < config_.slotCount; ++i) {
    auto* slot = new CMenuSlot();
    slot->index = i;
    slot->group = slots_;
    slot->scene = scene_;
    slot->takesInput = true;
    slot->script = SlotScript;
    // The clickable row comes from the same function that places the slot's picture, so the two
    // cannot drift apart.
    SlotRect(i, slot->x, slot->y, slot->width, slot->height);
    AddWidget(saveLoad->children, slot);
  }

  CUIView* message = NewPage(MenuPageMessage);
  // Has no text until ShowMessage gives it an id.
  message_ = PlainText(message, -1, float(config_.buttonX), float(config_.messageY), 0, PivotCenter,
                       config_.messageWidth, false);
  Button(message, 100016, back, MenuBackToMain);

  CUIView* settings = NewPage(MenuPageSettings);
  Button(settings, 100054, y0, MenuVolumes);
  Button(settings, 100013, y0 + step, MenuDisplay);
  Button(settings, 100055, y0 + 2 * step, MenuSubtitles);
  if (languages) Button(settings, 100056, y0 + 3 * step, MenuLanguages);
  Button(settings, 100016, back, MenuBackToMain);

  CUIView* extras = NewPage(MenuPageExtras);
  Button(extras, 100060, y0, MenuCredits);
  Button(extras, 100061, y0 + step, MenuStatistics);
  Button(extras, 100016, back, MenuBackToMain);

  CUIView* volumes = NewPage(MenuPageVolumes);
  volumes->AddNode(scene_, config_.musicTrack.c_str());
  volumes->AddNode(scene_, config_.soundsTrack.c_str());
  volumes->AddNode(scene_, config_.voicesTrack.c_str());
  Button(volumes, 100016, back, MenuBackToSettings);

  CUIView* display = NewPage(MenuPageDisplay);
  Button(display, 100016, back, MenuDisplayBack);

  CUIView* subtitles = NewPage(MenuPageSubtitles);
  Button(subtitles, 100016, back, MenuBackToSettings);

  CUIView* statistics = NewPage(MenuPageStatistics);
  // Six labels with consecutive text ids, by default at y 360 to 960 in steps of 120.
  // ShowStatistics uses the same formula for the values, so a change to the spacing here must be
  // made there as well.
  for (int k = 0; k < 6; ++k)
    PlainText(statistics, 100062 + k, float(config_.statLabelX),
              float(config_.statFirstY + config_.statStep * k), 0, PivotLeftCenter, W, false);
  Button(statistics, 100016, back, MenuStatisticsBack);

  if (languages) {
    CUIView* page = NewPage(MenuPageLanguages);
    PlainText(page, 100056, float(config_.buttonX), float(y0), config_.buttonFont, PivotCenter,
              W - 20, config_.upperCase);
    const std::string* arrows[4] = {&config_.textsBack, &config_.textsForward, &config_.voicesBack,
                                    &config_.voicesForward};
    for (int i = 0; i < 4; ++i) {
      // A missing arrow is skipped but the others keep their numbers: 0 and 1 are texts back and
      // forward, 2 and 3 voices back and forward. LanguageArrow decodes the index by that rule.
      if (arrows[i]->empty()) continue;
      auto* arrow = new CMenuArrow(scene_, *arrows[i]);
      arrow->index = i;
      arrow->takesInput = true;
      arrow->script = SlotScript;
      AddWidget(page->children, arrow);
    }
    Button(page, 100016, back, MenuLanguagesBack);
  }

  // Sliders and check boxes are added to pages that must already exist, so these calls follow the
  // creation of the volumes, display and subtitles pages.
  BuildSliders();
  subtitlesBox_ = CheckBox(pages_[MenuPageSubtitles], config_.subtitlesTick, config_.subtitlesBox,
                           100039, 350, 460);
  aspectBox_ =
      CheckBox(pages_[MenuPageDisplay], config_.aspectTick, config_.aspectBox, 100041, 50, 460);
  fullScreenBox_ = CheckBox(pages_[MenuPageDisplay], config_.fullScreenTick, config_.fullScreenBox,
                            100042, 50, 780);

  CUIView* notice = NewPage(MenuPageNotice);
  PlainText(notice, 100043, float(config_.buttonX), float(config_.messageY), 0, PivotCenterUp,
            config_.messageWidth, false);
  Button(notice, 100016, back, MenuBackToMain);
}

void MenuController::BuildSliders() {
  CUIView* page = pages_[MenuPageVolumes];
  const std::string* knobs[3] = {&config_.musicKnob, &config_.soundsKnob, &config_.voicesKnob};
  const int ys[3] = {config_.musicKnobY, config_.soundsKnobY, config_.voicesKnobY};
  const int labels[3] = {100008, 100038, 100037};
  const int labelYs[3] = {460, 700, 920};
  // Each slider answers only in a band around its own knob row, so the three
  // do not hide each other (a full-screen rectangle would give every press
  // to the first).
  const int band = std::min(config_.soundsKnobY - config_.musicKnobY,
                            config_.voicesKnobY - config_.soundsKnobY) /
                   2;
  for (int i = 0; i < 3; ++i) {
    // The scroll bar shows its knob; the page's node hides it again.
    page->AddNode(scene_, knobs[i]->c_str());
    auto* slider = new CUIScrollBar(scene_, knobs[i]->c_str(), ys[i]);
    slider->trackStart = config_.trackStart;
    slider->largestOffset = config_.knobTravel;
    slider->takesInput = true;
    slider->script = kSliderScripts[i];
    slider->x = 0;
    // Spans the whole view, so a press beside the track but in the same row still belongs to this
    // slider.
    slider->width = Width();
    // With the default knob rows 395, 625 and 855 the band is 115, and the rectangles cover 280 to
    // 510, 510 to 740 and 740 to 970: they touch without overlapping.
    slider->y = ys[i] - band;
    slider->height = 2 * band;
    AddWidget(page->children, slider);
    sliders_[i] = slider;
    // Links the slider to its label, so that KeyShown can display a key selection on the text.
    keyLabels_[slider] = Label(page, labels[i], 100, float(labelYs[i]));
  }
}

CUICheckBox* MenuController::CheckBox(CUIView* page, const std::string& tick,
                                      const std::string& box, int labelId, float x, float y) {
  auto* check = new CMenuCheckBox(scene_, tick.c_str(), box.c_str(), labelId);
  check->separateBox = true;
  check->takesInput = true;
  check->script = CheckBoxScript;
  // Without bounds (nodes not found) it must not swallow the whole screen.
  check->width = check->height = 0;
  check->x = check->y = -1;
  AddWidget(page->children, check);
  // The same link as for the sliders: the label shows the key selection on behalf of the check
  // box.
  keyLabels_[check] = Label(page, labelId, x, y);
  return check;
}

// ---- pages ----

CSceneNode* MenuController::Node(const std::string& name) const {
  // An empty configured name gives null without a search; that is how an optional element is left
  // out.
  return scene_ && !name.empty() ? scene_->FindNode(name.c_str()) : nullptr;
}

// Acts only when the state differs, so callers may repeat it freely. The save page is opened with
// the logo off, and the ways back from there turn it on again.
void MenuController::ShowLogo(bool shown) {
  CSceneNode* logo = Node(config_.menuLogo);
  if (!logo) return;
  if (shown && !logo->Visible()) logo->Show();
  if (!shown && logo->Visible()) logo->Hide();
}

// Returns the active page with the lowest number. MenuPageNone also occurs while the menu is in
// use, for example during a credits roll started from the extras page.
int MenuController::ActivePage() const {
  for (int i = 0; i < kMenuPageCount; ++i)
    if (pages_[i] && pages_[i]->active) return i;
  return MenuPageNone;
}

// Notes the moment for ClickTooSoon, so it belongs with every return to the main page that a click
// may have caused.
void MenuController::MainPageBack() { mainBackAt_ = EngineClock(); }

// The main page's Quit button stands at the same height as the Back buttons of other pages.
// Without this pause, the second click of a double click on Back would land on Quit. Key presses
// are exempt, since KeyPress sets keyPressing_ around its call.
bool MenuController::ClickTooSoon() const {
  return !keyPressing_ && ActivePage() == MenuPageMain &&
         EngineClock() - mainBackAt_ < kDoubleClickTime;
}

bool CMenuButton::HandleInput(int code, int x, int y) {
  // The release is reported as handled and goes no further. Only releases are held back; pointer
  // moves still reach the button and highlight it.
  if (code == UIRelease && g_menu && g_menu->ClickTooSoon()) return true;
  return CUIText::HandleInput(code, x, y);
}

// Closes the first active page found and opens the given one. The key selection is dropped because
// it points to a widget of the page being left. If the requested page was never built, no new page
// opens.
void MenuController::ShowPage(int page) {
  keySelected_ = nullptr;
  const int shown = ActivePage();
  if (shown != MenuPageNone) pages_[shown]->Deactivate();
  if (pages_[page]) pages_[page]->Activate();
}

// Unlike ShowPage this closes every active page and also takes the highlight off the save slots.
void MenuController::DeactivateAll() {
  keySelected_ = nullptr;
  for (CUIView* page : pages_)
    if (page && page->active) page->Deactivate();
  slots_->Select(nullptr);
}

// The full way back from any page: the slot labels must be deleted here because closing the save
// page does not remove them.
void MenuController::BackToMain() {
  DeactivateAll();
  MainPageBack();
  DeleteSlotLabels();
  pages_[MenuPageMain]->Activate();
  ShowLogo(true);
}

void MenuController::BackToSettings() {
  DeactivateAll();
  DeleteSlotLabels();
  pages_[MenuPageSettings]->Activate();
  ShowLogo(true);
}

// Can be called from the save page or after a failed load from the main page, so it clears up the
// slot labels and highlight in either case before the message page opens.
void MenuController::ShowMessage(int textId) {
  message_->SetTextId(textId);
  keySelected_ = nullptr;
  if (pages_[MenuPageSaveLoad]->active) pages_[MenuPageSaveLoad]->Deactivate();
  ShowLogo(true);
  DeleteSlotLabels();
  slots_->Select(nullptr);
  ShowPage(MenuPageMessage);
}

void MenuController::SetEnabled(CMenuButton* button, bool enabled) {
  button->disabled = !enabled;
  // A disabled button is drawn at alpha 100 instead of 255. On an inactive button only the flag
  // changes.
  if (button->active) TintNode(button->TextNode(), 255, 255, 255, enabled ? 255 : 100);
}

// ---- OpenMenu ----

void MenuController::Open(ScriptThreadSlot* slot) {
  // 1. The hero stays out of the menu.
  if (HasCharacters() && Characters().Find(config_.heroName.c_str()))
    CharacterHide(config_.heroName.c_str());
  // 2. The start logos, once per run.
  if (!logosShown_) {
    BeginCutscene();
    // Names that are empty or not found are skipped. A logo is hidden only after the fade-out has
    // covered it, and then the black node is hidden so that the next logo can be seen.
    for (const std::string& name : config_.startLogos) {
      CSceneNode* logo = Node(name);
      if (!logo) continue;
      NodeShow(logo);
      WaitTime(slot, 2000);
      FadeOut(slot, true);
      NodeHide(logo);
      if (ui_) NodeHide(ui_->FindNode(config_.blackNode.c_str()));
    }
    logosShown_ = true;
  }
  // 3. The interface: cursor only.
  if (host_) host_->SetInterfaceState(true, false, false, true);
  // Removes nodes left from an earlier visit, since no page would take them away.
  DeleteSlotLabels();
  DeleteStatistics();
  DeleteLanguageLabels();
  ShowLogo(true);
  // 4. Continue and save.
  const bool running = host_ && host_->HasReturnScene();
  const std::string autosave = SaveSlotName(config_.savePrefix, kAutoSaveSlot);
  // Continue needs either a game to return to or an automatic savegame; ContinueGame tries the two
  // in this order.
  SetEnabled(continue_, running || SaveFileExists(autosave.c_str()));
  // Only a running game can be saved; an automatic savegame on disk is not enough.
  SetEnabled(save_, running);
  // 5. Knobs and ticks from the settings.
  const int volumes[3] = {MusicVol, SoundsVol, VoicesVol};
  // Turns the percentage into knob travel: volume 75 with a travel of 1060 gives offset 795, which
  // SliderMoved turns back into 75. The clamp keeps the knob on its track if a setting lies
  // outside 0 to 100.
  for (int i = 0; i < 3; ++i)
    sliders_[i]->offset = std::clamp(config_.knobTravel * volumes[i] / 100, 0, config_.knobTravel);
  subtitlesBox_->ticked = SubtitlesEnabled != 0;
  aspectBox_->ticked = AspectRatio != 0;
  fullScreenBox_->ticked = FullScreen != 0;
  // 6. Escape.
  if (host_) host_->SetMenuEscape(EscapeHook);
  // 7. The closing credits, or the main page.
  if (endCreditsPending)
    RollCredits(slot);
  else
    ShowPage(MenuPageMain);
}

// ---- actions ----

void MenuController::NewGame() {
  // The game's saved items go back to their start values before the first scene is entered, so
  // that scene does not see values of the previous game.
  ResetSaveItems(SaveMapGame);
  DeactivateAll();
  if (host_) host_->EnterNewGame(config_.newGameScene.c_str());
}

// Runs in the script thread of the pressed button. The slot is passed on only to RollCredits,
// which waits in that thread for as long as the roll lasts.
void MenuController::Do(int action, ScriptThreadSlot* slot) {
  switch (action) {
    case MenuNewGame:
      // A disabled Continue means there is no game to lose, so the new game starts without the
      // confirmation page.
      if (continue_->disabled)
        NewGame();
      else
        ShowPage(MenuPageConfirm);
      break;
    case MenuYes:
      NewGame();
      break;
    case MenuBackToMain:
      BackToMain();
      break;
    case MenuContinue:
      ContinueGame();
      break;
    case MenuSave:
    case MenuLoad:
      // SlotChosen reads this later to decide whether a click on a slot saves or loads.
      saveMode_ = action == MenuSave;
      title_->SetTextId(saveMode_ ? 100021 : 100022);
      // The slots are read from disk at every opening, so a savegame written since the last visit
      // appears.
      FillSlots();
      ShowLogo(false);
      ShowPage(MenuPageSaveLoad);
      break;
    case MenuSettings:
      ShowPage(MenuPageSettings);
      break;
    case MenuExtras:
      ShowPage(MenuPageExtras);
      break;
    case MenuQuit:
      // The exit saving: play time and the automatic savegame, the settings.
      if (host_) host_->SaveAtExit();
      // Both savings have to come before the quit message is posted.
      SaveSettings();
      PostQuitMessage();
      break;
    case MenuVolumes:
      ShowPage(MenuPageVolumes);
      break;
    case MenuSubtitles:
      ShowPage(MenuPageSubtitles);
      break;
    case MenuDisplay:
      // Cleared on entry, so the notice on leaving depends on this visit alone. Switching the box
      // on and off again still counts as a change.
      fullScreenChanged = false;
      ShowPage(MenuPageDisplay);
      break;
    case MenuLanguages:
      // The arrows are shown with the page; the labels sit between them.
      ShowPage(MenuPageLanguages);
      RefreshLanguageLabels();
      break;
    case MenuBackToSettings:
      BackToSettings();
      break;
    case MenuDisplayBack:
      if (fullScreenChanged)
        ShowPage(MenuPageNotice);
      else
        BackToSettings();
      break;
    case MenuCredits:
      if (config_.credits) RollCredits(slot);
      break;
    case MenuStatistics:
      ShowStatistics();
      break;
    case MenuStatisticsBack:
      // The values are separate nodes, so they go before the extras page takes over.
      DeleteStatistics();
      ShowPage(MenuPageExtras);
      break;
    case MenuLanguagesBack:
      DeleteLanguageLabels();
      // The texts are loaded before the settings page is activated, so that page comes up in the
      // chosen language.
      LoadTextsForSettings(EngineValues().language.c_str());
      pages_[MenuPageSettings]->Activate();
      ShowLogo(true);
      if (pages_[MenuPageLanguages]) pages_[MenuPageLanguages]->Deactivate();
      break;
    default:
      break;
  }
}

// Returns to the interrupted scene if there is one, else loads the automatic savegame. Also called
// by Escape on the main page.
void MenuController::ContinueGame() {
  if (!host_) return;
  const bool hero = HasCharacters() && Characters().Find(config_.heroName.c_str());
  if (host_->HasReturnScene()) {
    // Open hid the hero for the time of the menu, so each successful way back into the game shows
    // him again.
    if (hero) CharacterShow(config_.heroName.c_str());
    EndCutscene();
    DeactivateAll();
    host_->ReturnToScene();
    return;
  }
  const std::string autosave = SaveSlotName(config_.savePrefix, kAutoSaveSlot);
  // A result other than 0 is a failure. The player then gets the message page, and the hero stays
  // hidden because the menu remains open.
  if (host_->LoadGame(autosave.c_str()) != 0) {
    pages_[MenuPageMain]->Deactivate();
    ShowMessage(100018);
    return;
  }
  if (hero) CharacterShow(config_.heroName.c_str());
  EndCutscene();
  DeactivateAll();
}

void MenuController::Escape() {
  switch (ActivePage()) {
    case MenuPageMain:
      // Escape on the main page equals the Continue button, including its disabled state.
      if (!continue_->disabled) ContinueGame();
      break;
    case MenuPageConfirm:
    case MenuPageSaveLoad:
    case MenuPageMessage:
    case MenuPageSettings:
    case MenuPageVolumes:
    case MenuPageDisplay:
    case MenuPageSubtitles:
    case MenuPageNotice:
      BackToMain();
      break;
    // Reached with no page active, as during a roll started from the extras page, and on the pages
    // not listed above, which stay open. RollCredits checks the flag in its loop and clears it
    // before starting.
    default:
      creditsStop = true;
      break;
  }
}

// ---- save and load ----

void MenuController::SlotRect(int slot, int& x, int& y, int& width, int& height) const {
  x = config_.slotX;
  // Rows follow each other without a gap: with the defaults, slot 3 starts at 187 + 3 * 100 = 487.
  y = config_.slotY + config_.slotHeight * slot;
  width = config_.slotWidth;
  height = config_.slotHeight;
}

CSceneNode* MenuController::SlotLabel(int slot) const {
  return slot >= 0 && slot < int(slotLabels_.size()) ? slotLabels_[size_t(slot)] : nullptr;
}

const CRenderPicture* MenuController::SlotPicture(int slot) const {
  return slot >= 0 && slot < int(slotPictures_.size()) ? slotPictures_[size_t(slot)].get()
                                                       : nullptr;
}

// Rebuilds labels, pictures and the occupied_ flags from the files on disk. A slot counts as
// occupied when its label can be read.
void MenuController::FillSlots() {
  DeleteSlotLabels();
  for (int i = 0; i < config_.slotCount; ++i) {
    const std::string base = SaveSlotName(config_.savePrefix, i);
    // The middle of the row: 237 for slot 0 with the default layout.
    const float centreY = float(config_.slotY + config_.slotHeight * i + config_.slotHeight / 2 +
                                config_.slotMarginY);
    std::u16string label;
    CSceneNode* node = nullptr;
    if (ReadSlotLabel(base.c_str(), i == kAutoSaveSlot, label)) {
      node = CreateMenuText(scene_, label, float(config_.slotX + config_.slotMarginX), centreY,
                            {0, PivotLeftCenter, 5000, 0});
      // The label keeps clear of the slot's picture.
      const bool pictured = ShowSlotPicture(i, base);
      // With the default height 75 and a 16:10 picture the width is 120, so the label has 1470 -
      // (120 + 2 * 30) = 1290 units left. Without a picture it has the full 1470.
      const int pictureWidth = config_.slotPictureHeight * kSavePictureWidth / kSavePictureHeight;
      const float room =
          float(config_.slotWidth - (pictured ? pictureWidth + 2 * config_.slotPictureInset : 0));
      const float width = MenuTextWidth(node);
      // A label that is too wide is shrunk evenly in both directions: 2580 units in a room of 1290
      // gives scale 0.5. Labels that fit keep their size.
      if (node && width > room) node->Props()->ScaleX = node->Props()->ScaleY = room / width;
      occupied_[size_t(i)] = true;
    } else {
      // Free slots are centred a little left of the slot's middle.
      node = CreateMenuText(scene_, GetText(i == kAutoSaveSlot ? 100019 : 100020), 950, centreY,
                            {0, PivotCenter, 2000, 0});
      // SlotChosen ignores a click on such a slot when loading.
      occupied_[size_t(i)] = false;
    }
    slotLabels_[size_t(i)] = node;
  }
}

// Resets the pointers as well, so the many places that leave the save page can call it repeatedly.
// The occupied_ flags are left alone.
void MenuController::DeleteSlotLabels() {
  for (CSceneNode*& node : slotLabels_) {
    delete node;
    node = nullptr;
  }
  for (auto& picture : slotPictures_) picture.reset();
}

bool MenuController::ShowSlotPicture(int slot, const std::string& base) {
  TRgbaPicture picture;
  // No readable picture is an ordinary case: the caller then gives the label the full width.
  if (!ReadSavePicture(base.c_str(), picture)) return false;
  int x, y, width, height;
  SlotRect(slot, x, y, width, height);
  // Drawn with the slot labels, over the page's background.
  const int shownHeight = config_.slotPictureHeight;
  const int shownWidth = shownHeight * kSavePictureWidth / kSavePictureHeight;
  auto shown = std::make_unique<CRenderPicture>(picture, shownWidth, shownHeight,
                                                TMenuTextStyle().orderLevel, 0);
  // By default the left edge is 215 + 1470 - 120 - 30 = 1535, and the picture of slot 0 starts at
  // y 187 + 12.5, centred in its row.
  shown->PlaceAt(float(x + width - shownWidth - config_.slotPictureInset),
                 float(y) + float(height - shownHeight) / 2);
  // The vector owns the picture; DeleteSlotLabels destroys it together with the labels.
  slotPictures_[size_t(slot)] = std::move(shown);
  return true;
}

void MenuController::SlotChosen(int slot) {
  if (slot < 0 || slot >= config_.slotCount || !host_) return;
  const std::string base = SaveSlotName(config_.savePrefix, slot);
  if (!saveMode_) {
    // LoadSlot reads the file again instead of relying on the flag, which only reflects the last
    // FillSlots.
    if (occupied_[size_t(slot)]) LoadSlot(slot);
    return;
  }
  // The player cannot write to the automatic slot; he gets a message and nothing is saved.
  if (slot == kAutoSaveSlot) {
    ShowMessage(100023);
    return;
  }
  ShowMessage(host_->SaveGame(base.c_str()) ? 100024 : 100025);
}

// Works without the save page having been filled. SlotFree covers a bad index, no host and an
// unreadable label; SlotDamaged means the label was readable but loading failed, and the message
// page is already showing.
MenuController::TSlotLoad MenuController::LoadSlot(int slot) {
  if (slot < 0 || slot >= config_.slotCount || !host_) return SlotFree;
  const std::string base = SaveSlotName(config_.savePrefix, slot);
  std::u16string label;
  if (!ReadSlotLabel(base.c_str(), slot == kAutoSaveSlot, label)) return SlotFree;
  if (host_->LoadGame(base.c_str()) != 0) {
    ShowMessage(100018);
    return SlotDamaged;
  }
  if (HasCharacters() && Characters().Find(config_.heroName.c_str()))
    CharacterShow(config_.heroName.c_str());
  EndCutscene();
  DeactivateAll();
  DeleteSlotLabels();
  return SlotLoaded;
}

// ---- statistics and languages ----

void MenuController::ShowStatistics() {
  pages_[MenuPageExtras]->Deactivate();
  pages_[MenuPageStatistics]->Activate();
  DeleteStatistics();
  const std::vector<std::u16string> lines = StatisticsLines();
  // Line k is set beside label k of BuildPages, so StatisticsLines must keep the order of those
  // labels.
  for (size_t k = 0; k < lines.size(); ++k)
    statValues_.push_back(CreateMenuText(scene_, lines[k], float(config_.statValueX),
                                         float(config_.statFirstY + config_.statStep * int(k)),
                                         {0, PivotLeftCenter, Width(), 0}));
}

void MenuController::DeleteStatistics() {
  for (CSceneNode* node : statValues_) delete node;
  statValues_.clear();
}

void MenuController::DeleteLanguageLabels() {
  delete textLabel_;
  delete voiceLabel_;
  delete textCaption_;
  delete voiceCaption_;
  // Nulled so that the next call, or the destructor, does not delete the nodes twice.
  textLabel_ = voiceLabel_ = textCaption_ = voiceCaption_ = nullptr;
}

// Builds the labels anew each time. It needs the arrow nodes, because their positions decide where
// the texts go.
void MenuController::RefreshLanguageLabels() {
  DeleteLanguageLabels();
  auto label = [&](const std::string& back, const std::string& forward, const char* code) {
    CSceneNode* b = Node(back);
    CSceneNode* f = Node(forward);
    // A row that lacks one of its arrows gets no label.
    if (!b || !f) return static_cast<CSceneNode*>(nullptr);
    float l, r, t, bottom;
    const float left = b->Props()->PosX, top = b->Props()->PosY;
    float right = f->Props()->PosX, down = f->Props()->PosY;
    // The label is centred between the back arrow's corner and the far corner of the forward
    // arrow: from (100, 500) to (900, 560) gives (500, 530). Without bounds the forward arrow's
    // own position serves as the far corner.
    if (f->Bounds(true, l, r, t, bottom)) right = r, down = bottom;
    CSceneNode* node =
        CreateMenuText(scene_, LanguageDisplayName(code), (left + right) / 2, (top + down) / 2,
                       {config_.buttonFont, PivotCenter, Width(), 1, 10000, 0, 0.7f});
    TintNode(node, 253, 127, 12, 255);
    return node;
  };
  textLabel_ = label(config_.textsBack, config_.textsForward, LangTexts.Code());
  voiceLabel_ = label(config_.voicesBack, config_.voicesForward, LangVoices.Code());
  // A caption centred over each row says which setting the row changes.
  auto caption = [&](const std::string& back, const std::string& forward, int textId) {
    CSceneNode* b = Node(back);
    CSceneNode* f = Node(forward);
    if (!b || !f || textId < 0) return static_cast<CSceneNode*>(nullptr);
    float l, r, t, bottom;
    float right = f->Props()->PosX;
    if (f->Bounds(true, l, r, t, bottom)) right = r;
    std::u16string text = GetText(textId);
    if (config_.upperCase) UpperCase(text);
    // Hangs by its lower edge 10 units above the back arrow, so a caption of several lines would
    // grow upwards, away from the arrows.
    return CreateMenuText(scene_, text, (b->Props()->PosX + right) / 2, b->Props()->PosY - 10,
                          {config_.buttonFont, PivotCenterDown, Width(), 1, 10000, 0, 0.7f});
  };
  textCaption_ = caption(config_.textsBack, config_.textsForward, config_.textsCaption);
  voiceCaption_ = caption(config_.voicesBack, config_.voicesForward, config_.voicesCaption);
}

void MenuController::LanguageArrow(int arrow) {
  // Odd numbers go forward and even ones back; 0 and 1 change the texts, 2 and 3 the voices.
  const bool forward = arrow % 2 == 1;
  if (arrow < 2) {
    LangTexts.SetCode(CycleLanguage(LangTexts.Code(), AvailableTextLanguages(), forward).c_str());
    // The page speaks the chosen language at once, not only after back.
    LoadTextsForSettings(EngineValues().language.c_str());
    // Setting each text's own id again makes it take its string from the newly loaded texts. Ids
    // below 0 have no database text and are skipped.
    if (CUIView* page = pages_[MenuPageLanguages])
      for (CUIContainerItem* c = page->children.First(); c; c = c->next)
        if (auto* text = dynamic_cast<CUIText*>(c); text && text->textId >= 0)
          text->SetTextId(text->textId);
  } else
    LangVoices.SetCode(
        CycleLanguage(LangVoices.Code(), AvailableVoiceLanguages(), forward).c_str());
  // The names and captions are not widgets of the page, so the loop above does not reach them.
  RefreshLanguageLabels();
}

// ---- sliders and check boxes ----

void MenuController::SliderMoved(int slider, bool released) {
  if (slider < 0 || slider > 2 || !sliders_[slider]) return;
  // The reverse of the calculation in Open: offset 530 of 1060 is 50 %. It divides by knobTravel,
  // which therefore must not be 0.
  const int value = sliders_[slider]->offset * 100 / config_.knobTravel;
  switch (slider) {
    case MenuSliderMusic: {
      // Nothing to stop on release: the music simply plays on at the new volume.
      if (released) return;
      // The music shown now, else the first of the list, sounds while the
      // player adjusts it.
      std::string current;
      for (const std::string& name : config_.musicNodes) {
        CSceneNode* node = ui_ ? ui_->FindNode(name.c_str()) : nullptr;
        if (node && node->Visible()) {
          current = name;
          break;
        }
      }
      if (current.empty() && !config_.musicNodes.empty()) current = config_.musicNodes.front();
      currentMusic = current;
      // The time given has already passed, so a restart pause still running on the music's sounds
      // cannot keep it silent while the knob moves.
      if (CSceneNode* node = ui_ && !current.empty() ? ui_->FindNode(current.c_str()) : nullptr)
        for (CSceneObject* object : node->Objects())
          if (auto* sound = dynamic_cast<CSceneObjectSound*>(object))
            sound->SetNoRestartUntil(EngineClock() - 1);
      if (!current.empty()) PlayMusic(current.c_str());
      MusicVol = value;
      if (HasSounds()) Sounds().SetGroupVolume(SoundGroupMusic, value / 100.0f);
      break;
    }
    case MenuSliderSounds:
      if (released) {
        // The test sound lasts as long as the knob is held: each step shows its node and the
        // release hides it.
        NodeHide(Node(config_.soundTestNode));
        return;
      }
      SoundsVol = value;
      if (HasSounds()) Sounds().SetGroupVolume(SoundGroupSounds, value / 100.0f);
      NodeShow(Node(config_.soundTestNode));
      break;
    case MenuSliderVoices:
      if (released) {
        if (config_.voiceSampleTextId >= 0 && HasSounds())
          Sounds().Stop(GetVoiceFile(config_.voiceSampleTextId));
        return;
      }
      VoicesVol = value;
      if (HasSounds()) {
        Sounds().SetGroupVolume(SoundGroupVoices, value / 100.0f);
        const int sample =
            config_.voiceSampleTextId >= 0 ? GetVoiceFile(config_.voiceSampleTextId) : -1;
        // Later steps of the same drag only change the volume of the running sample; without this
        // test each step would start it again.
        if (sample >= 0 && !Sounds().IsPlaying(sample))
          Sounds().Play(sample, false, SoundGroupVoices, 1.0f);
      }
      break;
  }
}

void MenuController::CheckBoxToggled(CUICheckBox* box) {
  if (!box) return;
  if (box == subtitlesBox_) {
    SubtitlesEnabled = box->ticked ? 1 : 0;
  } else if (box == aspectBox_) {
    AspectRatio = box->ticked ? 1 : 0;
  } else if (box == fullScreenBox_) {
    FullScreen = box->ticked ? 1 : 0;
    // Only remembered here; MenuDisplayBack uses it to lead to the notice page instead of straight
    // back to the settings.
    fullScreenChanged = true;
  }
}

// ---- credits ----

void MenuController::RollCredits(ScriptThreadSlot* slot) {
  const int W = Width(), H = Height();
  // Read now because the flag is cleared below. It separates the roll at the game's end, with its
  // own music and ending, from the one started on the extras page.
  const bool closing = endCreditsPending;
  if (!closing && !config_.credits) return;
  // 1. The list.
  credits_ = new CCreditsList();
  credits_->headingFont = config_.creditsHeadingFont;
  credits_->lineStep = config_.creditsStep;
  if (config_.credits) config_.credits(*credits_);
  // The list and its nodes go also when the roll's thread is stopped.
  struct TEnd {
    MenuController* menu;
    ~TEnd() {
      // A normal end has already made this call before the main page appears, so DeleteCreditNodes
      // must bear a second call on the same list.
      DeleteCreditNodes(*menu->credits_);
      delete menu->credits_;
      menu->credits_ = nullptr;
    }
  } end{this};
  // 2.
  endCreditsPending = false;
  ShowLogo(false);
  // 3.
  const std::string autosave = SaveSlotName(config_.savePrefix, kAutoSaveSlot);
  if (closing) {
    if (CSceneNode* node = ui_ ? ui_->FindNode(config_.endCreditsMusic.c_str()) : nullptr)
      for (CSceneObject* object : node->Objects())
        if (auto* sound = dynamic_cast<CSceneObjectSound*>(object))
          sound->SetNoRestartUntil(EngineClock() - 1);
    PlayMusic(config_.endCreditsMusic.c_str());
    FadeIn(slot, true);
    // The game is finished: its play time may be the best.
    RecordBestTime();
    SaveSettings();
    std::error_code error;
    // The finished game must not be continued. The error code version is used so that a missing
    // file raises no exception.
    std::filesystem::remove(SaveFilePath(autosave.c_str()), error);
    // Asks the disk again, so Continue stays enabled if the file could not be removed.
    SetEnabled(continue_, SaveFileExists(autosave.c_str()));
    SetEnabled(save_, false);
    credits_->Heading(100070, 1.5f, H / 2);
    // The loop ends once the scroll passes y, so taking off H / 2 ends the roll half a screen
    // earlier.
    credits_->y -= H / 2;
  } else {
    // With no page active, Escape takes its default branch and stops the roll.
    DeactivateAll();
  }
  // 4.
  if (host_) host_->ClearClickFlag();
  // Cleared just before the loop, like the click flag, so that an earlier click or Escape does not
  // end the roll at once.
  creditsStop = false;
  const int t0 = EngineClock();
  // 5.-7.
  int first = 0;
  for (;;) {
    // Starts one screen height above the list, so the first line enters at the lower edge, and
    // advances one unit per 6 ms. With H = 1200 the scroll begins at -1200 and reaches 0 after
    // 7200 ms.
    const int scroll = (EngineClock() - t0) / 6 - H;
    PlaceCreditLines(*credits_, scene_, scroll, W, H, config_.creditsBand, first);
    WaitTime(slot, 10);
    // A click or Escape leaves at once, skipping the closing wait and fade-out below.
    if ((host_ && host_->ClickFlag()) || creditsStop) break;
    // The scroll has passed the end of the list. After a finished game the picture stays for a
    // while before music and image fade.
    if (credits_->y < scroll) {
      if (closing) {
        WaitTime(slot, 4000);
        PlayMusic(nullptr);
        FadeOut(slot, true);
      }
      break;
    }
  }
  // 8.
  DeleteCreditNodes(*credits_);
  ShowLogo(true);
  // The closing fade-out leaves the black node shown, and it would cover the main page.
  if (ui_) NodeHide(ui_->FindNode(config_.blackNode.c_str()));
  ShowPage(MenuPageMain);
  MainPageBack();  // the roll may have ended by a click
}

// ---- widgets for the play tools ----

std::vector<TMenuWidgetInfo> MenuController::ActiveWidgets() const {
  std::vector<TMenuWidgetInfo> out;
  const int page = ActivePage();
  if (page == MenuPageNone) return out;
  for (CUIContainerItem* item = pages_[page]->children.First(); item; item = item->next) {
    auto* w = static_cast<CUIView*>(item);
    TMenuWidgetInfo info;
    info.x = w->x, info.y = w->y, info.width = w->width, info.height = w->height;
    if (auto* b = dynamic_cast<CMenuButton*>(w)) {
      info.kind = TMenuWidgetInfo::Button;
      info.textId = b->textId;
      info.action = b->action;
      info.enabled = !b->disabled;
    } else if (auto* c = dynamic_cast<CMenuCheckBox*>(w)) {
      info.kind = TMenuWidgetInfo::CheckBox;
      info.textId = c->labelId;
      info.ticked = c->ticked;
    } else if (dynamic_cast<CUIScrollBar*>(w)) {
      info.kind = TMenuWidgetInfo::Slider;
    } else if (auto* s = dynamic_cast<CMenuSlot*>(w)) {
      // As in SlotScript, the group tells a save slot from a language arrow. Neither has a text of
      // its own, so textId carries the index.
      info.kind = s->group ? TMenuWidgetInfo::Slot : TMenuWidgetInfo::Arrow;
      info.textId = s->index;
    } else {
      // Labels and plain texts are left out; only what the player can operate is listed.
      continue;
    }
    out.push_back(info);
  }
  return out;
}

// ---- keys and the wheel ----

std::vector<CUIView*> MenuController::KeyTargets() const {
  std::vector<CUIView*> out;
  const int page = ActivePage();
  if (page == MenuPageNone) return out;
  for (CUIContainerItem* item = pages_[page]->children.First(); item; item = item->next) {
    auto* w = static_cast<CUIView*>(item);
    // Leaves out plain texts and the labels of sliders and check boxes, which take no input.
    // Disabled buttons are skipped next, so the keys cannot stop on them.
    if (!w->takesInput || !w->active) continue;
    if (auto* b = dynamic_cast<CMenuButton*>(w); b && b->disabled) continue;
    out.push_back(w);
  }
  // Top to bottom, then left to right, as the player sees them.
  std::stable_sort(out.begin(), out.end(),
                   [](CUIView* a, CUIView* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
  return out;
}

CUIView* MenuController::KeyShown(CUIView* widget) const {
  // A slider or check box shows its selection on its label.
  auto label = keyLabels_.find(widget);
  return label != keyLabels_.end() ? label->second : widget;
}

void MenuController::KeySelect(CUIView* widget) {
  // The old selection loses its highlight as if the pointer had left it. An inactive one belongs
  // to a closed page and is left alone.
  if (keySelected_ && keySelected_ != widget && keySelected_->active)
    KeyShown(keySelected_)->HandleInput(UIPointerGone, 0, 0);
  keySelected_ = widget;
  // Selected as if the pointer moved onto it: the button takes the hover
  // font, the slot its highlight.
  CUIView* shown = widget ? KeyShown(widget) : nullptr;
  // For a slider or check box this is the label, so the move only highlights text and cannot drag
  // a knob or switch a tick.
  if (shown && (dynamic_cast<CUIText*>(shown) || dynamic_cast<CUISelectionBox*>(shown)))
    shown->HandleInput(UIMove, shown->x, shown->y);
  // The pointer follows, so that a click (a gamepad's button) takes it.
  if (shown) MovePointerTo(shown->x + shown->width / 2, shown->y + shown->height / 2);
}

void MenuController::KeyPress() {
  CUIView* w = keySelected_;
  if (!w || !w->active) return;
  // A check box reacts to the press and keeps its selection, so Enter can switch it repeatedly;
  // the other widgets act on the release.
  if (dynamic_cast<CUICheckBox*>(w)) {
    w->HandleInput(UIPress, w->x, w->y);
    return;
  }
  if (dynamic_cast<CUIScrollBar*>(w)) return;
  // Cleared before the release is sent, since that starts an action which may close the page. The
  // flag around the call lets a key act on the main page without the double-click pause.
  keySelected_ = nullptr;
  keyPressing_ = true;
  w->HandleInput(UIRelease, w->x, w->y);
  keyPressing_ = false;
}

void MenuController::KeyWheel(int steps) {
  CUIScrollBar* target = dynamic_cast<CUIScrollBar*>(keySelected_);
  // A slider selected by keys takes precedence; otherwise the wheel moves the one under the
  // pointer, if any.
  if (!target)
    for (CUIScrollBar* s : sliders_)
      if (s && s->active && s->Contains(pointerX_, pointerY_)) target = s;
  if (!target || !target->active || steps == 0) return;
  // With the default travel of 1060 a step is 53 units, which SliderMoved reads as 5 %.
  const int step = config_.knobTravel * kKnobStepPercent / 100;
  const int offset = std::clamp(target->offset + steps * step, 0, config_.knobTravel);
  // At either end of the track nothing is started, so no test sound plays for a knob that does not
  // move.
  if (offset == target->offset) return;
  target->offset = offset;
  if (CSceneNode* knob = Node(target->knobNode)) {
    knob->Props()->PosX = float(target->trackStart + offset);
    knob->Props()->PosY = float(target->knobY);
  }
  // A drag step now, its release a moment after the last step.
  if (target->script) StartScriptThread(target->script, nullptr);
  wheelSlider_ = target;
  // Each further step pushes the release back, so a series of quick notches counts as one drag.
  wheelReleaseAt_ = EngineClock() + kKnobReleaseMs;
}

void MenuController::Tick() {
  if (wheelSlider_ && EngineClock() >= wheelReleaseAt_) {
    CUIScrollBar* slider = wheelSlider_;
    // Cleared before the script starts, so that one series of steps gets exactly one release.
    wheelSlider_ = nullptr;
    if (slider->script) StartScriptThread(slider->script, ArgumentOne());
  }
}

void MenuController::HandleEvent(const InputEvent& event) {
  // Followed even while no page is active, so KeyWheel knows the pointer's place as soon as a page
  // opens.
  if (event.type == EventPointerMoved || event.type == EventLeftPressed) {
    pointerX_ = event.param1;
    pointerY_ = event.param2;
    return;
  }
  if (ActivePage() == MenuPageNone) return;
  if (event.type == EventWheel) {
    // Wheel up moves the knob right (louder).
    KeyWheel(event.param1);
    return;
  }
  if (event.type != EventKeyPressed) return;
  // Collected anew for each key, so a page change or a newly disabled button takes effect at once.
  // A selection that is no longer in the list counts as none.
  const std::vector<CUIView*> targets = KeyTargets();
  if (targets.empty()) return;
  auto at = std::find(targets.begin(), targets.end(), keySelected_);
  const int index = at == targets.end() ? -1 : int(at - targets.begin());
  const int count = int(targets.size());
  const bool onSlider = dynamic_cast<CUIScrollBar*>(keySelected_) != nullptr;
  switch (event.param1) {
    case UIKeyUp:
      // Wraps around: from index 0 of 5 targets, (0 + 4) % 5 = 4 is the last one. With nothing
      // selected, Up begins at the last target and Down at the first.
      KeySelect(targets[size_t(index < 0 ? count - 1 : (index + count - 1) % count)]);
      break;
    case UIKeyDown:
    case UIKeyTab:
      KeySelect(targets[size_t(index < 0 ? 0 : (index + 1) % count)]);
      break;
    case UIKeyLeft:
    case UIKeyRight:
      // On a slider these keys change its value, so only Up, Down and Tab lead away from it.
      // Elsewhere they step through the targets like Up and Down.
      if (onSlider) {
        KeyWheel(event.param1 == UIKeyRight ? 1 : -1);
      } else if (event.param1 == UIKeyRight) {
        KeySelect(targets[size_t(index < 0 ? 0 : (index + 1) % count)]);
      } else {
        KeySelect(targets[size_t(index < 0 ? count - 1 : (index + count - 1) % count)]);
      }
      break;
    case UIKeyEnter:
      KeyPress();
      break;
    default:
      break;
  }
}
