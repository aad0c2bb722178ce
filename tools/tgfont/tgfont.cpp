// tgfont: renders the glyphs of a TrueType font with FreeType into the
// engine's bitmap font file (run-length coded glyph pictures), and prints
// font files for inspection.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/test/test_platform.h"
#include "render/cp1250.h"
#include "render/font.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

// Builds a bitmap font file from an outline font, or lists the glyphs of an existing one. main
// passes the arguments to Run, which parses them and calls Build or Info; errors are thrown as
// exceptions and end in main, which prints them with this usage text. Build goes over the chosen
// characters twice, first to find a common top line and then to let RenderGlyph make the pictures.
// It then lays out the file as header, glyph records and pictures, with the records in rising code
// order because the character set is sorted.
const char kUsage[] =
    "usage:\n"
    "  tgfont build OUT.fnt [--font FILE.ttf] --size PX [--chars SET] [--outline PX]\n"
    "      SET: comma-separated ascii, latin1, czech, U+XXXX or U+XXXX-U+YYYY\n"
    "      (default ascii,latin1,czech; font default DejaVuSans.ttf)\n"
    "      --outline: a black outline PX pixels wide round every glyph, kept\n"
    "      inside the glyph's advance\n"
    "  tgfont info FILE.fnt\n";

const char kDefaultFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Both ends are included. Codes stop at 0xFFFF, the same limit that ParseCodePoint sets.
void AddRange(std::set<int>& codes, int first, int last) {
  if (first < 0 || last > 0xFFFF || first > last) throw std::runtime_error("bad character range");
  for (int c = first; c <= last; ++c) codes.insert(c);
}

// Takes the whole string or throws: `end` has to reach the terminator, so trailing characters are
// refused, and the length check refuses a bare U+. For example U+010C gives 268.
int ParseCodePoint(const std::string& s) {
  if (s.size() < 3 || (s[0] != 'U' && s[0] != 'u') || s[1] != '+')
    throw std::runtime_error("bad code point '" + s + "'");
  char* end = nullptr;
  long v = std::strtol(s.c_str() + 2, &end, 16);
  if (*end || v < 0 || v > 0xFFFF) throw std::runtime_error("bad code point '" + s + "'");
  return static_cast<int>(v);
}

