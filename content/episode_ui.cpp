// Interface, menu and item pictures of the episode: cursors as icons per
// kind, buttons, the inventory panel, dialog rows, sliders, check boxes,
// the phone and the e-mail form, and the item icons.

#include <cmath>

#include "content/episode_gen.h"

namespace {

const TRgb kInk = {0.20, 0.14, 0.11};
const TRgb kPanel = {0.22, 0.26, 0.36};
const TRgb kGold = {0.91, 0.76, 0.35};

// At angle 0 the arrow points right, its tip size units from (cx, cy) and its tail equally far
// behind. Cairo's y axis runs down, so positive angles turn clockwise on screen: 90 degrees points
// down, -90 up.
void Arrow(cairo_t* cr, double cx, double cy, double angle, double size, TRgb c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, 0, -size * 0.8);
  cairo_line_to(cr, 0, -size * 0.35);
  cairo_line_to(cr, -size, -size * 0.35);
  cairo_line_to(cr, -size, size * 0.35);
  cairo_line_to(cr, 0, size * 0.35);
  cairo_line_to(cr, 0, size * 0.8);
  cairo_close_path(cr);
  // The restore comes before the fill. Cairo keeps the path across it, already turned and moved,
  // while FillShaded then gets its range cy - size to cy + size in the caller's coordinates, so
  // the shading does not turn with the arrow.
  cairo_restore(cr);
  FillShaded(cr, c, cy - size, cy + size, 5);
}

// Cursors: 96 x 96, the directional ones centred on the pointer.
void CursorMain(cairo_t* cr, int, int) {
  // The tip lies at (4, 4), near the top left corner, unlike the arrows of CursorGo, which are
  // built around the middle of the picture. The outline has fixed coordinates and fits only the 96
  // x 96 of the table.
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, 70, 42);
  cairo_line_to(cr, 42, 50);
  cairo_line_to(cr, 60, 84);
  cairo_line_to(cr, 48, 90);
  cairo_line_to(cr, 30, 56);
  cairo_line_to(cr, 10, 74);
  cairo_close_path(cr);
  FillShaded(cr, {1, 1, 1}, 0, 90, 5);
}

void CursorNo(cairo_t* cr, int w, int h) {
  // An hourglass: the game is busy.
  cairo_new_path(cr);
  // The glass has fixed coordinates with its waist at y 48, while the caps below follow w and h.
  // The two meet only at 96 x 96, so another size in the table needs new coordinates here.
  cairo_move_to(cr, 22, 10);
  cairo_line_to(cr, 74, 10);
  cairo_line_to(cr, 52, 48);
  cairo_line_to(cr, 74, 86);
  cairo_line_to(cr, 22, 86);
  cairo_line_to(cr, 44, 48);
  cairo_close_path(cr);
  FillShaded(cr, Hex("#f4e8c0"), 0, h, 5);
  // The caps are drawn after the glass so that they cover its flat ends: at 96 x 96 they span y 4
  // to 14 and 82 to 92, over the edges at 10 and 86.
  ShadedBox(cr, 14, 4, w - 28, 10, Hex("#8a5a34"), 3, 3);
  ShadedBox(cr, 14, h - 14, w - 28, 10, Hex("#8a5a34"), 3, 3);
}

void CursorUse(cairo_t* cr, int, int) {
  // A hand reaching: palm and fingers.
  ShadedBox(cr, 22, 40, 52, 46, Hex("#f4d0b0"), 16, 5);
  // The comparison counts as 0 or 1, so the outer fingers start at y 18 and the two middle ones at
  // 10. A step of 13 for a width of 12 leaves a gap of 1, and all four reach below y 40, where the
  // palm begins.
  for (int k = 0; k < 4; ++k)
    ShadedBox(cr, 24 + k * 13, 10 + (k == 0 || k == 3) * 8, 12, 40, Hex("#f4d0b0"), 6, 4);
  // The thumb runs from x 6 to 32 and so overlaps the palm, which starts at 22.
  ShadedBox(cr, 6, 46, 26, 14, Hex("#f4d0b0"), 7, 4);
}

