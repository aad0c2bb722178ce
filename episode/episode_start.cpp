#include "episode/episode_start.h"

#include <string.h>
#include <strings.h>

#include "commands/script_commands.h"
#include "engine/log.h"
#include "engine/startup.h"
#include "episode/credits.h"
#include "episode/registrations.h"
#include "episode/script_helpers.h"
#include "episode/unused_item_replies.h"
#include "persist/save_file.h"
#include "persist/settings.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "ui/adv_interface.h"
#include "ui/menu_controller.h"

namespace {

// The engine's objects of the episode live until the process ends.
CScene* g_heroScene = nullptr;
CAdvInterface* g_interface = nullptr;
MenuController* g_menu = nullptr;

// The menu's view of the running game: the adventure interface.
class CEpisodeMenuHost : public IMenuHost {
 public:
  bool HasReturnScene() override { return g_interface->ReturnScene() != nullptr; }
  void ReturnToScene() override { g_interface->ReturnFromMenu(); }
  void EnterNewGame(const char* sceneName) override {
    if (CScriptScene* scene = FindScriptScene(sceneName))
      g_interface->EnterScene(scene, nullptr, nullptr);
  }
  int LoadGame(const char* baseName) override { return g_interface->Load(baseName); }
  bool SaveGame(const char* baseName) override { return g_interface->Save(baseName); }
  void SetInterfaceState(bool cursorShown, bool buttonsShown, bool labelsShown,
                         bool interactive) override {
    g_interface->SetInterfaceState(cursorShown, buttonsShown, labelsShown, interactive);
  }
  void SetMenuEscape(void (*hook)()) override { g_interface->Config().hooks.menuEscape = hook; }
  void SaveAtExit() override { g_interface->SaveAtExit(); }
  bool ClickFlag() override { return g_interface->ClickFlag(); }
  void ClearClickFlag() override { g_interface->ClearClickFlag(); }
};
CEpisodeMenuHost g_menuHost;

// The savegames' names: "Dorno7Save0" .. "Dorno7Save7", slot 0 automatic.
constexpr const char* kSavePrefix = "Dorno7";
constexpr const char* kMenuScene = "Menu";

TScriptNames ScriptNamesOfEpisode() {
  TScriptNames n;
  n.hero = kHeroName;
  n.virtualHeroNode = "virt_Dorno";
  n.virtualHeroScene = "Doma";
  n.musicNodes = {"Mus_Venkov", "Mus_Londyn", "Mus_Oscari"};
  n.fadeOut = "FadeOut";
  n.fadeOutFast = "FadeOutFast";
  n.fadeIn = "FadeIn";
  n.fadeInFast = "FadeInFast";
  n.blackNode = "Cerno";
  return n;
}

}  // namespace

