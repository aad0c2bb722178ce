// The e-mail form on a fixture scene, driven by input events: the send
// button follows the address check, the waiting view, the result texts and
// the continuations, and cancelling.

#include "net/email_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/event_queue.h"
#include "net/email_request.h"
#include "net/email_send.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "tests/net/loopback_server.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "text/text_db.h"
#include "ui/ui_manager.h"

namespace {

// Script time stands still unless a test adds to this, so waits measured by the script clock
// depend on the frames a test runs and not on the speed of the machine.
int g_clock = 0;
int TestClock() { return g_clock; }
int g_continued = 0, g_backInScene = 0;
void Continued(ScriptThreadSlot*) { ++g_continued; }
void BackInScene(ScriptThreadSlot*) { ++g_backInScene; }

// The form's texts, each a word of letters the test font has.
std::vector<uint8_t> FormTexts() {
  // The result test below expects 178, 76 and 133 as headlines, so these ids must stay in the
  // table.
  const std::pair<int, const char*> texts[] = {
      {20, "click"},   {76, "ended"},   {84, "over"},     {133, "failed"},
      {134, "sorry"},  {178, "thanks"}, {184, "noted"},   {220, "send"},
      {221, "cancel"}, {222, "wait"},   {223, "sending"}, {100031, "stop"},
  };
  // The database is a 16-byte signature, a 32-bit count, one pair of id and offset for each text,
  // and then the strings.
  std::vector<uint8_t> db = {'T', 'G', 'E', ' ', 't', 'e', 'x', 't',
                             ' ', 'D', 'B', ' ', 'f', 'i', 'l', 'e'};
  auto put32 = [&](std::vector<uint8_t>& out, uint32_t v) {
    // Least significant byte first: 178 is written as B2 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  const size_t count = std::size(texts);
  put32(db, uint32_t(count));
  std::vector<uint8_t> strings;
  // Offsets count from the start of the data: 16 bytes of signature, 4 of count and 8 for each
  // entry. With 12 texts the first string lies at 20 + 96 = 116, and as "click" takes 5 * 2 + 2 =
  // 12 bytes, the second lies at 128.
  size_t offset = 20 + 8 * count;
  for (const auto& [id, text] : texts) {
    put32(db, uint32_t(id));
    put32(db, uint32_t(offset + strings.size()));
    // Each character becomes two bytes with a zero high byte, and a zero pair ends the string.
    // This holds for ASCII texts only.
    for (const char* c = text; *c; ++c) strings.push_back(uint8_t(*c)), strings.push_back(0);
    strings.push_back(0), strings.push_back(0);
  }
  db.insert(db.end(), strings.begin(), strings.end());
  return db;
}

void Post(int type, int p1 = 0, int p2 = 0) { UI().HandleEvent(InputEvent{type, p1, p2, 0}); }
// Each key in a frame of its own, as a player types.
void Type(const char* s) {
  // A '\b' in the string stands for the Backspace key, which goes in as a key press and not as a
  // typed character. The script pass after each key lets the form react before the next one.
  for (; *s; ++s) {
    if (*s == '\b')
      Post(EventKeyPressed, UIKeyBackspace);
    else
      Post(EventCharTyped, *s);
    RunScriptThreads();
  }
}

class EmailForm : public ::testing::Test {
 protected:
  // Global state is replaced here and the view and clock are kept for TearDown. Font and texts are
  // loaded before the pictures and the form that draw with them, and the scene's nodes must exist
  // before a test opens the form.
  void SetUp() override {
    savedView_ = ViewState();
    // Client and logical sizes are equal, so a widget's position can be used unchanged as a
    // pointer position in Click.
    ViewState().clientWidth = ViewState().logicalWidth = 1920;
    ViewState().clientHeight = ViewState().logicalHeight = 1200;
    DrawList().SetGlEnabled(false);
    RegisterTextLoader();
    ResetFontTable();
    std::vector<uint8_t> letters = LetterFont();
    ASSERT_EQ(FontTable().LoadFromData(letters.data(), letters.size(), "letters"), 0);
    std::vector<uint8_t> texts = FormTexts();
    ASSERT_TRUE(LoadTextDatabaseFromData("eng", "eng", texts.data(), texts.size(), "TextDB.eng"));
    InitScriptThreads();
    ResetUI();
    previousClock_ = SetScriptClock(TestClock);
    g_continued = g_backInScene = 0;
    // A dialog 600 x 120 from a column of words; the edit frame below it.
    Picture("Dialog", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 100, 100);
    Picture("DialGr", u"a", 100, 700);
    Picture("EmailEdit", u"aaaaaaaaaaaaaaaaaaaa", 100, 800);
    Picture("Heslo_Cekej", u"a", 100, 900);
    // Shown from the start, because the tests check that a failure or a cancelled wait hides it
    // and that a success leaves it visible.
    Picture("Listek", u"a", 1000, 900)->Show();
    Picture("Cursor", u"a", 0, 0);
    UI().SetCaret(&scene_, "Cursor");
    setup_.scene = &scene_;
    setup_.continueScene = Continued;
    setup_.backInScene = BackInScene;
    // The form's requests are encrypted for the loopback server's key, so sending needs no other
    // key.
    SetEmailKeyOverride(LoopbackServer().publicPem);
  }
  void TearDown() override {
    // One last pass runs while the scene, the UI and the test clock are still in place; the steps
    // after it take them away.
    RunScriptThreads();
    SetScriptClock(previousClock_);
    ResetUI();
    scene_.Unload();
    ResetFontTable();
    ViewState() = savedView_;
  }
  // Stands in for a scene picture with a text object, whose size follows from the text: more
  // letters make a wider node.
  CSceneNode* Picture(const char* name, const char16_t* text, float x, float y) {
    CSceneNode* node = scene_.CreateNode(name, nullptr);
    auto* o = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText));
    o->SetOverrideText(text);
    node->Props()->PosX = x;
    node->Props()->PosY = y;
    return node;
  }
  void Click(const CUIView* w) {
    ASSERT_NE(w, nullptr);
    // A widget without a width has not been laid out, and its centre would be no proof of a hit. A
    // failed assertion here leaves only this helper, and the test goes on.
    ASSERT_GT(w->width, 0);
    const int x = w->x + w->width / 2, y = w->y + w->height / 2;
    // The pointer moves to the centre before the press, as a real mouse would, and press and
    // release share one point so that they count as one click.
    Post(EventPointerMoved, x, y);
    Post(EventLeftPressed, x, y);
    Post(EventLeftReleased, x, y);
    RunScriptThreads();
  }
  // Frames of 10 ms until the form reaches `state`, in real time too, so
  // the loopback answer can arrive; false after three seconds.
  bool RunUntil(TEmailFormState state) {
    // The state is tested before each frame, so a form already in the wanted state costs no time
    // and leaves the clock alone.
    for (int i = 0; i < 300 && EmailFormState() != state; ++i) {
      g_clock += 10;
      RunScriptThreads();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return EmailFormState() == state;
  }
  // Leaves the form just after the send click; callers check for the waiting state themselves. The
  // address must be valid, or the button is still disabled and the click is never made.
  void EnterAddressAndSend(const char* address) {
    OpenEmailForm(setup_);
    Type(address);
    RunScriptThreads();
    ASSERT_FALSE(EmailFormSendButton()->disabled);
    Click(EmailFormSendButton());
    RunScriptThreads();
  }

  TViewState savedView_;
  ScriptClockFn previousClock_ = nullptr;
  CScene scene_{"\\Scenes\\Kancelar.scn"};
  TEmailFormSetup setup_;
};

}  // namespace