void CursorTalk(cairo_t* cr, int, int) {
  cairo_new_path(cr);
  cairo_move_to(cr, 10, 14);
  cairo_line_to(cr, 86, 14);
  cairo_line_to(cr, 86, 62);
  cairo_line_to(cr, 40, 62);
  cairo_line_to(cr, 20, 86);
  cairo_line_to(cr, 24, 62);
  cairo_line_to(cr, 10, 62);
  cairo_close_path(cr);
  FillShaded(cr, {1, 1, 1}, 14, 86, 5);
  // The dots lie at x 30, 48 and 66, centred in the bubble's body, which spans x 10 to 86 and y 14
  // to 62; the tail is left out of the centring.
  for (int k = 0; k < 3; ++k) {
    SetRgb(cr, kInk);
    cairo_arc(cr, 30 + k * 18, 38, 5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// Ignores the size it is given and fills a fixed 96-unit square from the origin. Other pictures
// can therefore reuse it by translating first, as InventoryPanel and GameLogo do, but its
// arguments do not scale it.
void CursorLook(cairo_t* cr, int, int) {
  // The detective's magnifying glass.
  Line(cr, 56, 56, 86, 86, kInk, 20);
  // A second, narrower stroke over the same line leaves 4 units of ink visible on each side as the
  // outline. The lens has to come after both: the handle starts about 25 units from its centre,
  // inside the radius of 30, and its end is hidden there.
  Line(cr, 56, 56, 86, 86, Hex("#8a5a34"), 12);
  ShadedEllipse(cr, 38, 38, 30, 30, Hex("#c8e4f4"), 7);
  // With y running down, the quarter from pi to 1.5 pi is the upper left one, which makes this the
  // lens's glint. The arc opens no new path, so it needs the helper before it to leave no current
  // point; cairo would otherwise join the two with a line.
  cairo_arc(cr, 30, 30, 10, M_PI, 1.5 * M_PI);
  SetRgb(cr, {1, 1, 1});
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// The angle is a template parameter so that each direction becomes a function of its own with the
// same (cr, w, h) form as the other painters in the table. 135, for example, points to the lower
// left.
template <int kAngleDeg>
void CursorGo(cairo_t* cr, int w, int h) {
  // Size 40 in a 96-unit picture puts the tip and the tail 8 units from the edge, which leaves
  // room for the outline.
  Arrow(cr, w / 2.0, h / 2.0, kAngleDeg * M_PI / 180, 40, Hex("#f4e060"));
}

void CursorHelp(cairo_t* cr, int w, int h) {
  ShadedEllipse(cr, w / 2.0, h / 2.0, w / 2.0 - 6, h / 2.0 - 6, Hex("#f4c040"), 5);
  Label(cr, "?", w / 2.0, h / 2.0, h * 0.6, kInk);
}

void Caret(cairo_t* cr, int w, int h) { ShadedBox(cr, 0, 0, w, h, {1, 1, 1}, 1, 0); }

// Only the exact text "menu" draws the three bars. Every other icon name falls through to the
// suitcase, so a misspelled name raises no error. The copy into a std::string makes the comparison
// one of text, not of pointers.
void RoundButton(cairo_t* cr, int w, int h, TRgb c, const char* icon) {
  ShadedEllipse(cr, w / 2.0, h / 2.0, w / 2.0 - 5, h / 2.0 - 5, c, 5);
  std::string s = icon;
  if (s == "menu") {
    // The bars are centred on h / 2 and 0.17 h apart, the 6 being half their height. At h 110
    // their middles lie at about 36, 55 and 74.
    for (int k = -1; k <= 1; ++k)
      ShadedBox(cr, w * 0.28, h / 2.0 + k * h * 0.17 - 6, w * 0.44, 12, {1, 1, 1}, 4, 3);
  } else {
    // A suitcase: the inventory.
    ShadedBox(cr, w * 0.24, h * 0.36, w * 0.52, h * 0.38, Hex("#a8703a"), 6, 4);
    // The handle reaches down to 0.38 h while the case starts at 0.36 h; the small overlap keeps
    // the two joined at any size.
    ShadedBox(cr, w * 0.4, h * 0.26, w * 0.2, h * 0.12, Hex("#6a4424"), 4, 3);
    Line(cr, w * 0.24, h * 0.5, w * 0.76, h * 0.5, Hex("#6a4424"), 4);
  }
}
// The normal and the pressed button share one drawing and differ only in the colour passed, so
// nothing shifts when one replaces the other. A change of shape belongs in RoundButton, where it
// reaches both.
void MenuButton(cairo_t* cr, int w, int h) { RoundButton(cr, w, h, Hex("#4a6ab0"), "menu"); }
void MenuButtonDown(cairo_t* cr, int w, int h) { RoundButton(cr, w, h, Hex("#7a9ae0"), "menu"); }
void InvButton(cairo_t* cr, int w, int h) { RoundButton(cr, w, h, Hex("#4a8a5a"), "inv"); }
void InvButtonDown(cairo_t* cr, int w, int h) { RoundButton(cr, w, h, Hex("#7ac08a"), "inv"); }

// Darkens the whole strip with a quarter-opaque black and sets one arrow in its middle. The arrow
// is sized by the width because the strips are 100 x 1200; sized by the height it would not fit.
void ScrollArrow(cairo_t* cr, int w, int h, double angle) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  Arrow(cr, w / 2.0, h / 2.0, angle, w * 0.35, Hex("#f4e060"));
}
void ScrollLeftArrow(cairo_t* cr, int w, int h) { ScrollArrow(cr, w, h, 0); }
void ScrollRightArrow(cairo_t* cr, int w, int h) { ScrollArrow(cr, w, h, M_PI); }

// The inventory: a leather case with a 6 x 3 grid of cells from (310, 100).
void InventoryPanel(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 4, 4, w - 8, h - 8, Hex("#7a4a2a"), 30, 6);
  // The six by three cells with a pitch of 192 cover 1152 x 576 from (310, 100), and this backing
  // leaves 20 around them, ending at (1482, 696). The pitch equals the 192 x 192 of the item
  // pictures, while each cell is painted 180 wide with 6 free on each side. Origin, pitch and
  // backing have to change together.
  ShadedBox(cr, 290, 80, 1192, 616, Hex("#5a3420"), 16, 4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c)
      ShadedBox(cr, 310 + c * 192 + 6, 100 + r * 192 + 6, 180, 180, Hex("#e8d8b8"), 14, 3);
  // Stitching and a clasp on the left.
  SetRgb(cr, kGold, 0.8);
  cairo_set_line_width(cr, 4);
  double dash[] = {14, 10};
  cairo_set_dash(cr, dash, 2, 0);
  RoundRectPath(cr, 22, 22, w - 44, h - 44, 22);
  cairo_stroke(cr);
  // The dash pattern is part of cairo's drawing state and would carry over to every later stroke,
  // such as the glint of the magnifier below, so it is switched off again here.
  cairo_set_dash(cr, nullptr, 0, 0);
  ShadedBox(cr, 90, h / 2.0 - 60, 120, 120, kGold, 20, 5);
  // The detective's magnifier embossed on the clasp.
  cairo_save(cr);
  // The offset centres the 96-unit magnifier on the 120-unit clasp: (120 - 96) / 2 = 12, added to
  // the clasp's corner at (90, h / 2 - 60).
  cairo_translate(cr, 102, h / 2.0 - 48);
  CursorLook(cr, 96, 96);
  cairo_restore(cr);
}

// The ring's stroke covers 17 to 27 units from the edge and the fill starts at 34, which leaves a
// clear band of 7 between them. The fill is only a quarter opaque, so what lies beneath stays
// visible.
void HoverMarker(cairo_t* cr, int w, int h) {
  RoundRectPath(cr, 22, 22, w - 44, h - 44, 24);
  SetRgb(cr, Hex("#fff080"), 0.9);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  RoundRectPath(cr, 34, 34, w - 68, h - 68, 18);
  SetRgb(cr, Hex("#fff080"), 0.25);
  cairo_fill(cr);
}

void InvArrow(cairo_t* cr, int w, int h, double angle, TRgb c) {
  Arrow(cr, w / 2.0, h / 2.0, angle, w * 0.4, c);
}
// The hover and active pictures have the same shape and size and differ only in colour. Up is
// minus a quarter turn because y runs down.
void ArrowUpHover(cairo_t* cr, int w, int h) { InvArrow(cr, w, h, -M_PI / 2, Hex("#fff4a0")); }
void ArrowDownHover(cairo_t* cr, int w, int h) { InvArrow(cr, w, h, M_PI / 2, Hex("#fff4a0")); }
void ArrowUpActive(cairo_t* cr, int w, int h) { InvArrow(cr, w, h, -M_PI / 2, kGold); }
void ArrowDownActive(cairo_t* cr, int w, int h) { InvArrow(cr, w, h, M_PI / 2, kGold); }

void SelectFrame(cairo_t* cr, int w, int h) {
  // A stroke spreads half its width to both sides: 8 wide on an inset of 6 covers 2 to 10, so the
  // picture's edge does not clip it. The other framed pictures choose their insets by the same
  // rule.
  RoundRectPath(cr, 6, 6, w - 12, h - 12, 16);
  SetRgb(cr, Hex("#60c0ff"));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
}

void DialogRow(cairo_t* cr, int w, int h) {
  // The radius is half of the box's height h - 4, which turns the short sides into half circles:
  // at h 85 the box is 81 high and the radius 40.5.
  RoundRectPath(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
  SetRgb(cr, kPanel, 0.78);
  cairo_fill(cr);
}
void DialogRowSel(cairo_t* cr, int w, int h) {
  // The same outline as DialogRow, so the highlight covers a row exactly. The stroke of 4 on an
  // inset of 2 just reaches the picture's edge.
  RoundRectPath(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
  SetRgb(cr, Hex("#e8a030"), 0.55);
  // Filling with preserve keeps the outline for the stroke that follows; a plain fill would clear
  // the path and the border would not appear.
  cairo_fill_preserve(cr);
  SetRgb(cr, kGold);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void DialogPanel(cairo_t* cr, int w, int h) {
  RoundRectPath(cr, 4, 4, w - 8, h - 8, 40);
  SetRgb(cr, Hex("#141a28"), 0.85);
  cairo_fill_preserve(cr);
  SetRgb(cr, kGold);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void Black(cairo_t* cr, int w, int h) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// The phone: frame, screens and buttons.
void PhoneFrame(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 4, 4, w - 8, h - 8, Hex("#2a2a32"), 60, 6);
  // At 640 x 1060 the display is 560 x 760. Its width is that of the phone_notes, phone_calls and
  // phone_third pictures in the table, so the margin of 40 and those widths depend on each other.
  ShadedBox(cr, 40, 110, w - 80, h - 300, Hex("#0a1a2a"), 10, 3);
  ShadedEllipse(cr, w / 2.0, h - 100, 50, 50, Hex("#3a3a44"), 4);
  ShadedBox(cr, w / 2.0 - 60, 50, 120, 16, Hex("#4a4a54"), 8, 2);
}
// Kind 0 draws a list of square boxes with lines of uneven length; any other kind draws round
// portraits, tinted from the background colour, with equal lines.
void PhoneScreen(cairo_t* cr, int w, int h, TRgb c, int kind) {
  ShadedBox(cr, 0, 0, w, h, c, 8, 0);
  for (int k = 0; k < 6; ++k) {
    double y = 60 + k * 90;
    // Rows that would start within 40 units of the bottom are left out. At a height of 640 all six
    // fit, the last at y 510; at 400 the loop would stop after the fourth, at y 330.
    if (y > h - 40) break;
    if (kind == 0) {
      ShadedBox(cr, 30, y, 30, 30, {1, 1, 1}, 4, 2);
      // The lines shorten by 60 in a cycle of three, ending at x 520, 460 and 400 for a width of
      // 560, so that they look like written text.
      Line(cr, 80, y + 15, w - 40 - (k % 3) * 60, y + 15, {1, 1, 1}, 6);
    } else {
      ShadedEllipse(cr, 50, y + 15, 22, 22, Lighter(c, 0.4), 2);
      Line(cr, 90, y + 15, w - 60, y + 15, {1, 1, 1}, 6);
    }
  }
}
void PhoneNotes(cairo_t* cr, int w, int h) { PhoneScreen(cr, w, h, Hex("#e8d870"), 0); }
// Draws only the lines and no background, so the picture can lie over a note page. The height is
// fixed by the five rows, the last at y 230, and h is only marked as used.
void PhoneNotesText(cairo_t* cr, int w, int h) {
  for (int k = 0; k < 5; ++k)
    Line(cr, 20, 30 + k * 50, w - 30 - (k % 2) * 80, 30 + k * 50, kInk, 5);
  (void)h;
}
void PhoneCalls(cairo_t* cr, int w, int h) { PhoneScreen(cr, w, h, Hex("#3a8a5a"), 1); }
void PhoneThird(cairo_t* cr, int w, int h) { PhoneScreen(cr, w, h, Hex("#6a4ab0"), 1); }
void PhoneButton(cairo_t* cr, int w, int h, TRgb c) {
  ShadedBox(cr, 2, 2, w - 4, h - 4, c, 14, 4);
  // The box's outline is laid a second time because the white rim is a stroke of its own, drawn
  // over the shaded box. Its rectangle and radius have to match those of the box.
  RoundRectPath(cr, 2, 2, w - 4, h - 4, 14);
  SetRgb(cr, {1, 1, 1}, 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}
void ButtonTasks(cairo_t* cr, int w, int h) { PhoneButton(cr, w, h, Hex("#e8b030")); }
void ButtonCalls(cairo_t* cr, int w, int h) { PhoneButton(cr, w, h, Hex("#40b070")); }
void ButtonThird(cairo_t* cr, int w, int h) { PhoneButton(cr, w, h, Hex("#8a6ae0")); }
void CallEntry(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 2, 2, w - 4, h - 4, Hex("#4aa070"), 10, 3);
  // Portrait and line are placed by the height, not the width, so the portrait stays round and at
  // the left end in a wider entry. At h 90 it has its centre at (45, 45) and radius 27, and the
  // line starts at x 99.
  ShadedEllipse(cr, h / 2.0, h / 2.0, h * 0.3, h * 0.3, Hex("#f0c8a0"), 3);
  Line(cr, h * 1.1, h / 2.0, w - 30, h / 2.0, {1, 1, 1}, 6);
}

void EmailForm(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 4, 4, w - 8, h - 8, Hex("#e8ecf4"), 20, 5);
  ShadedBox(cr, 4, 4, w - 8, 80, Hex("#3a5a9a"), 20, 5);
  Label(cr, "@", 60, 44, 44, {1, 1, 1});
}
void EmailEditFrame(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 2, 2, w - 4, h - 4, {1, 1, 1}, 6, 3);
}
void PleaseWait(cairo_t* cr, int w, int h) {
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4;
    // The opacity climbs from 0.3 for the first dot to 0.93 for the eighth, clockwise, which gives
    // a still picture the look of a turning ring. More dots would need a smaller step to stay
    // within 1.
    SetRgb(cr, Hex("#3a5a9a"), 0.3 + k * 0.09);
    cairo_arc(cr, w / 2.0 + std::cos(a) * w * 0.35, h / 2.0 + std::sin(a) * h * 0.35, w * 0.08, 0,
              2 * M_PI);
    cairo_fill(cr);
  }
}

// ---- menu ----

void StudioLogo(cairo_t* cr, int w, int h) {
  // Black fills the whole picture first, so the logo has an opaque ground.
  Black(cr, w, h);
  ShadedEllipse(cr, w / 2.0, h * 0.42, 170, 170, Hex("#f4c040"), 8);
  Label(cr, "TG", w / 2.0, h * 0.42, 150, Hex("#2a1a10"));
  Label(cr, "TGEngine", w / 2.0, h * 0.72, 70, {1, 1, 1});
}

void GameLogo(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 10, 10, w - 20, h - 20, Hex("#b03a2e"), 40, 6);
  Label(cr, "DORNO 7", w / 2.0 - 40, h * 0.42, 110, Hex("#fff4d0"));
  Label(cr, "EXTRA", w / 2.0 + 180, h * 0.78, 56, kGold);
  cairo_save(cr);
  cairo_translate(cr, w - 150, 40);
  CursorLook(cr, 96, 96);
  cairo_restore(cr);
}

void SavePage(cairo_t* cr, int w, int h) {
  RoundRectPath(cr, 4, 4, w - 8, h - 8, 30);
  // Opaque: nothing of the menu's sky shows through the slots.
  SetRgb(cr, Hex("#141a28"), 1.0);
  cairo_fill_preserve(cr);
  SetRgb(cr, kGold);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    // Each term is a slot position less an offset of (120, 40), then an inset of 10 and 8, which
    // the width 1470 - 20 and the height 84 = 100 - 16 take off on both sides. Slot 0 lands at
    // (105, 155) and slot 7 at (105, 855), ending at 939 of 1000. The slot's x, its width and the
    // step of 100 also appear in the highlight's numbers and have to agree with them.
    RoundRectPath(cr, 215 - 120 + 10, 187 + 100 * i - 40 + 8, 1470 - 20, 84, 12);
    SetRgb(cr, {1, 1, 1}, 0.07);
    cairo_fill(cr);
  }
}

