// tgdemo: makes the demo game folder. Pictures are painted with Cairo and
// encoded with the picture encoder, sounds synthesised and run through
// tgsound, fonts, the project file and the text databases made by tgfont,
// tgproject and tgtext; everything goes into "resource.res", and
// "patch000.res" replaces one picture to show that patches win.
//   tgdemo --out GAMEDIR --work DIR --content DIR --tgfont P --tgproject P --tgsound P --tgtext P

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

#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

// Fontconfig, behind Cairo's text, keeps its caches until exit; the
// generator is run in sanitizer builds too.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1200;

std::map<std::string, std::string> g_args;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tgdemo: %s\n", message.c_str());
  std::exit(1);
}

std::string Arg(const char* name) {
  auto it = g_args.find(name);
  if (it == g_args.end()) Fail(std::string("missing --") + name);
  return it->second;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) Fail("failed: " + command);
}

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
  TCanvas(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
  }
  ~TCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  TRgbaImage Image() {
    cairo_surface_flush(surface);
    TRgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t p;
        std::memcpy(&p, data + size_t(y) * stride + size_t(x) * 4, 4);
        uint8_t a = p >> 24;
        uint8_t* out = image.At(x, y);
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

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

TRgbaImage PaintBackground() {
  TCanvas c(kWidth, kHeight);
  cairo_t* cr = c.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 760);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.18, 0.35, 0.70);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.72, 0.55);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Sun, hills, street.
  cairo_set_source_rgb(cr, 1.0, 0.86, 0.45);
  cairo_arc(cr, 1560, 260, 110, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.30, 0.52, 0.30);
  cairo_move_to(cr, 0, 760);
  for (int x = 0; x <= kWidth; x += 40) cairo_line_to(cr, x, 700 - 60 * std::sin(x / 300.0));
  cairo_line_to(cr, kWidth, 800);
  cairo_line_to(cr, 0, 800);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.42, 0.40, 0.38);
  cairo_rectangle(cr, 0, 780, kWidth, 420);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.53, 0.50);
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
    double phase = f * 2 * M_PI / 8;
    cairo_move_to(cr, 22, 20);
    for (int x = 0; x <= 220; x += 10)
      cairo_line_to(cr, 22 + x, 20 + 14 * std::sin(phase + x / 40.0) * x / 220);
    for (int x = 220; x >= 0; x -= 10)
      cairo_line_to(cr, 22 + x, 150 + 14 * std::sin(phase + x / 40.0) * x / 220);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.95, 0.55, 0.10);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.22, 0.02);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The detective's magnifying glass on the banner.
    double wave = 6 * std::sin(phase + 110 / 40.0);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.35);
    cairo_set_line_width(cr, 9);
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
  cairo_pattern_t* shade = cairo_pattern_create_radial(55, 55, 10, 80, 80, 80);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.6, 0.9, 1.0);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.05, 0.25, 0.65);
  cairo_set_source(cr, shade);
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
  cairo_move_to(cr, (560 - extents.width) / 2 - extents.x_bearing,
                55 - extents.height / 2 - extents.y_bearing);
  cairo_show_text(cr, text);
  return c.Image();
}

std::vector<uint8_t> Picture(const TRgbaImage& image, TPictureCodec codec) {
  TPictureEncodeOptions options;
  options.codec = codec;
  return EncodePicture(image, options);
}

// 16-bit mono PCM WAV.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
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
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  tag("data");
  u32(dataSize);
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
      double envelope = std::min(1.0, std::min(t * 20, (1.0 - t) * 20));
      double v = 0;
      for (int k = 0; k < 3; ++k) v += std::sin(2 * M_PI * chords[c][k] * t) / 3;
      out.push_back(int16_t(v * envelope * 9000));
    }
  return out;
}

std::vector<int16_t> SynthClick(int rate) {
  std::vector<int16_t> out;
  int n = rate / 8;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    out.push_back(int16_t(std::sin(2 * M_PI * 880 * t) * std::exp(-t * 30) * 16000));
  }
  return out;
}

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

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key.rfind("--", 0) != 0) Fail("unexpected " + key);
    g_args[key.substr(2)] = argv[i + 1];
  }
  std::string out = Arg("out"), work = Arg("work"), content = Arg("content");
  Run("mkdir -p " + Quote(out) + " " + Quote(work));

  std::vector<TArchiveEntry> entries;

  // Fonts: four sizes, the last one bold.
  struct {
    const char* name;
    const char* file;
    int size;
  } fonts[] = {{"Small", "DejaVuSans.ttf", 20},
               {"Normal", "DejaVuSans.ttf", 30},
               {"Big", "DejaVuSans.ttf", 44},
               {"Title", "DejaVuSans-Bold.ttf", 60}};
  std::string projectCommand = Quote(Arg("tgproject")) + " build " + Quote(work + "/Project.prj") +
                               " --logical " + std::to_string(kWidth) + " " +
                               std::to_string(kHeight);
  // Each font in two variants: full size for the 1920x1200 art resolution,
  // half size for 960x600, so that text keeps its size on the screen.
  for (const auto& f : fonts) {
    std::string name = std::string("\\Fonts\\") + f.name + ".fnt";
    TArchiveEntry entry;
    entry.name = name;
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

  entries.push_back(Entry("\\Scenes\\Demo\\Demo.scn", 0, ReadBytes(content + "/demo/Demo.scn")));
  entries.push_back(
      Entry("\\Scenes\\Demo\\Background.pic", 2, Picture(PaintBackground(), PictureCodecBlock)));
  {
    TPictureEncodeOptions options;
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
  entries.push_back(Entry("\\Scenes\\Demo\\Sign.pic", 2,
                          Picture(PaintSign("resource.res", 0.7, 0.1, 0.1), PictureCodecRle)));

  const int rate = 22050;
  struct {
    const char* name;
    std::vector<int16_t> samples;
  } sounds[] = {{"Music", SynthMusic(rate)}, {"Click", SynthClick(rate)}};
  for (const auto& s : sounds) {
    std::string base = work + "/" + s.name;
    WriteWav(base + ".wav", s.samples, rate);
    Run(Quote(Arg("tgsound")) + " encode " + Quote(base + ".wav") + " " + Quote(base + ".ogg"));
    Run(Quote(Arg("tgsound")) + " build " + Quote(base + ".snd") + " " + Quote(base + ".ogg"));
    entries.push_back(
        Entry(std::string("\\Sounds\\") + s.name + ".ogg", 0, ReadBytes(base + ".snd")));
  }

  std::vector<TArchiveResolution> resolutions = {{kWidth, kHeight}, {kWidth / 2, kHeight / 2}};
  WriteBytes(out + "/resource.res", WriteArchive(resolutions, entries));

  std::vector<TArchiveEntry> patch;
  patch.push_back(Entry("\\Scenes\\Demo\\Sign.pic", 2,
                        Picture(PaintSign("patch000.res", 0.1, 0.55, 0.2), PictureCodecRle)));
  WriteBytes(out + "/patch000.res", WriteArchive({}, patch));
  return 0;
}