// The items form a union, so overlapping ones add nothing twice, and empty items between commas
// are skipped. A word that is none of the three names falls through to ParseCodePoint, which
// throws.
std::set<int> ParseCharSet(const std::string& charSet) {
  std::set<int> codes;
  size_t start = 0;
  while (start <= charSet.size()) {
    size_t comma = charSet.find(',', start);
    std::string item =
        charSet.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item == "ascii") {
      AddRange(codes, 32, 126);
    } else if (item == "latin1") {
      AddRange(codes, 160, 255);
    } else if (item == "czech") {
      for (const TCp1250Letter& l : kCp1250Letters) codes.insert(l.codePoint);
    } else if (!item.empty()) {
      size_t dash = item.find('-');
      if (dash == std::string::npos)
        codes.insert(ParseCodePoint(item));
      else
        AddRange(codes, ParseCodePoint(item.substr(0, dash)),
                 ParseCodePoint(item.substr(dash + 1)));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Build relies on this: it takes the last element of the set, which an empty set does not have.
  if (codes.empty()) throw std::runtime_error("empty character set");
  return codes;
}

// Overwrites four bytes in place, lowest byte first; `out` must already reach to at + 4.
void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// FreeType measures in 64ths of a pixel. Adding 32 before the shift rounds to the nearest pixel:
// 95 gives 1 and 96, which is 1.5 pixels, gives 2.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// A finished glyph before it has a place in the file. `right` is the picture's width, and `left`
// is how far the next glyph's pen steps back from that right end.
struct TBuiltGlyph {
  int code = 0;
  int left = 0, right = 0;
  std::vector<uint8_t> picture;
};

// A glyph picture spans from the pen to the right end of the ink (at least
// the advance), and from the line's top to the bottom of the ink. The next
// glyph starts `advance` pixels on, so left = picture width - advance.
// With an outline of `outline` pixels the ink moves right and down by it and
// the advance takes the whole picture, outline included: a later glyph
// paints over an earlier one and would otherwise cut into its outline.
TBuiltGlyph RenderGlyph(FT_Face face, int code, int ascender, int outline) {
  // The slot belongs to the face and holds the glyph of the latest FT_Load_Char, so the caller
  // loads the glyph just before this call.
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  int advance = Round26(slot->advance.x);
  // Pictures cannot reach left of the pen: ink left of it moves right.
  int x0 = std::max(slot->bitmap_left, 0) + outline;
  // This does not go negative for glyphs from Build, whose ascender is at least the top of every
  // chosen glyph it could load.
  int y0 = ascender - slot->bitmap_top + outline;
  // With advance 10, bitmap_left 1, ink 8 wide and outline 2, x0 is 3 and the width is max(14, 3 +
  // 8 + 2) = 14.
  int width = std::max(advance + 2 * outline, x0 + static_cast<int>(bm.width) + outline);
  int height = std::max(y0 + static_cast<int>(bm.rows) + outline, 1);
  width = std::max(width, 1);
  std::vector<float> cover(static_cast<size_t>(width) * height, 0.0f);
  for (unsigned row = 0; row < bm.rows; ++row) {
    int y = y0 + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    for (unsigned col = 0; col < bm.width; ++col) {
      int x = x0 + static_cast<int>(col);
      if (x >= width) continue;
      // Rows are stepped by the pitch, which can differ from the width because of padding.
      cover[static_cast<size_t>(y) * width + x] =
          bm.buffer[static_cast<long>(row) * bm.pitch + col] / 255.0f;
    }
  }
  // The outline's cover: the ink's cover widened by a disc of the outline's
  // radius, its last pixel ramped for a smooth edge.
  std::vector<float> ring(cover.size(), 0.0f);
  if (outline > 0)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float best = 0;
        // The search goes one pixel past the outline to catch the ramp. With outline 2, ink at
        // distance 2 has weight 1, at distance 2.24 about 0.76, and at distance 3 it has 0.
        for (int dy = -outline - 1; dy <= outline + 1; ++dy)
          for (int dx = -outline - 1; dx <= outline + 1; ++dx) {
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            float weight =
                std::clamp(outline + 1.0f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            // The maximum is taken, not the sum, so that many faint pixels nearby do not add up to
            // a solid outline.
            best = std::max(best, cover[static_cast<size_t>(sy) * width + sx] * weight);
          }
        // Half-covered ink already gives a solid outline: thin strokes of
        // small sizes have no fully covered pixel.
        ring[static_cast<size_t>(y) * width + x] = std::min(1.0f, 2 * best);
      }
  TRgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // White ink over the black outline.
      const float c = cover[static_cast<size_t>(y) * width + x];
      const float d = ring[static_cast<size_t>(y) * width + x];
      // Normal "over" blending, with the colour then divided by the alpha because the picture is
      // stored with straight alpha. Ink 0.5 over a full outline gives alpha 255 and grey 128;
      // without an outline it gives alpha 128 and pure white.
      const float a = c + d * (1 - c);
      const int alpha = static_cast<int>(std::lround(a * 255));
      // Leaves the pixel fully zero and also keeps the division by `a` below away from 0.
      if (!alpha) continue;
      uint8_t* p = image.At(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255 * c / a));
      p[3] = static_cast<uint8_t>(alpha);
    }
  TPictureEncodeOptions options;
  options.codec = PictureCodecRle;
  options.alphaKind = AlphaStraight;
  // The empty margins hold the glyph's position relative to pen and line top, and left and right
  // are computed from the full width, so the picture must keep its size.
  options.crop = false;
  options.pack = true;
  TBuiltGlyph g;
  g.code = code;
  g.right = image.width;
  // Without an outline, a picture 12 wide with advance 10 gives left 2. The width is never below
  // the advance, so left is not negative.
  g.left = outline > 0 ? 0 : image.width - advance;
  g.picture = EncodePicture(image, options);
  return g;
}

