/*
 * Runs the e-mail form as a small state machine over one global set of widgets, g_form.
 * OpenEmailForm builds views for editing, waiting and the result, and shows the first. Scripts
 * then move the state: CancelForm closes the form, SendEmail starts a request, polls it and hands
 * the outcome to ShowResult, and Continue closes the state and starts the scene's next script. The
 * widgets live in the UI manager's lists and can be deleted there, so StillBuilt is asked before a
 * reuse or a late clean-up.
 */
#include "net/email_form.h"

#include <string>

#include "net/email_address.h"
#include "net/email_send.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "text/text_db.h"
#include "ui/ui_manager.h"
#include "ui/widget.h"

namespace {

// A view over the whole screen that remembers a press: the player's click
// that closes the result texts.
class CClickCatcher : public CUIView {
 public:
  CClickCatcher() {
    x = -100000, y = -100000, width = 200000, height = 200000;
    takesInput = true;
  }
  bool HandleInput(int code, int, int) override {
    if (code == UIPress && active) clicked = true;
    return true;
  }
  bool clicked = false;
};

// The address box starts its check at most once per frame: typed keys
// arrive up to twenty a frame, and a script start for each would use up
// the script slots.
class CEmailEditBox : public CUIEditBox {
 public:
  using CUIEditBox::CUIEditBox;
  bool HandleInput(int code, int px, int py) override {
    const std::u16string before = Text();
    // Hiding the script keeps the base class from starting it by itself; it is put back before
    // StartScript is called below.
    ScriptFunction check = script;
    script = nullptr;
    bool taken = CUIEditBox::HandleInput(code, px, py);
    script = check;
    // Three keys in one frame start one script, since checkPending stays set until AddressEdited
    // runs. That reads the text as it is by then, so the later keys are covered too.
    if (Text() != before && !checkPending) {
      checkPending = true;
      StartScript(this);
    }
    return taken;
  }
  bool checkPending = false;
};

struct TEmailForm {
  TEmailFormSetup setup;
  CUIView* form = nullptr;
  CEmailEditBox* edit = nullptr;
  CUIText* send = nullptr;
  CUIText* cancel = nullptr;
  CUIView* waiting = nullptr;
  CUIText* waitingCancel = nullptr;
  CUIView* result = nullptr;
  CUIText* headline = nullptr;
  CUIText* message = nullptr;
  CClickCatcher* catcher = nullptr;
  TEmailFormState state = EmailFormClosed;
  bool cancelled = false;
  int shownHeadline = 0;
};

TEmailForm g_form;

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text.c_str()); }

void SetNodeShown(const char* name, bool shown) {
  CScene* scene = g_form.setup.scene;
  CSceneNode* node = scene ? scene->FindNode(name) : nullptr;
  if (!node) return;
  if (shown)
    node->Show();
  else
    node->Hide();
}

void EnableSend(bool enabled) {
  CUIText* send = g_form.send;
  send->disabled = !enabled;
  if (send->TextNode()) TintNode(send->TextNode(), 255, 255, 255, enabled ? 255 : 100);
}

// The state is closed before the next script starts, so a script that opens the form again does
// not get its state overwritten here. A null script just closes the form.
void Continue(ScriptFunction next) {
  g_form.state = EmailFormClosed;
  if (next) StartScriptThread(next);
}

void AddressEdited(ScriptThreadSlot*) {
  g_form.edit->checkPending = false;
  if (g_form.state == EmailFormEditing) EnableSend(IsValidEmailAddress(Utf8(g_form.edit->Text())));
}

void CancelForm(ScriptThreadSlot*) {
  if (g_form.state != EmailFormEditing) return;
  g_form.form->Deactivate();
  Continue(g_form.setup.continueScene);
}

// Only raises the flag: SendEmail's loop sees it at its next wake and does the closing, as that
// script holds the request.
void CancelWaiting(ScriptThreadSlot*) { g_form.cancelled = true; }

