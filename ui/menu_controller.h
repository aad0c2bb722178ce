#pragma once
// The menu controller: builds the menu pages once from widgets on the nodes
// of the menu scene, opens the menu whenever that scene is entered, carries
// out the pages' buttons (new game, continue, load, save, settings, extras,
// quit), moves the menu by keys and rolls the credits.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/process.h"
#include "render/frame_picture.h"
#include "ui/credits_roll.h"
#include "ui/menu_config.h"
#include "ui/widget.h"

class CScene;
class CSceneNode;
struct InputEvent;
struct ScriptThreadSlot;

// What the menu needs of the running game: the adventure interface
// provides it (ui/menu_adv_host.h); tests supply their own.
class IMenuHost {
 public:
  virtual ~IMenuHost() = default;
  // True when the menu was opened from a running game.
  virtual bool HasReturnScene() = 0;
  // Enters the remembered scene with the hero at the remembered position
  // and forgets it.
  virtual void ReturnToScene() = 0;
  // Enters the scene of a new game without an entry node.
  virtual void EnterNewGame(const char* sceneName) = 0;
  // 0 on success (the saved scene has been entered), 1 on failure with
  // nothing of the running game changed.
  virtual int LoadGame(const char* baseName) = 0;
  // False when not allowed now or not written (the old file then stays).
  virtual bool SaveGame(const char* baseName) = 0;
  virtual void SetInterfaceState(bool cursorShown, bool buttonsShown, bool labelsShown,
                                 bool interactive) = 0;
  // The function called when Escape is released in the menu scene.
  virtual void SetMenuEscape(void (*hook)()) = 0;
  // The program's exit saving: play time and the automatic savegame.
  virtual void SaveAtExit() = 0;
  // The interface's click flag (set by a click in the scene).
  virtual bool ClickFlag() = 0;
  virtual void ClearClickFlag() = 0;
};

enum TMenuPage {
  MenuPageMain,
  MenuPageConfirm,
  MenuPageSaveLoad,
  MenuPageMessage,
  MenuPageSettings,
  MenuPageExtras,
  MenuPageVolumes,
  MenuPageDisplay,
  MenuPageSubtitles,
  MenuPageStatistics,
  MenuPageLanguages,
  MenuPageNotice,
  kMenuPageCount,
  MenuPageNone = -1,
};

enum TMenuAction {
  MenuNewGame,
  MenuYes,
  MenuBackToMain,
  MenuContinue,
  MenuSave,
  MenuLoad,
  MenuSettings,
  MenuExtras,
  MenuQuit,
  MenuVolumes,
  MenuDisplay,
  MenuSubtitles,
  MenuLanguages,
  MenuBackToSettings,  // volumes and subtitles pages
  MenuDisplayBack,
  MenuCredits,
  MenuStatistics,
  MenuStatisticsBack,
  MenuLanguagesBack,
};

// A menu button: a text widget of selection group 1 carrying its action.
class CMenuButton : public CUIText {
 public:
  CMenuButton(CScene* scene, int textId, float x, float y, int font, int action)
      : CUIText(scene, textId, x, y, font), action(action) {}
  // A pointer's release that comes too soon after a page change is dropped.
  bool HandleInput(int code, int x, int y) override;
  int action;
};

// A save slot or a language arrow.
class CMenuSlot : public CUISelectionBox {
 public:
  int index = 0;
};

// What the play tools read of a widget of the active page.
struct TMenuWidgetInfo {
  enum Kind { Button, CheckBox, Slider, Slot, Arrow };
  int kind = Button;
  int textId = -1;  // buttons and check-box labels; slot and arrow index otherwise
  int action = -1;  // a button's TMenuAction
  bool enabled = true;
  bool ticked = false;
  int x = 0, y = 0, width = 0, height = 0;  // screen rectangle, logical units
};

class MenuController : public CProcess {
 public:
  // Builds the menu. The scenes are not owned and need not be loaded yet.
  MenuController(const TMenuConfig& config, CScene* menuScene, CScene* interfaceScene,
                 IMenuHost* host);
  ~MenuController() override;
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  // The menu scene's start script.
  void Open(ScriptThreadSlot* slot);
  void RollCredits(ScriptThreadSlot* slot);
  // Carries out a button's action (on its script thread).
  void Do(int action, ScriptThreadSlot* slot);
  void ContinueGame();
  void SlotChosen(int slot);
  // Loads slot `slot` as the load page's slot choice does, from any page.
  enum TSlotLoad { SlotLoaded, SlotFree, SlotDamaged };
  TSlotLoad LoadSlot(int slot);
  void Escape();
  void SliderMoved(int slider, bool released);
  void CheckBoxToggled(CUICheckBox* box);
  void LanguageArrow(int arrow);

  // Keys and the wheel while a page is shown.
  void HandleEvent(const InputEvent& event) override;
  // Releases a knob the wheel or keys moved, a moment after the last step.
  void Tick() override;

