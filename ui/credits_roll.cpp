/*
 * Lays the credits out as lines at fixed y positions and keeps text nodes alive just for the lines
 * near the screen. Heading and NameLine append a line and advance y, PlaceCreditLines turns y and
 * the scroll position into nodes, and DeleteCreditNodes must run before the list goes away,
 * because the list has no destructor that frees them.
 */
#include "ui/credits_roll.h"

#include <cmath>

#include "render/cp1250.h"
#include "scene/scene_node.h"
#include "text/text_db.h"
#include "ui/menu_text.h"

void CCreditsList::Heading(int textId, float scale, int gap) {
  if (int(lines.size()) >= kMaxLines) return;
  y += gap;
  std::u16string text = GetText(textId);
  UpperCase(text);
  lines.push_back({text, y, headingFont, scale, nullptr});
  y += lineStep;
}

void CCreditsList::NameLine(const char16_t* text, float scale) {
  if (int(lines.size()) >= kMaxLines) return;
  // A null text still adds an empty line and takes up its height.
  lines.push_back({text ? text : u"", y, 0, scale, nullptr});
  // Single precision, as the roll has always advanced: 0.7 gives 49.
  const float advance = float(lineStep) * scale;
  y += int(advance);
}

void CCreditsList::NameLine(const char* utf8, float scale) {
  NameLine(Utf8ToUtf16(utf8 ? utf8 : "").c_str(), scale);
}

void PlaceCreditLines(CCreditsList& list, CScene* scene, int scroll, int width, int height,
                      int band, int& first) {
  int next = -1;
  for (size_t i = size_t(first < 0 ? 0 : first); i < list.lines.size(); ++i) {
    TCreditLine& line = list.lines[i];
    const int p = line.y - scroll;
    if (p < -band || p >= height + band) {
      delete line.node;
      line.node = nullptr;
      // Stopping here relies on y not decreasing along the list: what follows lies even further
      // below.
      if (p > height + band) break;
      continue;
    }
    if (next < 0) next = int(i);
    if (line.node) {
      line.node->Props()->PosX = float(width / 2);
      line.node->Props()->PosY = float(p);
      continue;
    }
    // Drawn in front of the menu's pictures.
    line.node = CreateMenuText(scene, line.text, float(width / 2), float(p),
                               {line.font, PivotCenter, 2 * width, 1, 1, 10, line.scale});
  }
  // The next pass skips the lines before this one; their nodes are already deleted.
  first = next < 0 ? 0 : next;
}

void DeleteCreditNodes(CCreditsList& list) {
  for (TCreditLine& line : list.lines) {
    delete line.node;
    line.node = nullptr;
  }
}
