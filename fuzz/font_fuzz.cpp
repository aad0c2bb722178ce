// Loads arbitrary bytes as a font file and lays out and paints texts with
// it (glyph pictures included), and reads the same bytes as a project file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/project_file.h"
#include "platform/test/test_platform.h"
#include "render/font.h"
#include "render/text_layout.h"

namespace {
void IgnoreFatal(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  // Copy so that reads past the input are caught exactly.
  std::vector<uint8_t> bytes(data, data + size);
  TFont font;
  ParseFont(bytes.data(), bytes.size(), font, "fuzz");

  // Texts: the codes the records name (so that glyphs are found), blanks,
  // breaks and escapes.
  std::u16string text = u"A#nb \\#c\u00A0?";
  for (size_t at = kFontHeaderSize; at + 4 <= bytes.size() && text.size() < 64;
       at += kFontGlyphRecordSize) {
    char16_t code = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    text.push_back(code ? code : u' ');
  }
  const int wraps[] = {0, 7, 40, 100000};
  for (int wrap : wraps) {
    std::u16string laid = ProcessTextEscapes(text.c_str());
    TTextLayout layout;
    LayoutText(font, laid, wrap, wrap % 3, wrap % 3, wrap % 5 - 1, layout);
    MeasureText(font, laid.c_str(), static_cast<int>(laid.size()));
    // The picture with a border, capped to keep memory small (painting is
    // bounded by the buffer whatever the layout says).
    const size_t pitch =
        (std::min<size_t>(static_cast<size_t>(std::max(layout.width, 0)), 1024) + 20) * 4;
    const size_t rows = std::min<size_t>(static_cast<size_t>(std::max(layout.height, 0)) + 20, 64);
    std::vector<uint8_t> picture(pitch * rows);
    const size_t origin = (pitch + 4) * std::min<size_t>(10, rows);
    if (origin < picture.size())
      PaintText(font, laid, layout, picture.data() + origin, pitch, picture.size() - origin);
  }

  TProjectFile project;
  ReadProjectFile(bytes.data(), bytes.size(), project);
  return 0;
}
