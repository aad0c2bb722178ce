// The menu scene and the scenes never entered in this episode.
#include "episode/scene_scripts.h"
#include "ui/menu_controller.h"

// The menu controller builds and shows the main menu.
void MenuStart(ScriptThreadSlot* slot) { OpenMenu(slot); }

void EmptyStartScript(ScriptThreadSlot*) {}