void ShowResult(ScriptThreadSlot* slot, const TEmailOutcome& outcome) {
  // These are the failure texts; the two other outcomes replace them.
  int headline = 133, message = 134;
  if (outcome.result == EmailAccepted) headline = 178, message = 184;
  if (outcome.result == EmailEnded) headline = 76, message = 84;
  g_form.headline->textId = headline;
  g_form.message->textId = message;
  // A press left over from an earlier showing would close this one at once.
  g_form.catcher->clicked = false;
  g_form.result->Activate();
  g_form.state = EmailFormResult;
  g_form.shownHeadline = headline;
  while (!g_form.catcher->clicked) WaitFor(slot, WaitOneTick());
  g_form.result->Deactivate();
  g_form.shownHeadline = 0;
  if (outcome.result == EmailFailure) {
    SetNodeShown("Listek", false);
    SetNodeShown("DialGr", false);
    Continue(g_form.setup.backInScene);
  } else {
    Continue(g_form.setup.continueScene);
  }
}

// Compares addresses only and never follows g_form.form, which may point at a deleted view.
bool StillBuilt() {
  // The widgets live in the UI manager's lists; a reset of the manager
  // deletes them, and the form is then made again.
  for (CUIContainerItem* item = UI().roots.First(); item; item = item->next)
    if (item == g_form.form) return true;
  return false;
}

// A script stopped while it waits (the scene is left) unwinds through this:
// the request is abandoned to its worker and the views are closed.
struct TSendGuard {
  CEmailRequest* request = nullptr;
  ~TSendGuard() {
    // On a normal end Continue has already closed the state and nothing is left to do. A script
    // stopped in the middle still finds Waiting or Result here.
    if (g_form.state != EmailFormWaiting && g_form.state != EmailFormResult) return;
    if (request) request->Release();
    if (StillBuilt()) {
      g_form.waiting->Deactivate();
      g_form.result->Deactivate();
    }
    g_form.shownHeadline = 0;
    g_form.state = EmailFormClosed;
  }
};

// The send button: the request runs on its worker while this script waits.
void SendEmail(ScriptThreadSlot* slot) {
  if (g_form.state != EmailFormEditing || g_form.send->disabled) return;
  const std::string address = Utf8(g_form.edit->Text());
  TEmailOutcome outcome;
  TSendGuard guard;
  CEmailRequest* request = StartEmailSubmission(address, outcome);
  // Set before the first wait, so that a stopped script does not leave the request without an
  // owner.
  guard.request = request;
  g_form.form->Deactivate();
  if (!request) {
    ShowResult(slot, outcome);
    return;
  }
  g_form.cancelled = false;
  g_form.waiting->Activate();
  g_form.state = EmailFormWaiting;
  // The waiting view stays at least a second, unless the player cancels.
  const int shownSince = ScriptClock();
  // An answer after 300 ms still keeps the view up for 1000 ms; one after 4000 ms is noticed at
  // the next wake, about 10 ms later. A cancel ends the loop in either case.
  while (!g_form.cancelled && (ScriptClock() - shownSince < 1000 || !request->IsFinished()))
    WaitFor(slot, WaitUntil(ScriptClock() + 10));
  g_form.waiting->Deactivate();
  // From here on the request is released by hand, so the guard must not release it a second time.
  guard.request = nullptr;
  // Cancel is tested first: it wins over an answer that arrived at the same time, and that answer
  // is dropped.
  if (g_form.cancelled) {
    request->Release();  // abandoned: its worker frees it
    SetNodeShown("Listek", false);
    Continue(g_form.setup.continueScene);
    return;
  }
  // The outcome is copied out before Release, which deletes a finished request.
  outcome = request->Outcome();
  request->Release();
  ShowResult(slot, outcome);
}

