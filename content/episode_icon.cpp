// The game's desktop icon, drawn in the episode's flat style at each size
// the desktop's icon theme asks for: a detective's hat behind a magnifying
// glass on a rounded night-blue tile.

#include "content/episode_icon.h"

#include <cmath>
#include <filesystem>

#include "content/episode_gen.h"

namespace {

// Draws in a 256-unit square.
void DrawIcon(cairo_t* cr) {
  RoundRectPath(cr, 8, 8, 240, 240, 44);
  cairo_set_source_rgb(cr, 0.13, 0.17, 0.32);
  cairo_fill(cr);
  // The hat: brim and crown with a band.
  cairo_set_source_rgb(cr, 0.55, 0.42, 0.27);
  cairo_save(cr);
  cairo_translate(cr, 112, 118);
  cairo_scale(cr, 88, 22);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_move_to(cr, 62, 112);
  cairo_curve_to(cr, 60, 40, 164, 40, 162, 112);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.25, 0.18, 0.12);
  cairo_rectangle(cr, 63, 92, 98, 16);
  cairo_fill(cr);
  // The glass: a light lens in a thick ring and its handle.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
  cairo_set_line_width(cr, 22);
  cairo_move_to(cr, 178, 190);
  cairo_line_to(cr, 222, 232);
  cairo_stroke(cr);
  cairo_arc(cr, 148, 160, 48, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.68, 0.86, 0.97, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 14);
  cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 7);
  cairo_arc(cr, 148, 160, 32, M_PI * 1.05, M_PI * 1.45);
  cairo_stroke(cr);
}

}  // namespace

void WriteGameIcons(const std::string& folder, const std::string& name) {
  for (int size : kIconSizes) {
    std::string dir = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) GenFail("cannot create " + dir);
    TCanvas canvas(size, size);
    cairo_scale(canvas.cr, size / 256.0, size / 256.0);
    DrawIcon(canvas.cr);
    cairo_surface_flush(canvas.surface);
    std::string path = dir + "/" + name + ".png";
    if (cairo_surface_write_to_png(canvas.surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
      GenFail("cannot write " + path);
  }
}