// The menu places the highlight at (146, slot y - 72) for a slot at
// (215, slot y), 1470 x 100: the band sits that far into the picture.
constexpr int kHighlightBandX = 215 - 146, kHighlightBandY = 72;

void SlotHighlight(cairo_t* cr, int w, int h) {
  // The picture is 1539 x 172, and the band takes its last 1470 x 100 less 4 on each side, that is
  // 1462 x 92 from (73, 76). The area left of and above it stays unpainted. The stroke of 5
  // reaches 2.5 outwards and so stays inside the slot.
  RoundRectPath(cr, kHighlightBandX + 4, kHighlightBandY + 4, w - kHighlightBandX - 8,
                h - kHighlightBandY - 8, 16);
  SetRgb(cr, Hex("#e8a030"), 0.35);
  cairo_fill_preserve(cr);
  SetRgb(cr, kGold);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

void SliderTrack(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 0, h / 2.0 - 12, w, 24, Hex("#3a4460"), 12, 4);
  // Eleven ticks divide the track into tenths. They start and end 40 from the ends, half the width
  // of the 80-unit knob, so a knob flush with the track's end has its middle over the outermost
  // tick. At a width of 1160 the ticks are 108 apart.
  for (int k = 0; k <= 10; ++k)
    Line(cr, 40 + k * (w - 80) / 10.0, h / 2.0 + 20, 40 + k * (w - 80) / 10.0, h / 2.0 + 32, kGold,
         4);
}

