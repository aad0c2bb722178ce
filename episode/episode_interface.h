#pragma once
// What the scene scripts ask of the adventure interface beyond the command
// library: the item in the player's hand and a per-frame hook of the
// current scene.

class CScriptItem;

// The item follows the pointer as if taken from the inventory.
void HoldInHand(CScriptItem* item);
// An item that leaves the inventory leaves the player's hand too.
void ReleaseFromHand(const CScriptItem* item);
// Called each frame with the pointer and the click state while the current
// scene stays current; entering a scene clears it.
void SetSceneFrameHook(void (*hook)(int x, int y, int click));
