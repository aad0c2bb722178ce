#pragma once
// The credits list and its roll: headings and name lines placed one below
// the other, scrolled up one unit per 6 ms from one screen below, with a text
// node only for the lines inside the visible band.

#include <string>
#include <vector>

class CScene;
class CSceneNode;
struct ScriptThreadSlot;

struct TCreditLine {
  std::u16string text;
  int y = 0;
  int font = 0;
  float scale = 1.0f;
  CSceneNode* node = nullptr;  // only while inside the band
};

// What the episode's credits function fills.
class CCreditsList {
 public:
  static constexpr int kMaxLines = 1000;
  static constexpr int kLineStep = 70;

  // y += gap; the upper-cased text of `textId` in the heading font; y += 70.
  void Heading(int textId, float scale, int gap);
  // The text at y; y += trunc(70 x scale) in single precision.
  void NameLine(const char16_t* text, float scale);
  void NameLine(const char* utf8, float scale);

  std::vector<TCreditLine> lines;
  int y = 0;
  int headingFont = 3;
  int lineStep = kLineStep;
};

// The episode's credits function.
using TCreditsFunction = void (*)(CCreditsList& list);

// One pass of the roll at scroll position `scroll`: lines inside the band
// -band .. height + band get (or keep) a node at (width / 2, y - scroll),
// lines outside lose theirs. `first` is the line to start from and becomes
// the first line found inside the band (0 when none was).
void PlaceCreditLines(CCreditsList& list, CScene* scene, int scroll, int width, int height,
                      int band, int& first);
// Deletes every line node.
void DeleteCreditNodes(CCreditsList& list);
