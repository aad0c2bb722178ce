/*
 * Puts together a small playable adventure from two scene files, with script handlers for its
 * start, its hotspots and its one item. StartDemoAdventure registers the handlers first and enters
 * the scene last. The handlers share the item through g_star, and those for hotspots walk the hero
 * to a named spot before anything else happens.
 */
#include "runtime/demo_adventure.h"

#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "engine/log.h"
#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "script/script_registry.h"
#include "ui/adv_interface.h"

namespace {

// Texts of the demo's text database.
enum : int {
  TextFlag = 10,
  TextFlagLook = 11,
  TextCrate = 12,
  TextCrateUse = 13,
  TextStar = 14,
  TextStarTaken = 15,
  TextStarOnCrate = 16,
};

// The demo's hero (the demo data reuses the episode's character).
constexpr const char* kDemoHero = "Dorno";

// Null until StartDemoAdventure creates the item, which TakeStar later marks as carried.
CScriptItem* g_star = nullptr;

CScene* Scene() { return AdvInterface() ? AdvInterface()->CurrentScene() : nullptr; }

// The wait sits inside the cutscene pair, so the cutscene covers the whole spoken line.
void Say(ScriptThreadSlot* slot, int textId) {
  BeginCutscene();
  WaitFor(slot, HeroSay(slot, textId));
  EndCutscene();
}

void DemoStart(ScriptThreadSlot*) {
  if (HasCharacters() && Characters().Find(kDemoHero)) CharacterShow(kDemoHero);
}

void LookAtFlag(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Scene(), "uFlag");
  Say(slot, TextFlagLook);
}

void UseCrate(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Scene(), "uCrate");
  Say(slot, TextCrateUse);
}

void TakeStar(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Scene(), "uStar");
  // Say would open a cutscene of its own; here a single one spans both the pick-up and the line
  // after it.
  BeginCutscene();
  WaitFor(slot, HeroAction(Scene(), static_cast<int>(AnimRole::PickDown), "Star"));
  CScene* scene = Scene();
  NodeHide(scene ? scene->FindNode("Star") : nullptr);
  // pStar is the node this handler's own event is registered on, so it goes along with Star.
  NodeHide(scene ? scene->FindNode("pStar") : nullptr);
  SetItemCarried(g_star, 1);
  WaitFor(slot, HeroSay(slot, TextStarTaken));
  EndCutscene();
}

void StarOnCrate(ScriptThreadSlot* slot) {
  WalkHeroTo(slot, Scene(), "uCrate");
  Say(slot, TextStarOnCrate);
}

}  // namespace

TAdvInterfaceConfig DemoInterfaceConfig() {
  TAdvInterfaceConfig config;
  config.cursorMain = "CursorMain";
  config.cursorNo = "CursorNo";
  config.cursorHelp = "CursorHelp";
  config.cursorNodes[CursorUse] = "CursorUse";
  config.cursorNodes[CursorTalk] = "CursorUse";
  config.cursorNodes[CursorLook] = "CursorLook";
  config.cursorNodes[CursorTake] = "CursorTake";
  config.labelOffsetKindX = 60;
  config.labelOffsetKindY = 50;
  config.labelOffsetX = 50;
  config.labelOffsetY = 50;
  config.heroName = kDemoHero;
  config.autosaveName = "Dorno7Save0";  // the play tools read this slot
  TInventoryConfig& inventory = config.inventory;
  inventory.panelNode = "Inventory";
  inventory.itemEventScene = "Interface";
  inventory.gridX = 60;
  inventory.gridY = 80;
  inventory.openX = 320;
  inventory.openY = 120;
  inventory.closedX = -1280;
  inventory.hoverMarker = "ItemHover";
  // Over the panel, under the items.
  inventory.hoverOrderLevel = 10;
  inventory.hoverOrder = 2000;
  return config;
}

bool StartDemoAdventure(const std::string& sceneFile) {
  // Both checks come before anything is created, so a false return leaves nothing registered. For
  // "demo\Start.scn" the backslash is at 4, the first 5 characters are kept, and
  // "demo\Interface.scn" is looked up. A path without a backslash gives false.
  const size_t slash = sceneFile.rfind('\\');
  if (slash == std::string::npos || !HasResourceManager()) return false;
  const std::string interfaceFile = sceneFile.substr(0, slash + 1) + "Interface.scn";
  if (ResourceManager().FindFile(interfaceFile.c_str()) < 0) return false;

  // Registrations live for the whole run, like the episode's static ones.
  static std::string file;
  // The static string keeps the characters behind file.c_str() alive after this function returns;
  // the separate assignment runs on every call, which an initializer would not.
  file = sceneFile;
  auto* ui = new CScene(interfaceFile.c_str());
  ui->Load();
  auto* scene = new CScriptScene("Demo", file.c_str(), TextFlag);
  new CScriptEvent(nullptr, DemoStart, "Demo", EventSceneStart, CursorInactive, -1);
  new CScriptEvent("TP.Demo.pFlag", LookAtFlag, "Demo", EventHotspot, CursorLook, TextFlag,
                   "pFlag");
  new CScriptEvent("TP.Demo.pCrate", UseCrate, "Demo", EventHotspot, CursorUse, TextCrate,
                   "pCrate");
  new CScriptEvent("TP.Demo.pStar", TakeStar, "Demo", EventHotspot, CursorTake, TextStar, "pStar");
  // Must exist before the next event, which takes the pointer as the item to be used on the crate.
  g_star = new CScriptItem("I.It_Star", "Item_Star", TextStar);
  new CScriptEvent("TIP.Demo.pCrate.It_Star", StarOnCrate, "Demo", EventItemOnHotspot, CursorUse,
                   TextCrate, "pCrate", g_star);

  auto* adventure = new CAdvInterface(ui, nullptr, DemoInterfaceConfig());
  // Entering comes last, so that DemoStart and the hotspot events are already registered when the
  // scene begins.
  adventure->EnterScene(scene, "uStart", nullptr);
  return true;
}
