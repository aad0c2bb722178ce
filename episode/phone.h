#pragma once
// The hero's phone, nodes of the interface scene: one of three screens
// (0 notes, 1 calls, 2 the third one), remembered in the setting ActDisplay.
// No script of this episode opens it.

void OpenPhone();
void ClosePhone();
// Hides every screen, shows the chosen one with its button lit and stores
// the choice; a screen outside 0..2 shows none.
void ShowPhoneScreen(int screen);