TEST_F(EmailForm, SendStaysDisabledUntilTheAddressIsValid) {
  OpenEmailForm(setup_);
  EXPECT_EQ(EmailFormState(), EmailFormEditing);
  EXPECT_EQ(UI().focus, EmailFormEditBox());
  EXPECT_TRUE(scene_.FindNode("Dialog")->Visible());
  EXPECT_TRUE(EmailFormSendButton()->disabled);
  // The steps build on each other: "dorno", "dorno@example", "dorno@example..", then two
  // backspaces and "com" give "dorno@examplecom", still without a full stop in the domain, and
  // ".cz" makes it valid.
  const std::pair<const char*, bool> steps[] = {
      {"dorno", false}, {"@example", false}, {"..", false}, {"\b\bcom", false}, {".cz", true},
  };
  for (const auto& [typed, enabled] : steps) {
    Type(typed);
    EXPECT_EQ(!EmailFormSendButton()->disabled, enabled) << typed;
  }
  // Twenty keys in one frame start one check, not twenty.
  for (int i = 0; i < 20; ++i) Post(EventKeyPressed, UIKeyBackspace);
  RunScriptThreads();
  EXPECT_TRUE(EmailFormSendButton()->disabled);
  Type("dorno@example.cz");
  // Cancel continues the scene.
  Click(EmailFormCancelButton());
  RunScriptThreads();
  EXPECT_EQ(EmailFormState(), EmailFormClosed);
  EXPECT_FALSE(scene_.FindNode("Dialog")->Visible());
  EXPECT_EQ(g_continued, 1);
}

