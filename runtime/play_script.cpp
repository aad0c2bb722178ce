/*
 * Turns the text of a play file into a list of commands ready to run. ParsePlayScript takes one
 * line at a time, looks its first word up in kCommands, then checks the word count, the integers
 * and the extra limits a few commands have; the first line that breaks a rule ends the parse. For
 * a key command it calls PlayKeyCode just to test the name and drops the code. Whether a node,
 * item or scene exists is not checked here.
 */
#include "runtime/play_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// One row of the command table. numbers must not exceed 2, because the parser stores the integers
// in the two-element TPlayCommand::number.
struct TCommandSpec {
  const char* name;
  TPlayOp op;
  int minArgs, maxArgs;
  const char* usage;  // what the arguments should be
  int numbers;        // how many leading arguments are integers
};

const TCommandSpec kCommands[] = {
    {"wait", PlayWait, 0, 0, "no arguments", 0},
    {"frames", PlayFrames, 1, 1, "a frame count", 1},
    {"hover", PlayHover, 1, 1, "a node name", 0},
    {"click", PlayClickNode, 1, 2, "a node name or X Y", 0},
    {"dclick", PlayDClickNode, 1, 1, "a node name", 0},
    {"rclick", PlayRClick, 0, 2, "nothing or X Y", 2},
    {"wheel", PlayWheel, 1, 1, "a notch count", 1},
    {"key", PlayKey, 1, 1, "a key name", 0},
    {"take", PlayTake, 1, 1, "an item name", 0},
    {"use", PlayUse, 2, 2, "an item name and a node name", 0},
    {"combine", PlayCombine, 2, 2, "two item names", 0},
    {"choose", PlayChoose, 1, 1, "a row number", 1},
    {"menu", PlayMenu, 1, 1, "a text id", 1},
    {"slot", PlaySlot, 1, 1, "a slot number 0..7", 1},
    {"expect", PlayExpect, 2, 2, "a name and a value", 0},
    {"expect-same", PlayExpectSame, 2, 2, "two names", 0},
    {"expect-held", PlayExpectHeld, 1, 1, "an item name or none", 0},
    {"expect-scene", PlayExpectScene, 1, 1, "a scene name", 0},
    {"expect-carried", PlayExpectCarried, 1, 1, "an item name", 0},
    {"expect-not-carried", PlayExpectNotCarried, 1, 1, "an item name", 0},
    {"expect-shown", PlayExpectShown, 1, 1, "a node name", 0},
    {"expect-hidden", PlayExpectHidden, 1, 1, "a node name", 0},
    {"expect-label", PlayExpectLabel, 1, 1, "a text id", 1},
    {"expect-said", PlayExpectSaid, 1, 1, "a text id", 1},
    {"screenshot", PlayScreenshot, 1, 1, "a file path", 0},
};

// strtol stops at the first character it cannot use, so the test of *end refuses both "abc" and
// "12a". The limit of one billion either way keeps the value inside int even where long is wider.
// On failure out keeps its old value.
bool ParseInt(const std::string& word, int& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long value = strtol(word.c_str(), &end, 10);
  if (*end != 0 || errno == ERANGE || value < -1000000000L || value > 1000000000L) return false;
  out = int(value);
  return true;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// Names match by exact case: "Up" gives 5, "up" gives -3. *charCode is written only for a single
// letter, whose case it keeps, and charCode may be null.
int PlayKeyCode(const std::string& name, int* charCode) {
  struct {
    const char* name;
    int code;
  } keys[] = {{"Escape", 0}, {"Space", 8}, {"Enter", 9}, {"Tab", 10},
              {"Up", 5},     {"Down", 7},  {"Left", 4},  {"Right", 6}};
  for (const auto& k : keys)
    if (name == k.name) return k.code;
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    if (charCode) *charCode = name[0];
    return -1;
  }
  return -3;
}

bool ParsePlayScript(const std::string& text, std::vector<TPlayCommand>& commands, int& errorLine,
                     std::string& error) {
  commands.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A # cuts the line wherever it stands, so no argument can contain one.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string name;
    // Blank and comment-only lines give no command but are already counted, so later line numbers
    // still match the file.
    if (!(words >> name)) continue;
    TPlayCommand command;
    command.line = number;
    std::string word;
    while (words >> word) command.args.push_back(word);
    size_t first = line.find_first_not_of(" \t");
    size_t last = line.find_last_not_of(" \t");
    command.text = line.substr(first, last - first + 1);

    const TCommandSpec* spec = nullptr;
    for (const TCommandSpec& s : kCommands)
      if (name == s.name) spec = &s;
    // Set ahead of the checks so that each error return below already carries the line; success
    // resets it to 0.
    errorLine = number;
    if (!spec) {
      error = "unknown command (expected a command name, found " + Quoted(name) + ")";
      return false;
    }
    int count = int(command.args.size());
    if (count < spec->minArgs || count > spec->maxArgs) {
      error = name + " needs arguments (expected " + spec->usage + ", found " +
              std::to_string(count) + " words)";
      return false;
    }
    command.op = spec->op;
    int numbers = spec->numbers;
    // The word count tells the two forms of click apart: "click door" keeps a node name, while
    // "click 100 200" becomes PlayClickAt and both words must be integers.
    if (spec->op == PlayClickNode && count == 2) {
      command.op = PlayClickAt;
      numbers = 2;
    }
    if (spec->op == PlayRClick) {
      // The table allows 0 to 2 words, so a lone X has to be refused here.
      if (count == 1) {
        error = "rclick needs arguments (expected nothing or X Y, found 1 words)";
        return false;
      }
      command.hasPosition = count == 2;
    }
    for (int i = 0; i < numbers && i < count; ++i) {
      if (!ParseInt(command.args[size_t(i)], command.number[i])) {
        error = name + " needs a number (expected an integer, found " +
                Quoted(command.args[size_t(i)]) + ")";
        return false;
      }
    }
    if (spec->op == PlayFrames && command.number[0] < 0) {
      error = "frames needs a count (expected 0 or more, found " + command.args[0] + ")";
      return false;
    }
    if (spec->op == PlaySlot && (command.number[0] < 0 || command.number[0] > 7)) {
      error = "slot needs a slot number (expected 0..7, found " + command.args[0] + ")";
      return false;
    }
    if (spec->op == PlayKey && PlayKeyCode(command.args[0], nullptr) == -3) {
      error =
          "key needs a key name (expected Escape, Space, Enter, Tab, Up, Down, Left, Right "
          "or a letter, found " +
          Quoted(command.args[0]) + ")";
      return false;
    }
    commands.push_back(command);
  }
  errorLine = 0;
  error.clear();
  return true;
}