TAdvInterfaceConfig EpisodeInterfaceConfig() {
  TAdvInterfaceConfig c;
  c.heroName = kHeroName;
  c.autosaveName = SaveSlotName(kSavePrefix, kAutoSaveSlot);
  // The scenes the scripts enter; the others are registered only.
  c.locations = {"Doma", "Byt", "PredBytem", "VersackoPark", "Prehlidka", "Satna", "Kancelar"};
  c.menuButton = "Tlac_menu";
  c.menuButtonDown = "Tlac_menu_down";
  c.inventoryButton = "Tlac_inv";
  c.inventoryButtonDown = "Tlac_Inv_down";
  c.cursorMain = "CursorMain";
  c.cursorNo = "CursorNo";
  c.cursorHelp = "CursorHelp";
  c.scrollLeft = "ScrollLeft";
  c.scrollRight = "ScrollRight";
  c.caretNode = "Cursor";
  const char* cursors[kCursorKinds] = {
      "",
      "CursorPouzije",
      "CursorMluvi",
      "CursorProhlizi",
      "CursorPouzije",
      "",
      "CursorGoUp",
      "CursorGoDown",
      "CursorGoLeft",
      "CursorGoRight",
      "CursorGoLUp",
      "CursorGoLDown",
      "CursorGoRUp",
      "CursorGoRDown",
  };
  for (int kind = 0; kind < kCursorKinds; ++kind) c.cursorNodes[kind] = cursors[kind];
  c.labelOffsetKindX = 100;
  c.labelOffsetKindY = 70;
  c.labelOffsetX = 70;
  c.labelOffsetY = 70;
  // A departure: an item used where it has no use gets an answer.
  c.hooks.itemUnused = AnswerUnusedItem;

  TInventoryConfig& inv = c.inventory;
  inv.panelNode = "inventar";
  inv.itemEventScene = kItemScene;
  inv.columns = 6;
  inv.rows = 3;
  inv.cellWidth = inv.cellHeight = 192;
  inv.gridX = 310;
  inv.gridY = 100;
  inv.openX = 0;
  inv.openY = 0;
  inv.closedX = -526;
  inv.pageStep = 6;
  inv.hoverMarker = "items_active";
  // Over the panel and under the items (at level 3 the panel covered it).
  inv.hoverOrderLevel = 10;
  inv.hoverOrder = 2000;
  inv.heldCellMarker = "InvOznaceni";
  inv.upArrowHover = "posun_nahoru";
  inv.upArrowActive = "posun_nahoru_act";
  inv.downArrowHover = "posun_dolu";
  inv.downArrowActive = "posun_dolu_act";
  // No arrow rectangles: the wheel scrolls the panel.
  inv.upX1 = inv.upX2 = inv.upY1 = inv.upY2 = 0;
  inv.downX1 = inv.downX2 = inv.downY1 = inv.downY2 = 0;
  inv.heldOffsetX = inv.heldOffsetY = 20;
  inv.helpOffsetX = inv.helpOffsetY = 96;
  inv.stayOpen = true;

  TDialogConfig& dialog = c.dialog;
  dialog.rowNode = "DialItem";
  dialog.highlightNode = "DialItemSel";
  dialog.rowHeight = 85;
  dialog.textOffsetY = 0;
  dialog.defaultTextId = 3459;
  dialog.textR = 209;
  dialog.textG = 145;
  dialog.textB = 3;
  dialog.maxRows = 19;

  THintPageConfig& hints = c.hints;
  hints.x = 580;
  hints.firstY = 802;
  hints.font = 1;
  hints.maxLines = 6;
  hints.lineHeight = 46;
  hints.maxWidth = 650;
  return c;
}

