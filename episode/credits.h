#pragma once
// The episode's credits function for the menu's credits roll.

#include "ui/credits_roll.h"

void EpisodeCredits(CCreditsList& list);