void SliderKnob(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 6, 4, w - 12, h - 8, kGold, 16, 5);
  for (int k = -1; k <= 1; ++k)
    Line(cr, w / 2.0 + k * 14, h * 0.3, w / 2.0 + k * 14, h * 0.7, Hex("#8a6a20"), 4);
}

void CheckBox(cairo_t* cr, int w, int h) {
  ShadedBox(cr, 4, 4, w - 8, h - 8, Hex("#f4ecd8"), 14, 6);
}

void CheckTick(cairo_t* cr, int w, int h) {
  cairo_new_path(cr);
  // The corners are fractions of the picture, which has the same 110 x 110 as the check box, so
  // the tick fits when both are drawn at one position.
  cairo_move_to(cr, w * 0.2, h * 0.5);
  cairo_line_to(cr, w * 0.42, h * 0.75);
  cairo_line_to(cr, w * 0.82, h * 0.22);
  SetRgb(cr, kInk);
  cairo_set_line_width(cr, 20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The path is kept and stroked again with 11 instead of 20, which leaves an ink outline of 4.5
  // around the green. Cap and join are set before both strokes so that the two have the same
  // rounded ends.
  cairo_stroke_preserve(cr);
  SetRgb(cr, Hex("#3ab04a"));
  cairo_set_line_width(cr, 11);
  cairo_stroke(cr);
}

void LangBack(cairo_t* cr, int w, int h) { Arrow(cr, w / 2.0, h / 2.0, M_PI, w * 0.4, kGold); }
void LangForward(cairo_t* cr, int w, int h) { Arrow(cr, w / 2.0, h / 2.0, 0, w * 0.4, kGold); }

// ---- items: 192 x 192 icons on a soft round tile ----

void Tile(cairo_t* cr, int w, int h) {
  // The glow fades from 0.55 at the centre to nothing at w / 2. The circle filled below ends 4
  // units earlier, where the glow is almost gone, so no hard rim shows.
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2.0, h / 2.0, 10, w / 2.0, h / 2.0, w / 2.0);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 4, 0, 2 * M_PI);
  cairo_fill(cr);
  // cairo_set_source takes its own reference to the pattern; this call gives back the one from its
  // creation, which would otherwise leak with each icon.
  cairo_pattern_destroy(g);
}