  // ---- queries ----
  const TMenuConfig& Config() const { return config_; }
  CScene* MenuScene() const { return scene_; }
  // The page shown, MenuPageNone while none is (credits rolling, in game).
  int ActivePage() const;
  CUIView* Page(int page) const {
    return page >= 0 && page < kMenuPageCount ? pages_[page] : nullptr;
  }
  // The buttons, check boxes, sliders, slots and arrows of the active page.
  std::vector<TMenuWidgetInfo> ActiveWidgets() const;
  // The screen rectangle of save slot i.
  void SlotRect(int slot, int& x, int& y, int& width, int& height) const;
  bool SlotOccupied(int slot) const {
    return slot >= 0 && slot < int(occupied_.size()) && occupied_[slot];
  }
  CSceneNode* SlotLabel(int slot) const;
  // The slot's picture while the save/load page shows it, else nullptr.
  const CRenderPicture* SlotPicture(int slot) const;
  const std::vector<CSceneNode*>& StatisticsValues() const { return statValues_; }
  CSceneNode* LanguageLabel(int kind) const { return kind == 0 ? textLabel_ : voiceLabel_; }
  CSceneNode* LanguageCaption(int kind) const { return kind == 0 ? textCaption_ : voiceCaption_; }
  CMenuButton* ContinueButton() const { return continue_; }
  CMenuButton* SaveButton() const { return save_; }
  CUIText* MessageText() const { return message_; }
  CUIText* SaveLoadTitle() const { return title_; }
  CUIScrollBar* Slider(int i) const { return sliders_[i]; }
  CUICheckBox* SubtitlesBox() const { return subtitlesBox_; }
  CUICheckBox* AspectBox() const { return aspectBox_; }
  CUICheckBox* FullScreenBox() const { return fullScreenBox_; }
  bool SaveMode() const { return saveMode_; }
  bool LogosShown() const { return logosShown_; }
  bool CreditsRolling() const { return credits_ != nullptr; }
  const CCreditsList* Credits() const { return credits_; }
  // A click on the main page within the double-click time of its coming back
  // from another page or the credits: the second click of a quick double
  // click on BACK, which sits where QUIT sits. Keys are never too soon.
  bool ClickTooSoon() const;
  // The button the keys have selected, null when none.
  CUIView* KeySelection() const { return keySelected_; }

  bool endCreditsPending = false;  // set by a game script before it enters the menu scene
  bool creditsStop = false;
  bool fullScreenChanged = false;
  std::string currentMusic;

 private:
  CMenuButton* Button(CUIView* page, int textId, int y, int action, int align = 1, float x = -1);
  CUIText* PlainText(CUIView* page, int textId, float x, float y, int font, int pivot, int width,
                     bool upper);
  CUIText* Label(CUIView* page, int textId, float x, float y);
  CUIView* NewPage(int page);
  void BuildPages();
  void BuildSliders();
  CUICheckBox* CheckBox(CUIView* page, const std::string& tick, const std::string& box, int labelId,
                        float x, float y);
  void ShowPage(int page);
  void BackToMain();
  void BackToSettings();
  void DeactivateAll();
  void ShowMessage(int textId);
  void FillSlots();
  void DeleteSlotLabels();
  // Shows the picture beside slot `slot`'s file; false when it has none.
  bool ShowSlotPicture(int slot, const std::string& base);
  void ShowStatistics();
  void DeleteStatistics();
  void RefreshLanguageLabels();
  void DeleteLanguageLabels();
  void NewGame();
  void SetEnabled(CMenuButton* button, bool enabled);
  void ShowLogo(bool shown);
  void MainPageBack();
  CSceneNode* Node(const std::string& name) const;
  // Keyboard: the selectable widgets of the active page in order.
  std::vector<CUIView*> KeyTargets() const;
  void KeySelect(CUIView* widget);
  CUIView* KeyShown(CUIView* widget) const;
  void KeyPress();
  void KeyWheel(int steps);

  TMenuConfig config_;
  CScene* scene_;
  CScene* ui_;
  IMenuHost* host_;
  CUISelection* buttons_ = nullptr;  // group 1
  CUISelection* slots_ = nullptr;    // group 2
  CUIView* pages_[kMenuPageCount] = {};
  CMenuButton* continue_ = nullptr;
  CMenuButton* save_ = nullptr;
  CUIText* title_ = nullptr;
  CUIText* message_ = nullptr;
  CUIScrollBar* sliders_[3] = {};
  CUICheckBox* subtitlesBox_ = nullptr;
  CUICheckBox* aspectBox_ = nullptr;
  CUICheckBox* fullScreenBox_ = nullptr;
  bool saveMode_ = false;
  std::vector<bool> occupied_;
  std::vector<CSceneNode*> slotLabels_;
  std::vector<std::unique_ptr<CRenderPicture>> slotPictures_;
  std::vector<CSceneNode*> statValues_;
  CSceneNode* textLabel_ = nullptr;
  CSceneNode* voiceLabel_ = nullptr;
  CSceneNode* textCaption_ = nullptr;
  CSceneNode* voiceCaption_ = nullptr;
  bool logosShown_ = false;
  CCreditsList* credits_ = nullptr;
  CUIView* keySelected_ = nullptr;
  int mainBackAt_ = -1000000;               // engine time the main page last came back
  bool keyPressing_ = false;                // a key, not the pointer, presses a button
  std::map<CUIView*, CUIText*> keyLabels_;  // slider or check box -> its label
  int pointerX_ = -1, pointerY_ = -1;
  CUIScrollBar* wheelSlider_ = nullptr;
  int wheelReleaseAt_ = 0;
};

// The one controller, null before it is created.
MenuController* Menu();
// The start script of the menu scene (registered by the episode).
void OpenMenu(ScriptThreadSlot* slot);
// The slider index of the music, effects and voices sliders.
enum TMenuSlider { MenuSliderMusic = 0, MenuSliderSounds = 1, MenuSliderVoices = 2 };
