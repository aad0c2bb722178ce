// tgepisode: makes the episode's game folder. Every scene is described once
// in a layout file (content/episode/NAME.layout); from it come the scene
// file, the background with the things painted into it, the state pictures
// and animations, and the click, walk and walk-sound maps, so a picture and
// its hotspot cannot drift apart. The hero's animations, the fonts and the
// project file are made here too; the texts, voices, music and sounds come
// as a manifest fragment of the audio build. Everything is packed by tgpack
// into "resource.res".
//   tgepisode --out GAMEDIR --work DIR --content DIR --tgfont P --tgproject P --tgpack P
//             [--audio-manifest FILE]
//   tgepisode --icons DIR --icon-name NAME   only the desktop icon, DIR/NxN/apps/NAME.png

#include "content/episode_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "content/episode_icon.h"

// Fontconfig, behind Cairo's text, keeps its caches until exit; the
// generator is run in sanitizer builds too.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// Also written to each scene's header as PolDivX and PolDivY, so the maps and the divisor that
// describes them change together.
constexpr int kCell = 4;  // click and walk grid cell size in pixels

// The archive's resolutions, largest first; the art is painted for the first.
constexpr int kResolutionCount = 3;
// Row 0 is the reference for scaling the fonts, and the order of rows is the order of the
// manifest's resolution lines and of each font's variants.
constexpr int kResolutions[kResolutionCount][2] = {{1920, 1200}, {1280, 800}, {960, 600}};

std::map<std::string, std::string> g_args;

// For required options. Optional ones, such as --icons and --audio-manifest, are looked up in
// g_args directly because a miss here ends the program.
std::string Arg(const char* name) {
  auto it = g_args.find(name);
  if (it == g_args.end()) GenFail(std::string("missing --") + name);
  return it->second;
}

// Single quotes keep the shell from interpreting spaces, $ and the backslashes of archive names.
// The string itself must not contain a single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A non-zero status stops the whole build, so later steps can rely on the tool's output being
// there.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) GenFail("failed: " + command);
}

// Binary mode keeps line ends as written on any platform. A failed open also ends in the error
// below, because writing to a failed stream leaves it failed.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) GenFail("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) GenFail("cannot write " + path);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) GenFail("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Six significant digits without trailing zeros: 1.0 becomes "1" and 0.85 stays "0.85". Used for
// scales, which Int() would round away.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::string Int(double v) { return std::to_string(long(std::lround(v))); }

std::vector<double> ParseNumbers(const TLayoutLine& line, const std::string& text) {
  std::vector<double> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    char* end = nullptr;
    double v = std::strtod(item.c_str(), &end);
    // The whole item has to be a number, so "12px" and the gap in "1,,2" are errors. A comma at
    // the very end adds no item, and an empty text gives an empty list.
    if (item.empty() || *end) LineFail(line, "bad number '" + item + "'");
    out.push_back(v);
  }
  return out;
}

// ---- layout files ----

