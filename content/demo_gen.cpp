// tgdemo: makes the demo game folder. Pictures are painted with Cairo and
// encoded with the picture encoder, sounds synthesised and run through
// tgsound, fonts, the project file and the text databases made by tgfont,
// tgproject and tgtext; everything goes into "resource.res", and
// "patch000.res" replaces one picture to show that patches win.
//   tgdemo --out GAMEDIR --work DIR --content DIR --tgfont P --tgproject P --tgsound P --tgtext P
//   --tgvideo P --tgmodel P

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/demo_figure.h"
#include "tools/tgmodel/model_writer.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

// Fontconfig, behind Cairo's text, keeps its caches until exit; the
// generator is run in sanitizer builds too.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// Width and height of the full-size art. The same pair is the project's logical size and the first
// archive resolution, its half is the second, and kWidth / 8 = 240 gives the columns of the scene
// maps, so a change here reaches all of them.
constexpr int kWidth = 1920;
constexpr int kHeight = 1200;

// Filled by main before anything else runs; the keys are stored without their two dashes.
std::map<std::string, std::string> g_args;

// Exits without returning, so callers need no return value after it. Files written up to then stay
// on disk.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tgdemo: %s\n", message.c_str());
  std::exit(1);
}

// A missing option is noticed only when it is asked for, so a tool's path is checked at the first
// step that uses that tool.
std::string Arg(const char* name) {
  auto it = g_args.find(name);
  if (it == g_args.end()) Fail(std::string("missing --") + name);
  return it->second;
}

// Single quotes keep the shell from treating the backslashes of archive names such as
// \Fonts\Big.fnt as escapes.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Waits for the command to end, so the files it makes can be read on the next line. Any status
// other than zero stops the whole generator.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) Fail("failed: " + command);
}

// An empty file gives an empty vector; only a file that cannot be opened stops the program.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!WriteFileBytes(path, bytes, error)) Fail(error);
}

// A Cairo canvas whose pixels become a straight-alpha image.
struct TCanvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  int width, height;
  // A new image surface starts fully transparent, so whatever a painter leaves untouched has alpha
  // 0 in the result.
  TCanvas(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
  }
  ~TCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Copies the pixels out, so the image stays valid after the canvas is gone. Cairo keeps colours
  // multiplied by alpha, and they are divided back here.
  TRgbaImage Image() {
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    TRgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // A row may take more bytes than width * 4, so rows are found by the stride and not by the
    // width.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t p;
        // Cairo defines a pixel as a 32-bit word in the machine's own byte order with alpha in the
        // top byte. Reading it as a word makes the shifts below right on any byte order.
        std::memcpy(&p, data + size_t(y) * stride + size_t(x) * 4, 4);
        uint8_t a = p >> 24;
        uint8_t* out = image.At(x, y);
        // Undoes the multiplication with rounding: for alpha 128 a stored 64 becomes (64 * 255 +
        // 64) / 128 = 128. Alpha 0 gives 0, which avoids a division by zero, and the minimum keeps
        // the result within a byte.
        auto un = [a](uint32_t c) {
          return uint8_t(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
        };
        out[0] = un((p >> 16) & 255);
        out[1] = un((p >> 8) & 255);
        out[2] = un(p & 255);
        out[3] = a;
      }
    return image;
  }
};

// Only builds the path; the caller fills or strokes it. Cairo joins the four quarter arcs with
// straight lines by itself, and the new sub-path keeps it from drawing a line from the previous
// point to the first arc. The radius should be at most half the shorter side.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Painted from back to front, each shape covering part of the earlier ones, so the order of the
// blocks matters.
TRgbaImage PaintBackground() {
  TCanvas c(kWidth, kHeight);
  cairo_t* cr = c.cr;
  // The gradient ends at y = 760. Below that Cairo repeats the last colour, and the hills and the
  // street cover it.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 760);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.18, 0.35, 0.70);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.72, 0.55);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so ours can be dropped as soon as the
  // painting is done.
  cairo_pattern_destroy(sky);
  // Sun, hills, street.
  cairo_set_source_rgb(cr, 1.0, 0.86, 0.45);
  cairo_arc(cr, 1560, 260, 110, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.30, 0.52, 0.30);
  cairo_move_to(cr, 0, 760);
  // The ridge moves between y = 640 and y = 760 and makes about one full wave over the width, as
  // 1920 / 300 is 6.4 radians.
  for (int x = 0; x <= kWidth; x += 40) cairo_line_to(cr, x, 700 - 60 * std::sin(x / 300.0));
  // The hills reach down to 800 while the street starts at 780, so no strip of sky shows between
  // them.
  cairo_line_to(cr, kWidth, 800);
  cairo_line_to(cr, 0, 800);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.42, 0.40, 0.38);
  cairo_rectangle(cr, 0, 780, kWidth, 420);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.53, 0.50);
  // Twelve dashes of 90 pixels with gaps of 70.
  for (int x = 0; x < kWidth; x += 160) {
    cairo_rectangle(cr, x, 980, 90, 14);
    cairo_fill(cr);
  }
  // A house with windows.
  cairo_set_source_rgb(cr, 0.72, 0.36, 0.26);
  cairo_rectangle(cr, 180, 380, 620, 420);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.35, 0.20, 0.16);
  cairo_move_to(cr, 140, 390);
  cairo_line_to(cr, 490, 170);
  cairo_line_to(cr, 840, 390);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Windows at x = 240, 430 and 620. The pane is filled first, because the 8-pixel frame lies half
  // inside it.
  for (int i = 0; i < 3; ++i) {
    cairo_set_source_rgb(cr, 0.95, 0.90, 0.60);
    cairo_rectangle(cr, 240 + i * 190, 460, 120, 110);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.30, 0.18, 0.12);
    cairo_set_line_width(cr, 8);
    cairo_rectangle(cr, 240 + i * 190, 460, 120, 110);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.30, 0.18, 0.12);
  // The door ends at 620 + 180 = 800, the same line as the bottom of the house (380 + 420).
  cairo_rectangle(cr, 440, 620, 100, 180);
  cairo_fill(cr);
  return c.Image();
}

