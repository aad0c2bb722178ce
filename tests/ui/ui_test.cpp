// The widget tree driven by input events as the frame tick hands them over:
// routing with focus, hover and press capture, and each widget's reaction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_threads.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "ui/ui_manager.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records every code it receives as "name:code".
class CRecorder : public CUIView {
 public:
  CRecorder(const char* n, int x0, int y0, int w, int h, bool pass = false) : name(n) {
    x = x0, y = y0, width = w, height = h;
    takesInput = true;
    passThrough = pass;
  }
  bool HandleInput(int code, int, int) override {
    Log().push_back(name + ":" + std::to_string(code));
    return true;
  }
  std::string name;
};

int g_scriptRuns = 0;
void* g_lastArgument = nullptr;
void CountScript(ScriptThreadSlot* slot) {
  ++g_scriptRuns;
  g_lastArgument = slot->argument;
}

void Post(int type, int p1 = 0, int p2 = 0) { UI().HandleEvent(InputEvent{type, p1, p2, 0}); }
void Press(int x, int y) { Post(EventLeftPressed, x, y); }
void Release(int x, int y) { Post(EventLeftReleased, x, y); }
void Move(int x, int y) { Post(EventPointerMoved, x, y); }
void Key(int code) { Post(EventKeyPressed, code); }
void Type(const char* s) {
  for (; *s; ++s) Post(EventCharTyped, *s);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView_ = ViewState();
    ViewState().clientWidth = ViewState().logicalWidth = 1920;
    ViewState().clientHeight = ViewState().logicalHeight = 1200;
    DrawList().SetGlEnabled(false);
    RegisterTextLoader();
    ResetFontTable();
    std::vector<uint8_t> letters = LetterFont();
    ASSERT_EQ(FontTable().LoadFromData(letters.data(), letters.size(), "letters"), 0);
    InitScriptThreads();
    ResetUI();
    Log().clear();
    g_scriptRuns = 0;
    g_lastArgument = nullptr;
  }
  void TearDown() override {
    RunScriptThreads();
    ResetUI();
    scene_.Unload();
    ResetFontTable();
    ViewState() = savedView_;
  }
  // Runs the started scripts and returns how many ran since the last call.
  int Scripts() {
    RunScriptThreads();
    int n = g_scriptRuns;
    g_scriptRuns = 0;
    return n;
  }
  // A node with a text object of `text` at (x, y): a stand-in picture whose
  // bounds are the text's (10 units a letter, 12 high).
  CSceneNode* Picture(const char* name, const char16_t* text, float x, float y) {
    CSceneNode* node = scene_.CreateNode(name, nullptr);
    auto* o = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText));
    EXPECT_NE(o, nullptr);
    o->SetOverrideText(text);
    node->Props()->PosX = x;
    node->Props()->PosY = y;
    return node;
  }
  template <class W>
  W* Add(W* w, CUIList* list = nullptr) {
    AddWidget(list ? *list : UI().roots, w);
    return w;
  }

  TViewState savedView_;
  CScene scene_{"\\Scenes\\Ui.scn"};
};

