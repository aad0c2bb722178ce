// The layout pass of `tgdump check`: the texts the menu pages and the intro
// place (text id, font, anchor, wrap width, as the menu and the intro
// script lay them out) and the widgets beside them, measured at every
// resolution of the archives with that resolution's fonts.

#include "tools/tgdump/check_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/project_file.h"
#include "render/cp1250.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "tools/tgdump/tgdump.h"

namespace {

// Positions and sizes in the tables below are in this logical space; measured pixel sizes are
// converted to it before any comparison.
constexpr int kLogicalW = 1920, kLogicalH = 1200;
// The text margin in logical units at the full resolution: the pages place
// their texts in logical units, the same at every window size.
constexpr float kTextMargin = 30;
// 1900 units, used as the wrap width of the button rows and, where a row's room is 0, also as the
// limit its text must fit in.
constexpr int kButtonRoom = kLogicalW - 20;
// Room kept inside a frame: its rounded corners and gold edge.
constexpr float kFrameInset = 40;

}  // namespace

// Menu buttons: font 2, hovered 3, centred, wrap W - 20. Labels of sliders
// and check boxes: font 2 (3 while the keys select them), left-centre.
const TLayoutText kLayoutTexts[] = {
    {"main", 100046, 2, 3, 960, 400, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100047, 2, 3, 960, 510, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100022, 2, 3, 960, 620, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100021, 2, 3, 960, 730, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100048, 2, 3, 960, 840, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100050, 2, 3, 960, 950, 'c', 'c', kButtonRoom, 0, true, 1},
    {"main", 100051, 2, 3, 960, 1100, 'c', 'c', kButtonRoom, 0, true, 1},
    {"confirm", 100052, 0, -1, 960, 500, 'c', 't', 1700, 0, false, 1},
    {"confirm", 100053, 2, 3, 640, 990, 'c', 'c', kButtonRoom, 600, true, 1},
    {"confirm", 100031, 2, 3, 1280, 990, 'c', 'c', kButtonRoom, 600, true, 1},
    {"save", 100021, 2, -1, 960, 90, 'c', 'c', kButtonRoom, 0, true, 1},
    {"load", 100022, 2, -1, 960, 90, 'c', 'c', kButtonRoom, 0, true, 1},
    {"save", 100019, 0, -1, 950, 237, 'c', 'c', 2000, 1470, false, 1},
    {"save", 100020, 0, -1, 950, 337, 'c', 'c', 2000, 1470, false, 1},
    {"save", 100031, 2, 3, 960, 1100, 'c', 'c', kButtonRoom, 0, true, 1},
    {"message1", 100018, 0, -1, 960, 500, 'c', 'c', 1700, 0, false, 1},
    {"message2", 100023, 0, -1, 960, 500, 'c', 'c', 1700, 0, false, 1},
    {"message3", 100024, 0, -1, 960, 500, 'c', 'c', 1700, 0, false, 1},
    {"message4", 100025, 0, -1, 960, 500, 'c', 'c', 1700, 0, false, 1},
    {"settings", 100054, 2, 3, 960, 400, 'c', 'c', kButtonRoom, 0, true, 1},
    {"settings", 100013, 2, 3, 960, 510, 'c', 'c', kButtonRoom, 0, true, 1},
    {"settings", 100055, 2, 3, 960, 620, 'c', 'c', kButtonRoom, 0, true, 1},
    {"settings", 100056, 2, 3, 960, 730, 'c', 'c', kButtonRoom, 0, true, 1},
    {"settings", 100016, 2, 3, 960, 1100, 'c', 'c', kButtonRoom, 0, true, 1},
    {"extras", 100060, 2, 3, 960, 400, 'c', 'c', kButtonRoom, 0, true, 1},
    {"extras", 100061, 2, 3, 960, 510, 'c', 'c', kButtonRoom, 0, true, 1},
    {"volumes", 100008, 2, 3, 100, 460, 'l', 'c', kButtonRoom, 0, true, 1},
    {"volumes", 100038, 2, 3, 100, 700, 'l', 'c', kButtonRoom, 0, true, 1},
    {"volumes", 100037, 2, 3, 100, 920, 'l', 'c', kButtonRoom, 0, true, 1},
    {"display", 100041, 2, 3, 50, 460, 'l', 'c', kButtonRoom, 0, true, 1},
    {"display", 100042, 2, 3, 50, 780, 'l', 'c', kButtonRoom, 0, true, 1},
    {"subtitles", 100039, 2, 3, 350, 460, 'l', 'c', kButtonRoom, 0, true, 1},
    {"notice", 100043, 0, -1, 960, 500, 'c', 't', 1700, 0, false, 1},
    {"statistics", 100062, 0, -1, 30, 360, 'l', 'c', kLogicalW, 0, false, 1},
    {"statistics", 100063, 0, -1, 30, 480, 'l', 'c', kLogicalW, 0, false, 1},
    {"statistics", 100064, 0, -1, 30, 600, 'l', 'c', kLogicalW, 0, false, 1},
    {"statistics", 100065, 0, -1, 30, 720, 'l', 'c', kLogicalW, 0, false, 1},
    {"statistics", 100066, 0, -1, 30, 840, 'l', 'c', kLogicalW, 0, false, 1},
    {"statistics", 100067, 0, -1, 30, 960, 'l', 'c', kLogicalW, 0, false, 1},
    {"languages", 100056, 2, -1, 960, 400, 'c', 'c', kButtonRoom, 0, true, 1},
    // Captions over the rows and the label between a row's arrows.
    {"languages", 100007, 2, -1, 960, 550, 'c', 'b', kLogicalW, 0, true, 0.7f},
    {"languages", 100037, 2, -1, 960, 810, 'c', 'b', kLogicalW, 0, true, 0.7f},
    {"languages", 100026, 2, -1, 960, 605, 'c', 'c', kLogicalW, 0, false, 0.7f},
    {"languages", 100016, 2, 3, 960, 1100, 'c', 'c', kButtonRoom, 0, true, 1},
    // The intro's two pages over the panel.
    {"intro1", 18, 3, -1, 960, 100, 'c', 't', 1600, 0, false, 1},
    {"intro1", 19, 0, -1, 960, 230, 'c', 't', 2000, 0, false, 1},
    {"intro1", 20, 2, -1, 960, 970, 'c', 't', 1600, 0, false, 1},
    {"intro2", 18, 3, -1, 960, 100, 'c', 't', 1600, 0, false, 1},
    {"intro2", 21, 0, -1, 960, 230, 'c', 't', 2000, 0, false, 1},
    {"intro2", 20, 2, -1, 960, 970, 'c', 't', 1600, 0, false, 1},
};
// Taken from the array itself, so a new row needs no other change here.
const int kLayoutTextCount = int(sizeof kLayoutTexts / sizeof kLayoutTexts[0]);