std::vector<TLayoutLine> ParseLayout(const std::string& path) {
  std::vector<TLayoutLine> lines;
  std::istringstream in(ReadText(path));
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    // Counted before blank and comment lines are skipped, so error messages give the line number
    // seen in an editor.
    ++lineNo;
    // A comment is a '#' starting a word; colours like color=#aabbcc stay.
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
        text.resize(i);
        break;
      }
    // Words are split at white space, so a value cannot contain a space.
    std::istringstream words(text);
    TLayoutLine line;
    line.file = path;
    line.lineNo = lineNo;
    if (!(words >> line.kind)) continue;
    if (!(words >> line.name)) LineFail(line, "a statement needs a name");
    std::string word;
    while (words >> word) {
      size_t eq = word.find('=');
      if (eq == std::string::npos || eq == 0)
        LineFail(line, "expected key=value, got '" + word + "'");
      std::string key = word.substr(0, eq);
      if (line.keys.count(key)) LineFail(line, "key '" + key + "' given twice");
      line.keys[key] = word.substr(eq + 1);
    }
    // `rect` wins if a line has both. It is turned into four corners, so the code after it knows
    // only polygons: rect=100,200,50,40 becomes (100,200), (150,200), (150,240), (100,240).
    if (line.Has("rect")) {
      std::vector<double> r = ParseNumbers(line, line.keys["rect"]);
      if (r.size() != 4 || r[2] <= 0 || r[3] <= 0) LineFail(line, "rect needs x,y,w,h");
      line.poly = {r[0], r[1], r[0] + r[2], r[1], r[0] + r[2], r[1] + r[3], r[0], r[1] + r[3]};
    } else if (line.Has("poly")) {
      line.poly = ParseNumbers(line, line.keys["poly"]);
      if (line.poly.size() < 6 || line.poly.size() % 2)
        LineFail(line, "poly needs 3 or more x,y pairs");
    }
    if (!line.poly.empty()) {
      line.hasShape = true;
      double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
      for (size_t i = 0; i < line.poly.size(); i += 2) {
        x0 = std::min(x0, line.poly[i]);
        x1 = std::max(x1, line.poly[i]);
        y0 = std::min(y0, line.poly[i + 1]);
        y1 = std::max(y1, line.poly[i + 1]);
      }
      // The box is rounded outwards to whole pixels so that no edge of the shape is cut off. An x
      // range of 10.4 to 20.2 gives x = 10 and w = 11.
      line.x = std::floor(x0);
      line.y = std::floor(y0);
      line.w = std::ceil(x1) - line.x;
      line.h = std::ceil(y1) - line.y;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Even-odd test: counts the edges crossed by a ray going right from the point. `j` trails `i` by
// one and starts at the last vertex, which closes the outline. An empty polygon contains nothing.
bool InsidePolygon(const std::vector<double>& p, double x, double y) {
  bool inside = false;
  size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    // The two strict comparisons must differ, so a vertex shared by two edges is not counted
    // twice, and a horizontal edge is skipped before its zero height could be a divisor.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// A grid of cell values at kCell pixels, filled from shapes by cell centre.
struct TGrid {
  int width, height;
  std::vector<uint8_t> cells;
  // 1920 x 1200 gives 480 x 300 cells, all 0, which means empty. A remainder smaller than a cell
  // at the right or bottom is dropped.
  TGrid(int sceneW, int sceneH)
      : width(sceneW / kCell), height(sceneH / kCell), cells(size_t(width) * height, 0) {}
  // Later shapes overwrite earlier ones where they overlap. A cell belongs to a shape only if its
  // centre does, so a sliver thinner than a cell may set none; MakeScene checks Count() for
  // hotspots.
  void Fill(const std::vector<double>& poly, uint8_t value) {
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        if (InsidePolygon(poly, c * kCell + kCell / 2.0, r * kCell + kCell / 2.0))
          cells[size_t(r) * width + c] = value;
  }
  int Count() const {
    return int(std::count_if(cells.begin(), cells.end(), [](uint8_t v) { return v; }));
  }
};

// Three bytes make four characters. Missing bytes at the end count as zero bits and their
// characters become '=', so the single byte 0x4D gives "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// The cell program of a grid: runs of set cells (with their value unless
// `useFill`, which writes the map's own fill value), skips, row steps, end.
std::string CellProgram(const TGrid& grid, bool useFill) {
  std::vector<uint8_t> out;
  // Words are stored low byte first. The top three bits hold the kind and the lower thirteen the
  // count.
  auto word = [&](uint16_t w) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  };
  // Row steps owed before the next row that has cells. It starts at 0, so cells in the first row
  // need no step, while two empty rows at the top give 0x6002. Empty rows at the bottom are never
  // written.
  int pendingRows = 0;
  for (int r = 0; r < grid.height; ++r) {
    const uint8_t* row = &grid.cells[size_t(r) * grid.width];
    bool any = std::any_of(row, row + grid.width, [](uint8_t v) { return v; });
    if (!any) {
      ++pendingRows;
      continue;
    }
    if (pendingRows) word(uint16_t(0x6000 | pendingRows));
    pendingRows = 1;
    int c = 0;
    while (c < grid.width) {
      int start = c;
      uint8_t v = row[c];
      while (c < grid.width && row[c] == v && c - start < 8000) ++c;
      int n = c - start;
      // A gap is written only when something follows it in the row. For cells 0,0,5,5,5,0 the
      // words are 0x4002, 0x2003, 5, or with `useFill` just 0x4002, 0x0003. The limit of 8000 on a
      // run keeps the count below 0x2000, clear of the kind bits.
      if (v == 0) {
        if (c < grid.width) word(uint16_t(0x4000 | n));
      } else if (useFill) {
        word(uint16_t(0x0000 | n));
      } else {
        word(uint16_t(0x2000 | n));
        word(v);
      }
    }
  }
  word(0x8000);
  return Base64(out);
}

// ---- encoding ----

std::vector<uint8_t> EncodeStill(const TRgbaImage& image, bool block) {
  // Backgrounds use the block codec, while things laid over them use the run-length one.
  TPictureEncodeOptions options;
  options.codec = block ? PictureCodecBlock : PictureCodecRle;
  return EncodePicture(image, options);
}

struct TManifest {
  std::string text;
  // Several sources on one line are variants of the same archive file. The fonts use this, with
  // one source per resolution in the order of kResolutions.
  void Add(const std::string& name, int type, bool packed,
           const std::vector<std::string>& sources) {
    text += "file \"" + name + "\" " + std::to_string(type) + (packed ? " packed" : " stored");
    for (const std::string& s : sources) text += " \"" + s + "\"";
    text += "\n";
  }
};

// Output of one archive file: written under the work folder, listed in the manifest.
struct TOutput {
  std::string work;
  TManifest manifest;
  // Archive names begin with a backslash, so no separator is added: "\Scenes\Doma\Doma.scn" ends
  // up as files/Scenes/Doma/Doma.scn in the work folder.
  std::string Path(const std::string& archiveName) const {
    std::string rel = archiveName;
    for (char& c : rel)
      if (c == '\\') c = '/';
    return work + "/files" + rel;
  }
  // Type 1, used here for animations, is stored as it is; other types are packed. The file is
  // written before it is listed, so the manifest names only files that exist.
  void File(const std::string& archiveName, int type, const std::vector<uint8_t>& bytes) {
    std::string path = Path(archiveName);
    Run("mkdir -p " + Quote(path.substr(0, path.rfind('/'))));
    WriteBytes(path, bytes);
    manifest.Add(archiveName, type, type != 1, {path});
  }
};

// ---- scene file text ----

struct TSceneText {
  // Text is appended in call order. Header() comes first, and whatever belongs to a node goes
  // between its Begin() and End().
  std::ostringstream s;
  void Header(int w, int h) {
    s << "<scene>\nDimX=" << w << "\nDimY=" << h << "\nPolDivX=" << kCell << "\nPolDivY=" << kCell
      << "\n</scene>\n";
  }
  void Begin(const std::string& name, bool automatic, double x = 0, double y = 0,
             const std::string& pivot = "", const std::string& showParent = "") {
    s << "<node>\nName=" << name << "\nAutomatic=" << (automatic ? 1 : 0) << "\n";
    // A node at (0, 0) gets no position lines; if either coordinate is set, both are written.
    if (x != 0 || y != 0) s << "PosX=" << Int(x) << "\nPosY=" << Int(y) << "\n";
    if (!pivot.empty()) s << "PivotType=" << pivot << "\n";
    if (!showParent.empty()) s << "ShowParent=" << showParent << "\n";
  }
  void End() { s << "</node>\n"; }
  // `color` is a complete block made by ColorBlock(), not a colour name; empty leaves the block
  // out.
  void Object2D(const std::string& picture, const std::string& type, int level, int order,
                int repeat = 1, const std::string& color = "") {
    s << "<Object2D>\nType=" << type << "\nOrderLevel=" << level << "\nOrder=" << order
      << "\nDirection=Forward\nRepeatCount=" << repeat << "\n";
    if (!color.empty()) s << color;
    s << "Picture=" << picture << "\n</Object2D>\n";
  }
};

std::string ColorBlock(int r, int g, int b, int a) {
  return "<Color>\nR=" + std::to_string(r) + "\nG=" + std::to_string(g) +
         "\nB=" + std::to_string(b) + "\nA=" + std::to_string(a) + "\n</Color>\n";
}

TPainter FindPainter(const TLayoutLine& line, const std::string& art) {
  auto it = ScenePainters().find(art);
  if (it == ScenePainters().end()) LineFail(line, "no painter for art '" + art + "'");
  return it->second;
}

// Paints frame `frame` of `line`'s art on a canvas of the line's box; the
// painter draws in scene coordinates.
TRgbaImage PaintThing(const TLayoutLine& line, const std::string& art, int frame, int frames) {
  // A canvas needs at least one pixel each way. It is only as large as the line's box, so anything
  // a painter draws outside the shape's bounds is cut off.
  TCanvas canvas(std::max(1, int(line.w)), std::max(1, int(line.h)));
  cairo_translate(canvas.cr, -line.x, -line.y);
  TPaint p;
  p.cr = canvas.cr;
  p.line = &line;
  p.frame = frame;
  p.frames = frames;
  cairo_new_path(canvas.cr);
  FindPainter(line, art)(p);
  return canvas.Image();
}

// The lists are searched in this order, and the first picture of the name wins. On a miss the
// result is null and *found is left unchanged.
const std::vector<TUiPicture>* FindUiList(const std::string& art, const TUiPicture** found) {
  for (const auto* list : {&InterfacePictures(), &MenuPictures(), &ItemPictures()})
    for (const TUiPicture& pic : *list)
      if (pic.name == art) {
        *found = &pic;
        return list;
      }
  return nullptr;
}

TRgbaImage PaintUi(const TUiPicture& pic) {
  TCanvas canvas(pic.width, pic.height);
  pic.paint(canvas.cr, pic.width, pic.height);
  return canvas.Image();
}

// ---- the hero ----

const char* kFacingNames[8] = {"Right", "RightUp",  "Up",   "LeftUp",
                               "Left",  "LeftDown", "Down", "RightDown"};
// The foot point is both where PaintHero puts the feet and the x and y written for each phase in
// MakeHero. Sharing the constants keeps the hero's feet in place when the animation changes.
constexpr int kHeroW = 260, kHeroH = 420, kHeroFootX = 130, kHeroFootY = 404;
constexpr double kHeroHeight = 380;
constexpr int kWalkFrames = 8;

// `period` is an output: each role sets its own frame time along with its frames. A role other
// than Walk, Stay and Talk is treated as a gesture.
std::vector<TRgbaImage> HeroFrames(int facing, const std::string& role, int& period) {
  std::vector<TRgbaImage> frames;
  auto one = [&](const THeroPose& pose) {
    TCanvas c(kHeroW, kHeroH);
    PaintHero(c.cr, kHeroFootX, kHeroFootY, kHeroHeight, pose);
    frames.push_back(c.Image());
  };
  THeroPose pose;
  pose.facing = facing;
  if (role == "Walk") {
    period = 80;
    for (int f = 0; f < kWalkFrames; ++f) {
      // The divisor is the frame count, so the last frame is 7/8 and the loop continues at 0
      // without showing the same pose twice.
      pose.walk = double(f) / kWalkFrames;
      one(pose);
    }
  } else if (role == "Stay") {
    period = 100;
    one(pose);
  } else if (role == "Talk") {
    period = 140;
    for (int f = 0; f < 4; ++f) {
      pose.mouthOpen = f % 2 == 1;
      one(pose);
    }
  } else {
    // Action gestures: reach out, hold at the action frame 6, come back.
    period = 70;
    const int n = 12;
    for (int f = 0; f < n; ++f) {
      // Six steps up and five down: frame 3 gives 0.5, frame 6 gives 1, frame 8 gives 0.6 and
      // frame 11 is back at 0.
      double t = f <= 6 ? f / 6.0 : 1.0 - (f - 6) / 5.0;
      pose.armRaise = t;
      // PickMiddle and PushMiddle pass an empty name, for which PaintHero draws no object.
      pose.holding = role == "PickDown" ? "magnet" : role == "GiveMiddle" ? "key" : "";
      pose.bend = role == "PickDown" ? t : 0;
      one(pose);
    }
  }
  return frames;
}

// For each role and facing, one animation file goes to the archive and one phase entry to the
// scene that names it. The files are shared by name, so only one layout should contain the `hero`
// statement.
void MakeHero(TOutput& out, TSceneText& scene) {
  struct TRole {
    const char* role;
    std::vector<int> facings;
  };
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
  // Actions: RightDown and LeftDown serve the side facings, Down the rest;
  // the up facings have their own, so that an action at a door or a lock
  // is done facing it, not the camera.
  const std::vector<int> actionFacings = {7, 5, 6, 1, 2, 3};
  const TRole roles[] = {{"Walk", all},
                         {"Stay", all},
                         {"Talk", all},
                         {"PickMiddle", actionFacings},
                         {"PickDown", actionFacings},
                         {"PushMiddle", actionFacings},
                         {"GiveMiddle", actionFacings}};
  scene.Begin("Dorno", false);
  scene.s << "<Char2D>\nCharacter=Dorno\nHeight=" << Int(kHeroHeight) << "\n<Anims>\n";
  for (const TRole& r : roles) {
    scene.s << "<item>\nType=" << r.role << "\nId=0\nPar=0\n<Phases>\n";
    for (int facing : r.facings) {
      int period = 100;
      std::vector<TRgbaImage> frames = HeroFrames(facing, r.role, period);
      std::string file =
          std::string("\\Chars\\Dorno\\") + r.role + "_" + kFacingNames[facing] + ".ani";
      TPictureEncodeOptions options;
      out.File(file, 1, EncodeAnimation(frames, options, false, period, {}));
      std::string role = r.role;
      // Walk and Talk are written with a RepeatCount of 0, the rest with 1.
      bool loop = role == "Walk" || role == "Talk";
      scene.s << "<item>\nType=" << kFacingNames[facing] << "\nFile=" << file
              << "\nx=" << kHeroFootX << "\ny=" << kHeroFootY << "\nshadow_x=" << kHeroFootX
              << "\nshadow_y=" << kHeroFootY
              << "\nDirection=Forward\nRepeatCount=" << (loop ? 0 : 1) << "\n";
      if (role == "Walk") {
        // Step length per frame: shorter when walking into the depth.
        int step = facing == 2 || facing == 6 ? 11 : facing % 2 ? 15 : 19;
        scene.s << "<Pars>\n";
        for (int f = 0; f < kWalkFrames; ++f) scene.s << "<item>\nPar=" << step << "\n</item>\n";
        scene.s << "</Pars>\n<Sounds>\n";
        // Footsteps fall on frames 0 and 4, half a cycle apart, one for each leg.
        for (int f : {0, kWalkFrames / 2}) scene.s << "<item>\nPhase=" << f << "\n</item>\n";
        scene.s << "</Sounds>\n";
      } else if (role != "Stay" && role != "Talk") {
        // The 6 is the frame at which HeroFrames reaches full stretch. If the gesture's timing
        // changes there, this has to follow.
        scene.s << "<Pars>\n<item>\nPar=6\n</item>\n</Pars>\n";
      }
      scene.s << "</item>\n";
    }
    scene.s << "</Phases>\n</item>\n";
  }
  scene.s << "</Anims>\n</Char2D>\n";
  scene.End();
}

// ---- one scene from its layout ----

struct TSceneInfo {
  std::string name;
  int width = 1920, height = 1200;
};

std::string SceneArchiveName(const std::string& scene) {
  return "\\Scenes\\" + scene + "\\" + scene + ".scn";
}

// Pictures are painted and filed along the way while the scene text builds up, and the text goes
// to the archive last. Lines are handled in layout order; `lines` must stay unchanged throughout,
// because the maps below hold pointers into it.
void MakeScene(TOutput& out, const std::string& sceneName, const std::vector<TLayoutLine>& lines) {
  TSceneText st;
  TSceneInfo info;
  info.name = sceneName;
  const TLayoutLine* head = nullptr;
  for (const TLayoutLine& l : lines)
    if (l.kind == "scene") head = &l;
  if (!head) GenFail(sceneName + ": no scene statement");
  info.width = int(head->Num("w", 1920));
  info.height = int(head->Num("h", 1200));
  st.Header(info.width, info.height);
  std::string dir = "\\Scenes\\" + sceneName + "\\";
  // Serves as the cell value of the walk maps and as the Id of the WalkLevel node, which ties the
  // two together.
  const int level = int(head->Num("level", 1));

  // Filled ahead of the main loop so that a hotspot may name a picture that stands further down in
  // the layout.
  std::map<std::string, const TLayoutLine*> byName;
  for (const TLayoutLine& l : lines)
    if (l.kind == "picture" || l.kind == "anim") byName[l.name] = &l;

  // Background: the theme, then every `paint` line and every hotspot drawn into it.
  std::string theme = head->Str("theme", "none");
  // With no theme there is no background file or node, and `paint` lines and hotspot art are not
  // drawn.
  if (theme != "none") {
    TCanvas bg(info.width, info.height);
    PaintBackdrop(bg.cr, theme, info.width, info.height);
    for (const TLayoutLine& l : lines) {
      // Layout order is painting order, so a later line covers an earlier one. Hotspot art becomes
      // part of the background and cannot be hidden by itself; things that change need a `picture`
      // or `anim`.
      bool painted = (l.kind == "paint") || (l.kind == "hotspot" && l.Has("art"));
      if (!painted) continue;
      if (!l.hasShape) LineFail(l, "a painted thing needs a shape");
      TPaint p;
      p.cr = bg.cr;
      p.line = &l;
      // Save and restore keep one painter's transform, colour and line width from leaking into the
      // next.
      cairo_save(bg.cr);
      cairo_new_path(bg.cr);
      FindPainter(l, l.kind == "paint" ? l.name : l.Str("art"))(p);
      cairo_restore(bg.cr);
    }
    std::string bgName = head->Str("background", "Background");
    out.File(dir + bgName + ".pic", 2, EncodeStill(bg.Image(), true));
    st.Begin(bgName, true);
    st.Object2D(dir + bgName + ".pic", "Background", 0, 0);
    st.End();
  }

  // Walk maps and walk-sound maps: union of the lines of one name.
  std::vector<std::string> gridOrder;
  // All parts of a map are collected first, because the node is written where the first of them
  // stands and has to include the later ones.
  std::map<std::string, std::vector<const TLayoutLine*>> grids;
  for (const TLayoutLine& l : lines)
    if (l.kind == "walkmap" || l.kind == "walksound") {
      if (!grids.count(l.name)) gridOrder.push_back(l.name);
      grids[l.name].push_back(&l);
    }

  int hotspotZ = 0;
  for (const TLayoutLine& l : lines) {
    if (l.kind == "scene" || l.kind == "paint") continue;
    if (l.kind == "hotspot") {
      const TLayoutLine* shape = &l;
      std::string parent = l.Str("on");
      if (!parent.empty()) {
        // `on` ties a hotspot to a picture. The hotspot takes over the picture's outline unless it
        // has a shape of its own.
        auto it = byName.find(parent);
        if (it == byName.end()) LineFail(l, "no picture '" + parent + "'");
        if (!l.hasShape) shape = it->second;
      }
      if (!shape->hasShape) LineFail(l, "a hotspot needs a shape or a picture");
      TGrid grid(info.width, info.height);
      int id = int(l.Num("id", 0));
      // The id has to fit a byte cell in which 0 means empty. A line without an id falls back to 0
      // and is refused here too.
      if (id < 1 || id > 254) LineFail(l, "hotspot id must be 1..254");
      grid.Fill(shape->poly, uint8_t(id));
      if (grid.Count() == 0) LineFail(l, "hotspot has no cells");
      bool shown = l.Num("shown", 1) != 0;
      // A hotspot on a picture is never automatic; it names the picture as its show parent
      // instead.
      st.Begin(l.name, parent.empty() && shown, 0, 0, "", parent);
      // The middle of the shape's box is the default, which Point() replaces only if the line has
      // `help`.
      double hx = shape->x + shape->w / 2, hy = shape->y + shape->h / 2;
      l.Point("help", hx, hy);
      // Each hotspot gets a higher z than the one before it in the layout. The cells are written
      // without values, since the id stands in the block itself.
      st.s << "<ClickMapItem>\nId=" << id << "\nHelpX=" << Int(hx) << "\nHelpY=" << Int(hy)
           << "\nz_level=0\nz=" << ++hotspotZ << "\nData=" << CellProgram(grid, true)
           << "\n</ClickMapItem>\n";
      st.End();
    } else if (l.kind == "picture" || l.kind == "anim") {
      if (!l.hasShape) LineFail(l, "a picture needs a shape");
      std::string art = l.Str("art", l.name);
      bool anim = l.kind == "anim";
      int frames = anim ? int(l.Num("frames", 8)) : 1;
      std::string file = dir + l.name + (anim ? ".ani" : ".pic");
      if (anim) {
        std::vector<TRgbaImage> images;
        // Passing the total lets the painter work out its progress through the animation, so a
        // layout can change `frames` without touching the art.
        for (int f = 0; f < frames; ++f) images.push_back(PaintThing(l, art, f, frames));
        TPictureEncodeOptions options;
        out.File(file, 1, EncodeAnimation(images, options, false, int(l.Num("period", 80)), {}));
      } else {
        out.File(file, 2, EncodeStill(PaintThing(l, art, 0, 1), false));
      }
      std::string parent = l.Str("parent");
      st.Begin(l.name, l.Num("shown", 0) != 0, l.x, l.y, "", parent);
      std::string color;
      if (l.Has("alpha")) color = ColorBlock(255, 255, 255, int(l.Num("alpha", 255)));
      // The default order is the lower edge of the box: y = 300 with h = 120 gives 420, so things
      // reaching further down get a higher order.
      st.Object2D(file, "OnTop", int(l.Num("level", 0)), int(l.Num("order", l.y + l.h)),
                  anim ? int(l.Num("repeat", 1)) : 1, color);
      st.End();
    } else if (l.kind == "ui") {
      const TUiPicture* pic = nullptr;
      std::string art = l.Str("art", l.name);
      if (!FindUiList(art, &pic)) LineFail(l, "no interface picture '" + art + "'");
      std::string file = dir + l.name + ".pic";
      out.File(file, 2, EncodeStill(PaintUi(*pic), false));
      double x = 0, y = 0;
      // Without `at` both stay 0 and Begin() writes no position.
      l.Point("at", x, y);
      st.Begin(l.name, l.Num("shown", 0) != 0, x, y, l.Str("pivot"), l.Str("parent"));
      // A plain picture may be small and scaled up to its size on screen.
      if (l.Has("scale"))
        st.s << "ScaleX=" << l.Num("scale", 1) << "\nScaleY=" << l.Num("scale", 1) << "\n";
      st.Object2D(file, "OnTop", int(l.Num("level", 0)), int(l.Num("order", 0)));
      st.End();
    } else if (l.kind == "pos") {
      double x = 0, y = 0;
      if (!l.Point("at", x, y)) LineFail(l, "a position needs at=x,y");
      st.Begin(l.name, true, x, y);
      st.s << "<CharPos2D>\nPosX=" << Int(x) << "\nPosY=" << Int(y)
           << "\nPhase=" << l.Str("face", "Down") << "\nAnim=" << l.Str("anim", "Stay")
           << "\n</CharPos2D>\n";
      st.End();
    } else if (l.kind == "sound") {
      if (!l.Has("file")) LineFail(l, "a sound needs file=");
      st.Begin(l.name, false);
      st.s << "<Sound>\n<Items>\n<item>\nSound=" << l.Str("file")
           << "\nVolume=" << l.Str("volume", "1000")
           << "\n</item>\n</Items>\nLoop=" << l.Str("loop", "0")
           << "\nMusicTimeout=" << l.Str("timeout", "5") << "\nReset=" << l.Str("reset", "1")
           << "\nType=" << l.Str("type", "Sound") << "\n</Sound>\n";
      st.End();
    } else if (l.kind == "fade") {
      // An alpha ramp of the black node.
      st.Begin(l.name, false);
      st.s << "<AnimSet>\nTimeLength=" << l.Str("ms", "1000")
           << "\nRepeat=1\n<Nodes>\n<item>\nNode=" << l.Str("node", "Cerno")
           << "\n<Tracks>\n<item>\n<Keys:Obj2D_Color>\n";
      // Two keys, black at both ends: alpha `from` at time 0 and `to` at `ms`. Only the alpha
      // changes.
      for (int k = 0; k < 2; ++k)
        st.s << "<item>\n<Hdr>\nTime=" << (k ? l.Str("ms", "1000") : "0") << "\n</Hdr>\n"
             << ColorBlock(0, 0, 0, int(l.Num(k ? "to" : "from", 0))) << "</item>\n";
      st.s << "</Keys>\n</item>\n</Tracks>\n</item>\n</Nodes>\n</AnimSet>\n";
      st.End();
    } else if (l.kind == "smoke") {
      // Moves a picture up while it fades out.
      st.Begin(l.name, false);
      int ms = int(l.Num("ms", 3000));
      st.s << "<AnimSet>\nTimeLength=" << ms
           << "\nRepeat=1\n<Nodes>\n<item>\nNode=" << l.Str("node")
           << "\n<Tracks>\n<item>\n<Keys:Position>\n";
      // Three keys at the start, middle and end. With ms=3000, y=500 and rise=150 the y values are
      // 500, 425 and 350 at 0, 1500 and 3000, while x drifts 20 to the right per key.
      for (int k = 0; k <= 2; ++k)
        st.s << "<item>\n<Hdr>\nTime=" << ms * k / 2
             << "\n</Hdr>\nPosX=" << Int(l.Num("x", 0) + 20 * k)
             << "\nPosY=" << Int(l.Num("y", 0) - l.Num("rise", 150) * k / 2) << "\n</item>\n";
      st.s << "</Keys>\n</item>\n<item>\n<Keys:Obj2D_Color>\n";
      // Starts faint, is solid halfway and gone at the end.
      const int alpha[3] = {40, 255, 0};
      for (int k = 0; k <= 2; ++k)
        st.s << "<item>\n<Hdr>\nTime=" << ms * k / 2 << "\n</Hdr>\n"
             << ColorBlock(255, 255, 255, alpha[k]) << "</item>\n";
      st.s << "</Keys>\n</item>\n</Tracks>\n</item>\n</Nodes>\n</AnimSet>\n";
      st.End();
    } else if (l.kind == "virtchar") {
      double x = 0, y = 0;
      l.Point("at", x, y);
      st.Begin(l.name, false, x, y);
      st.s << "<VirtChar>\nCharacter=" << l.Str("char", "Dorno") << "\nVolumeMult=1\n<Anims>\n";
      std::stringstream records(l.Str("records"));
      std::string rec;
      while (std::getline(records, rec, ',')) {
        // Records are Type:Id:Node.
        size_t a = rec.find(':'), b = rec.rfind(':');
        if (a == std::string::npos || a == b)
          LineFail(l, "record '" + rec + "' is not Type:Id:Node");
        st.s << "<item>\nId=" << rec.substr(a + 1, b - a - 1) << "\nType=" << rec.substr(0, a)
             << "\nRecord=" << rec.substr(b + 1) << "\nPar=0\n</item>\n";
      }
      st.s << "</Anims>\n" << ColorBlock(255, 255, 255, 255) << "</VirtChar>\n";
      st.End();
    } else if (l.kind == "hero") {
      MakeHero(out, st);
    } else if (l.kind == "walkmap" || l.kind == "walksound") {
      auto it = grids.find(l.name);
      // The entry is erased once the map is written, so the other lines of that name end here and
      // the map appears once.
      if (it == grids.end()) continue;  // written with its first line
      TGrid grid(info.width, info.height);
      bool walk = l.kind == "walkmap";
      bool main = true;
      for (const TLayoutLine* part : it->second) {
        if (!part->hasShape) LineFail(*part, "a walk map needs a shape");
        // A walk map has the scene's level in all of its cells. In a walk-sound map each part
        // brings its own footstep group, and where parts overlap the later line wins.
        uint8_t value = uint8_t(walk ? level : part->Num("group", 1));
        grid.Fill(part->poly, value);
        // One part with main=0 is enough to make the whole map a non-main one, which is then not
        // automatic either.
        if (part->Num("main", 1) == 0) main = false;
      }
      st.Begin(l.name, main);
      st.s << "<" << (walk ? "WalkMap" : "WalkSound") << ">\nIsMain=" << (main ? 1 : 0)
           << "\nData=" << CellProgram(grid, false) << "\n</" << (walk ? "WalkMap" : "WalkSound")
           << ">\n";
      st.End();
      grids.erase(it);
    } else if (l.kind == "level") {
      // Two reference heights with the hero's scale at each. Both points are at x = 960, so they
      // differ only in depth. Heights are rounded, but scales keep their fractions through Num().
      double y1 = 0, s1 = 1, y2 = 0, s2 = 1;
      if (!l.Point("far", y1, s1) || !l.Point("near", y2, s2))
        LineFail(l, "a level needs far=y,scale near=y,scale");
      st.Begin(l.name, true);
      st.s << "<WalkLevel>\nType=Dorno\nId=" << level << "\nx1=960\ny1=" << Int(y1)
           << "\nscale1=" << Num(s1) << "\nx2=960\ny2=" << Int(y2) << "\nscale2=" << Num(s2)
           << "\ndirection=0\nMinScale=0.3\nMaxScale=2\n</WalkLevel>\n";
      st.End();
    } else {
      // A misspelt statement stops the build. Misspelt keys are not detected: they are stored and
      // never asked for.
      LineFail(l, "unknown statement '" + l.kind + "'");
    }
  }
  std::string text = st.s.str();
  out.File(SceneArchiveName(sceneName), 0, std::vector<uint8_t>(text.begin(), text.end()));
}

// ---- fonts and project ----

void MakeFontsAndProject(TOutput& out) {
  // Builds each font once per resolution, then the project file, whose command line is collected
  // along the way and run at the end.
  struct {
    const char* name;
    const char* file;
    int size;
  } fonts[] = {{"Text", "DejaVuSans.ttf", 36},
               {"Hint", "DejaVuSans.ttf", 32},
               {"Menu", "DejaVuSans-Bold.ttf", 48},
               {"MenuSel", "DejaVuSans-Bold.ttf", 54}};
  std::string project = Quote(Arg("tgproject")) + " build " + Quote(out.work + "/Project.prj") +
                        " --logical 1920 1200";
  for (const auto& f : fonts) {
    std::string name = std::string("\\Fonts\\") + f.name + ".fnt";
    std::vector<std::string> variants;
    // One variant per archive resolution (1920x1200, 1280x800, 960x600): a
    // window shows its text at the same size against the picture. Each
    // glyph carries a dark outline of about a twentieth of the size.
    for (int k = 0; k < kResolutionCount; ++k) {
      // Scaled by height with the fraction dropped: size 36 becomes 36, 24 and 18, and size 32
      // becomes 32, 21 and 16.
      const int size = f.size * kResolutions[k][1] / kResolutions[0][1];
      std::string path = out.work + "/" + f.name + "_" + std::to_string(k) + ".fnt";
      // The outline is (size + 9) / 18, at least 1: 3 for size 54, 2 for 36 and 1 for 24.
      Run(Quote(Arg("tgfont")) + " build " + Quote(path) + " --font " +
          Quote(std::string("/usr/share/fonts/truetype/dejavu/") + f.file) + " --size " +
          std::to_string(size) + " --outline " + std::to_string(std::max(1, (size + 9) / 18)) +
          " --chars ascii,latin1,czech,U+2013,U+2026,U+201E,U+201C >/dev/null");
      variants.push_back(path);
    }
    out.manifest.Add(name, 0, true, variants);
    project += " --font " + Quote(name);
  }
  // Footstep groups: indoor floor, pavement, park gravel, hall parquet.
  const char* groups[4] = {"Podlaha", "Chodnik", "Sterk", "Parkety"};
  // Groups are numbered from 1 in the order of the array. The `group` values of walksound lines
  // refer to these numbers, so reordering the names changes the footsteps in the scenes. Each
  // group has three sounds, with the digits 1 to 3 appended.
  for (int g = 0; g < 4; ++g) {
    project += " --sound-group " + std::to_string(g + 1);
    for (int v = 1; v <= 3; ++v)
      project += std::string(" 'Kroky\\") + groups[g] + std::to_string(v) + "'";
  }
  Run(project + " >/dev/null");
  out.manifest.Add("\\Output\\Project.prj", 0, true, {out.work + "/Project.prj"});
}

// Each name needs its layout file in the content folder; a missing one is fatal in ReadText.
const char* kScenes[] = {"Dorno",     "UserInterface", "Menu",      "Doma",   "Byt",
                         "PredBytem", "VersackoPark",  "Prehlidka", "Satna",  "Kancelar",
                         "Bouda",     "CBCDvur",       "CBCVstup",  "Stadion"};

}  // namespace

