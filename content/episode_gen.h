#pragma once
// Shared pieces of tgepisode, the episode's data generator: the parsed
// layout lines, the Cairo canvas and the painters that draw every scene
// thing, figure, interface widget and item icon in one flat style.

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "tools/tgpic/picture_encoder.h"

// One statement of a layout file: `kind name key=value ...`.
struct TLayoutLine {
  std::string file;
  int lineNo = 0;
  std::string kind, name;
  std::map<std::string, std::string> keys;
  // The shape from `rect=x,y,w,h` or `poly=x,y,x,y,...` (scene pixels).
  std::vector<double> poly;
  double x = 0, y = 0, w = 0, h = 0;  // bounding box of the shape
  bool hasShape = false;

  bool Has(const std::string& key) const { return keys.count(key) != 0; }
  std::string Str(const std::string& key, const std::string& fallback = "") const;
  double Num(const std::string& key, double fallback) const;
  // A point `key=x,y`.
  bool Point(const std::string& key, double& px, double& py) const;
};

[[noreturn]] void GenFail(const std::string& message);
[[noreturn]] void LineFail(const TLayoutLine& line, const std::string& message);

// A Cairo canvas whose pixels become a straight-alpha image.
struct TCanvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  int width, height;
  TCanvas(int w, int h);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  TRgbaImage Image() const;
};

// What a painter gets: the context translated so that it draws in scene
// coordinates (or the icon's own for interface pictures), the frame of an
// animation and the layout line that asked for it.
struct TPaint {
  cairo_t* cr = nullptr;
  const TLayoutLine* line = nullptr;
  int frame = 0, frames = 1;
  double T() const { return frames > 1 ? double(frame) / (frames - 1) : 0.0; }
};

using TPainter = void (*)(TPaint& p);

// The painters by art name (scene things, figures, animations).
const std::map<std::string, TPainter>& ScenePainters();
// Backgrounds by theme name; the layout's `paint` lines are drawn over them.
void PaintBackdrop(cairo_t* cr, const std::string& theme, int width, int height);

// Drawing helpers of the style.
struct TRgb {
  double r, g, b;
};
TRgb Hex(const char* hex);
TRgb Mix(TRgb a, TRgb b, double t);
TRgb Darker(TRgb c, double amount = 0.35);
TRgb Lighter(TRgb c, double amount = 0.35);
void SetRgb(cairo_t* cr, TRgb c, double alpha = 1.0);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with a vertical gradient of c (lighter on top) and
// strokes it with the outline colour of the style.
void FillShaded(cairo_t* cr, TRgb c, double y0, double y1, double outline = 4);
void ShadedBox(cairo_t* cr, double x, double y, double w, double h, TRgb c, double r = 6,
               double outline = 4);
void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, TRgb c,
                   double outline = 4);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, TRgb c, double width);
void FloorShadow(cairo_t* cr, double cx, double cy, double rx, double ry);
void Label(cairo_t* cr, const std::string& text, double cx, double cy, double size, TRgb c,
           bool bold = true);

// The hero figure: feet at (x, y), `height` pixels tall, facing one of the
// eight directions (0 Right, 1 RightUp, 2 Up, 3 LeftUp, 4 Left, 5 LeftDown,
// 6 Down, 7 RightDown), walk phase in [0, 1), mouth open, arm raise 0..1.
struct THeroPose {
  int facing = 6;
  double walk = -1;  // < 0: standing
  bool mouthOpen = false;
  double armRaise = 0;  // right arm: 0 down, 1 stretched forward
  double bend = 0;      // bend down 0..1
  std::string holding;  // "", "magnet", "key", "bottle", "screwdriver"
};
void PaintHero(cairo_t* cr, double x, double y, double height, const THeroPose& pose);

// The seated hero in the armchair (Doma): chair at (x, y) top-left.
struct TSeatedPose {
  bool beer = false;
  bool mouthOpen = false;
  double lean = 0;      // leaning forward 0..1
  double armRaise = 0;  // right arm 0..1
  double armAngle = 0;  // extra arm direction in radians
  double startle = 0;   // 0..1 jump of the startle
  bool rod = false;     // holds the fishing rod
  double rodAngle = 0;  // rod direction (radians from horizontal, negative up)
  double rodLength = 0;
  bool wheels = false, shortsHung = false, hook = false;
  double rise = 0;  // standing up 0..1
};
void PaintArmchair(cairo_t* cr, double x, double y, bool wheels);
void PaintSeatedHero(cairo_t* cr, double x, double y, const TSeatedPose& pose);

// Interface and item pictures (own coordinates, LeftUp).
struct TUiPicture {
  std::string name;
  int width, height;
  void (*paint)(cairo_t* cr, int w, int h);
};
const std::vector<TUiPicture>& InterfacePictures();
const std::vector<TUiPicture>& MenuPictures();
const std::vector<TUiPicture>& ItemPictures();