// The flag: eight frames of a waving banner on its pole; frame 0 clicks.
std::vector<TRgbaImage> PaintFlagFrames() {
  std::vector<TRgbaImage> frames;
  for (int f = 0; f < 8; ++f) {
    TCanvas c(260, 300);
    cairo_t* cr = c.cr;
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
    cairo_rectangle(cr, 10, 10, 12, 290);
    cairo_fill(cr);
    // An eighth of a turn per frame. A ninth frame would equal the first, so the animation loops
    // without a jump.
    double phase = f * 2 * M_PI / 8;
    cairo_move_to(cr, 22, 20);
    // The top edge runs away from the pole and the bottom edge comes back, so both make one closed
    // outline. The factor x / 220 holds the cloth still at the pole and lets the free end swing by
    // up to 14 pixels.
    for (int x = 0; x <= 220; x += 10)
      cairo_line_to(cr, 22 + x, 20 + 14 * std::sin(phase + x / 40.0) * x / 220);
    for (int x = 220; x >= 0; x -= 10)
      cairo_line_to(cr, 22 + x, 150 + 14 * std::sin(phase + x / 40.0) * x / 220);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.95, 0.55, 0.10);
    // The path is kept by the fill, so the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.22, 0.02);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The detective's magnifying glass on the banner.
    double wave = 6 * std::sin(phase + 110 / 40.0);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.35);
    cairo_set_line_width(cr, 9);
    // The glass moves as one piece, by a wave taken at x = 110, so it stays round while the cloth
    // bends. Its swing of 6 pixels is close to the cloth's own there, 14 * 110 / 220 = 7.
    cairo_arc(cr, 120, 75 + wave, 26, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 12);
    cairo_move_to(cr, 140, 95 + wave);
    cairo_line_to(cr, 172, 122 + wave);
    cairo_stroke(cr);
    frames.push_back(c.Image());
  }
  return frames;
}

// A lamp post and a crate: a depth-sorted pair.
TRgbaImage PaintLamp() {
  TCanvas c(120, 520);
  cairo_t* cr = c.cr;
  cairo_set_source_rgb(cr, 0.12, 0.14, 0.16);
  cairo_rectangle(cr, 50, 60, 20, 440);
  cairo_fill(cr);
  cairo_rectangle(cr, 30, 490, 60, 30);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1.0, 0.92, 0.55);
  // Drawn last, so the lamp covers the top of the post, which starts at y = 60.
  RoundRect(cr, 25, 0, 70, 70, 14);
  cairo_fill(cr);
  return c.Image();
}

TRgbaImage PaintCrate() {
  TCanvas c(260, 220);
  cairo_t* cr = c.cr;
  cairo_set_source_rgb(cr, 0.62, 0.44, 0.22);
  cairo_rectangle(cr, 0, 0, 260, 220);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.38, 0.25, 0.10);
  cairo_set_line_width(cr, 14);
  // A stroke lies half on each side of its path. With a width of 14 and an inset of 7 the frame's
  // outer edge falls exactly on the picture's edge: 7 + 246 + 7 = 260 and 7 + 206 + 7 = 220.
  cairo_rectangle(cr, 7, 7, 246, 206);
  cairo_stroke(cr);
  cairo_move_to(cr, 10, 10);
  cairo_line_to(cr, 250, 210);
  cairo_stroke(cr);
  return c.Image();
}

TRgbaImage PaintBall() {
  TCanvas c(160, 160);
  cairo_t* cr = c.cr;
  // The inner circle is moved up and to the left of the ball's centre, which puts the highlight
  // there.
  cairo_pattern_t* shade = cairo_pattern_create_radial(55, 55, 10, 80, 80, 80);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.6, 0.9, 1.0);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.05, 0.25, 0.65);
  cairo_set_source(cr, shade);
  // A radius of 78 in a half-width of 80 leaves two transparent pixels, so the smoothed rim is not
  // cut off.
  cairo_arc(cr, 80, 80, 78, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  return c.Image();
}

// The sign of the archive that supplies it: the patch's version wins.
TRgbaImage PaintSign(const char* text, double r, double g, double b) {
  TCanvas c(560, 110);
  cairo_t* cr = c.cr;
  cairo_set_source_rgb(cr, r, g, b);
  RoundRect(cr, 0, 0, 560, 110, 18);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 44);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // Text is drawn from a point on its baseline, while the extents describe the box of the ink.
  // Subtracting the bearings moves that box, and not the baseline point, to the middle of the
  // sign.
  cairo_move_to(cr, (560 - extents.width) / 2 - extents.x_bearing,
                55 - extents.height / 2 - extents.y_bearing);
  cairo_show_text(cr, text);
  return c.Image();
}

// ---- the adventure part: the hero, cursors, the inventory and its item ----