// An item icon reuses the scene painter of the thing, inside the tile.
void ItemFrom(cairo_t* cr, int w, int h, const char* art, double bx, double by, double bw,
              double bh, double angle = 0) {
  Tile(cr, w, h);
  TLayoutLine line;
  // The box is centred on the origin so that the rotation below turns the thing about its own
  // middle. For "box" at (24, 40) with 144 x 112, the line starts at (-72, -56) and the
  // translation goes to (96, 96), the middle of the tile.
  line.x = -bw / 2;
  line.y = -bh / 2;
  line.w = bw;
  line.h = bh;
  cairo_save(cr);
  cairo_translate(cr, bx + bw / 2, by + bh / 2);
  cairo_rotate(cr, angle);
  TPaint p;
  p.cr = cr;
  // The painter gets a pointer to the local line, which is valid only until this function returns.
  p.line = &line;
  // The name has to be a key of ScenePainters(), so renaming a scene painter also means changing
  // the icons that ask for it.
  ScenePainters().at(art)(p);
  cairo_restore(cr);
}

// The numbers are x, y, width and height of the thing inside the 192-unit tile. Equal margins
// centre it: 20 + 152 + 20 and 36 + 120 + 36 both make 192.
void ItemShorts(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "shorts", 20, 36, 152, 120); }
void ItemBox(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "box", 24, 40, 144, 112); }
void ItemHook(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "hook_fixed", 56, 20, 80, 150); }
void ItemRod(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "rod_floor", 10, 40, 172, 112); }
void ItemSkates(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "skates", 16, 40, 160, 110); }
void ItemWheels(cairo_t* cr, int w, int h) {
  Tile(cr, w, h);
  // k % 2 picks the column and k / 2 the row, so the four wheels have their centres at x 60 or 132
  // and y 62 or 134. The hubs below repeat the same formula and have to follow any change.
  for (int k = 0; k < 4; ++k)
    ShadedEllipse(cr, 60 + (k % 2) * 72, 62 + (k / 2) * 72, 30, 30, Hex("#f0b020"), 4);
  for (int k = 0; k < 4; ++k)
    ShadedEllipse(cr, 60 + (k % 2) * 72, 62 + (k / 2) * 72, 10, 10, Hex("#9aa0aa"), 3);
}
void ItemScrewdriver(cairo_t* cr, int w, int h) {
  // The angle is in radians, and a negative one turns counterclockwise: -0.6, about 34 degrees,
  // lifts the right end.
  ItemFrom(cr, w, h, "screwdriver", 16, 70, 160, 52, -0.6);
}
void ItemMagnet(cairo_t* cr, int w, int h) {
  Tile(cr, w, h);
  cairo_new_path(cr);
  // From pi to 2 pi is the upper half circle, since y runs down. The right leg continues it, while
  // the left one is a separate piece that ends where the arc begins.
  cairo_arc(cr, w / 2.0, 80, 48, M_PI, 2 * M_PI);
  cairo_line_to(cr, w / 2.0 + 48, 140);
  cairo_set_line_width(cr, 40);
  SetRgb(cr, kInk);
  cairo_move_to(cr, w / 2.0 - 48, 140);
  cairo_line_to(cr, w / 2.0 - 48, 80);
  cairo_stroke(cr);
  // The stroke above cleared the path, so the horseshoe is built again for the red one. At 28
  // against 40 wide it leaves 6 units of ink on each side; the two paths need the same coordinates
  // for an even outline.
  cairo_arc(cr, w / 2.0, 80, 48, M_PI, 2 * M_PI);
  cairo_move_to(cr, w / 2.0 + 48, 80);
  cairo_line_to(cr, w / 2.0 + 48, 140);
  cairo_move_to(cr, w / 2.0 - 48, 140);
  cairo_line_to(cr, w / 2.0 - 48, 80);
  cairo_set_line_width(cr, 28);
  cairo_set_source_rgb(cr, 0.85, 0.15, 0.15);
  cairo_stroke(cr);
  // s takes only -1 and 1, one pole tip for each leg. The tips start at y 130 and cover the legs'
  // ends at 140.
  for (int s = -1; s <= 1; s += 2)
    ShadedBox(cr, w / 2.0 + s * 48 - 16, 130, 32, 26, Hex("#d8dde6"), 3, 4);
}
void ItemKey(cairo_t* cr, int w, int h) {
  Tile(cr, w, h);
  ShadedEllipse(cr, 60, 96, 36, 36, Hex("#e8c25a"), 5);
  // The hole is painted white over the bow and not cut out, so it has to come after the bow. The
  // shaft starts at x 92, inside the bow's edge at 96, and leaves no gap.
  ShadedEllipse(cr, 60, 96, 14, 14, {1, 1, 1}, 3);
  ShadedBox(cr, 92, 86, 80, 20, Hex("#e8c25a"), 4, 4);
  ShadedBox(cr, 140, 104, 14, 26, Hex("#e8c25a"), 3, 4);
  ShadedBox(cr, 160, 104, 12, 18, Hex("#e8c25a"), 3, 4);
}
void ItemFile(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "file", 12, 56, 168, 80, -0.4); }
void ItemBottle(cairo_t* cr, int w, int h) { ItemFrom(cr, w, h, "chloroform", 56, 16, 80, 160); }

}  // namespace