namespace {

TMenuConfig MenuConfig() {
  TMenuConfig c;
  const TScriptNames names = ScriptNamesOfEpisode();
  c.heroName = kHeroName;
  c.menuScene = kMenuScene;
  c.interfaceScene = kItemScene;
  c.newGameScene = "Doma";
  c.soundTestNode = "sSound";
  c.endCreditsMusic = "Mus_Oscari";
  c.musicNodes = names.musicNodes;
  c.blackNode = names.blackNode;
  c.startLogos = {"logoLumo"};
  c.menuLogo = "logo_menu";
  c.version = "0.03";
  c.savePrefix = kSavePrefix;
  c.saveBackground = "SaveDial";
  c.slotHighlight = "menu_box1_sel";
  c.musicTrack = "VolHudba";
  c.soundsTrack = "VolZvuky";
  c.voicesTrack = "VolHlasy";
  c.musicKnob = "JezdecHudba";
  c.soundsKnob = "JezdecZvuky";
  c.voicesKnob = "JezdecHlasy";
  c.subtitlesTick = "TitulkyChecked";
  c.subtitlesBox = "Titulky";
  c.aspectTick = "TitulkyChecked";
  c.aspectBox = "Titulky";
  c.fullScreenTick = "RelCursorChecked";
  c.fullScreenBox = "RelCursor";
  c.credits = EpisodeCredits;
  c.slotMarginX = 40;  // the slot labels clear the row's rounded edge
  // Both languages of the texts and the voices.
  c.textLanguages = {"cze", "eng"};
  c.voiceLanguages = {"cze", "eng"};
  c.textsBack = "JazykTextyZpet";
  c.textsForward = "JazykTextyVpred";
  c.voicesBack = "JazykHlasyZpet";
  c.voicesForward = "JazykHlasyVpred";
  c.textsCaption = 100007;   // "Texts"
  c.voicesCaption = 100037;  // "Voices"
  return c;
}

// Where the hero stands in a scene entered on its own: the entry of its
// first way in on the scene map (the home scene has none).
struct TDirectEntry {
  const char* scene;
  const char* entryNode;
};
constexpr TDirectEntry kDirectEntries[] = {
    {"Byt", "uVstupuIn"},
    {"PredBytem", "u_VstupIn"},
    {"VersackoPark", "uVstupuIn"},
    {"Prehlidka", "uVchoduIn"},
    {"Satna", "uVchodIn"},
    {"Kancelar", "uVchodIn"},
    // The places no way leads to: the middle of the floor.
    {"Bouda", "uVstup"},
    {"CBCDvur", "uVstup"},
    {"CBCVstup", "uVstup"},
    {"Stadion", "uVstup"},
};

const char* DirectEntryNode(const CScriptScene* scene) {
  for (const TDirectEntry& entry : kDirectEntries)
    if (strcmp(entry.scene, scene->name) == 0) return entry.entryNode;
  return nullptr;
}

}  // namespace

void NameEpisodeStart(TStartOptions& options) {
  options.windowTitle = "Dorno 7 Extra";
  options.userFolderName = "Dorno 7 Extra";
  options.logFileName = "dorno7.log";
}

CScriptScene* EpisodeSceneOfFile(const char* archiveName) {
  if (!archiveName) return nullptr;
  for (const TEpisodeSceneDef& def : EpisodeScenes())
    if (strcasecmp(def.file, archiveName) == 0) return FindScriptScene(def.name);
  return nullptr;
}

void StartEpisode(CScriptScene* directScene) {
  EpisodeRegistrationCount();
  SetScriptNames(ScriptNamesOfEpisode());
  // 1. The hero, whose scene stays loaded under every other.
  if (!g_heroScene) {
    g_heroScene = new CScene(kHeroSceneFile);
    g_heroScene->Load();
    if (CSceneNode* hero = g_heroScene->FindNode(kHeroName)) hero->Show();
    CharacterShow(kHeroName);
  }
  // 2. The interface scene: cursors, buttons, panels, music and fades.
  CScriptScene& ui = ScriptScene(kItemScene);
  if (ui.Nodes().Count() == 0) ui.Load();
  // 3. The adventure interface.
  if (!g_interface)
    g_interface = new CAdvInterface(&ui, &ScriptScene(kMenuScene), EpisodeInterfaceConfig());
  // 4. The menu controller over the menu scene; the volumes of a first start.
  if (!g_menu) {
    MusicVol.defaultValue = 60;
    SoundsVol.defaultValue = 100;
    VoicesVol.defaultValue = 80;
    g_menu = new MenuController(MenuConfig(), &ScriptScene(kMenuScene), &ui, &g_menuHost);
  }
  if (directScene) {
    // A scene without a way in on the scene map places the hero itself, as
    // after a new game, which the menu starts with the hero hidden.
    const char* entry = DirectEntryNode(directScene);
    if (!entry) CharacterHide(kHeroName);
    g_interface->EnterScene(directScene, entry, nullptr);
  } else
    g_interface->EnterScene(&ScriptScene(kMenuScene), nullptr, nullptr);
}

void EndEpisode() {
  if (!g_interface || !g_menu) return;
  g_menu->endCreditsPending = true;
  g_interface->ForgetReturnScene();
  EnterScene(&ScriptScene(kMenuScene), nullptr);
}