// The detective seen from the side, facing right: `step` swings the legs
// (walk), `bend` from 0 to 1 lowers the body towards the ground (pick up).
TRgbaImage PaintHero(double step, double bend, bool mirrored) {
  TCanvas c(140, 320);
  cairo_t* cr = c.cr;
  // Together these map x to 140 - x, so the nose at 96 lands at 44. The translation has to come
  // first; after the scaling it would move the figure the wrong way, off the canvas.
  if (mirrored) {
    cairo_translate(cr, 140, 0);
    cairo_scale(cr, -1, 1);
  }
  // Added to everything above the feet: a full bend takes the hip from y = 200 to 270 while the
  // feet stay at 305.
  const double drop = 70 * bend;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Legs from the hip to the feet at the bottom.
  cairo_set_source_rgb(cr, 0.18, 0.18, 0.22);
  cairo_set_line_width(cr, 16);
  for (int leg = 0; leg < 2; ++leg) {
    // The legs swing in opposite directions, by up to 28 pixels. With step 0 both are straight
    // under the hip, which is the standing pose.
    double swing = (leg ? 1 : -1) * 28 * std::sin(step);
    cairo_move_to(cr, 70, 200 + drop);
    // Bending fades the swing out and spreads the feet instead: at bend 1 they stand at x = 60 and
    // x = 92.
    cairo_line_to(cr, 70 + swing * (1 - bend) + (leg ? 22 : -10) * bend, 305);
    cairo_stroke(cr);
  }
  // Trench coat.
  cairo_set_source_rgb(cr, 0.80, 0.68, 0.42);
  RoundRect(cr, 40, 95 + drop, 60, 125, 16);
  cairo_fill(cr);
  // Arm, reaching down while bending.
  cairo_set_source_rgb(cr, 0.70, 0.58, 0.34);
  cairo_set_line_width(cr, 14);
  cairo_move_to(cr, 75, 110 + drop);
  // Half a turn added to the step swings the arm against the second leg. At bend 1 the swing is
  // gone and the hand is at (113, 300), close to the ground.
  cairo_line_to(cr, 78 + 20 * std::sin(step + M_PI) * (1 - bend) + 35 * bend,
                190 + drop + 40 * bend);
  cairo_stroke(cr);
  // Head and hat.
  cairo_set_source_rgb(cr, 0.96, 0.80, 0.66);
  cairo_arc(cr, 72, 70 + drop, 24, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.35, 0.22, 0.12);
  cairo_rectangle(cr, 38, 46 + drop, 70, 8);
  cairo_fill(cr);
  RoundRect(cr, 50, 22 + drop, 46, 28, 6);
  cairo_fill(cr);
  // The nose shows which way he looks.
  cairo_set_source_rgb(cr, 0.90, 0.66, 0.52);
  cairo_arc(cr, 96, 74 + drop, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  return c.Image();
}

// A five-pointed star of `radius` centred in a `size` square.
TRgbaImage PaintStar(int size, double radius) {
  TCanvas c(size, size);
  cairo_t* cr = c.cr;
  // Ten corners 36 degrees apart, outer and inner in turn. The start at -M_PI / 2 points the first
  // tip up, since y grows downwards.
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5;
    double r = i % 2 ? radius * 0.45 : radius;
    double x = size / 2.0 + r * std::cos(a), y = size / 2.0 + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.82, 0.15);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.35, 0.02);
  // The outline grows with the star, about 3.3 pixels for a radius of 40, and the lower limit of 2
  // applies to radii under 24.
  cairo_set_line_width(cr, std::max(2.0, radius / 12));
  cairo_stroke(cr);
  return c.Image();
}

// Cursors are drawn with their hot point at the top-left corner.
enum TCursorShape { CursorArrow, CursorLens, CursorHand, CursorGrab, CursorCross, CursorMark };

TRgbaImage PaintCursor(TCursorShape shape) {
  TCanvas c(72, 72);
  cairo_t* cr = c.cr;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Fills and outlines the path built just before the call. The stroke clears the path, so the
  // next shape starts from nothing.
  auto outlined = [cr](double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  };
  switch (shape) {
    case CursorArrow:
    case CursorCross:
      // The tip is 2 pixels in from the corner, so the outline, which reaches 1.5 pixels beyond
      // the path, mostly stays on the canvas.
      cairo_move_to(cr, 2, 2);
      cairo_line_to(cr, 2, 52);
      cairo_line_to(cr, 15, 40);
      cairo_line_to(cr, 26, 62);
      cairo_line_to(cr, 35, 57);
      cairo_line_to(cr, 24, 36);
      cairo_line_to(cr, 42, 36);
      cairo_close_path(cr);
      // The barred cursor is the same arrow in grey with a red cross added at its lower right, so
      // both have the same hot point.
      if (shape == CursorArrow) {
        outlined(1, 1, 1);
      } else {
        outlined(0.6, 0.6, 0.6);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, 40, 44);
        cairo_line_to(cr, 64, 68);
        cairo_move_to(cr, 64, 44);
        cairo_line_to(cr, 40, 68);
        cairo_stroke(cr);
      }
      break;
    case CursorLens:
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 12);
      // The handle is drawn first and begins just inside the rim, so the lens drawn over it hides
      // the joint.
      cairo_move_to(cr, 40, 40);
      cairo_line_to(cr, 64, 64);
      cairo_stroke(cr);
      cairo_arc(cr, 26, 26, 20, 0, 2 * M_PI);
      outlined(0.65, 0.85, 1.0);
      break;
    case CursorHand:
    case CursorGrab:
      // A palm with fingers up (use) or curled (take).
      RoundRect(cr, 14, shape == CursorHand ? 28 : 20, 42, 40, 12);
      outlined(0.98, 0.84, 0.70);
      // Fingers 9 pixels wide, 10 apart. The open hand has its two middle ones higher, at y = 4
      // against 10; for the curled hand all start at 12 and end at 28, inside the palm that begins
      // at 20.
      for (int f = 0; f < 4; ++f) {
        double top = shape == CursorHand ? 4 + (f == 1 || f == 2 ? 0 : 6) : 12;
        RoundRect(cr, 15 + f * 10, top, 9, shape == CursorHand ? 32 : 16, 4);
        outlined(0.98, 0.84, 0.70);
      }
      break;
    case CursorMark:
      cairo_arc(cr, 36, 36, 26, 0, 2 * M_PI);
      outlined(1.0, 0.85, 0.1);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, 36);
      cairo_move_to(cr, 26, 50);
      cairo_show_text(cr, "?");
      break;
  }
  return c.Image();
}

// The inventory panel: a board with a 6 x 3 grid of cells of 192 pixels
// whose origin is at (60, 80).
TRgbaImage PaintInventoryPanel() {
  TCanvas c(1280, 740);
  cairo_t* cr = c.cr;
  RoundRect(cr, 0, 0, 1280, 740, 30);
  // Slightly transparent, so a little of the scene can show through the board.
  cairo_set_source_rgba(cr, 0.22, 0.14, 0.08, 0.94);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.75, 0.55, 0.25);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 6; ++column) {
      // Each cell of 192 pixels is painted as a square of 176 with a margin of 8 on every side.
      // The last one, column 5 and row 2, covers x from 1028 to 1204 and y from 472 to 648.
      RoundRect(cr, 60 + column * 192 + 8, 80 + row * 192 + 8, 176, 176, 18);
      cairo_set_source_rgba(cr, 0.40, 0.28, 0.16, 0.9);
      cairo_fill(cr);
    }
  cairo_set_source_rgb(cr, 1.0, 0.9, 0.7);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 40);
  cairo_move_to(cr, 60, 56);
  cairo_show_text(cr, "Inventory");
  return c.Image();
}