TEST_F(UiTest, RoutingFollowsTreeOrderPassThroughAndFocus) {
  // A takes input over B, its child: B never sees a press inside A.
  auto* a = Add(new CRecorder("A", 0, 0, 100, 100));
  auto* b = Add(new CRecorder("B", 10, 10, 20, 20), &a->children);
  // P passes events on to its child C; D is inactive and never hears.
  auto* p = Add(new CRecorder("P", 200, 0, 100, 100, true));
  Add(new CRecorder("C", 210, 10, 20, 20), &p->children);
  auto* d = Add(new CRecorder("D", 0, 0, 1920, 1200));
  a->Activate();
  p->Activate();
  EXPECT_TRUE(b->active) << "activation cascades";
  EXPECT_FALSE(d->active);

  Move(15, 15);       // target A
  Move(215, 15);      // A gone; P, then C through pass-through (P gone for C)
  Release(500, 500);  // off all widgets: C gone
  Press(30, 30);      // edge included: A gets focus
  Release(30, 30);
  Press(220, 20);  // focus moves from A to P, then to C
  Release(220, 20);
  EXPECT_EQ(Log(), (std::vector<std::string>{"A:1", "A:2", "P:1", "P:2", "C:1", "C:2",  // hover
                                             "A:0", "A:4", "A:3",  // click on A
                                             "A:2", "P:0", "A:5", "P:4", "C:0", "P:5",
                                             "C:4",  // press on C
                                             "P:3", "P:2", "C:3"}));
  EXPECT_EQ(UI().focus, p->children.First());
  Log().clear();

  // Keys go to the focus only; a deactivated focus hears nothing.
  Key(UIKeyLeft);
  Post(EventKeyReleased, UIKeyLeft);
  Post(EventCharTyped, 'x');
  Post(EventWheel, 1);
  Post(EventRightPressed, 220, 20);
  EXPECT_EQ(Log(), (std::vector<std::string>{"C:6", "C:7", "C:8"}));
  p->Deactivate();
  EXPECT_EQ(UI().focus, nullptr);
  EXPECT_EQ(UI().pointerTarget, nullptr);
  Log().clear();
  Key(UIKeyLeft);
  Press(220, 20);
  EXPECT_TRUE(Log().empty());
}

TEST_F(UiTest, PressCaptureSendsPointerEventsToTheTargetUntilRelease) {
  auto* a = Add(new CRecorder("A", 0, 0, 100, 100));
  auto* b = Add(new CRecorder("B", 200, 0, 100, 100));
  a->Activate();
  b->Activate();
  Press(50, 50);
  Move(60, 60);   // A becomes the target under capture
  Move(250, 50);  // over B, still A's
  Release(250, 50);
  Move(250, 50);  // capture over: B
  EXPECT_EQ(Log(), (std::vector<std::string>{"A:0", "A:4", "A:1", "A:1", "A:3", "A:2", "B:1"}));
}

TEST_F(UiTest, EditBoxTypesPastesAndMovesTheCaret) {
  Picture("Frame", u"aaaaaaaaaa", 100, 100);  // 100 x 12
  Picture("Cursor", u"a", 0, 0);
  UI().SetCaret(&scene_, "Cursor");
  auto* e = Add(new CUIEditBox(&scene_, "Frame", 6));
  e->takesInput = true;
  e->script = CountScript;
  e->Activate();
  EXPECT_EQ(e->x, 100);
  EXPECT_EQ(e->width, 100);
  Press(150, 105);  // focus: caret to the end of the empty text
  EXPECT_TRUE(UI().caretActive);
  Scripts();

  Type("abd");
  EXPECT_EQ(Scripts(), 3);
  Key(UIKeyLeft);
  Type("c");
  EXPECT_EQ(e->Text(), u"abcd");
  EXPECT_EQ(e->Caret(), 3);
  EXPECT_FLOAT_EQ(scene_.FindNode("Cursor")->Props()->PosX, 130.0f);
  Key(UIKeyHome);
  Key(UIKeyLeft);  // already at 0: no change, no script
  Key(UIKeyDelete);
  EXPECT_EQ(e->Text(), u"bcd");
  Key(UIKeyBackspace);  // nothing before the caret
  Key(UIKeyEnd);
  Key(UIKeyRight);
  Key(UIKeyBackspace);
  EXPECT_EQ(e->Text(), u"bc");
  EXPECT_EQ(Scripts(), 6) << "Left, c, Home, Delete, End, Backspace; none for the keys at an edge";

  // The tab and bytes above 127 are skipped; pasting stops at the maximum.
  TestPlatformInstance()->clipboard = "x\ty\xe9zzzz";
  Key(UIKeyPaste);
  EXPECT_EQ(e->Text(), u"bcxyzz");
  EXPECT_EQ(Scripts(), 1);
  Type("q");  // full: nothing changes, no script
  EXPECT_EQ(e->Text(), u"bcxyzz");
  EXPECT_EQ(Scripts(), 0);

  // A press puts the caret where the glyph widths reach the point.
  Press(100 + 25, 105);
  EXPECT_EQ(e->Caret(), 3);
  Press(100 + 99, 105);
  EXPECT_EQ(e->Caret(), 6);
  Scripts();

  // Focus lost hides the caret and stops the blink.
  auto* other = Add(new CRecorder("O", 500, 500, 10, 10));
  other->Activate();
  Press(505, 505);
  EXPECT_FALSE(UI().caretActive);
  EXPECT_FALSE(scene_.FindNode("Cursor")->Visible());
  UI().BlinkCaret(true);
  EXPECT_FALSE(scene_.FindNode("Cursor")->Visible());
}

