#pragma once
// The hero's answers to an item used where it has no use: on a hotspot that
// has no event for it, or on an item it does not combine with. The lines
// take turns (no random choice, so the engine's random sequence and
// recorded runs stay as they were).

#include <vector>

class CScriptItem;

// The text ids of the answers, in the order they are given.
const std::vector<int>& UnusedItemReplies();
// The text id the next answer speaks; each call moves on to the next one.
int NextUnusedItemReply();
// The adventure interface's hook: the hero speaks the next answer.
void AnswerUnusedItem(CScriptItem* held, CScriptItem* target);