// The hovered cell's frame: a cell and 32 pixels around it.
TRgbaImage PaintItemHover() {
  TCanvas c(256, 256);
  cairo_t* cr = c.cr;
  // In this picture the cell takes 32 to 224 and its painted square 40 to 216. The 8-pixel line
  // centred on 36 and 220 exactly fills the margin between them and covers nothing of the item's
  // square.
  RoundRect(cr, 36, 36, 184, 184, 20);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.2);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  return c.Image();
}

// A scene file with "Data=@rect X Y W H [VALUE]" lines (scene pixels)
// turned into the Base64 cell program of a rectangle on a grid of
// `cell`-pixel cells `columns` wide: the map's own fill value, or VALUE.
std::string ExpandRects(const std::string& text, int cell, int columns) {
  static const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    const std::string key = "Data=@rect ";
    // Other lines are copied as they are. Each output line ends with a newline, even if the last
    // one of the input had none.
    if (line.rfind(key, 0) != 0) {
      out += line + "\n";
      continue;
    }
    std::istringstream args(line.substr(key.size()));
    // The value -1 means that the line gave none. It survives the read below, because at the end
    // of the line the extraction fails before it stores anything.
    int x = 0, y = 0, w = 0, h = 0, value = -1;
    if (!(args >> x >> y >> w >> h)) Fail("bad rectangle: " + line);
    args >> value;
    // The start is rounded down and the end up, so cells touched only in part are included. With
    // 8-pixel cells, x = 10 and w = 20 give c0 = 1 and c1 = 37 / 8 = 4, which is cells 1 to 3, or
    // pixels 8 to 31.
    const int c0 = x / cell, r0 = y / cell;
    const int c1 = std::min(columns, (x + w + cell - 1) / cell), r1 = (y + h + cell - 1) / cell;
    std::vector<uint16_t> words;
    // The high bits of a word tell what it does and the low bits hold a count. The rectangle 16 8
    // 24 16 with 8-pixel cells covers columns 2 to 4 of rows 1 and 2, and becomes 6001 4002 0003
    // 6001 4002 0003 8000 in hexadecimal.
    if (r0 > 0) words.push_back(uint16_t(0x6000 | r0));
    for (int r = r0; r < r1; ++r) {
      // The word before the loop has already reached the first row, so only later rows need a step
      // down. The step goes back to column 0, which is why the offset c0 is written again for each
      // row.
      if (r > r0) words.push_back(0x6001);
      if (c0 > 0) words.push_back(uint16_t(0x4000 | c0));
      if (value < 0) {
        words.push_back(uint16_t(c1 - c0));
      } else {
        // With a value the run takes two words, the marked length and then the value: three cells
        // of 5 are 2003 0005 instead of 0003.
        words.push_back(uint16_t(0x2000 | (c1 - c0)));
        words.push_back(uint16_t(value));
      }
    }
    // The end word is written even when the rectangle covers no cells.
    words.push_back(0x8000);
    std::vector<uint8_t> bytes;
    for (uint16_t word : words) {
      // The low byte goes first, written out by hand so that the result does not depend on the
      // machine.
      bytes.push_back(uint8_t(word));
      bytes.push_back(uint8_t(word >> 8));
    }
    std::string encoded;
    // Three bytes become four characters. Bytes missing from the last group count as zero and '='
    // stands in for their characters; the seven words of the example above are 14 bytes, so they
    // end with one '='.
    for (size_t i = 0; i < bytes.size(); i += 3) {
      uint32_t n = uint32_t(bytes[i]) << 16;
      if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
      if (i + 2 < bytes.size()) n |= bytes[i + 2];
      encoded += kBase64[(n >> 18) & 63];
      encoded += kBase64[(n >> 12) & 63];
      encoded += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
      encoded += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    out += "Data=" + encoded + "\n";
  }
  return out;
}

// The cell size is fixed at 8 pixels here, so a map in a scene file has to be 240 columns wide for
// its rectangles to fit.
std::vector<uint8_t> SceneBytes(const std::string& path) {
  std::vector<uint8_t> raw = ReadBytes(path);
  std::string text = ExpandRects(std::string(raw.begin(), raw.end()), 8, kWidth / 8);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Changes only the codec and leaves the other options at their defaults. Pictures that must keep
// their full canvas call EncodePicture directly with cropping turned off.
std::vector<uint8_t> Picture(const TRgbaImage& image, TPictureCodec codec) {
  TPictureEncodeOptions options;
  options.codec = codec;
  return EncodePicture(image, options);
}

// 16-bit mono PCM WAV.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
  // Numbers are written byte by byte, lowest first, as WAV requires on any machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  uint32_t dataSize = uint32_t(samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: the header has 44 bytes, and 44 - 8 = 36.
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  // Bytes per second: one channel of two bytes per sample, so 22050 samples make 44100 bytes.
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  tag("data");
  u32(dataSize);
  // The cast keeps the bit pattern of negative samples: -1 is written as FF FF.
  for (int16_t s : samples) u16(uint16_t(s));
  WriteBytes(path, out);
}

// A gentle four-chord loop of whole periods, so it loops without a click.
std::vector<int16_t> SynthMusic(int rate) {
  const double chords[4][3] = {{261.63, 329.63, 392.00},
                               {220.00, 261.63, 329.63},
                               {174.61, 220.00, 261.63},
                               {196.00, 246.94, 293.66}};
  std::vector<int16_t> out;
  int perChord = rate;  // one second each
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < perChord; ++i) {
      double t = double(i) / rate;
      // Rises from 0 to 1 in the first 1/20 of a second and falls again in the last. Each chord
      // therefore begins and ends near silence, so neither the chord changes nor the return to the
      // start make a jump.
      double envelope = std::min(1.0, std::min(t * 20, (1.0 - t) * 20));
      double v = 0;
      // Dividing by the number of notes keeps the sum between -1 and 1, so the samples stay within
      // 9000.
      for (int k = 0; k < 3; ++k) v += std::sin(2 * M_PI * chords[c][k] * t) / 3;
      out.push_back(int16_t(v * envelope * 9000));
    }
  return out;
}

