/*
 * Runs the font and project tools as commands and feeds the files they write to the engine's own
 * readers, so writer and reader are checked against each other. Font files go through the font
 * table into painted text, whose pixels are then counted or measured; the project file goes
 * through an archive into the project reader and font loader. The font table and the view state
 * are shared globals, so tests that paint save the view state first, and slot numbers depend on a
 * reset before loading. Without both tool paths the tests skip themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "engine/project_file.h"
#include "render/cp1250.h"
#include "render/font.h"
#include "render/font_project.h"
#include "render/text_render.h"
#include "resources/resource_manager.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"

namespace {

#if defined(TGFONT_PATH) && defined(TGPROJECT_PATH)
// The bytes come by value and are moved into the single variant, so a caller that passes a named
// vector keeps its own copy and can fill several entries from it.
TArchiveEntry Entry(const char* name, std::vector<uint8_t> data) {
  TArchiveEntry entry;
  entry.name = name;
  entry.type = 0;
  entry.variants.push_back({std::move(data), true});
  return entry;
}

// Measures ink: alpha is the fourth byte of each pixel, so it looks at bytes 3, 7, 11 and so on
// and counts those at least half opaque. Fainter edge pixels do not count.
int Opaque(const std::vector<uint8_t>& picture) {
  int n = 0;
  for (size_t i = 3; i < picture.size(); i += 4) n += picture[i] >= 128;
  return n;
}
#endif

}  // namespace

TEST(TextTools, TgfontRendersTheCzechLettersDeterministically) {
#if !defined(TGFONT_PATH) || !defined(TGPROJECT_PATH)
  GTEST_SKIP() << "tools not built";
#else
  CTempDir dir;
  const std::string a = dir.path() + "/a.fnt", b = dir.path() + "/b.fnt";
  std::string output;
  ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " build " + a + " --size 24", &output), 0) << output;
  ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " build " + b + " --size 24"), 0);
  std::vector<uint8_t> bytes = ReadBytes(a);
  EXPECT_EQ(bytes, ReadBytes(b));

  // A copy, since the view state is changed in place; client and logical sizes are then made
  // equal.
  TViewState saved = ViewState();
  ViewState().clientWidth = ViewState().logicalWidth = 1920;
  ViewState().clientHeight = ViewState().logicalHeight = 1200;
  ResetFontTable();
  // The returned number is the font's slot: 0 right after a reset, 1 for the next load. SetText
  // below picks the font by the same number.
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "DejaVuSans 24"), 0);
  const TFont& font = *FontTable().Font(0);
  EXPECT_GE(font.lineHeight, 24);
  EXPECT_GT(font.defaultAdvance, 0);
  // The two loops leave out the blanks at 32 and 160 and the control codes from 127 to 159.
  for (int c = 33; c < 127; ++c) EXPECT_NE(font.Picture(c), nullptr) << c;
  for (int c = 161; c < 256; ++c) EXPECT_NE(font.Picture(c), nullptr) << c;

  // Every accented letter of the table has its glyph, and its accent shows:
  // more ink than its base letter.
  CRenderText text(0, 0, 0);
  // Pairs by position with the letter table, whose entry 0 is skipped: entry 1 goes with bases[0].
  // A letter added to the table needs its base letter at the same place here.
  const char16_t* bases = u"aAaAcCcCcCdDeEeEeEiIlLlLnNnNoOoOrRrRsSsStTuUuUuUyYzZzZ";
  for (int i = 1; i < kCp1250LetterCount; ++i) {
    const char16_t letter[2] = {kCp1250Letters[i].codePoint, 0};
    const char16_t base[2] = {bases[i - 1], 0};
    ASSERT_NE(font.Picture(letter[0]), nullptr) << i;
    text.SetText(letter, 0, 255, 255, 255, 255, 1920, 0, 0, 0);
    EXPECT_EQ(text.Text(), std::u16string(letter));
    // The one text object is reused, so this count must be taken before the base letter replaces
    // the accented one.
    int accented = Opaque(text.PaintPicture());
    text.SetText(base, 0, 255, 255, 255, 255, 1920, 0, 0, 0);
    int plain = Opaque(text.PaintPicture());
    EXPECT_GT(accented, plain) << WideToUtf8(letter);
    // Without this floor a base letter that painted nothing would let the comparison above pass on
    // almost no ink.
    EXPECT_GT(plain, 10) << WideToUtf8(base);
  }
  text.SetText(u"Příliš žluťoučký kůň úpěl ďábelské ódy…", 0, 255, 255, 255, 255, 1920, 0, 0, 0);
  // The sentence has no question mark of its own, so one found here would be a replaced character.
  EXPECT_EQ(text.Text().find(u'?'), std::u16string::npos);
  EXPECT_EQ(text.LineCount(), 1);
  EXPECT_GT(Opaque(text.PaintPicture()), 500);

  // Characters outside the chosen set come out as "?".
  ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " build " + b + " --size 16 --chars ascii"), 0);
  bytes = ReadBytes(b);
  // No reset before this load: the full font stays in slot 0 and the ASCII one gets slot 1.
  ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "ascii"), 1);
  text.SetText(u"ř a", 1, 255, 255, 255, 255, 1920, 0, 0, 0);
  // Only the letter outside the set is replaced; the space survives although it has no picture.
  EXPECT_EQ(text.Text(), u"? a");
  EXPECT_EQ(FontTable().Font(1)->maxCode, 126);
  std::string info;
  ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " info " + b, &info), 0);
  // Both searches give the same position only if the first U+003F entry goes on with "? left 0
  // right ". They would also agree if neither text were found, which the next check rules out.
  EXPECT_EQ(info.find("U+003F ? left 0 right "), info.find("U+003F"));
  EXPECT_NE(info.find("U+003F"), std::string::npos);
  EXPECT_EQ(info.find("U+0020"), std::string::npos);  // blanks have no picture

  // Each ending makes the command invalid, for example a code point with a digit that is not
  // hexadecimal, or a range that runs backwards from 50 to 40.
  const std::string tool = std::string(TGFONT_PATH) + " build " + b;
  for (const char* bad :
       {"", " --size 3", " --size 16 --chars U+12G", " --size 16 --chars U+0050-U+0040",
        " --size 16 --font /nonexistent.ttf", " --size 16 --colour red"})
    EXPECT_EQ(RunTool(tool + bad), 1) << bad;
  ResetFontTable();
  ViewState() = saved;
#endif
}

TEST(TextTools, TgprojectWritesWhatTheEngineReadsFromTheArchives) {
#if !defined(TGFONT_PATH) || !defined(TGPROJECT_PATH)
  GTEST_SKIP() << "tools not built";
#else
  CTempDir dir;
  const std::string prj = dir.path() + "/Project.prj", fnt = dir.path() + "/main.fnt";
  ASSERT_EQ(RunTool(std::string(TGPROJECT_PATH) + " build " + prj +
                    " --logical 1920 1200 --font '\\Fonts\\Main.fnt' --font '\\Fonts\\Small.fnt'"
                    " --sound-group 3 Steps1 Steps2 --sound-group 0 Door"),
            0);
  std::vector<uint8_t> bytes = ReadBytes(prj);
  // The length is given because the text holds zero bytes and would otherwise end at the third
  // byte. Numbers are little-endian: 80 07 is 0x780, or 1920. The names start after 16 + 8 + 24 =
  // 48 bytes; the first takes 15 characters and a zero, so the second starts at 64.
  const std::string expected(
      "\x80\x07\0\0\xB0\x04\0\0\x02\0\0\0\x02\0\0\0"  // 1920, 1200, 2 fonts, 2 groups
      "\x30\0\0\0\x40\0\0\0"                          // font names at 48 and 64
      "\x03\0\0\0\x02\0\0\0\x51\0\0\0"                // group 3: 2 names at 81
      "\0\0\0\0\x01\0\0\0\x5F\0\0\0"                  // group 0: 1 name at 95
      "\\Fonts\\Main.fnt\0\\Fonts\\Small.fnt\0Steps1\0Steps2\0Door\0",
      100);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

  ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " build " + fnt + " --size 18"), 0);
  std::vector<uint8_t> font = ReadBytes(fnt);
  std::string error;
  ASSERT_TRUE(WriteFileBytes(
      dir.path() + "/resource.res",
      WriteArchive({}, {Entry("\\Output\\Project.prj", bytes), Entry("\\Fonts\\Main.fnt", font),
                        Entry("\\Fonts\\Small.fnt", font)}),
      error))
      << error;
  // The loaders below are not handed this manager, yet they change its reference counts, so it
  // must be open before they run.
  CResourceManager manager;
  manager.Open(dir.path(), nullptr, 0, 800, 600);
  TProjectFile project;
  ASSERT_TRUE(ReadProjectFileFromArchives(project));
  EXPECT_EQ(project.logicalWidth, 1920);
  EXPECT_EQ(project.logicalHeight, 1200);
  ASSERT_EQ(project.soundGroups.size(), 2u);
  EXPECT_EQ(project.soundGroups[0].groupId, 3);
  EXPECT_EQ(project.soundGroups[0].names, (std::vector<std::string>{"Steps1", "Steps2"}));
  EXPECT_EQ(project.soundGroups[1].names, (std::vector<std::string>{"Door"}));
  // Reading the project leaves no reference to its file behind.
  EXPECT_EQ(manager.ReferenceCount(manager.FindFile("\\Output\\Project.prj")), 0);

  ResetFontTable();
  LoadProjectFonts(project);
  ASSERT_EQ(FontTable().Count(), 2);
  // The entry was stored with capitals, so this also shows that lookup ignores case.
  const int small = manager.FindFile("\\fonts\\small.fnt");
  EXPECT_EQ(FontTable().Font(1)->fileId, small);
  // A loaded font holds one reference to its file, and resetting the table gives it back.
  EXPECT_EQ(manager.ReferenceCount(small), 1);
  EXPECT_NE(FontTable().Font(1)->Picture(u'ž'), nullptr);
  ResetFontTable();
  EXPECT_EQ(manager.ReferenceCount(small), 0);

  // A missing font file is the resource manager's fatal error; the font
  // after it keeps its number.
  project.fonts.insert(project.fonts.begin(), "\\Fonts\\Missing.fnt");
  {
    CFatalRecorder fatal;
    LoadProjectFonts(project);
    EXPECT_EQ(CFatalRecorder::Messages().size(), 1u);
  }
  ASSERT_EQ(FontTable().Count(), 3);
  // The failed load still takes a slot, with no glyphs in it. Otherwise the small font, now third
  // in the list, would move to slot 1.
  EXPECT_EQ(FontTable().Font(0)->glyphs.size(), 0u);
  EXPECT_EQ(FontTable().Font(2)->fileId, small);
  ResetFontTable();

  std::string info;
  ASSERT_EQ(RunTool(std::string(TGPROJECT_PATH) + " info " + prj, &info), 0);
  EXPECT_EQ(info,
            "logical 1920 x 1200\nfont 0 \\Fonts\\Main.fnt\nfont 1 \\Fonts\\Small.fnt\n"
            "sound-group 3 Steps1 Steps2\nsound-group 0 Door\n");
  // Options the file cannot hold are refused.
  EXPECT_EQ(RunTool(std::string(TGPROJECT_PATH) + " build " + prj +
                    " --logical 1920 1200 --sound-group 65001 A"),
            1);
  // A sound group without names.
  EXPECT_EQ(RunTool(std::string(TGPROJECT_PATH) + " build " + prj +
                    " --logical 1920 1200 --sound-group 2"),
            1);
  // No logical size is given.
  EXPECT_EQ(RunTool(std::string(TGPROJECT_PATH) + " build " + prj + " --font A"), 1);
#endif
}

#if defined(TGFONT_PATH) && defined(TGPROJECT_PATH)
namespace {

// Relative luminance of an sRGB colour with channels from 0 to 255: each is made linear, then
// weighted. The weights add up to 1, so white gives 1 and black 0.
double Luminance(double r, double g, double b) {
  auto lin = [](double c) {
    c /= 255;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The figures of one painted text in a colour (modulated as the 2D
// renderer tints it): its opaque light pixels are the fill, its opaque
// dark ones the outline (the blends between them left out); the worst
// glyph counts.
struct TContrast {
  // The start values lie far above the highest possible contrast of 21, so the first measured
  // glyph replaces them.
  double fillOutline = 1e9, overWhite = 1e9, overBlack = 1e9;
};

void Measure(const std::vector<uint8_t>& rgba, const uint8_t colour[3], TContrast& worst) {
  double fill = 0, ring = 0;
  int fills = 0, rings = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] != 255) continue;
    const double l = Luminance(rgba[i] * colour[0] / 255.0, rgba[i + 1] * colour[1] / 255.0,
                               rgba[i + 2] * colour[2] / 255.0);
    // Fill and outline are told apart by the red value before tinting, as the text was painted
    // white; a tinted value would shift with the colour.
    if (rgba[i] >= 224) {
      fill += l;
      ++fills;
    } else if (rgba[i] <= 32) {
      ring += l;
      ++rings;
    }
  }
  // With no fill pixels there is nothing to average, and the worst figures stay as they were.
  if (!fills) return;
  fill /= fills;
  // A text that has no outline is seen against the background by its fill alone.
  const double white = Luminance(255, 255, 255), black = 0;
  // Against a background the better of fill and outline counts. White text with a black outline
  // has a fill contrast of 1 over white, but its outline gives 21.
  double overWhite = Contrast(fill, white), overBlack = Contrast(fill, black);
  if (rings) {
    ring /= rings;
    worst.fillOutline = std::min(worst.fillOutline, Contrast(fill, ring));
    overWhite = std::max(overWhite, Contrast(ring, white));
    overBlack = std::max(overBlack, Contrast(ring, black));
  } else {
    // The lowest possible contrast, so a glyph without an outline cannot reach the limit.
    worst.fillOutline = std::min(worst.fillOutline, 1.0);
  }
  worst.overWhite = std::min(worst.overWhite, overWhite);
  worst.overBlack = std::min(worst.overBlack, overBlack);
}

}  // namespace
#endif

// Every glyph of an outlined font is readable over the brightest and the
// darkest background, in the colours the episode's texts are drawn in, and
// its outline lies inside its advance; a font without outline is not.
TEST(TextTools, TgfontOutlineKeepsEveryGlyphReadableOverWhiteAndBlack) {
#if !defined(TGFONT_PATH) || !defined(TGPROJECT_PATH)
  GTEST_SKIP() << "tools not built";
#else
  CTempDir dir;
  TViewState saved = ViewState();
  ViewState().clientWidth = ViewState().logicalWidth = 1920;
  ViewState().clientHeight = ViewState().logicalHeight = 1200;
  struct TCase {
    int size, outline;
    bool readable;
  };
  // The first case must come out unreadable, which shows that the measure can fail: white fill
  // without an outline has contrast 1 over white.
  const TCase cases[] = {{36, 0, false}, {36, 2, true}, {18, 1, true}, {54, 3, true}};
  // White subtitles and labels, the dialog rows' gold, the language labels' orange.
  const uint8_t colours[][3] = {{255, 255, 255}, {209, 145, 3}, {253, 127, 12}};
  for (const TCase& c : cases) {
    const std::string path = dir.path() + "/f.fnt";
    ASSERT_EQ(RunTool(std::string(TGFONT_PATH) + " build " + path + " --size " +
                      std::to_string(c.size) + " --outline " + std::to_string(c.outline)),
              0);
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Each case's font must land in slot 0, the one SetText asks for.
    ResetFontTable();
    ASSERT_EQ(FontTable().LoadFromData(bytes.data(), bytes.size(), "outlined"), 0);
    const TFont& font = *FontTable().Font(0);
    CRenderText text(0, 0, 0);
    TContrast worst;
    int glyphs = 0;
    for (size_t code = 33; code < font.glyphs.size(); ++code) {
      const TGlyph& g = font.glyphs[code];
      if (!g.picture) continue;
      ++glyphs;
      if (c.outline > 0) {
        EXPECT_LE(g.header.pixelWidth, g.right - g.left) << "U+" << code << " size " << c.size;
      }
      const char16_t one[2] = {char16_t(code), 0};
      text.SetText(one, 0, 255, 255, 255, 255, 1920, 0, 0, 0);
      const std::vector<uint8_t> picture = text.PaintPicture();
      // One white painting serves all three colours, since Measure applies the tint itself.
      for (const auto& colour : colours) Measure(picture, colour, worst);
    }
    // Guards the result: with no glyphs measured, the start values would pass as readable.
    EXPECT_GT(glyphs, 180);
    std::printf("size %d outline %d: fill/outline %.2f, over white %.2f, over black %.2f\n", c.size,
                c.outline, worst.fillOutline, worst.overWhite, worst.overBlack);
    const bool readable =
        worst.fillOutline >= 4.5 && worst.overWhite >= 4.5 && worst.overBlack >= 4.5;
    EXPECT_EQ(readable, c.readable) << "size " << c.size << " outline " << c.outline;
  }
  ResetFontTable();
  ViewState() = saved;
#endif
}