// The page string joins a widget to the texts of kLayoutTexts and must be spelled the same in both
// tables, or the two are not compared. Where a node is named, x and y are ignored and come from
// the scene; only the size is taken from the row.
const TLayoutWidget kLayoutWidgets[] = {
    {"volumes", "Menu", "VolHudba", 0, 0, 1160, 80, false},
    {"volumes", "Menu", "VolZvuky", 0, 0, 1160, 80, false},
    {"volumes", "Menu", "VolHlasy", 0, 0, 1160, 80, false},
    {"volumes", "Menu", "JezdecHudba", 0, 0, 80, 110, false},
    {"volumes", "Menu", "JezdecZvuky", 0, 0, 80, 110, false},
    {"volumes", "Menu", "JezdecHlasy", 0, 0, 80, 110, false},
    {"display", "Menu", "Titulky", 0, 0, 110, 110, false},
    {"display", "Menu", "RelCursor", 0, 0, 110, 110, false},
    {"subtitles", "Menu", "Titulky", 0, 0, 110, 110, false},
    {"languages", "Menu", "JazykTextyZpet", 0, 0, 90, 90, false},
    {"languages", "Menu", "JazykTextyVpred", 0, 0, 90, 90, false},
    {"languages", "Menu", "JazykHlasyZpet", 0, 0, 90, 90, false},
    {"languages", "Menu", "JazykHlasyVpred", 0, 0, 90, 90, false},
    // The statistics' value column starts at x 1250.
    {"statistics", nullptr, nullptr, 1250, 300, 640, 720, false},
    // The panel of the intro; its rounded gold frame is inset below.
    {"intro1", "UserInterface", "Dialog", 0, 0, 1800, 1100, true},
    {"intro2", "UserInterface", "Dialog", 0, 0, 1800, 1100, true},
};
const int kLayoutWidgetCount = int(sizeof kLayoutWidgets / sizeof kLayoutWidgets[0]);

