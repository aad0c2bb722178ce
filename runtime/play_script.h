#pragma once
// Play files: a game driven by a small text file of commands, one per line,
// that speak the game's own names (hotspot nodes, items, named values, text
// ids). This header holds the parsed form; the runner is play_runner.h.

#include <string>
#include <vector>

enum TPlayOp {
  PlayWait,
  PlayFrames,         // frames N
  PlayHover,          // hover NODE
  PlayClickNode,      // click NODE
  PlayDClickNode,     // dclick NODE
  PlayClickAt,        // click X Y
  PlayRClick,         // rclick [X Y]
  PlayWheel,          // wheel N
  PlayKey,            // key NAME
  PlayTake,           // take ITEM
  PlayUse,            // use ITEM NODE
  PlayCombine,        // combine ITEM1 ITEM2
  PlayChoose,         // choose N
  PlayMenu,           // menu TEXTID
  PlaySlot,           // slot N
  PlayExpect,         // expect NAME VALUE
  PlayExpectSame,     // expect-same NAME1 NAME2
  PlayExpectHeld,     // expect-held ITEM | none
  PlayExpectScene,    // expect-scene NAME
  PlayExpectCarried,  // expect-carried ITEM
  PlayExpectNotCarried,
  PlayExpectShown,  // expect-shown NODE
  PlayExpectHidden,
  PlayExpectLabel,  // expect-label TEXTID
  PlayExpectSaid,   // expect-said TEXTID
  PlayScreenshot,   // screenshot PATH
};

struct TPlayCommand {
  TPlayOp op = PlayWait;
  int line = 0;                   // from 1
  std::string text;               // the line as written, without comment
  std::vector<std::string> args;  // the words after the command name
  int number[2] = {0, 0};         // numeric arguments, where the command has them
  bool hasPosition = false;       // rclick with X Y
};

// Key names of `key`: the key code (>= 0), or -1 for a typed character in
// *charCode; -3 for a name that is none of them.
int PlayKeyCode(const std::string& name, int* charCode);

// Parses a whole file. On the first bad line returns false with its line
// number and a message of the form "what failed (expected X, found Y)".
bool ParsePlayScript(const std::string& text, std::vector<TPlayCommand>& commands, int& errorLine,
                     std::string& error);