// Each row gives a picture's name, its width and height and its painter. The list is built on the
// first call, and later calls return the same one, so the reference stays valid. Many painters use
// fixed coordinates, so a size changed here often needs its painter changed too.
const std::vector<TUiPicture>& InterfacePictures() {
  static const std::vector<TUiPicture> list = {
      {"button_menu", 110, 110, MenuButton},
      {"button_menu_down", 110, 110, MenuButtonDown},
      {"button_inv", 110, 110, InvButton},
      {"button_inv_down", 110, 110, InvButtonDown},
      {"cursor_main", 96, 96, CursorMain},
      {"cursor_no", 96, 96, CursorNo},
      {"cursor_use", 96, 96, CursorUse},
      {"cursor_talk", 96, 96, CursorTalk},
      {"cursor_look", 96, 96, CursorLook},
      {"cursor_up", 96, 96, CursorGo<-90>},
      {"cursor_down", 96, 96, CursorGo<90>},
      {"cursor_left", 96, 96, CursorGo<180>},
      {"cursor_right", 96, 96, CursorGo<0>},
      {"cursor_lup", 96, 96, CursorGo<-135>},
      {"cursor_ldown", 96, 96, CursorGo<135>},
      {"cursor_rup", 96, 96, CursorGo<-45>},
      {"cursor_rdown", 96, 96, CursorGo<45>},
      {"cursor_help", 64, 64, CursorHelp},
      {"scroll_left", 100, 1200, ScrollLeftArrow},
      {"scroll_right", 100, 1200, ScrollRightArrow},
      {"caret", 4, 40, Caret},
      {"inventory", 1560, 780, InventoryPanel},
      {"hover_marker", 256, 256, HoverMarker},
      {"arrow_up_hover", 70, 70, ArrowUpHover},
      {"arrow_down_hover", 70, 70, ArrowDownHover},
      {"arrow_up_active", 70, 70, ArrowUpActive},
      {"arrow_down_active", 70, 70, ArrowDownActive},
      {"select_frame", 192, 192, SelectFrame},
      {"dialog_row", 1600, 85, DialogRow},
      {"dialog_row_sel", 1600, 85, DialogRowSel},
      {"dialog_panel", 1800, 1100, DialogPanel},
      {"black", 48, 30, Black},  // scaled 40 times to the screen
      {"phone", 640, 1060, PhoneFrame},
      {"phone_notes", 560, 640, PhoneNotes},
      {"phone_notes_text", 480, 280, PhoneNotesText},
      {"phone_calls", 560, 640, PhoneCalls},
      {"phone_third", 560, 640, PhoneThird},
      {"phone_button_tasks", 160, 90, ButtonTasks},
      {"phone_button_calls", 160, 90, ButtonCalls},
      {"phone_button_third", 160, 90, ButtonThird},
      {"phone_call_entry", 500, 90, CallEntry},
      {"email_form", 1400, 700, EmailForm},
      {"email_edit", 1200, 90, EmailEditFrame},
      {"please_wait", 160, 160, PleaseWait},
  };
  return list;
}