std::vector<int16_t> SynthClick(int rate) {
  std::vector<int16_t> out;
  // An eighth of a second. By then the decay has brought the tone to about 2 percent of its start,
  // so the cut at the end is hardly heard.
  int n = rate / 8;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    out.push_back(int16_t(std::sin(2 * M_PI * 880 * t) * std::exp(-t * 30) * 16000));
  }
  return out;
}

// Makes an entry with a single variant. The fonts have two variants and are put together by hand
// in main.
TArchiveEntry Entry(const std::string& name, int type, std::vector<uint8_t> data,
                    bool packed = true) {
  TArchiveEntry e;
  e.name = name;
  e.type = type;
  TArchiveVariant v;
  v.data = std::move(data);
  v.packed = packed;
  e.variants.push_back(std::move(v));
  return e;
}

// ---- the 3D demo scene ----

// A flat floor of 12 x 12 units at z = 0, its top facing up.
std::vector<uint8_t> FloorModel() {
  TModelWriteSpec spec;
  TModelMaterial m;
  const float tile[4] = {0.45f, 0.5f, 0.42f, 1};
  std::copy(tile, tile + 4, m.diffuse);
  m.specular[0] = m.specular[1] = m.specular[2] = 0.1f;
  m.shininess = 8;
  spec.hasMesh = true;
  const int n = 8;  // a grid, so the lights fall off across it
  // A row has n + 1 vertices, so vertex (x, y) has the index y * 9 + x; the triangles below depend
  // on this order.
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      AppendPlainVertex(spec.vertices, -6 + 12.0f * x / n, -6 + 12.0f * y / n, 0, 0, 0, 1, float(x),
                        float(y));
  spec.vertexCount = (n + 1) * (n + 1);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The corners of one square: a and b on its lower edge, c and d above them. The first square
      // has 0, 1, 9 and 10 and gives the triangles 0 1 10 and 0 10 9, both anticlockwise seen from
      // above, so they face up.
      uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
               d = uint16_t(c + 1);
      for (uint16_t i : {a, b, d, a, d, c}) spec.indices.push_back(i);
    }
  m.firstIndex = 0;
  m.indexCount = int(spec.indices.size());
  spec.materials.push_back(m);
  return WriteModelFile(spec);
}

// A double pyramid of two colours (top and bottom halves), 1.6 high.
std::vector<uint8_t> SpinnerModel() {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  const float ring[4][2] = {{0.7f, 0}, {0, 0.7f}, {-0.7f, 0}, {0, -0.7f}};
  // Gives each triangle three vertices of its own, all with the triangle's normal, so the edges
  // stay sharp. The normal is (b - a) x (c - a) divided by its length, so the corners must not lie
  // on one line and their order decides which side is outside.
  auto face = [&](const float* a, const float* b, const float* c) {
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float nrm[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                    u[0] * v[1] - u[1] * v[0]};
    float len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    for (const float* p : {a, b, c}) {
      AppendPlainVertex(spec.vertices, p[0], p[1], p[2], nrm[0] / len, nrm[1] / len, nrm[2] / len,
                        0, 0);
      // The count before the increase is the index of the vertex just added.
      spec.indices.push_back(uint16_t(spec.vertexCount++));
    }
  };
  const float top[3] = {0, 0, 1.6f}, bottom[3] = {0, 0, 0.05f};
  for (int half = 0; half < 2; ++half) {
    TModelMaterial m;
    m.diffuse[0] = half ? 0.2f : 0.95f, m.diffuse[1] = half ? 0.45f : 0.6f;
    m.diffuse[2] = half ? 0.9f : 0.1f;
    m.shininess = 40;
    m.specular[0] = m.specular[1] = m.specular[2] = 0.5f;
    // Taken before the faces are added, and the count after them, so each colour owns its own run
    // of indices: 0 to 11 for the top half and 12 to 23 for the bottom.
    m.firstIndex = int(spec.indices.size());
    for (int k = 0; k < 4; ++k) {
      const float a[3] = {ring[k][0], ring[k][1], 0.8f};
      // The remainder joins the last corner of the ring to the first.
      const float b[3] = {ring[(k + 1) % 4][0], ring[(k + 1) % 4][1], 0.8f};
      // Corners in the order that makes (b - a) x (c - a) point outwards.
      if (half == 0)
        face(a, b, top);
      else
        face(b, a, bottom);
    }
    m.indexCount = int(spec.indices.size()) - m.firstIndex;
    spec.materials.push_back(m);
  }
  return WriteModelFile(spec);
}

// A matrix track that turns a model once around z in 4 s (45-degree keys).
std::vector<uint8_t> SpinTrack() {
  TModelWriteSpec spec;
  spec.hasTrack = true;
  // Nine keys for eight steps: the last, at 4000 ms, is the same turn as the first, so the spin
  // closes without a jump.
  for (int k = 0; k <= 8; ++k) {
    double a = k * M_PI / 4;
    float c = float(std::cos(a)), s = float(std::sin(a));
    // A rotation about z with an empty last column, so the model turns without moving. At the
    // third key c is 0 and s is 1, which takes the x axis to the y axis.
    const float rows[3][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}};
    spec.track.times.push_back(uint32_t(k * 500));
    spec.track.keys.push_back(TrackKeyFromRows(rows));
  }
  return WriteModelFile(spec);
}