TEST_F(UiTest, EditBoxScalesALongTextToItsFrame) {
  Picture("Frame", u"aaaaa", 0, 0);  // 50 wide
  Picture("Cursor", u"a", 0, 0);
  UI().SetCaret(&scene_, "Cursor");
  auto* e = Add(new CUIEditBox(&scene_, "Frame", 50));
  e->takesInput = true;
  e->marginX = 5;
  e->Activate();
  Press(1, 1);
  Type("abcdefgh");  // 80 wide into 40
  EXPECT_FLOAT_EQ(e->Scale(), 0.5f);
  EXPECT_FLOAT_EQ(e->TextNode()->Props()->ScaleX, 0.5f);
  EXPECT_FLOAT_EQ(scene_.FindNode("Cursor")->Props()->PosX, 5 + 40.0f);
  UI().BlinkCaret(false);
  EXPECT_FALSE(scene_.FindNode("Cursor")->Visible());
  UI().BlinkCaret(true);
  EXPECT_TRUE(scene_.FindNode("Cursor")->Visible());
}

TEST_F(UiTest, CheckBoxTogglesAndTakesTheBoundsOfWhatItShows) {
  CSceneNode* tick = Picture("Tick", u"aa", 100, 100);  // 100..120
  CSceneNode* box = Picture("Box", u"aaaa", 90, 100);   // 90..130
  auto* c = Add(new CUICheckBox(&scene_, "Tick", "Box"));
  c->takesInput = true;
  c->script = CountScript;
  c->ticked = true;
  c->Activate();
  EXPECT_TRUE(tick->Visible());
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(c->x, 100);
  EXPECT_EQ(c->width, 20);
  Press(110, 105);
  EXPECT_FALSE(c->ticked);
  EXPECT_FALSE(tick->Visible());
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(c->x, 90);
  EXPECT_EQ(c->width, 40);
  EXPECT_EQ(Scripts(), 1);
  c->separateBox = true;
  Press(95, 105);
  EXPECT_TRUE(tick->Visible() && box->Visible());
  EXPECT_EQ(c->x, 90);
  EXPECT_EQ(c->width, 40);
  c->Deactivate();
  EXPECT_FALSE(tick->Visible() || box->Visible());
}