int Build(const std::string& out, const std::string& fontPath, int size, const std::set<int>& codes,
          int outline) {
  FT_Library library;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("cannot start FreeType");
  FT_Face face;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face))
    throw std::runtime_error("cannot open font '" + fontPath + "'");
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)))
    throw std::runtime_error("cannot set the pixel size");
  // Glyph pictures start at the line's top: that is the font's ascender or
  // the highest accent among the chosen glyphs, so capitals with a caron
  // keep it.
  int ascender = Round26(face->size->metrics.ascender);
  // This pass renders only to measure and has to finish before the first RenderGlyph, since all
  // pictures share one top line. A glyph that fails to load is passed over here and reported by
  // the second pass.
  for (int code : codes)
    if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) &&
        !FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
      ascender = std::max(ascender, face->glyph->bitmap_top);
  // FreeType's descender is normally negative, so subtracting it adds the depth below the
  // baseline: ascender 12 and descender -4 need 16 rows, and outline 1 makes that 18.
  const int lineHeight = std::max(Round26(face->size->metrics.height),
                                  ascender - Round26(face->size->metrics.descender)) +
                         2 * outline;
  // Fallback for a font without a space glyph: size 24 gives 8 pixels.
  int defaultAdvance = size / 3;
  if (FT_Get_Char_Index(face, 32) && !FT_Load_Char(face, 32, FT_LOAD_DEFAULT))
    defaultAdvance = Round26(face->glyph->advance.x);

  std::vector<TBuiltGlyph> glyphs;
  std::vector<int> missing;
  for (int code : codes) {
    if (code == 32 || code == 160) continue;  // blanks advance by defaultAdvance
    if (!FT_Get_Char_Index(face, static_cast<FT_ULong>(code))) {
      missing.push_back(code);
      continue;
    }
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
      throw std::runtime_error("cannot render U+" + std::to_string(code));
    glyphs.push_back(RenderGlyph(face, code, ascender, outline));
  }
  // The pictures are copies by now, so nothing in `glyphs` points into the face.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // The highest code asked for, even if the font has no glyph for it.
  const int maxCode = *codes.rbegin();
  // Header and records get their full size first and the pictures are appended behind them. That
  // makes file.size() the offset of the next picture, which is why the record is filled in before
  // the insert.
  std::vector<uint8_t> file(kFontHeaderSize + glyphs.size() * kFontGlyphRecordSize);
  PutInt32(file, 0, static_cast<int32_t>(glyphs.size()));
  PutInt32(file, 4, maxCode);
  PutInt32(file, 8, defaultAdvance);
  PutInt32(file, 12, lineHeight);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    size_t record = kFontHeaderSize + i * kFontGlyphRecordSize;
    PutInt32(file, record, glyphs[i].code);
    PutInt32(file, record + 4, glyphs[i].left);
    PutInt32(file, record + 8, glyphs[i].right);
    PutInt32(file, record + 12, static_cast<int32_t>(file.size()));
    file.insert(file.end(), glyphs[i].picture.begin(), glyphs[i].picture.end());
  }
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!f) throw std::runtime_error("cannot write '" + out + "'");
  std::printf("%s: %zu glyphs, maxCode %d, lineHeight %d, defaultAdvance %d, %zu bytes\n",
              out.c_str(), glyphs.size(), maxCode, lineHeight, defaultAdvance, file.size());
  for (int code : missing)
    std::fprintf(stderr, "tgfont: warning: the font has no glyph for U+%04X\n", code);
  return 0;
}

// Reads the file through ParseFont, the engine's own parser. A parse failure returns 1 without an
// exception, so main does not add the usage text.
int Info(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot open '" + path + "'");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TFont font;
  if (!ParseFont(bytes.data(), bytes.size(), font, path.c_str())) return 1;
  int pictures = 0;
  for (const TGlyph& g : font.glyphs) pictures += g.picture ? 1 : 0;
  std::printf("maxCode %d, lineHeight %d, defaultAdvance %d, %d glyph pictures\n", font.maxCode,
              font.lineHeight, font.defaultAdvance, pictures);
  // The glyph table is indexed by character code, and codes without a picture are left out of the
  // list.
  for (size_t code = 0; code < font.glyphs.size(); ++code) {
    const TGlyph& g = font.glyphs[code];
    if (!g.picture) continue;
    // One character and a terminating 0. Control codes below 32 are printed without the character
    // so that they cannot disturb the output.
    char16_t wide[2] = {static_cast<char16_t>(code), 0};
    std::printf("U+%04zX %s left %d right %d picture %dx%d compression %d\n", code,
                code >= 32 ? WideToUtf8(wide).c_str() : "", g.left, g.right, g.header.pixelWidth,
                g.header.pixelHeight, g.header.compression);
  }
  return 0;
}

// `args` must not be empty; main handles that case before calling.
int Run(const std::vector<std::string>& args) {
  if (args[0] == "info" && args.size() == 2) return Info(args[1]);
  if (args[0] != "build" || args.size() < 2) throw std::runtime_error("unknown command");
  std::string out = args[1], fontPath = kDefaultFont, chars = "ascii,latin1,czech";
  int size = 0, outline = 0;
  for (size_t i = 2; i < args.size(); ++i) {
    // Moves `i` onto the option's value, so the loop's own step then goes to the next option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--font") {
      fontPath = value();
    } else if (args[i] == "--size") {
      const std::string& v = value();
      char* end = nullptr;
      long s = std::strtol(v.c_str(), &end, 10);
      // An empty value parses as 0 and fails the lower bound; the outline below accepts 0 and
      // therefore needs its own test for empty.
      if (*end || s < 4 || s > 512) throw std::runtime_error("--size takes 4 to 512 pixels");
      size = static_cast<int>(s);
    } else if (args[i] == "--outline") {
      const std::string& v = value();
      char* end = nullptr;
      long o = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || o < 0 || o > 16)
        throw std::runtime_error("--outline takes 0 to 16 pixels");
      outline = static_cast<int>(o);
    } else if (args[i] == "--chars") {
      chars = value();
    } else {
      throw std::runtime_error("unknown option '" + args[i] + "'");
    }
  }
  // 0 can only mean that the option was not given, as the accepted sizes start at 4.
  if (!size) throw std::runtime_error("--size is required");
  return Build(out, fontPath, size, ParseCharSet(chars), outline);
}

}  // namespace

int main(int argc, char** argv) {
  InstallTestPlatform();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 1 : 0;
  }
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tgfont: %s\n%s", e.what(), kUsage);
    return 1;
  }
}