// A red flag on a pole line, waving by eight morph frames of 100 ms.
std::vector<uint8_t> FlagModel() {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  const int columns = 9, rows = 4;
  // Column 0 stays fixed on the pole, and the swing grows to 0.18 at column 8. The phase moves by
  // an eighth of a turn per frame, so a frame 8 would equal frame 0.
  auto wave = [&](int x, int frame) {
    return x == 0 ? 0.0f : float(0.18 * x / (columns - 1) * std::sin(x * 0.9 - frame * M_PI / 4));
  };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      AppendPlainVertex(spec.vertices, -1.2f + 2.4f * x / (columns - 1), wave(x, 0),
                        1.4f + 1.2f * y / (rows - 1), 0, 1, 0, 0, 0);
  spec.vertexCount = columns * rows;
  // Both sides: the front faces the camera (+y), the back the other way.
  for (int side = 0; side < 2; ++side)
    for (int y = 0; y + 1 < rows; ++y)
      for (int x = 0; x + 1 < columns; ++x) {
        // Both sides use the same vertices, and only the corner order is turned round. For the
        // front, (d - a) x (b - a) points to +y, like the normals.
        uint16_t a = uint16_t(y * columns + x), b = uint16_t(a + 1), c = uint16_t(a + columns),
                 d = uint16_t(c + 1);
        if (side == 0)
          for (uint16_t i : {a, d, b, a, c, d}) spec.indices.push_back(i);
        else
          for (uint16_t i : {a, b, d, a, d, c}) spec.indices.push_back(i);
      }
  TModelMaterial m;
  m.diffuse[0] = 0.85f, m.diffuse[1] = 0.12f, m.diffuse[2] = 0.1f;
  m.specular[0] = m.specular[1] = m.specular[2] = 0.15f;
  m.shininess = 10;
  m.firstIndex = 0;
  m.indexCount = int(spec.indices.size());
  spec.materials.push_back(m);
  for (int frame = 0; frame < 8; ++frame) {
    TModelFrame f;
    // The first frame has the time 100 and the last 800, so the times mark where frames end, not
    // where they begin.
    f.time = (frame + 1) * 100;
    // Frame 0 writes no records, because the mesh was already built with wave(x, 0); it still gets
    // its end mark.
    if (frame > 0)
      for (int y = 0; y < rows; ++y) {
        std::vector<float> sextets;
        for (int x = 0; x < columns; ++x) {
          // Three numbers of position and three of normal per vertex. They must repeat the x, z
          // and normal of the mesh above, as only y is meant to move.
          const float values[6] = {-1.2f + 2.4f * x / (columns - 1),
                                   wave(x, frame),
                                   1.4f + 1.2f * y / (rows - 1),
                                   0,
                                   1,
                                   0};
          sextets.insert(sextets.end(), values, values + 6);
        }
        // One record for each row of nine vertices, 54 numbers, with the rows in the order of the
        // mesh.
        AppendMorphRecord(f.records, 0, sextets);
      }
    EndMorphFrame(f.records);
    spec.frames.push_back(f);
  }
  return WriteModelFile(spec);
}

TRgbaImage PaintWood() {
  TCanvas canvas(128, 128);
  cairo_t* cr = canvas.cr;
  cairo_set_source_rgb(cr, 0.62, 0.42, 0.2);
  cairo_paint(cr);
  // A dark joint 3 pixels high closes each plank of 32 pixels, at y = 29, 61, 93 and 125; the
  // frame drawn afterwards covers the last one.
  for (int plank = 0; plank < 4; ++plank) {
    cairo_set_source_rgb(cr, 0.45 + 0.05 * (plank % 2), 0.3, 0.14);
    cairo_rectangle(cr, 0, plank * 32 + 29, 128, 3);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.35, 0.22, 0.1);
  cairo_set_line_width(cr, 10);
  cairo_rectangle(cr, 5, 5, 118, 118);
  cairo_stroke(cr);
  return canvas.Image();
}

TRgbaImage PaintBackdrop() {
  TCanvas canvas(kWidth, kHeight);
  cairo_t* cr = canvas.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.22, 0.36, 0.62);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.75, 0.7, 0.62);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.3, 0.28, 0.25);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  return canvas.Image();
}

void AddDemo3D(std::vector<TArchiveEntry>& entries, const std::string& work,
               const std::string& content) {
  const std::string crate = work + "/Crate.3d";
  // Has to run before the crate is read back below. The texture folder given to the tool is the
  // one under which crate.pic is added to the archive.
  Run(Quote(Arg("tgmodel")) + " build " + Quote(crate) + " " +
      Quote(content + "/demo3d/crate.obj") + " --texture-dir '\\Scenes\\Demo3D\\' >/dev/null");
  entries.push_back(
      Entry("\\Scenes\\Demo3D\\Demo3D.scn", 0, SceneBytes(content + "/demo3d/Demo3D.scn")));
  entries.push_back(Entry("\\Scenes\\Demo3D\\Crate.3d", 6, ReadBytes(crate)));
  entries.push_back(Entry("\\Scenes\\Demo3D\\Floor.3d", 6, FloorModel()));
  entries.push_back(Entry("\\Scenes\\Demo3D\\Spinner.3d", 6, SpinnerModel()));
  // Holds only a track and no mesh, and is entered with type 0, while the models with a mesh have
  // type 6.
  entries.push_back(Entry("\\Scenes\\Demo3D\\Spin.3d", 0, SpinTrack()));
  entries.push_back(Entry("\\Scenes\\Demo3D\\Flag.3d", 6, FlagModel()));
  entries.push_back(Entry("\\Scenes\\Demo3D\\crate.pic", 2, Picture(PaintWood(), PictureCodecRle)));
  entries.push_back(
      Entry("\\Scenes\\Demo3D\\Backdrop.pic", 2, Picture(PaintBackdrop(), PictureCodecBlock)));
  // Hides the tool's normal output but not its errors, and a failing call still ends the program
  // through Run.
  auto tgmodel = [](const std::string& args) {
    Run(Quote(Arg("tgmodel")) + " " + args + " >/dev/null");
  };
  // The returned list lives until the loop ends, so the bytes can be moved out of it instead of
  // copied.
  for (TDemoFile& f : DemoFigureFiles("\\Scenes\\Demo3D\\", work, tgmodel))
    entries.push_back(Entry(f.name, f.type, std::move(f.bytes)));
}

}  // namespace