TEST_F(UiTest, ScrollBarKnobStopsAtTheTrackEnds) {
  CSceneNode* knob = Picture("Knob", u"aaaaa", 0, 0);  // 50 wide
  auto* s = Add(new CUIScrollBar(&scene_, "Knob", 300));
  s->takesInput = true;
  s->script = CountScript;
  s->offset = 100;
  s->Activate();
  EXPECT_EQ(s->grabWidth, 50 + 1060);
  EXPECT_FLOAT_EQ(knob->Props()->PosX, 750.0f);
  EXPECT_FLOAT_EQ(knob->Props()->PosY, 300.0f);
  Press(600, 310);  // left of the knob: not grabbed
  EXPECT_FALSE(s->grabbed);
  Release(600, 310);
  Scripts();

  struct Drag {
    int to, offset;
  } drags[] = {{800, 130}, {100, 0}, {1900, 1060}};
  for (const Drag& d : drags) {
    s->offset = 100;
    Press(770, 310);
    ASSERT_TRUE(s->grabbed);
    Move(770, 310);
    Move(d.to, 310);
    EXPECT_EQ(s->offset, d.offset) << d.to;
    EXPECT_FLOAT_EQ(knob->Props()->PosX, 650.0f + d.offset);
    Release(d.to, 310);
    EXPECT_FALSE(s->grabbed);
    EXPECT_EQ(Scripts(), 2);  // one for the moves of the frame, one for the release
    EXPECT_EQ(g_lastArgument, reinterpret_cast<void*>(intptr_t(1)));
  }
}

// Fifty moves of a grabbed knob in one frame start its script once, and the
// script sees where the knob ended; the next frame's move starts it again.
TEST_F(UiTest, ScrollBarDragStartsItsScriptOncePerFrameWithTheLatestOffset) {
  static CUIScrollBar* bar;
  static std::vector<int> seen;
  seen.clear();
  Picture("Knob", u"aaaaa", 0, 0);
  bar = Add(new CUIScrollBar(&scene_, "Knob", 300));
  bar->takesInput = true;
  bar->script = [](ScriptThreadSlot* slot) {
    if (!slot->argument) seen.push_back(bar->offset);
  };
  bar->Activate();
  Press(660, 310);
  ASSERT_TRUE(bar->grabbed);
  CFatalRecorder fatal;
  for (int i = 1; i <= 50; ++i) Move(660 + 10 * i, 310);
  RunScriptThreads();
  Move(600, 310);
  RunScriptThreads();
  EXPECT_TRUE(CFatalRecorder::Messages().empty()) << CFatalRecorder::Messages()[0];
  EXPECT_EQ(seen, (std::vector<int>{500, 0}));
}

TEST_F(UiTest, TextInASelectionGroupHighlightsAndClicks) {
  Picture("Hi", u"a", 0, 0);
  auto* group = Add(new CUISelection(), &UI().groups);
  group->scene = &scene_;
  group->highlights[0] = "Hi";
  group->highlightCount = 1;
  group->offsetX = 40;
  group->offsetY = 4;
  group->useHighlightColor = true;
  group->highlightColor[0] = 200;
  group->selectedFont = -1;
  auto* t = Add(new CUIText(&scene_, -1, 300, 200, 0));
  t->literal = u"abc";
  t->takesInput = true;
  t->group = group;
  t->script = CountScript;
  group->Activate();
  t->Activate();
  ASSERT_NE(t->TextNode(), nullptr);
  EXPECT_EQ(t->x, 300);
  EXPECT_EQ(t->width, 30);
  CSceneNode* hi = scene_.FindNode("Hi");
  Move(310, 205);
  EXPECT_EQ(group->selected, t);
  EXPECT_TRUE(hi->Visible());
  EXPECT_FLOAT_EQ(hi->Props()->PosX, 40.0f);
  EXPECT_FLOAT_EQ(hi->Props()->PosY, 196.0f);
  auto* rec = static_cast<CSceneObjectText*>(t->TextNode()->TextObject())->PropsText();
  EXPECT_EQ(rec->Color.R, 200);
  Move(900, 900);  // off: the group lets go, the text is white again
  EXPECT_EQ(group->selected, nullptr);
  EXPECT_FALSE(hi->Visible());
  EXPECT_EQ(rec->Color.R, 255);
  Move(310, 205);
  Release(310, 205);
  EXPECT_EQ(Scripts(), 1);
  EXPECT_EQ(g_lastArgument, t);

  t->disabled = true;
  Release(310, 205);
  EXPECT_EQ(Scripts(), 0);
  t->SetText(u"abcdef");
  EXPECT_EQ(t->width, 60);
  t->Deactivate();
  EXPECT_EQ(t->TextNode(), nullptr);
}