void Build(const TEmailFormSetup& setup) {
  CScene* scene = setup.scene;
  // Fallback for a scene without a "Dialog" node. With these bounds the texts are centred on x =
  // 320, and the send and cancel buttons sit at x = 192 and 448, y = 440.
  float left = 0, right = 640, top = 0, bottom = 480;
  if (CSceneNode* dialog = scene->FindNode("Dialog"))
    dialog->Bounds(true, left, right, top, bottom);
  const float middle = (left + right) / 2, width = right - left;
  auto text = [&](CUIList& list, int id, float x, float y) {
    CUIText* t = new CUIText(scene, id, x, y, setup.font);
    t->pivotType = PivotCenter;
    t->textAlign = 1;
    t->maxWidth = int(width * 0.9f);
    AddWidget(list, t);
    return t;
  };
  auto view = [&]() {
    CUIView* v = new CUIView();
    AddWidget(UI().roots, v);
    return v;
  };

  g_form.form = view();
  g_form.form->AddNode(scene, "Dialog");
  g_form.form->AddNode(scene, "DialGr");
  g_form.edit = new CEmailEditBox(scene, "EmailEdit", 200);
  g_form.edit->takesInput = true;
  g_form.edit->script = AddressEdited;
  AddWidget(g_form.form->children, g_form.edit);
  g_form.send = text(g_form.form->children, 220, left + width * 0.3f, bottom - 40);
  g_form.send->takesInput = true;
  g_form.send->script = SendEmail;
  g_form.cancel = text(g_form.form->children, 221, left + width * 0.7f, bottom - 40);
  g_form.cancel->takesInput = true;
  g_form.cancel->script = CancelForm;

  g_form.waiting = view();
  g_form.waiting->AddNode(scene, "DialGr");
  g_form.waiting->AddNode(scene, "Heslo_Cekej");
  text(g_form.waiting->children, 222, middle, top + 60);
  text(g_form.waiting->children, 223, middle, top + 120);
  g_form.waitingCancel = text(g_form.waiting->children, 100031, middle, bottom - 40);
  g_form.waitingCancel->takesInput = true;
  g_form.waitingCancel->script = CancelWaiting;

  g_form.result = view();
  g_form.result->AddNode(scene, "DialGr");
  g_form.headline = text(g_form.result->children, 178, middle, top + 60);
  g_form.message = text(g_form.result->children, 184, middle, top + 140);
  text(g_form.result->children, 20, middle, bottom - 40);
  g_form.catcher = new CClickCatcher();
  AddWidget(g_form.result->children, g_form.catcher);
}

}  // namespace

void OpenEmailForm(const TEmailFormSetup& setup) {
  if (!setup.scene) return;
  // The form is built on first use, after a reset of the UI manager, or for another scene, since
  // its widgets are made for one scene.
  if (!g_form.form || !StillBuilt() || g_form.setup.scene != setup.scene) {
    // Only views still in the manager's lists may be deleted; after a reset these pointers are
    // stale.
    if (g_form.form && StillBuilt()) {
      delete g_form.form;  // each leaves the manager's list as it goes
      delete g_form.waiting;
      delete g_form.result;
    }
    g_form = TEmailForm();
    g_form.setup = setup;
    Build(setup);
  }
  // A reused form takes over the new scripts, but its texts keep the font they were built with.
  g_form.setup = setup;
  g_form.form->Activate();
  g_form.state = EmailFormEditing;
  EnableSend(false);
  UIManager& ui = UI();
  if (ui.focus && ui.focus != g_form.edit) ui.focus->HandleInput(UIFocusLost, 0, 0);
  ui.focus = g_form.edit;
  g_form.edit->HandleInput(UIFocusGained, 0, 0);
}

TEmailFormState EmailFormState() { return g_form.state; }
CUIEditBox* EmailFormEditBox() { return g_form.edit; }
CUIText* EmailFormSendButton() { return g_form.send; }
CUIText* EmailFormCancelButton() {
  return g_form.state == EmailFormWaiting ? g_form.waitingCancel : g_form.cancel;
}
int EmailFormResultHeadline() { return g_form.shownHeadline; }