TEST_F(EmailForm, WaitingViewThenResultTextsAndTheirContinuations) {
  struct TCase {
    const char* path;
    int headline;
    bool failure;
  };
  // The headline is a text id. "/unavailable" answers "OK" with status 503, so this case also
  // shows that the status outweighs the body.
  const TCase cases[] = {{"/ok", 178, false}, {"/ended", 76, false}, {"/unavailable", 133, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    // All cases share one fixture, so counters and the Listek node are set back or the next case
    // would see what the last one left.
    g_continued = g_backInScene = 0;
    scene_.FindNode("Listek")->Show();
    SetEmailUrlOverride(LoopbackServer().Url(c.path));
    EnterAddressAndSend("dorno@example.com");
    EXPECT_EQ(EmailFormState(), EmailFormWaiting);
    EXPECT_TRUE(scene_.FindNode("Heslo_Cekej")->Visible());
    EXPECT_FALSE(scene_.FindNode("Dialog")->Visible());
    // Taken from the test clock, which RunUntil moves by 10 a frame: the 1000 demanded below needs
    // at least 100 frames, however early the answer comes.
    const int sentAt = g_clock;
    ASSERT_TRUE(RunUntil(EmailFormResult));
    EXPECT_GE(g_clock - sentAt, 1000) << "the waiting view stays a second";
    EXPECT_EQ(EmailFormResultHeadline(), c.headline);
    EXPECT_FALSE(scene_.FindNode("Heslo_Cekej")->Visible());
    // A press and release in the corner, clear of the dialog at (100, 100), is enough to leave the
    // result view.
    Post(EventLeftPressed, 5, 5);
    Post(EventLeftReleased, 5, 5);
    ASSERT_TRUE(RunUntil(EmailFormClosed));
    RunScriptThreads();
    // Just one continuation may run: success and "ended" go on with the scene, while a failure
    // goes back into it and hides Listek.
    EXPECT_EQ(g_continued, c.failure ? 0 : 1);
    EXPECT_EQ(g_backInScene, c.failure ? 1 : 0);
    EXPECT_EQ(scene_.FindNode("Listek")->Visible(), !c.failure);
    ResetUI();
  }
}

TEST_F(EmailForm, CancelWhileWaitingReturnsAtOnceAndTheLateAnswerIsFreed) {
  SetEmailUrlOverride(LoopbackServer().Url("/slow"));
  EnterAddressAndSend("dorno@example.com");
  ASSERT_EQ(EmailFormState(), EmailFormWaiting);
  Click(EmailFormCancelButton());
  // One tick of 10 ms and two passes must be enough to close the form. "/slow" holds its answer
  // for 700 ms, so the form cannot have waited for it.
  g_clock += 10;
  RunScriptThreads();
  RunScriptThreads();
  EXPECT_EQ(EmailFormState(), EmailFormClosed);
  EXPECT_EQ(g_continued, 1);
  EXPECT_FALSE(scene_.FindNode("Listek")->Visible());
  EXPECT_FALSE(scene_.FindNode("Heslo_Cekej")->Visible());
  // The request outlives the form until its worker is done with it, so the count is polled for up
  // to three seconds and not expected to be zero at once.
  for (int i = 0; i < 300 && CEmailRequest::LiveCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CEmailRequest::LiveCount(), 0);

  // Leaving the scene stops the waiting script: the form closes and the
  // request is abandoned to its worker all the same.
  g_continued = 0;
  ResetUI();
  EnterAddressAndSend("dorno@example.com");
  ASSERT_EQ(EmailFormState(), EmailFormWaiting);
  StopAllScriptThreads();
  RunScriptThreads();
  EXPECT_EQ(EmailFormState(), EmailFormClosed);
  EXPECT_FALSE(scene_.FindNode("Heslo_Cekej")->Visible());
  // Unlike the cancel button, a stopped script must not continue the scene.
  EXPECT_EQ(g_continued, 0);
  for (int i = 0; i < 300 && CEmailRequest::LiveCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CEmailRequest::LiveCount(), 0);
}
