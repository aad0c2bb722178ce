// The menu scene and the scenes never entered in this episode.
#include "episode/episode_interface.h"
#include "episode/scene_scripts.h"

void MenuStart(ScriptThreadSlot* slot) { OpenMainMenu(slot); }

void EmptyStartScript(ScriptThreadSlot*) {}