namespace {

// Edges in logical units, with y growing downwards, so t is smaller than b for a box with any
// height.
struct TRect {
  float l, t, r, b;
  // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x
  // 10 and one starting at x 10 pass.
  bool Overlaps(const TRect& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

// Rounds to whole units for the message only; the checks use the unrounded values.
std::string Describe(const TRect& r) {
  char s[96];
  snprintf(s, sizeof s, "(%.0f,%.0f)-(%.0f,%.0f)", r.l, r.t, r.r, r.b);
  return s;
}

// Texts of a text database by id.
std::map<int, std::u16string> ReadTexts(const std::vector<uint8_t>& db) {
  // Parses the bytes by itself instead of loading them into the engine's shared text database. The
  // order of the ids is not checked here, and a repeated id keeps its last text.
  std::map<int, std::u16string> out;
  if (db.size() < 20 || std::memcmp(db.data(), "TGE text DB file", 16) != 0) return out;
  const uint32_t count = LoadLe32(db.data() + 16);
  // Dividing the space left, rather than multiplying count, keeps a huge count from overflowing
  // the test.
  if (count > (db.size() - 20) / 8) return out;
  for (uint32_t i = 0; i < count; ++i) {
    const int id = int(LoadLe32(db.data() + 20 + 8 * i));
    // The entries start at byte 20 and take 8 bytes each, so the offset field of entry i is at 24
    // + 8 * i. An offset past the end leaves the text empty, because the loop below does not run.
    size_t at = LoadLe32(db.data() + 24 + 8 * i);
    std::u16string text;
    for (; at + 1 < db.size(); at += 2) {
      char16_t c = char16_t(db[at] | db[at + 1] << 8);
      if (!c) break;
      text += c;
    }
    out[id] = text;
  }
  return out;
}

// An absent file and one for which ReadRaw hands back no bytes both give an empty vector; callers
// cannot tell the two apart.
std::vector<uint8_t> ReadFile(CResourceManager& resources, const std::string& name) {
  const int id = resources.FindFile(name.c_str());
  if (id < 0) return {};
  int size = 0;
  std::unique_ptr<uint8_t[]> bytes = resources.ReadRaw(id, &size);
  return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + size) : std::vector<uint8_t>{};
}

// The resolution table of the main archive; the logical size when it has none.
std::vector<std::pair<int, int>> Resolutions(const std::string& gameDir) {
  std::vector<std::pair<int, int>> out;
  std::ifstream in(gameDir + "/resource.res", std::ios::binary);
  uint8_t header[20] = {};
  if (in.read(reinterpret_cast<char*>(header), sizeof header)) {
    // The count is in the first four bytes of the header. Each size is then two little-endian
    // 16-bit values: 80 07 B0 04 reads as 1920 x 1200.
    const uint32_t count = LoadLe32(header);
    std::vector<uint8_t> table(size_t(count) * 20);
    if (count >= 1 && count <= 30 && in.read(reinterpret_cast<char*>(table.data()), table.size()))
      for (uint32_t k = 0; k < count; ++k)
        out.push_back(
            {table[4 * k] | table[4 * k + 1] << 8, table[4 * k + 2] | table[4 * k + 3] << 8});
  }
  // A missing archive, a count outside 1 to 30 or a table cut short all end up here, so the caller
  // gets at least one size to check.
  if (out.empty()) out.push_back({kLogicalW, kLogicalH});
  return out;
}

// A widget's rectangle in logical units from its scene node.
bool WidgetRect(CResourceManager& resources, const TLayoutWidget& w,
                std::map<std::string, std::unique_ptr<CScene>>& scenes, TRect& rect) {
  // A literal rectangle needs no scene, so this case comes before the scene look-up.
  if (!w.node) {
    rect = {w.x, w.y, w.x + w.w, w.y + w.h};
    return true;
  }
  // A reference into the cache: assigning it below stores the scene for the next widget of the
  // same scene. If the file is not found the entry stays null, and the next widget tries again and
  // gets its own problem line.
  std::unique_ptr<CScene>& scene = scenes[w.scene];
  if (!scene) {
    const std::string file = std::string("\\Scenes\\") + w.scene + "\\" + w.scene + ".scn";
    if (resources.FindFile(file.c_str()) < 0) return false;
    scene = std::make_unique<CScene>(file.c_str());
    scene->Load();
  }
  CSceneNode* node = scene->FindNode(w.node);
  if (!node || !node->Props()) return false;
  // The node's position is taken as the top left corner, and the size comes from the table row.
  const float x = node->Props()->PosX, y = node->Props()->PosY;
  rect = {x, y, x + w.w, y + w.h};
  return true;
}

}  // namespace

// Does everything afresh for each resolution: opens the archives, parses the fonts, places the
// widgets, then measures the texts of each language against them. Nothing is kept from one
// resolution to the next except the problems already passed to the callback.
void CheckLayout(const std::string& gameDir,
                 const std::function<void(const std::string&, const std::string&)>& problem) {
  for (const auto& [resW, resH] : Resolutions(gameDir)) {
    const std::string res = std::to_string(resW) + "x" + std::to_string(resH);
    // The window of this size picks this resolution's files.
    CResourceManager resources;
    resources.Open(gameDir, nullptr, 0, resW, resH);
    TProjectFile project;
    std::vector<uint8_t> prj = ReadFile(resources, "\\Output\\Project.prj");
    // Leaves the whole pass, not just this resolution, and reports nothing itself; DumpCheck reads
    // the same project file and reports it when it is missing or broken.
    if (prj.empty() || !ReadProjectFile(prj.data(), prj.size(), project)) return;
    // fontBytes, fonts and project.fonts share one index, which is also the font number used in
    // kLayoutTexts.
    std::vector<std::vector<uint8_t>> fontBytes;
    std::vector<TFont> fonts(project.fonts.size());
    for (const std::string& name : project.fonts) fontBytes.push_back(ReadFile(resources, name));
    for (size_t i = 0; i < fonts.size(); ++i)
      ParseFont(fontBytes[i].data(), fontBytes[i].size(), fonts[i], project.fonts[i].c_str());
    const float toLogicalX = float(kLogicalW) / resW, toLogicalY = float(kLogicalH) / resH;
    const float margin = kTextMargin;

    // Holds the scenes of this resolution only. Being declared after resources, it is destroyed
    // before it.
    std::map<std::string, std::unique_ptr<CScene>> scenes;
    std::map<std::string, std::vector<std::pair<std::string, TRect>>> widgets, frames;
    for (int i = 0; i < kLayoutWidgetCount; ++i) {
      const TLayoutWidget& w = kLayoutWidgets[i];
      TRect rect;
      if (!WidgetRect(resources, w, scenes, rect)) {
        problem("layout " + res, std::string("widget ") + (w.node ? w.node : "?") + " of page " +
                                     w.page + " has no bounds");
        // A widget without bounds is left out of the lists, so the texts are not compared with a
        // made-up rectangle.
        continue;
      }
      (w.frame ? frames : widgets)[w.page].push_back({w.node ? w.node : "values", rect});
    }

    for (const char* lang : {"cze", "eng"}) {
      const std::map<int, std::u16string> texts =
          ReadTexts(ReadFile(resources, std::string("\\Output\\TextDB.") + lang));
      // The boxes already placed on each page, in this language only. Each text is tested against
      // the earlier ones, so a pair is reported once.
      std::map<std::string, std::vector<std::pair<int, TRect>>> placed;
      for (int i = 0; i < kLayoutTextCount; ++i) {
        const TLayoutText& t = kLayoutTexts[i];
        auto found = texts.find(t.textId);
        if (found == texts.end()) continue;  // the text check reports it
        const std::string where =
            "layout " + res + " " + lang + " " + t.page + " text " + std::to_string(t.textId);
        // Grows to cover the text in both its normal and its hover font, since either may be
        // showing when a neighbour is drawn.
        TRect box{};
        bool first = true;
        for (int f : {t.font, t.hoverFont}) {
          // Skips the -1 of texts without a hover font and any number the project has no font for.
          if (f < 0 || f >= int(fonts.size())) continue;
          std::u16string text = ProcessTextEscapes(found->second.c_str());
          // Must come before the measuring, so that the width is that of the capitals.
          if (t.upper) UpperCase(text);
          TTextLayout layout;
          // The wrap width is converted to pixels of this resolution: 1900 units become 950 at 960
          // wide. The scale is applied only afterwards, so a caption of scale 0.7 with wrap 1920
          // breaks at 1920 unscaled units, which is 1344 once scaled.
          LayoutText(fonts[size_t(f)], text, int(t.maxWidth * resW / kLogicalW), 0, 1, 0, layout);
          const float w = layout.width * toLogicalX * t.scale;
          const float h = layout.height * toLogicalY * t.scale;
          // A centred text 400 units wide at x 960 starts at 760. Letters other than 'l' and 'c'
          // are taken as right-aligned; the next line treats the vertical anchor likewise.
          const float left = t.h == 'l' ? t.x : t.h == 'c' ? t.x - w / 2 : t.x - w;
          const float top = t.v == 't' ? t.y : t.v == 'c' ? t.y - h / 2 : t.y - h;
          const TRect r{left, top, left + w, top + h};
          // The confirm page's two buttons have room 600 around x 640 and 1280, so they may span
          // 340 to 940 and 980 to 1580 without meeting, although their wrap width is 1900.
          const int room = t.room ? t.room : t.maxWidth;
          char size[128];
          snprintf(size, sizeof size, "%.0f units wide in font %d", w, f);
          if (w > room)
            problem(where, std::string(size) + ", more than its " + std::to_string(room));
          // The margin applies only to the sides, leaving x 30 to 1890; vertically the text just
          // has to stay within 0 to 1200.
          if (r.l < margin || r.r > kLogicalW - margin || r.t < 0 || r.b > kLogicalH)
            problem(where,
                    std::string(size) + " at " + Describe(r) + " reaches into the screen's margin");
          // Indexing by page creates an empty list for a page without widgets, so nothing is
          // compared there.
          for (const auto& [name, wr] : widgets[t.page])
            if (r.Overlaps(wr)) problem(where, std::string(size) + " overlaps widget " + name);
          // The opposite of the widget test: the text must lie inside. The intro's 1800 x 1100
          // panel leaves 1720 x 1020 after the inset, and this is what limits text 19, whose wrap
          // width of 2000 is wider than the panel.
          for (const auto& [name, fr] : frames[t.page])
            if (r.l < fr.l + kFrameInset || r.r > fr.r - kFrameInset || r.t < fr.t + kFrameInset ||
                r.b > fr.b - kFrameInset)
              problem(where,
                      std::string(size) + " at " + Describe(r) + " crosses the frame of " + name);
          // The first rectangle replaces the zeroed box; otherwise the union would always reach to
          // the origin.
          if (first) box = r;
          box = {std::min(box.l, r.l), std::min(box.t, r.t), std::max(box.r, r.r),
                 std::max(box.b, r.b)};
          first = false;
        }
        // Uses the union box, so an overlap that appears only in the hover font is found too.
        for (const auto& [other, r] : placed[t.page])
          if (r.Overlaps(box))
            problem(where, "overlaps text " + std::to_string(other) + " of its page");
        // Added after the comparison, so a text is not tested against itself.
        placed[t.page].push_back({t.textId, box});
      }
    }
  }
}