std::string TLayoutLine::Str(const std::string& key, const std::string& fallback) const {
  auto it = keys.find(key);
  return it == keys.end() ? fallback : it->second;
}

// A missing key gives the fallback, but a key that is present must be entirely numeric. "12px" or
// an empty value ends the build rather than quietly using the fallback.
double TLayoutLine::Num(const std::string& key, double fallback) const {
  auto it = keys.find(key);
  if (it == keys.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  if (it->second.empty() || *end) LineFail(*this, "'" + key + "' is not a number");
  return v;
}

// Returns false and leaves px and py untouched when the key is missing, so callers set their
// defaults first and may ignore the result. A key with other than two numbers is fatal.
bool TLayoutLine::Point(const std::string& key, double& px, double& py) const {
  if (!Has(key)) return false;
  std::vector<double> v = ParseNumbers(*this, Str(key));
  if (v.size() != 2) LineFail(*this, "'" + key + "' needs two numbers");
  px = v[0];
  py = v[1];
  return true;
}

// Does not return, so callers need no error path after it.
void GenFail(const std::string& message) {
  std::fprintf(stderr, "tgepisode: %s\n", message.c_str());
  std::exit(1);
}

void LineFail(const TLayoutLine& line, const std::string& message) {
  GenFail(line.file + ":" + std::to_string(line.lineNo) + ": " + message);
}

int main(int argc, char** argv) {
  // Options come in pairs of --key and value; a last argument without a partner is not read. If a
  // key is repeated, the last value wins.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key.rfind("--", 0) != 0) GenFail("unexpected " + key);
    g_args[key.substr(2)] = argv[i + 1];
  }
  // Icon mode returns before the options of a full build are asked for, so it works without
  // --work, --out and the tool paths.
  if (g_args.count("icons")) {
    WriteGameIcons(Arg("icons"), Arg("icon-name"));
    return 0;
  }
  TOutput out;
  out.work = Arg("work");
  std::string gameDir = Arg("out"), content = Arg("content");
  Run("mkdir -p " + Quote(gameDir) + " " + Quote(out.work));
  // The comment and the resolution lines go in ahead of the first file entry, so this has to stay
  // before MakeFontsAndProject, which already adds files.
  out.manifest.text = "# made by tgepisode\n";
  for (const auto& r : kResolutions)
    out.manifest.text += "resolution " + std::to_string(r[0]) + " " + std::to_string(r[1]) + "\n";
  MakeFontsAndProject(out);
  for (const char* scene : kScenes)
    MakeScene(out, scene, ParseLayout(content + "/episode/" + scene + ".layout"));
  auto audio = g_args.find("audio-manifest");
  // The audio build is optional: with no option, an empty value or a file that cannot be opened,
  // the game is packed without it. The fragment is appended as it is, so it must already be in
  // manifest format.
  if (audio != g_args.end() && !audio->second.empty()) {
    std::ifstream probe(audio->second);
    if (probe) out.manifest.text += "# the audio build's files\n" + ReadText(audio->second);
  }
  std::string manifest = out.work + "/resource.manifest";
  WriteText(manifest, out.manifest.text);
  // Packing comes last because the manifest lists paths of files that the steps above have
  // written.
  Run(Quote(Arg("tgpack")) + " build " + Quote(gameDir + "/resource.res") + " " + Quote(manifest));
  return 0;
}
