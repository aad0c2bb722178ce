// The credits: twenty headings with their name lines, then the long list of
// supporters. All names are invented placeholders, made up from syllables.
#include "episode/credits.h"

#include <string>

namespace {

const char* const kSyllables[] = {"ba", "ko", "mi", "ra", "te", "lu", "ve", "no",
                                  "si", "da", "pe", "zo", "ha", "ni", "ro", "ja"};
const char* const kEndings[] = {"k", "n", "l", "s", "r", "ek", "an", "ik", "ov", "ena"};

// The same invented name for the same index on every run.
std::string InventedName(unsigned index) {
  // Each index starts its own sequence, so a name does not depend on those made before it;
  // unsigned overflow wraps by definition.
  unsigned state = index * 2654435761u + 12345u;
  auto next = [&state](unsigned range) {
    state = state * 1103515245u + 12345u;
    // Uses the upper bits, since the low bits of such a generator repeat after short cycles.
    return (state >> 16) % range;
  };
  std::string first = std::string(kSyllables[next(16)]) + kSyllables[next(16)];
  std::string last = std::string(kSyllables[next(16)]) + kSyllables[next(16)] + kEndings[next(10)];
  // Works because each syllable starts with a lower-case ASCII letter: "ba" and "ko" give "Bako".
  first[0] = static_cast<char>(first[0] - 'a' + 'A');
  last[0] = static_cast<char>(last[0] - 'a' + 'A');
  return first + " " + last;
}

struct TCreditsBlock {
  int heading;
  int names;
};

constexpr TCreditsBlock kBlocks[] = {
    {100001, 3}, {100002, 1}, {100003, 2}, {100004, 1}, {100005, 1},
    {100006, 1}, {100007, 1}, {100008, 1}, {100009, 1}, {100015, 1},
    {143, 1},    {144, 4},    {145, 1},    {146, 2},    {147, 5},
};

struct TClosingHeading {
  int heading;
  int gap;
  float scale;
};

// Headings without names; the last one stands directly above the supporters. The fields are in the
// order gap, scale, while Heading takes the scale first.
constexpr TClosingHeading kClosing[] = {
    {148, 100, 0.7f}, {149, 10, 0.7f}, {150, 10, 0.7f}, {151, 70, 1.5f}, {152, 200, 0.7f},
};

constexpr int kSupporters = 505;
constexpr int kNamesPerLine = 3;

}  // namespace

void EpisodeCredits(CCreditsList& list) {
  // One counter runs through both lists: the blocks use indices 0 to 25 and the supporters 26 to
  // 530.
  unsigned name = 0;
  for (const TCreditsBlock& block : kBlocks) {
    list.Heading(block.heading, 0.7f, 100);
    for (int i = 0; i < block.names; ++i) list.NameLine(InventedName(name++).c_str(), 1.0f);
  }
  for (const TClosingHeading& closing : kClosing)
    list.Heading(closing.heading, closing.scale, closing.gap);
  for (int first = 0; first < kSupporters; first += kNamesPerLine) {
    std::string line;
    // 505 names in threes make 168 full lines and a last line with one name, where the second
    // bound ends the loop.
    for (int i = first; i < first + kNamesPerLine && i < kSupporters; ++i) {
      if (!line.empty()) line += ", ";
      line += InventedName(name++);
    }
    list.NameLine(line.c_str(), 0.7f);
  }
}
