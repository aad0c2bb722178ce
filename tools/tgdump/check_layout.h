#pragma once
// The layout pass of `tgdump check`: every text the episode's menu pages and
// intro place, measured with its font at every resolution the archives
// carry, in every language, against its node's width, the screen less the
// text margin, the widgets of its page and the other texts of its page.

#include <functional>
#include <string>

// Where a text's anchor sits on it: h 'l', 'c' or 'r'; v 't', 'c' or 'b'.
struct TLayoutText {
  const char* page;
  int textId;
  int font;
  int hoverFont;  // the font a hovered button or label takes; -1: none
  float x, y;
  char h, v;
  int maxWidth;  // the node's wrap width, logical units
  int room;      // the width the text must fit in; 0: maxWidth
  bool upper;
  float scale;
};

// A widget's rectangle: at its scene node's position, w x h (the size of its
// picture), or literal when node is null.
struct TLayoutWidget {
  const char* page;
  const char* scene;
  const char* node;
  float x, y, w, h;
  bool frame;  // the page's texts must lie inside it instead of apart from it
};

extern const TLayoutText kLayoutTexts[];
extern const int kLayoutTextCount;
extern const TLayoutWidget kLayoutWidgets[];
extern const int kLayoutWidgetCount;

// Runs the pass on the game folder; `problem(where, what)` for each problem.
void CheckLayout(const std::string& gameDir,
                 const std::function<void(const std::string&, const std::string&)>& problem);
