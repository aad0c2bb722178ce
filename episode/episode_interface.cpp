/*
 * Forwards script requests to the adventure interface and does nothing while there is none.
 */
#include "episode/episode_interface.h"

#include "ui/adv_interface.h"

void HoldInHand(CScriptItem* item) {
  if (CAdvInterface* adv = AdvInterface()) adv->HoldItem(item);
}

void ReleaseFromHand(const CScriptItem* item) {
  CAdvInterface* adv = AdvInterface();
  // A different item in the hand stays there.
  if (adv && item && adv->HeldItem() == item) adv->DropItem();
}

void SetSceneFrameHook(void (*hook)(int x, int y, int click)) {
  if (CAdvInterface* adv = AdvInterface()) adv->SceneHooks().frame = hook;
}