TEST_F(UiTest, EditBoxMeasuresBlanksAndMissingGlyphs) {
  Picture("Frame", u"aaaaaaaaaa", 0, 0);
  Picture("Cursor", u"a", 0, 0);
  UI().SetCaret(&scene_, "Cursor");
  auto* e = Add(new CUIEditBox(&scene_, "Frame", 20));
  e->takesInput = true;
  e->Activate();
  Press(0, 0);
  Type("a 1b");  // 10 + space 5 (default) + '1' as '?' 8 + 10
  EXPECT_FLOAT_EQ(scene_.FindNode("Cursor")->Props()->PosX, 33.0f);
  struct Click {
    int x, caret;
  } clicks[] = {{0, 0}, {10, 1}, {15, 2}, {16, 3}, {33, 4}, {90, 4}};
  for (const Click& c : clicks) {
    Press(c.x, 0);
    EXPECT_EQ(e->Caret(), c.caret) << c.x;
  }
}

TEST_F(UiTest, SelectionBoxStretchesTheHighlightAndClicksWithoutAGroup) {
  CSceneNode* hi = Picture("Hi", u"aaaaa", 0, 0);  // 50 wide
  CSceneNode* mark = Picture("Mark", u"a", 0, 0);
  auto* group = Add(new CUISelection(), &UI().groups);
  group->scene = &scene_;
  group->highlights[0] = "Hi";
  group->highlightCount = 1;
  group->offsetX = 20;
  group->stretch = true;
  group->useHighlightColor = true;
  group->highlightColor[1] = 7;
  auto* box = Add(new CUISelectionBox());
  box->x = 100, box->y = 40, box->width = 80, box->height = 20;
  box->takesInput = true;
  box->group = group;
  box->scene = &scene_;
  box->tinted[0] = "Mark";
  box->tintedCount = 1;
  box->script = CountScript;
  group->Activate();
  box->Activate();
  hi->Show();
  mark->Show();
  auto color = [](CSceneNode* n) {
    return static_cast<CSceneObjectText*>(n->TextObject())->PropsText()->Color.G;
  };
  Move(120, 50);
  EXPECT_EQ(group->selected, box);
  EXPECT_FLOAT_EQ(hi->Props()->PosX, 90.0f);
  EXPECT_FLOAT_EQ(hi->Props()->PosY, 40.0f);
  EXPECT_FLOAT_EQ(hi->Props()->ScaleX, 100.0f / 50.0f);
  EXPECT_EQ(color(mark), 7);
  Release(120, 50);
  EXPECT_EQ(group->selected, nullptr);
  EXPECT_EQ(color(mark), 255);
  EXPECT_EQ(Scripts(), 1);
  EXPECT_EQ(g_lastArgument, box);
  group->Deactivate();
  EXPECT_FALSE(hi->Visible());

  box->group = nullptr;
  Press(120, 50);
  Release(120, 50);
  EXPECT_EQ(Scripts(), 1) << "without a group a release starts the function";
}

TEST_F(UiTest, ADeletedWidgetLeavesNoDanglingTargetOrFocus) {
  auto* a = Add(new CRecorder("A", 0, 0, 100, 100));
  a->Activate();
  Press(10, 10);
  Move(20, 20);
  ASSERT_EQ(UI().focus, a);
  ASSERT_EQ(UI().pointerTarget, a);
  delete a;  // leaves the root list too
  EXPECT_EQ(UI().roots.First(), nullptr);
  EXPECT_EQ(UI().focus, nullptr);
  EXPECT_EQ(UI().pointerTarget, nullptr);
  Key(UIKeyLeft);
  Move(30, 30);
  Release(30, 30);
  EXPECT_EQ(Log(), (std::vector<std::string>{"A:0", "A:4", "A:1"}));
}

}  // namespace
