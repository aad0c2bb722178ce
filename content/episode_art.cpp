// The episode's scene art: the style's drawing helpers, the backdrops of
// every place and the painters of the things in them. Painters draw in
// scene coordinates inside the box of their layout line.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/episode_gen.h"

// ---- style helpers ----

TCanvas::TCanvas(int w, int h) : width(w), height(h) {
  // ARGB32 keeps each pixel as one native-endian 32-bit word with colour already multiplied by
  // alpha. A new surface starts fully transparent, so whatever the painters leave untouched stays
  // see-through.
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The context takes its own reference to the surface. The canvas still holds the first
  // reference, which is why the destructor releases both objects.
  cr = cairo_create(surface);
}

// Releases in the reverse order of creation: destroying the context drops its reference to the
// surface, then the canvas gives up its own, and the pixels are freed once no references remain.
TCanvas::~TCanvas() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Converts the finished drawing into plain R, G, B, A bytes. Cairo stores premultiplied colour, so
// each channel is divided by alpha on the way out. The result is a separate copy, and later
// drawing on the canvas does not change it.
TRgbaImage TCanvas::Image() const {
  // Cairo may still hold pending drawing; the flush must come before the pixel memory is read
  // directly, or the copy could miss it.
  cairo_surface_flush(surface);
  TRgbaImage image;
  image.width = width;
  image.height = height;
  // The cast comes first so that the whole product is computed in size_t instead of int. The
  // resize must also happen before At is used to write pixels.
  image.rgba.resize(size_t(width) * height * 4);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by the surface's own stride, which may be larger than width * 4 because of
  // padding.
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t px;
      // Copying the pixel into a 32-bit integer lets the shifts below pick out alpha, red, green
      // and blue the same way on either byte order, with no misaligned or aliased read.
      std::memcpy(&px, data + size_t(y) * stride + size_t(x) * 4, 4);
      uint8_t a = px >> 24;
      uint8_t* out = image.At(x, y);
      // Undoes the alpha multiplication with rounding to nearest. With a = 128 and c = 64 this is
      // (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0, which avoids a division by zero, and the cap
      // at 255 keeps a channel larger than its alpha from wrapping in the byte.
      auto un = [a](uint32_t c) { return uint8_t(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
      out[0] = un((px >> 16) & 255);
      out[1] = un((px >> 8) & 255);
      out[2] = un(px & 255);
      out[3] = a;
    }
  return image;
}

// Reads the digits as a single hexadecimal number and splits it into bytes, red highest. "#7a5232"
// gives red 0x7a = 122, so r is 122 / 255, about 0.48. The leading # is optional, and text that
// does not parse leaves v at 0, which is black.
TRgb Hex(const char* hex) {
  unsigned v = 0;
  std::sscanf(hex + (hex[0] == '#'), "%x", &v);
  return {(v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0};
}
// Linear blend per channel: t = 0 returns a, t = 1 returns b. t is not clamped, so values outside
// 0 to 1 go past the end colours.
TRgb Mix(TRgb a, TRgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// The amount is the share of the way to black: Darker with 0.3 turns a channel of 0.5 into 0.35.
// Lighter goes towards white in the same way, so 0.5 with 0.18 becomes 0.59.
TRgb Darker(TRgb c, double amount) { return Mix(c, {0, 0, 0}, amount); }
TRgb Lighter(TRgb c, double amount) { return Mix(c, {1, 1, 1}, amount); }
void SetRgb(cairo_t* cr, TRgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// The dark brown that FillShaded strokes around shapes. Painters that draw outlines by hand use it
// too, so changing it recolours the ink of the whole set.
const TRgb kOutline = {0.20, 0.14, 0.11};

// Leaves a closed path on the context for the caller to fill, stroke or clip. Just the four corner
// arcs are given; cairo joins the end of each arc to the start of the next with a straight line,
// and these lines form the sides.
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corner arcs overlap. A 20 by 12 box asked
  // for radius 8 gets 6.
  r = std::min(r, std::min(w, h) / 2);
  // Drops whatever path was left over; otherwise cairo would join its last point to the first arc.
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Fills the current path, which the caller must have built already, with a gradient from 18%
// lighter at y0 to 12% darker at y1. Parts of the path beyond y0 or y1 take the nearer end colour.
// The path is used up, and the source colour is changed on return.
void FillShaded(cairo_t* cr, TRgb c, double y0, double y1, double outline) {
  // A gradient with no height has no direction, so an empty or reversed range is replaced by one
  // unit.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1 > y0 ? y1 : y0 + 1);
  TRgb top = Lighter(c, 0.18), bottom = Darker(c, 0.12);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  if (outline > 0) {
    // The fill must keep the path because the outline strokes the same one. The stroke is centred
    // on the edge, so half of the outline width falls outside the shape.
    cairo_fill_preserve(cr);
    SetRgb(cr, kOutline);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  // The context holds its own reference while the pattern is its source, so this drops just the
  // reference made here.
  cairo_pattern_destroy(g);
}

void ShadedBox(cairo_t* cr, double x, double y, double w, double h, TRgb c, double r,
               double outline) {
  RoundRectPath(cr, x, y, w, h, r);
  FillShaded(cr, c, y, y + h, outline);
}

// Builds a unit circle under a stretched coordinate system, then restores the normal one before
// painting. The path keeps its stretched shape, while the outline pen stays equally thick all
// round.
void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, TRgb c,
                   double outline) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A scale of zero cannot be inverted and would put the cairo context into an error state that
  // stops all later drawing, so very small radii are raised to 0.01.
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillShaded(cr, c, cy - ry, cy + ry, outline);
}

// Strokes whatever is on the current path along with the new segment, so callers should come here
// with an empty path; cairo's plain fill and stroke leave it empty. The colour, the width and the
// round caps stay set afterwards.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, TRgb c, double width) {
  SetRgb(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A soft dark ellipse, 35% black in the middle and fading to nothing at the rim. Painters call it
// first so that the object stands on top of its shadow. Both radii must be above zero, since they
// are used directly as scale factors.
void FloorShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // The gradient is defined in the same scaled units as the circle, so it stretches with it and
  // reaches zero exactly at the rim of the ellipse.
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// Centres the visible ink of the text on (cx, cy), not its baseline or advance width. The font
// must be chosen before measuring, because the extents depend on it.
void Label(cairo_t* cr, const std::string& text, double cx, double cy, double size, TRgb c,
           bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  SetRgb(cr, c);
  // The bearings are the offsets from the text origin to the ink. With width 40, x_bearing 2 and
  // cx = 100 the origin goes to 78, so the ink covers 80 to 120.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
  // Showing text leaves a current point after the last glyph. Clearing it keeps a following arc
  // from being joined to the text by a stray line.
  cairo_new_path(cr);
}

namespace {

// Takes x and y alternately in one flat list and leaves a closed path, without painting it. The
// source colour is not touched, so a colour set earlier is still valid for the fill.
void Poly(cairo_t* cr, std::initializer_list<double> pts) {
  cairo_new_path(cr);
  const double* p = pts.begin();
  // Testing i + 1 against the size skips an unpaired last number and also handles an empty list
  // without wrapping below zero.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    if (i == 0)
      cairo_move_to(cr, p[i], p[i + 1]);
    else
      cairo_line_to(cr, p[i], p[i + 1]);
  }
  cairo_close_path(cr);
}

// Fills a plain rectangle from top to bottom colour. It does not start a new path, so an
// unfinished path on the context would be filled as well.
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, TRgb top, TRgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A deterministic pseudo-random sequence for scattered details.
struct TRandom {
  // The state wraps modulo 2^32 by unsigned arithmetic, so a seed gives the same numbers on every
  // run. Each painter creates its own generator, which keeps a drawing independent of what was
  // drawn before it. Adding or removing one draw shifts all the later values of that painter.
  uint32_t s;
  explicit TRandom(uint32_t seed) : s(seed * 2654435761u + 12345) {}
  double Next() {
    s = s * 1664525u + 1013904223u;
    // Uses the upper 24 bits, as the low bits of such a generator repeat after short periods.
    // Dividing by 2^24 gives a value from 0 up to but not including 1.
    return (s >> 8) / double(1 << 24);
  }
};

void Planks(cairo_t* cr, double y0, double y1, int w, TRgb c) {
  VerticalGradient(cr, 0, y0, w, y1 - y0, Darker(c, 0.15), Lighter(c, 0.05));
  SetRgb(cr, Darker(c, 0.3), 0.5);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 14; ++i) {
    double t = i / 14.0;
    double yy = y0 + (y1 - y0) * t * t;
    cairo_move_to(cr, 0, yy);
    cairo_line_to(cr, w, yy);
  }
  // All lines are stroked together as one path, so the half-transparent colour is laid down once.
  cairo_stroke(cr);
}

// Stripes 18 wide repeat every 60 units from the left edge. They are collected in one path and
// filled together over the wall's gradient; a stripe may run past the right edge.
void Wallpaper(cairo_t* cr, double y1, int w, TRgb c, TRgb stripe) {
  VerticalGradient(cr, 0, 0, w, y1, Lighter(c, 0.08), Darker(c, 0.08));
  SetRgb(cr, stripe, 0.35);
  for (int x = 0; x < w; x += 60) {
    cairo_rectangle(cr, x, 0, 18, y1);
  }
  cairo_fill(cr);
}

void Skirting(cairo_t* cr, double y, int w, TRgb c) {
  // The board covers y - 24 to y + 4. Backdrops pass a y slightly below the end of the wall, so
  // the board hides the seam with the floor. It is 10 units too long on each side, which puts its
  // end outlines outside the picture.
  cairo_rectangle(cr, -10, y - 24, w + 20, 28);
  FillShaded(cr, c, y - 24, y + 4, 3);
}

void Sky(cairo_t* cr, int w, double h, TRgb top, TRgb bottom) {
  VerticalGradient(cr, 0, 0, w, h, top, bottom);
  SetRgb(cr, {1, 1, 1}, 0.85);
  // The fixed seed gives the same five clouds in each outdoor backdrop. Their positions are spaced
  // 400 apart in scene units and do not scale with w, which affects the gradient alone.
  TRandom rnd(7);
  for (int i = 0; i < 5; ++i) {
    double cx = 150 + i * 400 + rnd.Next() * 120, cy = 80 + rnd.Next() * 120;
    for (int k = 0; k < 4; ++k) {
      // A cloud is four circles 45 apart; the odd ones are 12 lower and have radius 50 instead of
      // 40. Each is filled at once, since two arcs in one path would be joined by a line.
      cairo_arc(cr, cx + k * 45, cy + (k % 2) * 12, 40 + 10 * (k % 2), 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// baseY is the foot of the trunk, and the crown goes up from there. The topmost ellipse is centred
// at 1.3 times size with a radius of 0.3, so a tree of size 100 stands 160 high.
void Tree(cairo_t* cr, double x, double baseY, double size, TRgb leaf) {
  // The trunk goes first so that the leaf ellipses cover its upper end.
  cairo_rectangle(cr, x - size * 0.08, baseY - size * 0.9, size * 0.16, size * 0.9);
  FillShaded(cr, Hex("#7a5232"), baseY - size, baseY, 3);
  for (int k = 0; k < 3; ++k)
    ShadedEllipse(cr, x + (k - 1) * size * 0.28, baseY - size * (1.0 + 0.12 * (k % 2)), size * 0.36,
                  size * 0.34, Mix(leaf, Hex("#2f6b2a"), k * 0.2), 3);
  ShadedEllipse(cr, x, baseY - size * 1.3, size * 0.34, size * 0.3, Lighter(leaf, 0.1), 3);
}

// The rectangle passed in is the glass; the white frame reaches 14 units beyond it on all sides.
// Callers that need the frame to stay inside an area must inset for that.
void Window(cairo_t* cr, double x, double y, double w, double h, TRgb skyTop) {
  ShadedBox(cr, x - 14, y - 14, w + 28, h + 28, Hex("#f2efe6"), 6, 4);
  VerticalGradient(cr, x, y, w, h, skyTop, Hex("#e8f4ff"));
  SetRgb(cr, {1, 1, 1}, 0.8);
  cairo_arc(cr, x + w * 0.3, y + h * 0.35, w * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
  Line(cr, x + w / 2, y, x + w / 2, y + h, Hex("#f2efe6"), 12);
  Line(cr, x, y + h / 2, x + w, y + h / 2, Hex("#f2efe6"), 12);
  // The glass outline is drawn last, over the rounded ends of the two crossbars.
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, 4);
  cairo_rectangle(cr, x, y, w, h);
  cairo_stroke(cr);
}

void Door(cairo_t* cr, double x, double y, double w, double h, TRgb c, bool handleLeft) {
  // The surround sticks out 12 units on the left, right and top but ends level with the leaf at y
  // + h, so the door stands on the floor line.
  ShadedBox(cr, x - 12, y - 12, w + 24, h + 12, Hex("#efe6d6"), 4, 4);
  ShadedBox(cr, x, y, w, h, c, 4, 4);
  for (int k = 0; k < 2; ++k) {
    // The two panels cover 0.08 to 0.46 and 0.56 to 0.94 of the height, which leaves a band
    // between them. The knob at 0.55 h sits at the side, clear of their 0.15 w margin.
    RoundRectPath(cr, x + w * 0.15, y + h * (0.08 + 0.48 * k), w * 0.7, h * 0.38, 6);
    SetRgb(cr, Darker(c, 0.15));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  double hx = handleLeft ? x + w * 0.12 : x + w * 0.88;
  ShadedEllipse(cr, hx, y + h * 0.55, 10, 10, Hex("#e8c25a"), 3);
}

// An arrow: the way out of the dustbin close-up. Exit doors carry none, the
// exit cursor shows the way.
void ExitArrow(cairo_t* cr, double cx, double cy, double angle, double size) {
  cairo_save(cr);
  // The arrow is built around its own centre, pointing right, and then moved and turned. Positive
  // angles turn clockwise on screen because y grows downwards, so M_PI / 2 makes it point down. It
  // reaches size units from the centre to the tip.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  Poly(cr, {-size, -size * 0.3, size * 0.2, -size * 0.3, size * 0.2, -size * 0.7, size, 0,
            size * 0.2, size * 0.7, size * 0.2, size * 0.3, -size, size * 0.3});
  SetRgb(cr, {1, 1, 1}, 0.55);
  cairo_fill_preserve(cr);
  SetRgb(cr, kOutline, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Opens the body of a painter: it unpacks the parameter, which must be called p, into the layout
// line L, the context cr and the box x, y, w, h. The sizes are doubles, so w / 2 or h / 6 keeps
// its fraction. The void casts silence warnings in painters that do not use all four, and the last
// semicolon is left to the place of use.
#define BOX                                        \
  const TLayoutLine& L = *p.line;                  \
  cairo_t* cr = p.cr;                              \
  const double x = L.x, y = L.y, w = L.w, h = L.h; \
  (void)x;                                         \
  (void)y;                                         \
  (void)w;                                         \
  (void)h

// ---- Doma: the hero's living room ----

void PaintWindowArt(TPaint& p) {
  BOX;
  // The inset of 14 makes up for the frame that Window adds, so the frame meets the box at the
  // left, top and right. At the bottom it ends at y + h - 32, where the sill, starting at y + h -
  // 40, covers it.
  Window(cr, x + 14, y + 14, w - 28, h - 60, Hex("#7fb3e6"));
  ShadedBox(cr, x - 20, y + h - 40, w + 40, 34, Hex("#e9e2d0"), 4, 4);  // the sill
  // Curtains.
  for (int s = 0; s < 2; ++s) {
    // The curtains hang outside the layout box: the left one starts 60 units before it, the right
    // one ends 70 units after it, and both begin 20 above. Anything that sizes a picture for this
    // painter needs that margin.
    double cx = s ? x + w + 10 : x - 60;
    Poly(cr,
         {cx, y - 20, cx + 60, y - 20, cx + 40 + (s ? 10 : -10), y + h - 50, cx + 10, y + h - 50});
    FillShaded(cr, Hex("#b8413a"), y, y + h, 3);
  }
}

void PaintBeam(TPaint& p) {
  BOX;
  cairo_rectangle(cr, x - 10, y, w + 20, h);
  FillShaded(cr, Hex("#8a5a34"), y, y + h, 4);
  SetRgb(cr, Hex("#6d4224"), 0.6);
  cairo_set_line_width(cr, 3);
  // One wave of wood grain is 120 long and starts every 170, so the gaps between the waves are 50.
  // The curves are gathered into one path and stroked together.
  for (double xx = x + 40; xx < x + w; xx += 170) {
    cairo_move_to(cr, xx, y + h * 0.3);
    cairo_curve_to(cr, xx + 40, y + h * 0.2, xx + 80, y + h * 0.6, xx + 120, y + h * 0.45);
  }
  cairo_stroke(cr);
}

void PaintBed(TPaint& p) {
  BOX;
  // The parts are painted from back to front, so each later box hides the edges of the ones before
  // it.
  ShadedBox(cr, x, y, 60, h, Hex("#7b4a2c"), 8, 4);                             // headboard
  ShadedBox(cr, x + 40, y + h * 0.45, w - 40, h * 0.4, Hex("#8d5a36"), 8, 4);   // frame
  ShadedBox(cr, x + 50, y + h * 0.3, w - 60, h * 0.28, Hex("#f3efe4"), 18, 4);  // mattress
  ShadedBox(cr, x + 70, y + h * 0.18, 130, 70, Hex("#ffffff"), 24, 4);          // pillow
  // The blanket begins at x + 200, exactly where the pillow ends, and hangs to 0.62 of the height,
  // a little past the mattress, which ends at 0.58.
  Poly(cr, {x + 200, y + h * 0.3, x + w - 8, y + h * 0.3, x + w - 8, y + h * 0.62, x + 190,
            y + h * 0.62});
  FillShaded(cr, Hex("#5d86b8"), y + h * 0.3, y + h * 0.62, 4);  // blanket
  for (double yy = y + h * 0.36; yy < y + h * 0.6; yy += 26)
    Line(cr, x + 210, yy, x + w - 20, yy, Hex("#7da3d0"), 4);
  ShadedBox(cr, x + 50, y + h * 0.85, 24, h * 0.15, Hex("#6a3f24"), 4, 3);
  ShadedBox(cr, x + w - 40, y + h * 0.85, 24, h * 0.15, Hex("#6a3f24"), 4, 3);
}

void PaintTvSet(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#4a4a52"), 22, 5);
  // The screen is inset by 24, but its height is cut by 70, which leaves a 46-unit strip at the
  // bottom for the two knobs.
  ShadedBox(cr, x + 24, y + 24, w - 48, h - 70, Hex("#1d2530"), 18, 4);
  // Glare on the dark screen.
  Poly(cr, {x + 40, y + 40, x + w * 0.45, y + 40, x + w * 0.25, y + h * 0.5, x + 40, y + h * 0.5});
  SetRgb(cr, {1, 1, 1}, 0.08);
  cairo_fill(cr);
  for (int k = 0; k < 2; ++k)
    ShadedEllipse(cr, x + w - 60 + k * 30, y + h - 24, 9, 9, Hex("#c0c0c8"), 2);
  Line(cr, x + w * 0.4, y, x + w * 0.3, y - 70, Hex("#555"), 4);  // antenna
  Line(cr, x + w * 0.6, y, x + w * 0.72, y - 80, Hex("#555"), 4);
}

void PaintTvTable(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, 30, Hex("#9a6a42"), 4, 4);
  ShadedBox(cr, x + 14, y + 30, w - 28, h - 60, Hex("#86582f"), 4, 4);
  // Each cupboard door is (w - 80) / 2 wide, which leaves 30 at both ends and 20 between them. For
  // w = 400 the doors are 160 wide and cover 30 to 190 and 210 to 370.
  ShadedBox(cr, x + 30, y + 50, (w - 80) / 2, h - 110, Hex("#94653a"), 4, 3);
  ShadedBox(cr, x + 50 + (w - 80) / 2, y + 50, (w - 80) / 2, h - 110, Hex("#94653a"), 4, 3);
  ShadedBox(cr, x + 20, y + h - 32, 24, 32, Hex("#5a381e"), 3, 3);
  ShadedBox(cr, x + w - 44, y + h - 32, 24, 32, Hex("#5a381e"), 3, 3);
}

void PaintTable(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h - 6, w * 0.55, 22);
  // The legs come before the table top, which then covers their upper ends.
  for (double lx : {x + 22, x + w - 46})
    ShadedBox(cr, lx, y + 30, 24, h - 30, Hex("#7c4f2c"), 3, 3);
  ShadedEllipse(cr, x + w / 2, y + 30, w / 2, 34, Hex("#a87444"), 4);
  Poly(cr, {x + 40, y + 40, x + w - 40, y + 40, x + w - 60, y + 55, x + 60, y + 55});
  SetRgb(cr, Hex("#f0e6d0"), 0.6);
  cairo_fill(cr);
}

void PaintChair(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h - 4, w * 0.5, 16);
  ShadedBox(cr, x + 10, y, 26, h, Hex("#8a5a34"), 4, 3);  // back leg and back
  ShadedBox(cr, x + 10, y + 10, w * 0.3, h * 0.45, Hex("#9e6b40"), 6, 3);
  ShadedBox(cr, x, y + h * 0.48, w, 28, Hex("#b07a48"), 6, 4);  // seat
  ShadedBox(cr, x + w - 34, y + h * 0.48, 22, h * 0.52, Hex("#8a5a34"), 3, 3);
  ShadedBox(cr, x + 14, y + h * 0.48, 22, h * 0.52, Hex("#8a5a34"), 3, 3);
}

void PaintRug(TPaint& p) {
  BOX;
  cairo_new_path(cr);
  cairo_save(cr);
  // The outline of the ellipse is built in stretched coordinates and painted in normal ones, as in
  // ShadedEllipse. Here the shading runs over the box height and no outline is stroked.
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillShaded(cr, Hex("#a3564a"), y, y + h, 0);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  // The ornamental ring lies 24 units in from the sides and 14 from the top and bottom. The rug
  // must be wider than 48 and higher than 28, or these scale factors would reach zero.
  cairo_scale(cr, w / 2 - 24, h / 2 - 14);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetRgb(cr, Hex("#e8c58a"), 0.8);
  cairo_set_line_width(cr, 6);
  // The stroke comes after the restore, so the ring is 6 units thick all round instead of being
  // squashed with the ellipse.
  cairo_stroke(cr);
}

void PaintPosterFrame(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#6b4a2a"), 4, 4);
  VerticalGradient(cr, x + 14, y + 14, w - 28, h - 28, Hex("#f2c14e"), Hex("#d9553b"));
  // A silhouette of a detective with a magnifier.
  SetRgb(cr, Hex("#2a2230"));
  cairo_arc(cr, x + w * 0.45, y + h * 0.4, w * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  Poly(cr, {x + w * 0.3, y + h * 0.32, x + w * 0.6, y + h * 0.32, x + w * 0.55, y + h * 0.26,
            x + w * 0.35, y + h * 0.26});
  cairo_fill(cr);
  Poly(cr, {x + w * 0.3, y + h * 0.52, x + w * 0.6, y + h * 0.52, x + w * 0.66, y + h * 0.86,
            x + w * 0.24, y + h * 0.86});
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  cairo_arc(cr, x + w * 0.72, y + h * 0.5, w * 0.08, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void PaintBox(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h - 6, w * 0.55, 14);
  // Front, side and top are three polygons that share the corner at (x + w - 30, y + 0.3 h). The
  // side is coloured darker and the top lighter than the front, which gives the box its depth.
  Poly(cr, {x + 6, y + h * 0.3, x + w - 30, y + h * 0.3, x + w - 30, y + h - 6, x + 6, y + h - 6});
  FillShaded(cr, Hex("#c79a5b"), y, y + h, 4);
  Poly(cr, {x + w - 30, y + h * 0.3, x + w - 6, y + h * 0.12, x + w - 6, y + h - 24, x + w - 30,
            y + h - 6});
  FillShaded(cr, Hex("#a97e45"), y, y + h, 4);
  Poly(cr, {x + 6, y + h * 0.3, x + 30, y + h * 0.12, x + w - 6, y + h * 0.12, x + w - 30,
            y + h * 0.3});
  FillShaded(cr, Hex("#ddb272"), y, y + h * 0.3, 4);
  Line(cr, x + w * 0.4, y + h * 0.3, x + w * 0.4, y + h - 6, Hex("#e9d9b0"), 10);  // tape
}

void PaintHookLying(TPaint& p) {
  BOX;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, 12);
  cairo_move_to(cr, x + 8, y + h * 0.3);
  cairo_line_to(cr, x + w * 0.6, y + h * 0.3);
  // The arc has its centre 0.3 h below the shank and radius 0.3 h, so at -90 degrees it starts
  // exactly where the shank ends. It runs against the clock for 198 degrees.
  cairo_arc_negative(cr, x + w * 0.6, y + h * 0.6, h * 0.3, -M_PI / 2, -M_PI * 1.6);
  // The path is kept and stroked twice: first 12 wide in ink, then 6 wide in metal, which leaves
  // an outline of 3 on each side.
  cairo_stroke_preserve(cr);
  SetRgb(cr, Hex("#c9ccd4"));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void PaintHookFixed(TPaint& p) {
  BOX;
  ShadedBox(cr, x + w / 2 - 10, y, 20, 18, Hex("#9aa0aa"), 3, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The first pass draws the hook 13 wide in the outline colour, the second 7 wide in metal on
  // top, so 3 units of outline remain on both sides.
  for (int pass = 0; pass < 2; ++pass) {
    SetRgb(cr, pass ? Hex("#d6d9e0") : kOutline);
    cairo_set_line_width(cr, pass ? 7 : 13);
    cairo_move_to(cr, x + w / 2, y + 14);
    cairo_line_to(cr, x + w / 2, y + h * 0.6);
    cairo_arc_negative(cr, x + w / 2 - 12, y + h * 0.6, 12, 0, -M_PI * 1.0);
    cairo_stroke(cr);
  }
}

void PaintKnife(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.3, w * 0.35, h * 0.45, Hex("#5a3520"), 6, 3);
  Poly(cr, {x + w * 0.35, y + h * 0.28, x + w - 4, y + h * 0.45, x + w * 0.35, y + h * 0.78});
  FillShaded(cr, Hex("#d8dde6"), y, y + h, 3);
}

void PaintScrewdriver(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.15, w * 0.4, h * 0.7, Hex("#e0a020"), 8, 3);
  ShadedBox(cr, x + w * 0.4, y + h * 0.38, w * 0.55, h * 0.24, Hex("#c8ccd4"), 2, 3);
  ShadedBox(cr, x + w * 0.93, y + h * 0.32, w * 0.06, h * 0.36, Hex("#a8acb4"), 1, 2);
}

void PaintSickle(TPaint& p) {
  BOX;
  ShadedBox(cr, x + 4, y + h * 0.55, w * 0.38, h * 0.3, Hex("#6b4424"), 6, 3);
  cairo_new_path(cr);
  // The blade is a crescent between two half circles. The outer arc runs over the top from left to
  // right, the smaller inner one runs back, and cairo links their ends at the tip and at the
  // handle.
  cairo_arc(cr, x + w * 0.62, y + h * 0.6, h * 0.5, M_PI, 2 * M_PI);
  cairo_arc_negative(cr, x + w * 0.66, y + h * 0.66, h * 0.34, 2 * M_PI, M_PI);
  cairo_close_path(cr);
  FillShaded(cr, Hex("#cfd4dc"), y, y + h, 3);
}

void PaintBeer(TPaint& p) {
  BOX;
  // A brown bottle with a label, standing.
  Poly(cr, {x + w * 0.4, y, x + w * 0.6, y, x + w * 0.62, y + h * 0.3, x + w * 0.9, y + h * 0.45,
            x + w * 0.9, y + h, x + w * 0.1, y + h, x + w * 0.1, y + h * 0.45, x + w * 0.38,
            y + h * 0.3});
  FillShaded(cr, Hex("#7a4a14"), y, y + h, 3);
  ShadedBox(cr, x + w * 0.1, y + h * 0.55, w * 0.8, h * 0.25, Hex("#f2e2a0"), 2, 2);
  ShadedBox(cr, x + w * 0.36, y - 2, w * 0.28, h * 0.06, Hex("#d8b030"), 1, 2);
}

void PaintBeerLying(TPaint& p) {
  BOX;
  // Draws the standing bottle turned a quarter clockwise around the centre of the box, which makes
  // the neck point right. The three transforms move the centre to the origin, rotate, and move
  // back.
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_rotate(cr, M_PI / 2);
  cairo_translate(cr, -(x + w / 2), -(y + h / 2));
  TLayoutLine rot = L;
  // The bottle gets a box with width and height swapped around the same centre. A 100 by 40 box at
  // (0, 0) becomes 40 by 100 at (30, -30), and after the turn it covers the original area again.
  rot.x = x + w / 2 - h / 2;
  rot.y = y + h / 2 - w / 2;
  rot.w = h;
  rot.h = w;
  // A copy of the paint request points to the local layout line, so the caller's request and line
  // stay as they were. The pointer is good until this function returns, which is long enough for
  // the nested painter.
  TPaint q = p;
  q.line = &rot;
  PaintBeer(q);
  cairo_restore(cr);
}

void PaintOpener(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.3, w * 0.65, h * 0.4, Hex("#b03030"), 8, 3);
  ShadedEllipse(cr, x + w * 0.8, y + h * 0.5, w * 0.18, h * 0.42, Hex("#c8ccd4"), 3);
  ShadedEllipse(cr, x + w * 0.84, y + h * 0.5, w * 0.07, h * 0.16, Hex("#f6f0e6"), 2);
}

void PaintRod(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // (x0, y0) is the handle end: the grip takes the first 18% of the length and the reel sits at
  // 22%. The wide ink line below the narrower wood line serves as the outline.
  Line(cr, x0, y0, x1, y1, kOutline, 11);
  Line(cr, x0, y0, x1, y1, Hex("#c09050"), 6);
  double t = 0.18;
  Line(cr, x0, y0, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, Hex("#303030"), 10);  // grip
  ShadedEllipse(cr, x0 + (x1 - x0) * 0.22, y0 + (y1 - y0) * 0.22 + 12, 14, 14, Hex("#9aa0aa"),
                3);  // reel
}

void PaintRodFloor(TPaint& p) {
  BOX;
  PaintRod(cr, x + 10, y + h - 14, x + w - 10, y + 14);
}

void PaintRodLeaning(TPaint& p) {
  BOX;
  PaintRod(cr, x + w * 0.3, y + h - 8, x + w * 0.7, y + 8);
}

void Skate(cairo_t* cr, double x, double y, double w, double h, bool wheels) {
  Poly(cr, {x + w * 0.1, y, x + w * 0.45, y, x + w * 0.5, y + h * 0.45, x + w * 0.95, y + h * 0.55,
            x + w * 0.95, y + h * 0.78, x + w * 0.05, y + h * 0.78});
  FillShaded(cr, Hex("#e6e0d4"), y, y + h, 3);
  Line(cr, x + w * 0.15, y + h * 0.2, x + w * 0.42, y + h * 0.2, Hex("#c03a30"), 5);
  Line(cr, x + w * 0.15, y + h * 0.4, x + w * 0.45, y + h * 0.4, Hex("#c03a30"), 5);
  if (wheels) {
    for (double fx : {0.2, 0.5, 0.8})
      ShadedEllipse(cr, x + w * fx, y + h * 0.9, h * 0.1, h * 0.1, Hex("#f0b020"), 3);
  } else {
    ShadedBox(cr, x + w * 0.05, y + h * 0.8, w * 0.9, h * 0.08, Hex("#c8ccd4"), 2, 2);
  }
}

void PaintSkates(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h - 8, w * 0.5, 12);
  // The skates overlap between 0.42 and 0.6 of the width, and the second is painted in front of
  // the first.
  Skate(cr, x + w * 0.05, y, w * 0.55, h * 0.95, true);
  Skate(cr, x + w * 0.42, y + h * 0.08, w * 0.55, h * 0.9, true);
}

void PaintWheels(TPaint& p) {
  BOX;
  // Two skate wheel pairs under the armchair's feet.
  for (double fx : {0.12, 0.88}) {
    ShadedBox(cr, x + w * fx - 30, y, 60, h * 0.35, Hex("#9aa0aa"), 3, 3);
    ShadedEllipse(cr, x + w * fx - 16, y + h * 0.62, h * 0.3, h * 0.3, Hex("#f0b020"), 3);
    ShadedEllipse(cr, x + w * fx + 16, y + h * 0.62, h * 0.3, h * 0.3, Hex("#f0b020"), 3);
  }
}

void Shorts(cairo_t* cr, double x, double y, double w, double h) {
  // The middle point at 0.45 h cuts a notch into the lower edge and so separates the legs. All
  // measures come from the arguments, so the function also works around a moved origin, as
  // PaintShortsHung needs.
  Poly(cr, {x, y, x + w, y, x + w * 1.02, y + h, x + w * 0.56, y + h, x + w * 0.5, y + h * 0.45,
            x + w * 0.44, y + h, x - w * 0.02, y + h});
  FillShaded(cr, Hex("#e86aa0"), y, y + h, 4);
  SetRgb(cr, {1, 1, 1}, 0.9);
  for (int k = 0; k < 6; ++k) {
    cairo_arc(cr, x + w * (0.15 + 0.14 * k), y + h * (0.35 + 0.3 * (k % 2)), w * 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  ShadedBox(cr, x - 2, y - 6, w + 4, h * 0.16, Hex("#f4f0f0"), 3, 3);
}

void PaintShorts(TPaint& p) {
  BOX;
  Shorts(cr, x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.8);
}

// The shorts strung between the hook on the armchair and the hook on the beam.
void PaintShortsHung(TPaint& p) {
  BOX;
  // The band runs from near the bottom left of the box to near its top right, and the shorts hang
  // at its middle. Their size is fixed at 140 by 110 whatever the box measures.
  double ax = x + 30, ay = y + h - 40, bx = x + w - 30, by = y + 20;
  Line(cr, ax, ay, bx, by, Hex("#f4f0f0"), 6);
  double mx = (ax + bx) / 2, my = (ay + by) / 2;
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  // The shorts follow 30% of the band's slope, so they tilt but still hang. In a 400 by 300 box
  // the band rises by about 35 degrees and the shorts turn by about 11.
  cairo_rotate(cr, std::atan2(by - ay, bx - ax) * 0.3);
  Shorts(cr, -70, -10, 140, 110);
  cairo_restore(cr);
}

void PaintTvCrashed(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#3a3a40"), 22, 5);
  ShadedBox(cr, x + 24, y + 24, w - 48, h - 70, Hex("#101418"), 18, 4);
  // Cracks.
  SetRgb(cr, {0.9, 0.95, 1.0});
  cairo_set_line_width(cr, 3);
  double cx = x + w * 0.45, cy = y + h * 0.4;
  for (int k = 0; k < 7; ++k) {
    // Seven cracks leave one point at steps of 0.9 radians, from 0.3 to 5.7, which is nearly a
    // full turn. Each one bends by 0.2 radians at its middle point, so it looks broken instead of
    // straight.
    double a = k * 0.9 + 0.3;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a) * w * 0.18, cy + std::sin(a) * h * 0.15);
    cairo_line_to(cr, cx + std::cos(a + 0.2) * w * 0.34, cy + std::sin(a + 0.2) * h * 0.3);
  }
  cairo_stroke(cr);
}

void PaintKorona(TPaint& p) {
  BOX;
  // Soot and a burnt star on the wall above the TV: lasting damage.
  cairo_pattern_t* g =
      cairo_pattern_create_radial(x + w / 2, y + h * 0.6, 0, x + w / 2, y + h * 0.6, w / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.08, 0.06, 0.75);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.08, 0.06, 0);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  SetRgb(cr, Hex("#1a1410"), 0.8);
  for (int k = 0; k < 9; ++k) {
    // Nine rays fan out over the upper half circle, from straight left at -180 degrees through
    // straight up at k = 4 to straight right. Each is a thin triangle from the centre, with its
    // tip at 0.45 w. The single fill closes the triangles and does not darken them twice where
    // they overlap.
    double a = -M_PI + k * M_PI / 8;
    cairo_move_to(cr, x + w / 2, y + h * 0.7);
    cairo_line_to(cr, x + w / 2 + std::cos(a - 0.08) * w * 0.2,
                  y + h * 0.7 + std::sin(a - 0.08) * h * 0.3);
    cairo_line_to(cr, x + w / 2 + std::cos(a) * w * 0.45, y + h * 0.7 + std::sin(a) * h * 0.65);
    cairo_line_to(cr, x + w / 2 + std::cos(a + 0.08) * w * 0.2,
                  y + h * 0.7 + std::sin(a + 0.08) * h * 0.3);
  }
  cairo_fill(cr);
}

void PaintSmoke(TPaint& p) {
  BOX;
  // The seed does not depend on the frame, so the puffs stay in place if the smoke is painted
  // again.
  TRandom rnd(11);
  for (int k = 0; k < 9; ++k) {
    double cx = x + w * (0.2 + 0.6 * rnd.Next()), cy = y + h * (0.2 + 0.6 * rnd.Next());
    // Each puff has a radius of 0.12 to 0.22 of the width, and its gradient ends at that same
    // radius, so the circle shows no hard edge.
    double r = w * (0.12 + 0.1 * rnd.Next());
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.35, 0.38, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.35, 0.38, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void PaintScrewdriverInTv(TPaint& p) {
  BOX;
  cairo_save(cr);
  // The origin moves to the middle of the box, so the nested layout line is centred on zero: full
  // width, half height, starting at (-w / 2, -h / 4). The tool then turns about its own middle,
  // roughly 29 degrees against the clock.
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_rotate(cr, -0.5);
  TLayoutLine r = L;
  r.x = -w / 2;
  r.y = -h / 4;
  r.h = h / 2;
  TPaint q = p;
  q.line = &r;
  PaintScrewdriver(q);
  cairo_restore(cr);
}

void PaintBlack(TPaint& p) {
  BOX;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void PaintInvisible(TPaint& p) {
  BOX;
  // An alpha of 0.004 is about 1.02 out of 255, so an 8-bit surface stores 1 instead of 0. The box
  // cannot be seen, yet its pixels differ from untouched ones; a smaller alpha could round down to
  // nothing.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.004);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The TV screen's film: a tiny action film, a scare, and its loop.
void FilmFrame(cairo_t* cr, double x, double y, double w, double h, double t, int kind) {
  cairo_save(cr);
  RoundRectPath(cr, x, y, w, h, 16);
  // The rounded screen becomes the clip, and the final restore removes it again. Flashes and the
  // running figure can therefore pass the edge without spilling onto the set.
  cairo_clip(cr);
  VerticalGradient(cr, x, y, w, h, Hex("#f0a040"), Hex("#803018"));
  // Jungle hills.
  SetRgb(cr, Hex("#2f5a2a"));
  cairo_move_to(cr, x, y + h);
  for (double xx = 0; xx <= w; xx += 10)
    cairo_line_to(cr, x + xx, y + h * 0.7 - 14 * std::sin(xx / 30 + t * 6));
  cairo_line_to(cr, x + w, y + h);
  cairo_fill(cr);
  if (kind == 1) {
    // The scare: a monster face filling the screen.
    double s = 0.5 + 0.5 * std::min(1.0, t * 3);
    ShadedEllipse(cr, x + w / 2, y + h / 2, w * 0.4 * s, h * 0.45 * s, Hex("#6fae3a"), 3);
    for (int e = -1; e <= 1; e += 2) {
      ShadedEllipse(cr, x + w / 2 + e * w * 0.15 * s, y + h * 0.4, w * 0.08 * s, h * 0.1 * s,
                    Hex("#fff4a0"), 2);
      cairo_set_source_rgb(cr, 0.6, 0, 0);
      cairo_arc(cr, x + w / 2 + e * w * 0.15 * s, y + h * 0.4, w * 0.03 * s, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    Poly(cr, {x + w * 0.3, y + h * 0.62, x + w * 0.7, y + h * 0.62, x + w * 0.5,
              y + h * 0.62 + h * 0.2 * s});
    cairo_set_source_rgb(cr, 0.2, 0, 0);
    cairo_fill(cr);
  } else {
    // A muscular hero running with a gun; muzzle flashes.
    double hx = x + w * (0.2 + 0.6 * std::fmod(t * (kind == 0 ? 1.0 : 2.0), 1.0)),
           hy = y + h * 0.72;
    SetRgb(cr, Hex("#1a1a1a"));
    cairo_arc(cr, hx, hy - 62, 10, 0, 2 * M_PI);
    cairo_fill(cr);
    Poly(cr, {hx - 14, hy - 50, hx + 14, hy - 50, hx + 10, hy - 18, hx - 10, hy - 18});
    cairo_fill(cr);
    // Both legs use the same swing with opposite signs, so they cross and part as the figure runs.
    double sw = std::sin(t * 40) * 10;
    Line(cr, hx - 5, hy - 20, hx - 5 - sw, hy, Hex("#1a1a1a"), 7);
    Line(cr, hx + 5, hy - 20, hx + 5 + sw, hy, Hex("#1a1a1a"), 7);
    Line(cr, hx, hy - 44, hx + 30, hy - 40, Hex("#1a1a1a"), 6);
    // Time is cut into 40 steps, and the muzzle flash shows on steps 0, 3, 6 and so on.
    if (int(t * 40) % 3 == 0) {
      SetRgb(cr, Hex("#fff080"));
      Poly(cr, {hx + 34, hy - 48, hx + 60, hy - 40, hx + 34, hy - 32});
      cairo_fill(cr);
    }
    // The loop has an explosion as well, shown on steps 1, 5 and 9 of 12, for example from t =
    // 1/12 to 2/12.
    if (kind == 2 && int(t * 12) % 4 == 1) {
      SetRgb(cr, Hex("#ffd040"), 0.85);
      cairo_arc(cr, x + w * 0.8, y + h * 0.5, h * 0.2, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // Scan lines.
  SetRgb(cr, {0, 0, 0}, 0.12);
  // The scan lines are drawn last, over either film: 2 dark units out of every 6, gathered into
  // one fill.
  for (double yy = y; yy < y + h; yy += 6) cairo_rectangle(cr, x, yy, w, 2);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintFilmStart(TPaint& p) {
  BOX;
  FilmFrame(cr, x, y, w, h, p.T(), 0);
}
void PaintFilmScare(TPaint& p) {
  BOX;
  FilmFrame(cr, x, y, w, h, p.T(), 1);
}
void PaintFilmLoop(TPaint& p) {
  BOX;
  FilmFrame(cr, x, y, w, h, p.T(), 2);
}

void PaintTvCrashAnim(TPaint& p) {
  BOX;
  double t = p.T();
  cairo_save(cr);
  RoundRectPath(cr, x, y, w, h, 16);
  cairo_clip(cr);
  // Static noise, then a white flash and sparks.
  TRandom rnd(uint32_t(p.frame) + 3);
  for (int k = 0; k < 300; ++k) {
    double g = rnd.Next();
    cairo_set_source_rgb(cr, g, g, g);
    cairo_rectangle(cr, x + rnd.Next() * w, y + rnd.Next() * h, 14, 6);
    cairo_fill(cr);
  }
  if (t > 0.4 && t < 0.7) {
    // The flash is strongest at t = 0.55, where alpha is 1, and falls off on both sides: at t =
    // 0.45 it is 0.4. Paint covers the whole clip, which is just the screen here.
    cairo_set_source_rgba(cr, 1, 1, 0.9, 1 - std::fabs(t - 0.55) * 6);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  // The sparks come after the restore, so they are no longer clipped and may fly out over the
  // casing. Their greatest distance grows with time, up to about half the width at t = 1.
  if (t > 0.45) {
    SetRgb(cr, Hex("#ffe060"));
    for (int k = 0; k < 10; ++k) {
      double a = rnd.Next() * 2 * M_PI, r = (t - 0.45) * w * 0.9 * rnd.Next();
      cairo_arc(cr, x + w / 2 + std::cos(a) * r, y + h / 2 + std::sin(a) * r * 0.7, 5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// ---- shared furniture of the other places ----

void PaintDoorArt(TPaint& p) {
  BOX;
  // Colour and handle side are options of the layout line, with defaults. Any handle value other
  // than "left" puts the knob on the right. The string behind c_str lives until the whole call
  // ends, so Hex reads valid text.
  Door(cr, x, y, w, h, Hex(L.Str("color", "#8b5a3c").c_str()), L.Str("handle", "right") == "left");
}

void PaintExitMat(TPaint& p) {
  BOX;
  RoundRectPath(cr, x, y, w, h, 12);
  SetRgb(cr, {0, 0, 0}, 0.18);
  cairo_fill(cr);
}

void PaintDrawers(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 16);
  ShadedBox(cr, x, y, w, h - 16, Hex("#9b6b45"), 6, 4);
  int n = 4;
  for (int k = 0; k < n; ++k) {
    // The four drawers share h - 50 equally and leave 12 between them. For h = 250 the step is 50
    // and a drawer is 38 high. Its handle starts 13 down and is 12 high, so it sits in the middle.
    double dy = y + 18 + k * (h - 50) / n;
    ShadedBox(cr, x + 16, dy, w - 32, (h - 50) / n - 12, Hex("#b07e52"), 4, 3);
    ShadedBox(cr, x + w / 2 - 30, dy + (h - 50) / n / 2 - 12, 60, 12, Hex("#e8c25a"), 4, 2);
  }
  ShadedBox(cr, x + 10, y + h - 20, 20, 20, Hex("#5a381e"), 3, 3);
  ShadedBox(cr, x + w - 30, y + h - 20, 20, 20, Hex("#5a381e"), 3, 3);
}

void PaintShelfBook(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h - 24, w, 24, Hex("#8d5a36"), 3, 4);
  TRandom rnd(5);
  double bx = x + 10;
  const char* colors[] = {"#b03a2e", "#2e6ab0", "#3a9a4a", "#d0a030", "#7a3ab0"};
  // Books are added until less than 40 units remain, each 22 to 40 wide with a gap of 3. The fixed
  // seed keeps the row the same each time.
  for (int k = 0; bx < x + w - 40; ++k) {
    // Subtracting the 24 of the shelf board keeps the tallest book below the top of the box. The
    // height is positive as long as h is more than 40.
    double bw = 22 + rnd.Next() * 18, bh = h * (0.6 + 0.3 * rnd.Next()) - 24;
    ShadedBox(cr, bx, y + h - 24 - bh, bw, bh, Hex(colors[k % 5]), 2, 3);
    bx += bw + 3;
  }
  // The one book lying flat at the end.
  ShadedBox(cr, x + w - 90, y + h - 52, 86, 28, Hex("#e0d0a0"), 3, 3);
}

void PaintGlassOnTable(TPaint& p) {
  BOX;
  double tx = x, ty = y + h * 0.45, tw = w;
  ShadedBox(cr, tx + tw * 0.45, ty + 20, 20, h * 0.55 - 20, Hex("#7c4f2c"), 3, 3);
  ShadedEllipse(cr, tx + tw / 2, ty + 20, tw / 2, 22, Hex("#a87444"), 4);
  // The glass with a little liquid.
  double gx = x + w / 2 - 22, gy = y + 6, gw = 44, gh = h * 0.45;
  Poly(cr, {gx, gy, gx + gw, gy, gx + gw - 6, gy + gh, gx + 6, gy + gh});
  SetRgb(cr, Hex("#d8eef8"), 0.7);
  cairo_fill_preserve(cr);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  Poly(cr, {gx + 4, gy + gh * 0.55, gx + gw - 4, gy + gh * 0.55, gx + gw - 6, gy + gh - 2, gx + 6,
            gy + gh - 2});
  SetRgb(cr, Hex("#e0a030"), 0.8);
  cairo_fill(cr);
}

void PaintChloroform(TPaint& p) {
  BOX;
  Poly(cr, {x + w * 0.35, y + h * 0.05, x + w * 0.65, y + h * 0.05, x + w * 0.65, y + h * 0.3,
            x + w * 0.92, y + h * 0.42, x + w * 0.92, y + h, x + w * 0.08, y + h, x + w * 0.08,
            y + h * 0.42, x + w * 0.35, y + h * 0.3});
  FillShaded(cr, Hex("#8ab8d8"), y, y + h, 3);
  ShadedBox(cr, x + w * 0.32, y, w * 0.36, h * 0.1, Hex("#303030"), 2, 2);
  ShadedBox(cr, x + w * 0.14, y + h * 0.5, w * 0.72, h * 0.32, Hex("#ffffff"), 2, 2);
  // A skull on the label.
  SetRgb(cr, kOutline);
  cairo_arc(cr, x + w / 2, y + h * 0.63, w * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  Line(cr, x + w * 0.35, y + h * 0.76, x + w * 0.65, y + h * 0.7, kOutline, 3);
  Line(cr, x + w * 0.35, y + h * 0.7, x + w * 0.65, y + h * 0.76, kOutline, 3);
}

void PaintSofa(TPaint& p) {
  BOX;
  // All cushions derive from the one colour of the layout line: the back uses it as it is, the
  // seat is lighter and the arms are a little darker.
  TRgb c = Hex(L.Str("color", "#5a7fa8").c_str());
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 20);
  ShadedBox(cr, x + 20, y, w - 40, h * 0.55, c, 24, 4);
  ShadedBox(cr, x + 20, y + h * 0.45, w - 40, h * 0.3, Lighter(c, 0.1), 14, 4);
  ShadedBox(cr, x, y + h * 0.3, 60, h * 0.55, Darker(c, 0.05), 20, 4);
  ShadedBox(cr, x + w - 60, y + h * 0.3, 60, h * 0.55, Darker(c, 0.05), 20, 4);
  ShadedBox(cr, x + 40, y + h * 0.85, 20, h * 0.15, Hex("#4a3020"), 3, 3);
  ShadedBox(cr, x + w - 60, y + h * 0.85, 20, h * 0.15, Hex("#4a3020"), 3, 3);
}

void PaintLampStand(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.5, 10);
  Line(cr, x + w / 2, y + h * 0.3, x + w / 2, y + h - 10, Hex("#4a4a50"), 8);
  ShadedEllipse(cr, x + w / 2, y + h - 8, w * 0.3, 8, Hex("#4a4a50"), 3);
  Poly(cr, {x + w * 0.2, y + h * 0.3, x + w * 0.8, y + h * 0.3, x + w * 0.65, y, x + w * 0.35, y});
  FillShaded(cr, Hex("#f4d890"), y, y + h * 0.3, 3);
}

// ---- PredBytem: the street in front of the block of flats ----

void PaintBlockOfFlats(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#d8c8a8"), 2, 4);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < int(w / 170); ++c) {
      double wx = x + 40 + c * 170, wy = y + 40 + r * 130;
      // Leaves out floors whose windows would come within 20 of the ground. At h = 400 the floors
      // at 40 and 170 are drawn, while the one at 300 would end at 390, past the limit of 380.
      if (wy + 90 > y + h - 20) continue;
      Window(cr, wx, wy, 90, 80, Hex("#6aa0d8"));
    }
  cairo_rectangle(cr, x - 16, y - 20, w + 32, 26);
  FillShaded(cr, Hex("#9a5a40"), y - 20, y + 6, 4);
}

void PaintGarages(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#b8b0a0"), 2, 4);
  int n = 3;
  for (int k = 0; k < n; ++k) {
    // The doors and the gaps of 20 fill the width evenly. For w = 620 the step is 200 and a door
    // is 180 wide, so the doors begin at 20, 220 and 420 and the last one ends 20 before the wall
    // does.
    double gx = x + 20 + k * (w - 20) / n, gw = (w - 20) / n - 20;
    ShadedBox(cr, gx, y + h * 0.25, gw, h * 0.75, Hex(k == 1 ? "#5a8a5a" : "#7a8aa0"), 2, 4);
    for (double yy = y + h * 0.3; yy < y + h; yy += 22)
      Line(cr, gx + 6, yy, gx + gw - 6, yy, Hex("#4a5a70"), 3);
  }
  cairo_rectangle(cr, x - 10, y, w + 20, 20);
  FillShaded(cr, Hex("#6a6a6a"), y, y + 20, 4);
}

void Car(cairo_t* cr, double x, double y, double w, double h, TRgb c) {
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 16);
  Poly(cr, {x + w * 0.22, y + h * 0.45, x + w * 0.32, y + h * 0.08, x + w * 0.72, y + h * 0.08,
            x + w * 0.84, y + h * 0.45});
  FillShaded(cr, c, y, y + h * 0.5, 4);
  Poly(cr, {x + w * 0.3, y + h * 0.42, x + w * 0.36, y + h * 0.16, x + w * 0.51, y + h * 0.16,
            x + w * 0.51, y + h * 0.42});
  SetRgb(cr, Hex("#cfe6f6"));
  cairo_fill(cr);
  Poly(cr, {x + w * 0.54, y + h * 0.42, x + w * 0.54, y + h * 0.16, x + w * 0.69, y + h * 0.16,
            x + w * 0.78, y + h * 0.42});
  cairo_fill(cr);
  // The body covers the lower edge of the cabin and windows, which reach to 0.45 h while the body
  // starts at 0.42 h. The wheels and the lamp at the right end follow on top.
  ShadedBox(cr, x, y + h * 0.42, w, h * 0.36, c, 18, 4);
  for (double fx : {0.22, 0.78}) {
    ShadedEllipse(cr, x + w * fx, y + h * 0.8, h * 0.2, h * 0.2, Hex("#2a2a2a"), 3);
    ShadedEllipse(cr, x + w * fx, y + h * 0.8, h * 0.08, h * 0.08, Hex("#c0c0c0"), 2);
  }
  ShadedEllipse(cr, x + w * 0.96, y + h * 0.52, 10, 8, Hex("#fff4b0"), 2);
}

void PaintCars(TPaint& p) {
  BOX;
  Car(cr, x, y + h * 0.1, w * 0.52, h * 0.9, Hex("#c84a3a"));
  Car(cr, x + w * 0.5, y, w * 0.5, h * 0.86, Hex("#3a7ac8"));
}

void PaintStatue(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.72, w, h * 0.28, Hex("#a8a098"), 4, 4);
  double cx = x + w / 2;
  TRgb stone = Hex("#b8c4b0");
  ShadedEllipse(cr, cx, y + h * 0.1, w * 0.12, w * 0.13, stone, 3);
  Poly(cr, {cx - w * 0.2, y + h * 0.2, cx + w * 0.2, y + h * 0.2, cx + w * 0.25, y + h * 0.72,
            cx - w * 0.25, y + h * 0.72});
  FillShaded(cr, stone, y, y + h, 3);
  Line(cr, cx + w * 0.18, y + h * 0.25, cx + w * 0.4, y + h * 0.05, stone, 16);  // raised arm
  Line(cr, cx + w * 0.18, y + h * 0.25, cx + w * 0.4, y + h * 0.05, kOutline, 2);
  Label(cr, "1926", cx, y + h * 0.86, h * 0.07, Hex("#5a5248"));
}

void PaintFlowerbed(TPaint& p) {
  BOX;
  ShadedEllipse(cr, x + w / 2, y + h * 0.6, w / 2, h * 0.4, Hex("#6a4a2a"), 4);
  TRandom rnd(3);
  const char* colors[] = {"#e84a5a", "#f4d040", "#ffffff", "#c05ae0"};
  for (int k = 0; k < 26; ++k) {
    double fx = x + w * (0.1 + 0.8 * rnd.Next()), fy = y + h * (0.3 + 0.5 * rnd.Next());
    Line(cr, fx, fy, fx, fy + 30, Hex("#3a8a3a"), 4);
    // The colour is set after the stem because Line leaves its own green as the source. The petals
    // would otherwise be green too.
    SetRgb(cr, Hex(colors[k % 4]));
    for (int q = 0; q < 5; ++q) {
      // Five petals around a circle need steps of 72 degrees, which is about 1.256 radians.
      cairo_arc(cr, fx + 8 * std::cos(q * 1.256), fy + 8 * std::sin(q * 1.256), 6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    SetRgb(cr, Hex("#f0a020"));
    cairo_arc(cr, fx, fy, 4, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void Dustbin(cairo_t* cr, double x, double y, double w, double h) {
  FloorShadow(cr, x + w / 2, y + h, w * 0.6, 14);
  // The bin narrows downwards, and the lid painted later is wider than the body. The parts are
  // placed as fractions of w and h, so the same function serves the small bin in the street and
  // the close-up.
  Poly(cr, {x + w * 0.05, y + h * 0.18, x + w * 0.95, y + h * 0.18, x + w * 0.88, y + h,
            x + w * 0.12, y + h});
  FillShaded(cr, Hex("#4a7a5a"), y, y + h, 4);
  for (double fx = 0.25; fx < 0.8; fx += 0.2)
    Line(cr, x + w * fx, y + h * 0.28, x + w * fx, y + h * 0.9, Hex("#3a6a4a"), 6);
  ShadedBox(cr, x, y + h * 0.06, w, h * 0.14, Hex("#3a6a4a"), 6, 4);
  ShadedBox(cr, x + w * 0.4, y, w * 0.2, h * 0.08, Hex("#2a4a3a"), 4, 3);
}

void PaintDustbin(TPaint& p) {
  BOX;
  Dustbin(cr, x, y, w, h);
}

void PaintRubbish(TPaint& p) {
  BOX;
  TRandom rnd(9);
  FloorShadow(cr, x + w / 2, y + h * 0.8, w * 0.55, h * 0.2);
  const char* colors[] = {"#d8d0c0", "#a87444", "#5a8ac0", "#c84a3a", "#e0c060", "#7a7a7a"};
  for (int k = 0; k < 16; ++k) {
    double bx = x + w * (0.05 + 0.75 * rnd.Next()), by = y + h * (0.3 + 0.5 * rnd.Next());
    double bw = w * (0.12 + 0.12 * rnd.Next()), bh = h * (0.12 + 0.15 * rnd.Next());
    cairo_save(cr);
    // Each piece turns about its own centre by at most half a radian either way. Save and restore
    // inside the loop keep the turns from adding up.
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_rotate(cr, rnd.Next() - 0.5);
    ShadedBox(cr, -bw / 2, -bh / 2, bw, bh, Hex(colors[k % 6]), 4, 3);
    cairo_restore(cr);
  }
  // A banana peel on top.
  Poly(cr, {x + w * 0.45, y + h * 0.25, x + w * 0.62, y + h * 0.2, x + w * 0.58, y + h * 0.35});
  FillShaded(cr, Hex("#f0d040"), y, y + h * 0.4, 3);
}

void FileTool(cairo_t* cr, double x, double y, double w, double h) {
  ShadedBox(cr, x, y + h * 0.3, w * 0.35, h * 0.4, Hex("#2a5a9a"), 6, 3);
  ShadedBox(cr, x + w * 0.33, y + h * 0.36, w * 0.64, h * 0.28, Hex("#b8bcc4"), 3, 3);
  for (double fx = 0.38; fx < 0.95; fx += 0.06)
    Line(cr, x + w * fx, y + h * 0.38, x + w * (fx + 0.03), y + h * 0.62, Hex("#7a7e86"), 2);
}

void PaintFileTool(TPaint& p) {
  BOX;
  FileTool(cr, x, y, w, h);
}

// The file working its way out of the rubbish.
void PaintFileDigging(TPaint& p) {
  BOX;
  double t = p.T();
  // Frames 2n and 2n + 1 share a seed, so the scraps take new places on every second frame and the
  // movement looks less jittery.
  TRandom rnd(uint32_t(p.frame / 2) + 21);
  for (int k = 0; k < 6; ++k) {
    double bx = x + w * (0.1 + 0.8 * rnd.Next()),
           by = y + h * (0.2 + 0.6 * rnd.Next()) - 30 * std::sin(t * M_PI);
    ShadedBox(cr, bx, by, 24, 16, Hex(k % 2 ? "#d8d0c0" : "#a87444"), 3, 2);
  }
  FileTool(cr, x + w * 0.2, y + h * (0.6 - 0.3 * t), w * 0.6, h * 0.3);
}

void PaintDustbinCloseUp(TPaint& p) {
  BOX;
  cairo_rectangle(cr, x, y, w, h);
  // An alpha of 0.92 lets a trace of what lies behind show through the panel.
  SetRgb(cr, Hex("#2a3a30"), 0.92);
  cairo_fill(cr);
  Dustbin(cr, x + w * 0.25, y + h * 0.1, w * 0.5, h * 0.85);
  ExitArrow(cr, x + w - 80, y + h - 80, M_PI / 2, 50);
}

void PaintCloseButton(TPaint& p) {
  BOX;
  ShadedEllipse(cr, x + w / 2, y + h / 2, w / 2 - 4, h / 2 - 4, Hex("#c84a3a"), 4);
  Line(cr, x + w * 0.3, y + h * 0.3, x + w * 0.7, y + h * 0.7, {1, 1, 1}, 10);
  Line(cr, x + w * 0.7, y + h * 0.3, x + w * 0.3, y + h * 0.7, {1, 1, 1}, 10);
}

void PaintBench(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 14);
  for (int k = 0; k < 3; ++k) ShadedBox(cr, x, y + k * 26, w, 20, Hex("#a8703a"), 4, 3);
  ShadedBox(cr, x, y + h * 0.55, w, 22, Hex("#a8703a"), 4, 3);
  for (double fx : {0.08, 0.86})
    ShadedBox(cr, x + w * fx, y + h * 0.55, 18, h * 0.45, Hex("#3a3a3a"), 3, 3);
}

// ---- VersackoPark ----

void PaintFashionHouse(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#efe4d4"), 2, 4);
  for (int c = 0; c < 6; ++c) {
    // The centres of the six columns run evenly from 40 inside the left edge to 40 inside the
    // right edge, since the last step adds the full w - 80.
    double cx = x + 40 + c * (w - 80) / 5;
    ShadedBox(cr, cx - 18, y + 60, 36, h - 60, Hex("#f8f2e8"), 4, 3);  // columns
  }
  // The gable rises 90 above the layout box and sticks out 30 at each side. A picture cut to the
  // box would lose these parts.
  Poly(cr, {x - 30, y + 60, x + w / 2, y - 90, x + w + 30, y + 60});
  FillShaded(cr, Hex("#e0d2bc"), y - 90, y + 60, 4);
  Label(cr, "MAISON", x + w / 2, y + 10, 40, Hex("#8a6a3a"));
  for (int c = 0; c < 5; ++c) {
    // The middle one of the five window places stays empty. For w = 960 the centres are 80, 280,
    // 680 and 880, with 480 skipped.
    if (c == 2) continue;
    double wx = x + 80 + c * (w - 160) / 4 - 40;
    Window(cr, wx, y + 130, 80, 140, Hex("#8ab0d8"));
  }
}

void PaintGrate(TPaint& p) {
  BOX;
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillShaded(cr, Hex("#5a5a60"), y, y + h, 4);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2 - 10, h / 2 - 6);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
  // The inner ellipse is used twice: it is filled dark, kept, and then turned into the clip. The
  // slanted bars are drawn over the full box height and cut off at the rim of the hole.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  for (double xx = x + 14; xx < x + w; xx += 18) Line(cr, xx, y, xx - 8, y + h, Hex("#8a8a92"), 6);
  cairo_reset_clip(cr);
}

void PaintSign(TPaint& p) {
  BOX;
  Line(cr, x + w / 2, y + h * 0.45, x + w / 2, y + h, Hex("#6a4424"), 12);
  ShadedBox(cr, x, y, w, h * 0.5, Hex(L.Str("color", "#2e6a3a").c_str()), 8, 4);
  Label(cr, L.Str("text", "PARK"), x + w / 2, y + h * 0.25, h * 0.12, {1, 1, 1});
}

void PaintBoombox(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 12);
  ShadedBox(cr, x, y + h * 0.25, w, h * 0.75, Hex("#3a3a44"), 14, 4);
  Line(cr, x + w * 0.15, y + h * 0.25, x + w * 0.3, y + 6, Hex("#9aa0aa"), 8);
  Line(cr, x + w * 0.85, y + h * 0.25, x + w * 0.7, y + 6, Hex("#9aa0aa"), 8);
  Line(cr, x + w * 0.3, y + 6, x + w * 0.7, y + 6, Hex("#9aa0aa"), 8);
  for (double fx : {0.22, 0.78}) {
    ShadedEllipse(cr, x + w * fx, y + h * 0.62, w * 0.16, w * 0.16, Hex("#22222a"), 3);
    ShadedEllipse(cr, x + w * fx, y + h * 0.62, w * 0.06, w * 0.06, Hex("#6a6a74"), 2);
  }
  ShadedBox(cr, x + w * 0.4, y + h * 0.45, w * 0.2, h * 0.3, Hex("#c8ccd4"), 3, 3);
  // Music notes.
  SetRgb(cr, Hex("#f4e060"));
  for (int k = 0; k < 2; ++k) {
    double nx = x + w * (0.35 + 0.3 * k), ny = y + h * 0.1 - k * 10;
    cairo_arc(cr, nx, ny, 8, 0, 2 * M_PI);
    cairo_fill(cr);
    // Line leaves its colour as the source. It is the same yellow as the note heads, so the second
    // head needs no new SetRgb.
    Line(cr, nx + 7, ny, nx + 7, ny - 28, Hex("#f4e060"), 4);
  }
}

void PaintHedge(TPaint& p) {
  BOX;
  // Bushes stand 70 apart but are 100 wide, so neighbours overlap by 30 and the hedge has no gaps.
  for (double xx = x; xx < x + w; xx += 70)
    ShadedEllipse(cr, xx + 35, y + h * 0.5, 50, h * 0.5, Hex("#3f8a3a"), 3);
}

void PaintTreeArt(TPaint& p) {
  BOX;
  Tree(cr, x + w / 2, y + h, h * 0.7, Hex("#4a9a40"));
}

// ---- Prehlidka: the fashion-show hall ----

void PaintCatwalk(TPaint& p) {
  BOX;
  Poly(cr, {x + w * 0.38, y, x + w * 0.62, y, x + w, y + h, x, y + h});
  FillShaded(cr, Hex("#e8e0f0"), y, y + h, 4);
  SetRgb(cr, Hex("#f0d060"), 0.8);
  for (int k = 0; k < 8; ++k) {
    double t = k / 7.0;
    // The lamps follow the slanted sides 10 units inside: at t = 0 they sit near 0.38 w and 0.62
    // w, at t = 1 near the outer corners. Both circles share one path; the joining line runs there
    // and back along the same way and so adds no area.
    cairo_arc(cr, x + w * (0.38 - 0.38 * t) + 10, y + h * t, 6, 0, 2 * M_PI);
    cairo_arc(cr, x + w * (0.62 + 0.38 * t) - 10, y + h * t, 6, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void PaintCrates(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 14);
  for (int k = 0; k < 2; ++k) {
    // Crate 0 is 0.55 h high and begins 0.45 h down, crate 1 uses the full height. Both end on the
    // floor at y + h, and the taller one is painted in front of the overlap.
    double bx = x + k * w * 0.4, by = y + (1 - k) * h * 0.45, bw = w * 0.6,
           bh = h * (k ? 1.0 : 0.55);
    ShadedBox(cr, bx, by, bw, bh, Hex("#c09050"), 3, 4);
    SetRgb(cr, Hex("#8a6030"));
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, bx + 10, by + 10, bw - 20, bh - 20);
    cairo_move_to(cr, bx + 10, by + 10);
    cairo_line_to(cr, bx + bw - 10, by + bh - 10);
    cairo_stroke(cr);
  }
}

void PaintCurtain(TPaint& p) {
  BOX;
  VerticalGradient(cr, x, y, w, h, Hex("#1a1020"), Hex("#2a1a30"));
  for (int s = 0; s < 2; ++s) {
    // Each half covers 45% of the width, so the dark ground painted before shows in the middle
    // tenth. The pleats are 30 wide and 36 apart, and the rail comes last to hide their tops.
    double cx = s ? x + w * 0.55 : x;
    for (double xx = cx; xx < cx + w * 0.45; xx += 36) {
      cairo_rectangle(cr, xx, y, 30, h);
      FillShaded(cr, Hex("#9a1a3a"), y, y + h, 2);
    }
  }
  cairo_rectangle(cr, x - 10, y - 10, w + 20, 40);
  FillShaded(cr, Hex("#c8a030"), y - 10, y + 30, 4);
}

void PaintVipDoor(TPaint& p) {
  BOX;
  Door(cr, x, y, w, h, Hex("#3a2a5a"), true);
  ShadedBox(cr, x + w * 0.2, y - 70, w * 0.6, 50, Hex("#d8b030"), 6, 3);
  Label(cr, "VIP", x + w / 2, y - 45, 32, Hex("#3a2a10"));
}

void PaintBarTable(TPaint& p) {
  BOX;
  ShadedBox(cr, x + w * 0.45, y + h * 0.4, 18, h * 0.6, Hex("#6a6a74"), 3, 3);
  ShadedEllipse(cr, x + w / 2, y + h - 6, w * 0.3, 8, Hex("#6a6a74"), 3);
  ShadedEllipse(cr, x + w / 2, y + h * 0.4, w / 2, 16, Hex("#e8e0f0"), 4);
  // A champagne glass.
  double gx = x + w / 2;
  Poly(cr, {gx - 24, y, gx + 24, y, gx + 4, y + h * 0.22, gx - 4, y + h * 0.22});
  SetRgb(cr, Hex("#f4e8a0"), 0.85);
  cairo_fill_preserve(cr);
  SetRgb(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  Line(cr, gx, y + h * 0.22, gx, y + h * 0.36, kOutline, 3);
  Line(cr, gx - 12, y + h * 0.37, gx + 12, y + h * 0.37, kOutline, 3);
}

void PaintSpotlights(TPaint& p) {
  BOX;
  for (int k = 0; k < 4; ++k) {
    double cx = x + w * (0.15 + 0.23 * k);
    // At the bottom the beams cover cx + 40 - 80k to cx + 160 - 80k. The first therefore leans
    // right (+40 to +160) and the last leans left (-200 to -80), so they converge on the stage.
    // They are nearly transparent and brighten where they cross.
    Poly(cr, {cx - 10, y + 40, cx + 10, y + 40, cx + 160 - k * 80, y + h, cx - 160 - k * 80 + 200,
              y + h});
    SetRgb(cr, Hex("#fff4c0"), 0.08);
    cairo_fill(cr);
    ShadedBox(cr, cx - 20, y, 40, 44, Hex("#3a3a44"), 6, 3);
  }
}

// ---- Satna: the dressing room ----

void PaintRack(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 12);
  Line(cr, x + 10, y + 20, x + w - 10, y + 20, Hex("#9aa0aa"), 8);
  Line(cr, x + 14, y + 20, x + 14, y + h - 10, Hex("#9aa0aa"), 8);
  Line(cr, x + w - 14, y + 20, x + w - 14, y + h - 10, Hex("#9aa0aa"), 8);
  const char* colors[] = {"#e84a7a", "#4ab0c8", "#f0d040", "#8a4ae0", "#40c080", "#ffffff"};
  // The number of clothes follows the width, one per 46 units. A rack 520 wide holds 10, and one
  // narrower than 106 stays empty.
  int n = int((w - 60) / 46);
  for (int k = 0; k < n; ++k) {
    double cx = x + 36 + k * 46;
    Line(cr, cx, y + 20, cx, y + 40, kOutline, 3);
    Poly(cr, {cx - 20, y + 40, cx + 20, y + 40, cx + 30, y + h * 0.75, cx - 30, y + h * 0.75});
    // The seed option shifts the start in the palette, so several racks can look different: seed 2
    // and k = 5 give index 7 % 6 = 1. The seed must not be negative, because the remainder could
    // then be a negative index.
    FillShaded(cr, Hex(colors[(k + int(L.Num("seed", 0))) % 6]), y + 40, y + h * 0.75, 3);
  }
}

void PaintMakeupTable(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.45, w, h * 0.15, Hex("#f0e0e8"), 4, 4);
  ShadedBox(cr, x + 20, y + h * 0.6, w - 40, h * 0.4, Hex("#e0c8d4"), 4, 4);
  // Lipsticks, powder, brushes.
  const char* colors[] = {"#c8283a", "#e85a8a", "#9a2a5a"};
  for (int k = 0; k < 3; ++k)
    ShadedBox(cr, x + 30 + k * 30, y + h * 0.3, 18, h * 0.15, Hex(colors[k]), 4, 2);
  ShadedEllipse(cr, x + w * 0.6, y + h * 0.42, 40, 14, Hex("#f4d0b0"), 3);
  Line(cr, x + w * 0.8, y + h * 0.45, x + w * 0.9, y + h * 0.2, Hex("#6a4424"), 6);
}

void PaintMirror(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#e8c25a"), 12, 4);
  VerticalGradient(cr, x + 16, y + 16, w - 32, h - 32, Hex("#dff0f8"), Hex("#a8c8d8"));
  for (int k = 0; k < 6; ++k) {
    // Dividing by 5.0 spreads the six bulbs from 8 inside the left edge to 8 inside the right
    // edge.
    double a = k / 5.0;
    ShadedEllipse(cr, x + 8 + (w - 16) * a, y + 6, 10, 10, Hex("#fff8d0"), 2);
  }
  Poly(cr, {x + 30, y + 40, x + 70, y + 40, x + 30, y + 120});
  SetRgb(cr, {1, 1, 1}, 0.5);
  cairo_fill(cr);
}

void PaintPosters(TPaint& p) {
  BOX;
  for (int k = 0; k < 3; ++k) {
    double px = x + k * w / 3 + 10, pw = w / 3 - 20;
    // The middle poster hangs 20 lower. The height is h - 20 for all three, so that one still ends
    // inside the box.
    ShadedBox(cr, px, y + (k % 2) * 20, pw, h - 20, Hex(k == 1 ? "#f4a0c0" : "#a0d0f4"), 2, 3);
    SetRgb(cr, Hex("#3a2a40"));
    cairo_arc(cr, px + pw / 2, y + (k % 2) * 20 + h * 0.3, pw * 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
    Poly(cr, {px + pw * 0.3, y + h * 0.42, px + pw * 0.7, y + h * 0.42, px + pw * 0.85, y + h * 0.8,
              px + pw * 0.15, y + h * 0.8});
    cairo_fill(cr);
  }
}

// ---- Kancelar: the office ----

void PaintPainting(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#c8a030"), 4, 4);
  VerticalGradient(cr, x + 18, y + 18, w - 36, h - 36, Hex("#6a8ab8"), Hex("#d8c890"));
  // A portrait: a stern lady with a lorgnette.
  ShadedEllipse(cr, x + w / 2, y + h * 0.38, w * 0.14, h * 0.14, Hex("#f0c8a0"), 3);
  Poly(cr, {x + w * 0.3, y + h * 0.55, x + w * 0.7, y + h * 0.55, x + w * 0.78, y + h - 18,
            x + w * 0.22, y + h - 18});
  FillShaded(cr, Hex("#5a2a4a"), y + h * 0.55, y + h, 3);
  ShadedEllipse(cr, x + w / 2, y + h * 0.24, w * 0.18, h * 0.08, Hex("#4a3020"), 3);
}

void PaintPartition(TPaint& p) {
  BOX;
  cairo_rectangle(cr, x, y, w, h);
  SetRgb(cr, Hex("#cfe4ec"), 0.35);
  cairo_fill_preserve(cr);
  SetRgb(cr, Hex("#6a7a80"));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  // The posts start at 120 because the frame stroke already marks both ends of the glass.
  for (double xx = x + 120; xx < x + w; xx += 120) Line(cr, xx, y, xx, y + h, Hex("#6a7a80"), 6);
}

void PaintOfficeArmchair(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 14);
  ShadedBox(cr, x + 20, y, w - 40, h * 0.6, Hex("#7a2a2a"), 24, 4);
  ShadedBox(cr, x, y + h * 0.4, w, h * 0.35, Hex("#8a3a3a"), 16, 4);
  for (double fx : {0.1, 0.82})
    ShadedBox(cr, x + w * fx, y + h * 0.75, 18, h * 0.25, Hex("#4a2a1a"), 3, 3);
}

void PaintCandleTable(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y + h * 0.55, w, 24, Hex("#5a3a24"), 4, 4);
  for (double fx : {0.06, 0.88})
    ShadedBox(cr, x + w * fx, y + h * 0.55 + 20, 18, h * 0.45 - 20, Hex("#4a2a1a"), 3, 3);
}

void PaintCandle(TPaint& p) {
  BOX;
  ShadedEllipse(cr, x + w / 2, y + h - 8, w * 0.45, 8, Hex("#d8b030"), 3);
  ShadedBox(cr, x + w * 0.35, y + h * 0.35, w * 0.3, h * 0.6, Hex("#f8f0e0"), 4, 3);
  cairo_pattern_t* g =
      cairo_pattern_create_radial(x + w / 2, y + h * 0.2, 0, x + w / 2, y + h * 0.2, w * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.5, 0.7);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.5, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x + w / 2, y + h * 0.2, w * 0.6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  Poly(cr, {x + w / 2, y + 4, x + w * 0.6, y + h * 0.25, x + w / 2, y + h * 0.34, x + w * 0.4,
            y + h * 0.25});
  FillShaded(cr, Hex("#ffb030"), y, y + h * 0.34, 2);
}

void PaintNote(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#fff8d8"), 4, 4);
  for (double yy = y + 60; yy < y + h - 30; yy += 44)
    Line(cr, x + 30, yy, x + w - 30, yy, Hex("#a8c0e0"), 2);
  // The written strokes at 100 and 144 sit 4 units above the ruled lines at 104 and 148, like
  // words on a line.
  Line(cr, x + 40, y + 100, x + w * 0.7, y + 100, Hex("#304080"), 4);
  Line(cr, x + 40, y + 144, x + w * 0.5, y + 144, Hex("#304080"), 4);
}

// The inner door opening: the leaf turns on its hinge; last frame open.
void PaintOfficeDoor(TPaint& p) {
  BOX;
  double t = p.T();
  // The leaf shrinks from its full width at t = 0 to a fifth at t = 1, which looks like a turn on
  // the left hinge. A leaf 200 wide measures 120 at t = 0.5.
  double leafW = w * (1 - 0.8 * t);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgb(cr, 0.12, 0.1, 0.09);
  cairo_fill(cr);
  VerticalGradient(cr, x + 6, y + 6, w - 12, h - 12, Hex("#3a3430"), Hex("#6a5a4a"));
  // The hinge side keeps its full height while the free edge loses up to 30 at the top and at the
  // bottom. The opening behind must be painted first, as the narrowing leaf uncovers it.
  Poly(cr, {x, y, x + leafW, y + t * 30, x + leafW, y + h - t * 30, x, y + h});
  FillShaded(cr, Mix(Hex("#6a4a32"), Hex("#4a3222"), t), y, y + h, 4);
  ShadedEllipse(cr, x + leafW - 24, y + h * 0.55, 9, 9, Hex("#e8c25a"), 3);
}

void PaintOfficeDoorClosed(TPaint& p) {
  BOX;
  Door(cr, x, y, w, h, Hex("#6a4a32"), false);
  ShadedBox(cr, x + w - 44, y + h * 0.6, 24, 40, Hex("#c8a030"), 4, 3);  // the lock
}

void PaintDesk(TPaint& p) {
  BOX;
  FloorShadow(cr, x + w / 2, y + h, w * 0.55, 16);
  ShadedBox(cr, x, y, w, 34, Hex("#6a4424"), 4, 4);
  ShadedBox(cr, x + 10, y + 34, w * 0.35, h - 34, Hex("#5a3a1e"), 4, 4);
  ShadedBox(cr, x + w * 0.65 - 10, y + 34, w * 0.35, h - 34, Hex("#5a3a1e"), 4, 4);
  // The papers and the monitor stand on the desk top, so they lie above the layout box, by up to
  // 90 units.
  ShadedBox(cr, x + w * 0.1, y - 60, 120, 60, Hex("#e0e0e0"), 6, 3);  // papers
  ShadedBox(cr, x + w * 0.6, y - 90, 90, 90, Hex("#3a5a8a"), 8, 3);   // a monitor
}

// ---- the unreachable places ----

void PaintFence(TPaint& p) {
  BOX;
  for (double xx = x; xx < x + w; xx += 50) {
    Poly(cr, {xx, y + 20, xx + 20, y, xx + 40, y + 20, xx + 40, y + h, xx, y + h});
    FillShaded(cr, Hex("#a88a5a"), y, y + h, 3);
  }
  cairo_rectangle(cr, x, y + h * 0.3, w, 16);
  FillShaded(cr, Hex("#8a6a3a"), y, y + h, 3);
}

void PaintStands(TPaint& p) {
  BOX;
  for (int r = 0; r < 6; ++r) {
    double ry = y + r * h / 6;
    cairo_rectangle(cr, x, ry, w, h / 6 - 6);
    // The remainder is 0 or 1, so Mix returns one pure colour or the other and the rows alternate.
    FillShaded(cr, Mix(Hex("#3a6ab0"), Hex("#c84a3a"), r % 2), ry, ry + h / 6, 3);
    // A seed per row gives each row its own crowd, which is the same whenever it is painted.
    // Spectators follow each other at 40 to 60 units.
    TRandom rnd(uint32_t(r) + 40);
    for (double xx = x + 20; xx < x + w; xx += 40 + rnd.Next() * 20) {
      SetRgb(cr, Hex(rnd.Next() > 0.5 ? "#f0c8a0" : "#8a5a3a"));
      cairo_arc(cr, xx, ry + 14, 10, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

void PaintEntrance(TPaint& p) {
  BOX;
  ShadedBox(cr, x, y, w, h, Hex("#b8c8d8"), 2, 4);
  Door(cr, x + w * 0.35, y + h * 0.35, w * 0.3, h * 0.65, Hex("#4a6a8a"), true);
  ShadedBox(cr, x + w * 0.2, y + h * 0.12, w * 0.6, h * 0.14, Hex("#2a3a5a"), 4, 3);
  Label(cr, "CBC", x + w / 2, y + h * 0.19, h * 0.09, {1, 1, 1});
}

void PaintShedInterior(TPaint& p) {
  BOX;
  for (int k = 0; k < 4; ++k)
    ShadedBox(cr, x + k * w / 4 + 10, y + h * 0.2, w / 4 - 20, 20, Hex("#8a6a3a"), 2, 3);
  // Tools on the wall.
  Line(cr, x + 60, y + h * 0.3, x + 60, y + h * 0.8, Hex("#6a4424"), 10);
  Poly(cr, {x + 40, y + h * 0.8, x + 80, y + h * 0.8, x + 70, y + h * 0.95, x + 50, y + h * 0.95});
  FillShaded(cr, Hex("#9aa0aa"), y, y + h, 3);
  ShadedBox(cr, x + w * 0.5, y + h * 0.5, w * 0.4, h * 0.5, Hex("#a87444"), 4, 4);
}

}  // namespace

// Backdrops: walls and floors (interiors) or sky and ground (outside).
void PaintBackdrop(cairo_t* cr, const std::string& theme, int w, int h) {
  // Heights such as 760 are fixed scene units, while w and h say how far the floors extend, so h
  // must lie below the horizon of the theme. Within a theme later layers cover earlier ones. A
  // theme name must match exactly; an unknown one ends in the plain grey gradient at the bottom.
  if (theme == "room") {
    Wallpaper(cr, 760, w, Hex("#e3cf9f"), Hex("#d2b67e"));
    Planks(cr, 760, h, w, Hex("#a0683e"));
    // The wall ends at 760 and the board covers 740 to 768, so the seam between wall and floor is
    // hidden.
    Skirting(cr, 764, w, Hex("#7a4a2a"));
  } else if (theme == "flat") {
    Wallpaper(cr, 740, w, Hex("#b9cfe0"), Hex("#a6bfd4"));
    VerticalGradient(cr, 0, 740, w, h - 740, Hex("#7a6a8a"), Hex("#9a8aa8"));
    Skirting(cr, 744, w, Hex("#f0ece4"));
  } else if (theme == "street") {
    Sky(cr, w, 700, Hex("#6aa8e8"), Hex("#d8ecf8"));
    // The grass strip starts at 640, above the end of the sky at 700, and is painted over it. The
    // pavement then takes over at 760 without a gap.
    VerticalGradient(cr, 0, 640, w, 120, Hex("#7aa860"), Hex("#5a8a48"));
    VerticalGradient(cr, 0, 760, w, h - 760, Hex("#b8b0a4"), Hex("#d0c8bc"));
    SetRgb(cr, Hex("#a09888"));
    cairo_set_line_width(cr, 3);
    for (int x = -400; x < w + 400; x += 160) {
      cairo_move_to(cr, x, 760);
      // The joints spread away from the centre of the picture towards the viewer. With w = 1920
      // the joint at x = 880 reaches 832 at the bottom, while those further out lean more.
      cairo_line_to(cr, x + (x - w / 2) * 0.6, h);
    }
    // The rows get higher towards the viewer because the step grows with y. In whole numbers the
    // joints lie at 800, 880, 980, 1105 and so on.
    for (int y = 800; y < h; y += 70 + (y - 760) / 4) {
      cairo_move_to(cr, 0, y);
      cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
  } else if (theme == "park") {
    Sky(cr, w, 620, Hex("#78b4f0"), Hex("#e4f2fa"));
    VerticalGradient(cr, 0, 560, w, h - 560, Hex("#6ab850"), Hex("#4a9a3a"));
    // The feet of the trees stand at 600, inside the grass, which begins at 560. Their sizes
    // repeat as 150, 180, 210.
    for (int k = 0; k < 7; ++k) Tree(cr, 120 + k * 290, 600, 150 + (k % 3) * 30, Hex("#4aa040"));
    // The gravel path.
    cairo_move_to(cr, 700, 620);
    cairo_curve_to(cr, 400, 800, 200, 1000, 0, 1200);
    cairo_line_to(cr, 1920, 1200);
    cairo_curve_to(cr, 1700, 1000, 1400, 800, 1220, 620);
    cairo_close_path(cr);
    FillShaded(cr, Hex("#d8c8a0"), 620, 1200, 0);
    TRandom rnd(4);
    SetRgb(cr, Hex("#b8a880"));
    for (int k = 0; k < 500; ++k) {
      double yy = 640 + rnd.Next() * 560, t = (yy - 620) / 580;
      // Pebbles stay between two straight lines that approximate the curved edges. At yy = 910, t
      // is 0.5 and the pebbles fall between 350 and 1570.
      double x0 = 700 - 700 * t, x1 = 1220 + 700 * t;
      cairo_arc(cr, x0 + rnd.Next() * (x1 - x0), yy, 3, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (theme == "hall") {
    VerticalGradient(cr, 0, 0, w, 640, Hex("#20182a"), Hex("#3a2a48"));
    Planks(cr, 640, h, w, Hex("#8a5a3a"));
  } else if (theme == "dressing") {
    Wallpaper(cr, 720, w, Hex("#f0c8d4"), Hex("#e4b4c4"));
    VerticalGradient(cr, 0, 720, w, h - 720, Hex("#d8d0c8"), Hex("#ece4dc"));
    SetRgb(cr, Hex("#b8b0a8"));
    cairo_set_line_width(cr, 2);
    for (int x = 0; x < w; x += 120) {
      cairo_move_to(cr, x, 720);
      // The tile joints fan out from the middle as in the street, but with the weaker factor 0.3,
      // and the rows keep an even distance of 80.
      cairo_line_to(cr, x + (x - w / 2) * 0.3, h);
    }
    for (int y = 760; y < h; y += 80) {
      cairo_move_to(cr, 0, y);
      cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    Skirting(cr, 724, w, Hex("#ffffff"));
  } else if (theme == "office") {
    Wallpaper(cr, 700, w, Hex("#c8d8c0"), Hex("#b8cab0"));
    VerticalGradient(cr, 0, 700, w, h - 700, Hex("#6a5a4a"), Hex("#8a7a62"));
    Skirting(cr, 704, w, Hex("#5a4a3a"));
  } else if (theme == "shed") {
    // Planks serves as the back wall here, so the boards get wider from the top down to the floor
    // at 700.
    Planks(cr, 0, 700, w, Hex("#9a7448"));
    VerticalGradient(cr, 0, 700, w, h - 700, Hex("#7a6a50"), Hex("#9a8a68"));
  } else if (theme == "yard") {
    Sky(cr, w, 600, Hex("#8ab8e0"), Hex("#e8f0f8"));
    VerticalGradient(cr, 0, 600, w, h - 600, Hex("#a8a090"), Hex("#c8c0b0"));
  } else if (theme == "stadium") {
    Sky(cr, w, 500, Hex("#4a78c8"), Hex("#c8dcf0"));
    VerticalGradient(cr, 0, 700, w, h - 700, Hex("#4aa040"), Hex("#3a8a30"));
    SetRgb(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 0, 900);
    cairo_line_to(cr, w, 900);
    cairo_stroke(cr);
  } else if (theme == "menu") {
    VerticalGradient(cr, 0, 0, w, h, Hex("#1a2440"), Hex("#3a2a48"));
    // City skyline at night with a big moon and a magnifier.
    SetRgb(cr, Hex("#f4eac0"));
    // The moon comes before the buildings, so a high roof can cover part of it. Its place is fixed
    // and does not move with w.
    cairo_arc(cr, 1560, 260, 150, 0, 2 * M_PI);
    cairo_fill(cr);
    TRandom rnd(8);
    for (int x = 0; x < w; x += 90) {
      // Buildings are 180 to 500 high, stand on the bottom edge and leave a gap of 6 between each
      // other.
      double bh = 180 + rnd.Next() * 320;
      cairo_rectangle(cr, x, h - bh, 84, bh);
      SetRgb(cr, Hex("#10162a"));
      cairo_fill(cr);
      SetRgb(cr, Hex("#f4d870"), 0.8);
      for (double yy = h - bh + 20; yy < h - 20; yy += 40)
        for (int c = 0; c < 3; ++c)
          if (rnd.Next() > 0.6) {
            cairo_rectangle(cr, x + 10 + c * 24, yy, 14, 18);
            cairo_fill(cr);
          }
    }
  } else {
    VerticalGradient(cr, 0, 0, w, h, Hex("#d0d0d0"), Hex("#a0a0a0"));
  }
}

// Painters of the figures and hero animations live in episode_figures.cpp.
void AddFigurePainters(std::map<std::string, TPainter>& painters);

// The table from painter names to functions. It is built on the first call, once even if several
// threads call together, and then shared as a constant, so the returned reference stays valid
// while the program runs.
const std::map<std::string, TPainter>& ScenePainters() {
  static const std::map<std::string, TPainter> painters = [] {
    std::map<std::string, TPainter> m = {
        {"window", PaintWindowArt},
        {"beam", PaintBeam},
        {"bed", PaintBed},
        {"tv", PaintTvSet},
        {"tv_table", PaintTvTable},
        {"table", PaintTable},
        {"chair", PaintChair},
        {"rug", PaintRug},
        {"poster", PaintPosterFrame},
        {"box", PaintBox},
        {"hook", PaintHookLying},
        {"hook_fixed", PaintHookFixed},
        {"knife", PaintKnife},
        {"screwdriver", PaintScrewdriver},
        {"sickle", PaintSickle},
        {"beer", PaintBeer},
        {"beer_lying", PaintBeerLying},
        {"opener", PaintOpener},
        {"rod_floor", PaintRodFloor},
        {"rod_leaning", PaintRodLeaning},
        {"skates", PaintSkates},
        {"wheels", PaintWheels},
        {"shorts", PaintShorts},
        {"shorts_hung", PaintShortsHung},
        {"tv_crashed", PaintTvCrashed},
        {"korona", PaintKorona},
        {"smoke", PaintSmoke},
        {"screwdriver_tv", PaintScrewdriverInTv},
        {"black", PaintBlack},
        {"invisible", PaintInvisible},
        {"film_start", PaintFilmStart},
        {"film_scare", PaintFilmScare},
        {"film_loop", PaintFilmLoop},
        {"tv_crash", PaintTvCrashAnim},
        {"door", PaintDoorArt},
        {"exit_mat", PaintExitMat},
        {"drawers", PaintDrawers},
        {"shelf_book", PaintShelfBook},
        {"glass_table", PaintGlassOnTable},
        {"chloroform", PaintChloroform},
        {"sofa", PaintSofa},
        {"lamp", PaintLampStand},
        {"block", PaintBlockOfFlats},
        {"garages", PaintGarages},
        {"cars", PaintCars},
        {"statue", PaintStatue},
        {"flowerbed", PaintFlowerbed},
        {"dustbin", PaintDustbin},
        {"rubbish", PaintRubbish},
        {"file", PaintFileTool},
        {"file_digging", PaintFileDigging},
        {"dustbin_closeup", PaintDustbinCloseUp},
        {"close_button", PaintCloseButton},
        {"bench", PaintBench},
        {"fashion_house", PaintFashionHouse},
        {"grate", PaintGrate},
        {"sign", PaintSign},
        {"boombox", PaintBoombox},
        {"hedge", PaintHedge},
        {"tree", PaintTreeArt},
        {"catwalk", PaintCatwalk},
        {"crates", PaintCrates},
        {"curtain", PaintCurtain},
        {"vip_door", PaintVipDoor},
        {"bar_table", PaintBarTable},
        {"spotlights", PaintSpotlights},
        {"rack", PaintRack},
        {"makeup", PaintMakeupTable},
        {"mirror", PaintMirror},
        {"posters", PaintPosters},
        {"painting", PaintPainting},
        {"partition", PaintPartition},
        {"office_armchair", PaintOfficeArmchair},
        {"candle_table", PaintCandleTable},
        {"candle", PaintCandle},
        {"note", PaintNote},
        {"office_door", PaintOfficeDoor},
        {"office_door_closed", PaintOfficeDoorClosed},
        {"desk", PaintDesk},
        {"fence", PaintFence},
        {"stands", PaintStands},
        {"entrance", PaintEntrance},
        {"shed", PaintShedInterior},
    };
    // The figure painters join the same table while it is still modifiable; after the return it is
    // const. AddFigurePainters must not call ScenePainters itself, because entering the
    // initialisation of a static again is undefined.
    AddFigurePainters(m);
    return m;
  }();
  return painters;
}
