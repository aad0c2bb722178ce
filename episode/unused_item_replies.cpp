#include "episode/unused_item_replies.h"

#include "episode/script_helpers.h"

namespace {

size_t g_next = 0;

// A plain line: the player keeps the hand (and, in the inventory, the item
// just picked up).
void SpeakReply(ScriptThreadSlot* slot) { Say(slot, NextUnusedItemReply()); }

}  // namespace

const std::vector<int>& UnusedItemReplies() {
  // "That won't work.", "I don't think so.", "No. Just no.", "Even a
  // detective can't make those two fit."
  static const std::vector<int> replies = {225, 226, 227, 228};
  return replies;
}

int NextUnusedItemReply() {
  const std::vector<int>& replies = UnusedItemReplies();
  const int id = replies[g_next % replies.size()];
  ++g_next;
  return id;
}

void AnswerUnusedItem(CScriptItem*, CScriptItem*) { StartScriptThread(SpeakReply); }