// Built once like InterfacePictures. The highlight's size is computed from the band constants and
// comes to 1539 x 172, so a change of the band's offset resizes the picture with it.
const std::vector<TUiPicture>& MenuPictures() {
  static const std::vector<TUiPicture> list = {
      {"studio_logo", 1920, 1200, StudioLogo},
      {"game_logo", 900, 300, GameLogo},
      {"save_page", 1700, 1000, SavePage},
      {"slot_highlight", kHighlightBandX + 1470, kHighlightBandY + 100, SlotHighlight},
      {"slider_track", 1160, 80, SliderTrack},
      {"slider_knob", 80, 110, SliderKnob},
      {"check_box", 110, 110, CheckBox},
      {"check_tick", 110, 110, CheckTick},
      {"lang_back", 90, 90, LangBack},
      {"lang_forward", 90, 90, LangForward},
  };
  return list;
}

// All icons are 192 x 192, the pitch of the cells in InventoryPanel and the size of select_frame.
const std::vector<TUiPicture>& ItemPictures() {
  static const std::vector<TUiPicture> list = {
      {"item_shorts", 192, 192, ItemShorts},
      {"item_box", 192, 192, ItemBox},
      {"item_hook", 192, 192, ItemHook},
      {"item_rod", 192, 192, ItemRod},
      {"item_skates", 192, 192, ItemSkates},
      {"item_wheels", 192, 192, ItemWheels},
      {"item_screwdriver", 192, 192, ItemScrewdriver},
      {"item_magnet", 192, 192, ItemMagnet},
      {"item_key", 192, 192, ItemKey},
      {"item_file", 192, 192, ItemFile},
      {"item_bottle", 192, 192, ItemBottle},
  };
  return list;
}
