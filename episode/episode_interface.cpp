#include "episode/episode_interface.h"

#include "engine/log.h"

// Until the adventure interface and the menu exist these have nothing to act on.
void HoldInHand(CScriptItem*) { Log(LogWarning, "No adventure interface to hold an item"); }
void SetSceneFrameHook(void (*)(int, int, int)) {}
void OpenMainMenu(ScriptThreadSlot*) { Log(LogWarning, "No menu to open"); }
