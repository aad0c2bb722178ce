#pragma once
// The in-game e-mail form: an edit box for the address over the scene's
// dialog nodes, a send button enabled only for a valid address, a waiting
// view while the request runs, and the result texts. The scene script that
// opens it first brings the hero to the armchair and shows the note
// ("uKresla", "Listek"); the form then only shows and waits.

#include "script/script_threads.h"

class CScene;
class CUIEditBox;
class CUIText;

struct TEmailFormSetup {
  // Holds "Dialog", "DialGr", "EmailEdit", "Heslo_Cekej" and "Listek".
  CScene* scene = nullptr;
  int font = 0;
  // Started when the scene goes on: after cancel, accepted or ended.
  ScriptFunction continueScene = nullptr;
  // Started after a failure, once the note and the dialog are hidden; may
  // be empty (the player is simply back in the scene).
  ScriptFunction backInScene = nullptr;
};

// Shows the form (made once, reused), disables the send button and gives
// the edit box the keyboard focus.
void OpenEmailForm(const TEmailFormSetup& setup);

// What the form shows now, for tests and the episode's scripts.
enum TEmailFormState { EmailFormClosed, EmailFormEditing, EmailFormWaiting, EmailFormResult };
TEmailFormState EmailFormState();
CUIEditBox* EmailFormEditBox();
CUIText* EmailFormSendButton();
CUIText* EmailFormCancelButton();  // of the form, or of the waiting view while waiting
// The result's headline text id (178, 76 or 133); 0 while none is shown.
int EmailFormResultHeadline();