// The demo's intro clip: a title card with a magnifying glass sweeping over
// it, 640 x 360 at 25 frames a second, and a rising three-note jingle.
void MakeIntroClip(const std::string& work, const std::string& out) {
  // 12 pictures of 6 frames are 72 frames, or 2.88 seconds at 25 a second, slightly longer than
  // the jingle's 2.7 seconds.
  const int width = 640, height = 360, pictures = 12, framesEach = 6;
  std::string command = Quote(Arg("tgvideo")) + " encode " + Quote(out + "/Intro.wmv");
  for (int p = 0; p < pictures; ++p) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.12, 0.16, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.35, 0.22, 0.40);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Dorno 7 Extra", &extents);
    cairo_set_source_rgb(cr, 0.98, 0.86, 0.35);
    cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, 170);
    cairo_show_text(cr, "Dorno 7 Extra");
    // Moves the lens evenly from x = 80 to x = 560, about 44 pixels a picture. Dividing by
    // pictures - 1 puts the last picture exactly at the end, and needs at least two pictures.
    double x = 80 + (width - 160) * p / double(pictures - 1);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgb(cr, 0.55, 0.35, 0.18);
    cairo_move_to(cr, x + 35, 245);
    cairo_line_to(cr, x + 80, 300);
    cairo_stroke(cr);
    cairo_arc(cr, x, 210, 50, 0, 2 * M_PI);
    // The glass is see-through, so the lower part of the title still shows where the lens passes
    // over it.
    cairo_set_source_rgba(cr, 0.75, 0.9, 1.0, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.9);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_destroy(cr);
    std::string png = work + "/Intro" + std::to_string(p) + ".png";
    if (cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS)
      Fail("cannot write " + png);
    cairo_surface_destroy(surface);
    // Each picture is added to the command as its path, a colon and the number of frames it stays.
    // The command runs only after the loop, when all of them are on disk.
    command += " " + Quote(png + ":" + std::to_string(framesEach));
  }
  const int rate = 22050;
  const double notes[3] = {392.00, 493.88, 587.33};
  std::vector<int16_t> jingle;
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < rate * 9 / 10; ++i) {
      double t = double(i) / rate;
      // The note and a weaker tone an octave above it. The sum stays below 1.3, so the samples
      // stay under 11700 and fit in 16 bits.
      double v = std::sin(2 * M_PI * notes[n] * t) + 0.3 * std::sin(4 * M_PI * notes[n] * t);
      // Each note fades to about 7 percent before the next one starts at full strength.
      jingle.push_back(int16_t(v * std::exp(-t * 3) * 9000));
    }
  WriteWav(work + "/Intro.wav", jingle, rate);
  Run(command + " --fps 25 --audio " + Quote(work + "/Intro.wav"));
}

int main(int argc, char** argv) {
  // Options are read in pairs of name and value. If a name is given twice the last value counts,
  // and a final name without a value is not stored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key.rfind("--", 0) != 0) Fail("unexpected " + key);
    g_args[key.substr(2)] = argv[i + 1];
  }
  // The three folders are looked up first, so a missing one stops the program before anything is
  // written.
  std::string out = Arg("out"), work = Arg("work"), content = Arg("content");
  Run("mkdir -p " + Quote(out) + " " + Quote(work));

  std::vector<TArchiveEntry> entries;

  // Fonts: four sizes, the last one bold.
  struct {
    const char* name;
    const char* file;
    int size;
  } fonts[] = {{"Small", "DejaVuSans.ttf", 34},
               {"Normal", "DejaVuSans.ttf", 30},
               {"Big", "DejaVuSans.ttf", 44},
               {"Title", "DejaVuSans-Bold.ttf", 60}};
  // Only begun here: the loop below adds one --font for every font, so the command can run only
  // after it.
  std::string projectCommand = Quote(Arg("tgproject")) + " build " + Quote(work + "/Project.prj") +
                               " --logical " + std::to_string(kWidth) + " " +
                               std::to_string(kHeight);
  // Each font in two variants: full size for the 1920x1200 art resolution,
  // half size for 960x600, so that text keeps its size on the screen.
  for (const auto& f : fonts) {
    std::string name = std::string("\\Fonts\\") + f.name + ".fnt";
    TArchiveEntry entry;
    entry.name = name;
    // Full size first and half size second, the same order as in `resolutions` further down. Small
    // becomes 34 and 17, Title 60 and 30.
    for (int divisor : {1, 2}) {
      std::string path = work + "/" + f.name + "_" + std::to_string(divisor) + ".fnt";
      Run(Quote(Arg("tgfont")) + " build " + Quote(path) + " --font " +
          Quote(std::string("/usr/share/fonts/truetype/dejavu/") + f.file) + " --size " +
          std::to_string(f.size / divisor) + " --chars ascii,latin1,czech,U+2013");
      entry.variants.push_back({ReadBytes(path), true});
    }
    entries.push_back(std::move(entry));
    projectCommand += " --font " + Quote(name);
  }
  // The same name is used in the flag's event and in the table of sounds below, so renaming it
  // means changing all three.
  projectCommand += " --sound-group 1 Click";
  Run(projectCommand);
  entries.push_back(Entry("\\Output\\Project.prj", 0, ReadBytes(work + "/Project.prj")));

  // The episode's texts exist in Czech only, whatever the interface language.
  for (const char* lang : {"cze"}) {
    std::string path = work + "/TextDB." + lang;
    Run(Quote(Arg("tgtext")) + " build " + Quote(path) + " " +
        Quote(content + "/demo/texts_" + lang + ".tsv"));
    entries.push_back(Entry(std::string("\\Output\\TextDB.") + lang, 0, ReadBytes(path)));
  }

  entries.push_back(Entry("\\Scenes\\Demo\\Demo.scn", 0, SceneBytes(content + "/demo/Demo.scn")));
  entries.push_back(
      Entry("\\Scenes\\Demo\\Interface.scn", 0, SceneBytes(content + "/demo/Interface.scn")));
  {
    // The hero: standing, walking both ways (8 frames of 12-pixel steps)
    // and picking something up from the ground.
    TPictureEncodeOptions whole;
    // Keeps the whole canvas, so the hero's frames all have the same size and place, and the
    // cursors, item and hover frame keep the margins they were drawn with.
    whole.crop = false;
    entries.push_back(
        Entry("\\Chars\\Dorno\\Stay.pic", 2, EncodePicture(PaintHero(0, 0, false), whole)));
    for (bool left : {false, true}) {
      std::vector<TRgbaImage> frames;
      // An eighth of a full stride per frame, so the walk goes from the last frame back to the
      // first without repeating a pose.
      for (int f = 0; f < 8; ++f) frames.push_back(PaintHero(f * 2 * M_PI / 8, 0, left));
      entries.push_back(
          Entry(left ? "\\Chars\\Dorno\\WalkLeft.ani" : "\\Chars\\Dorno\\WalkRight.ani", 1,
                EncodeAnimation(frames, whole, false, 90, {}), false));
    }
    std::vector<TRgbaImage> pick;
    // Divided by 7 and not by 8, so the last frame is upright like the first: the bend goes from 0
    // up to about 0.97 in frames 3 and 4 and back to 0.
    for (int f = 0; f < 8; ++f) pick.push_back(PaintHero(0, std::sin(f * M_PI / 7), false));
    entries.push_back(Entry("\\Chars\\Dorno\\PickDown.ani", 1,
                            EncodeAnimation(pick, whole, false, 110, {}), false));
    entries.push_back(
        Entry("\\Scenes\\Demo\\Star.pic", 2, Picture(PaintStar(90, 40), PictureCodecRle)));
    // 192 pixels is the size of one inventory cell, so the item's picture fills a cell exactly.
    entries.push_back(
        Entry("\\Interface\\Demo\\Item_Star.pic", 2, EncodePicture(PaintStar(192, 70), whole)));
    entries.push_back(
        Entry("\\Interface\\Demo\\Inventory.pic", 2, EncodePicture(PaintInventoryPanel(), whole)));
    entries.push_back(
        Entry("\\Interface\\Demo\\ItemHover.pic", 2, EncodePicture(PaintItemHover(), whole)));
    const struct {
      const char* name;
      TCursorShape shape;
    } cursors[] = {{"CursorMain", CursorArrow}, {"CursorNo", CursorCross},
                   {"CursorLook", CursorLens},  {"CursorUse", CursorHand},
                   {"CursorTake", CursorGrab},  {"CursorHelp", CursorMark}};
    for (const auto& cursor : cursors)
      entries.push_back(Entry(std::string("\\Interface\\Demo\\") + cursor.name + ".pic", 2,
                              EncodePicture(PaintCursor(cursor.shape), whole)));
  }
  entries.push_back(
      Entry("\\Scenes\\Demo\\Background.pic", 2, Picture(PaintBackground(), PictureCodecBlock)));
  {
    TPictureEncodeOptions options;
    // A single event, tied to frame 0, so the click belongs to the start of each round of the
    // eight frames.
    std::vector<TAnimEvent> events(1);
    events[0].frame = 0;
    events[0].type = 1;
    events[0].volume = 700;
    events[0].sound = "Click";
    // Type 1 is read straight from the archive, so it is stored.
    entries.push_back(Entry("\\Scenes\\Demo\\Flag.ani", 1,
                            EncodeAnimation(PaintFlagFrames(), options, false, 110, events),
                            false));
  }
  entries.push_back(Entry("\\Scenes\\Demo\\Lamp.pic", 2, Picture(PaintLamp(), PictureCodecRle)));
  entries.push_back(Entry("\\Scenes\\Demo\\Crate.pic", 2, Picture(PaintCrate(), PictureCodecRle)));
  entries.push_back(Entry("\\Scenes\\Demo\\Ball.pic", 2, Picture(PaintBall(), PictureCodecRle)));
  // The patch below uses exactly this name with another text and colour, so the sign on the screen
  // shows which archive supplied it.
  entries.push_back(Entry("\\Scenes\\Demo\\Sign.pic", 2,
                          Picture(PaintSign("resource.res", 0.7, 0.1, 0.1), PictureCodecRle)));

  const int rate = 22050;
  struct {
    const char* name;
    std::vector<int16_t> samples;
  } sounds[] = {{"Music", SynthMusic(rate)}, {"Click", SynthClick(rate)}};
  for (const auto& s : sounds) {
    std::string base = work + "/" + s.name;
    // Each step reads the file made by the one before: .wav to .ogg to .snd. The archive entry
    // gets the bytes of the .snd file although its name ends in .ogg.
    WriteWav(base + ".wav", s.samples, rate);
    Run(Quote(Arg("tgsound")) + " encode " + Quote(base + ".wav") + " " + Quote(base + ".ogg"));
    Run(Quote(Arg("tgsound")) + " build " + Quote(base + ".snd") + " " + Quote(base + ".ogg"));
    entries.push_back(
        Entry(std::string("\\Sounds\\") + s.name + ".ogg", 0, ReadBytes(base + ".snd")));
  }

  AddDemo3D(entries, work, content);

  // Full size and half size, 1920 x 1200 and 960 x 600, in the order of the font variants.
  std::vector<TArchiveResolution> resolutions = {{kWidth, kHeight}, {kWidth / 2, kHeight / 2}};
  WriteBytes(out + "/resource.res", WriteArchive(resolutions, entries));

  std::vector<TArchiveEntry> patch;
  // The name must match the entry in resource.res letter for letter, or the patch would add a
  // picture instead of replacing one.
  patch.push_back(Entry("\\Scenes\\Demo\\Sign.pic", 2,
                        Picture(PaintSign("patch000.res", 0.1, 0.55, 0.2), PictureCodecRle)));
  // The patch lists no resolutions of its own.
  WriteBytes(out + "/patch000.res", WriteArchive({}, patch));
  // The clip is written into the game folder as a file of its own beside the archives, not inside
  // them.
  MakeIntroClip(work, out);
  return 0;
}
