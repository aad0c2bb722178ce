// The play-file parser: every command kind with its arguments, and the
// first bad line reported with its number and message.

#include "runtime/play_script.h"

#include <gtest/gtest.h>

// Each line of the text that holds a command becomes one entry, in file order, so the entry at
// index 5 is "click 100 -5". click turns into two different ops: a name gives PlayClickNode, two
// integers give PlayClickAt. rclick has one op for both of its forms.
TEST(PlayScript, EveryCommandKindParsesWithItsArguments) {
  const char* text =
      "# a comment line\n"
      "\n"
      "wait\n"
      "frames 12   # trailing comment\n"
      "hover pDvere\n"
      "click pDvere\n"
      "dclick pDvere\n"
      "click 100 -5\n"
      "rclick\n"
      "rclick 7 8\n"
      "wheel -2\n"
      "key Escape\n"
      "take I.It_Krabice\n"
      "use I.It_Krabice pStul\n"
      "combine I.It_A I.It_B\n"
      "choose 1\n"
      "menu 100004\n"
      "slot 3\n"
      "expect L.Doma.JeKrabice 1\n"
      "expect-held none\n"
      "expect-scene Doma\n"
      "expect-carried I.It_A\n"
      "expect-not-carried I.It_B\n"
      "expect-shown pDvere\n"
      "expect-hidden pOkno\n"
      "expect-label 120\n"
      "expect-said 121\n"
      "screenshot out.png\r\n"
      "expect-same SpeedRun SpeedRunAct\n";
  std::vector<TPlayCommand> commands;
  int line = -1;
  std::string error;
  ASSERT_TRUE(ParsePlayScript(text, commands, line, error)) << line << ": " << error;
  // Must list the ops in the order of the lines above; a command added to the text needs its op at
  // the same place here.
  const TPlayOp ops[] = {PlayWait,        PlayFrames,        PlayHover,
                         PlayClickNode,   PlayDClickNode,    PlayClickAt,
                         PlayRClick,      PlayRClick,        PlayWheel,
                         PlayKey,         PlayTake,          PlayUse,
                         PlayCombine,     PlayChoose,        PlayMenu,
                         PlaySlot,        PlayExpect,        PlayExpectHeld,
                         PlayExpectScene, PlayExpectCarried, PlayExpectNotCarried,
                         PlayExpectShown, PlayExpectHidden,  PlayExpectLabel,
                         PlayExpectSaid,  PlayScreenshot,    PlayExpectSame};
  // An assertion, not an expectation, because the loop below indexes ops by the command's
  // position.
  ASSERT_EQ(commands.size(), std::size(ops));
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].op, ops[i]) << i;
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].number[0], 12);
  // The kept text ends before the trailing comment, and the blanks in front of the # are gone too.
  EXPECT_EQ(commands[1].text, "frames 12");
  EXPECT_EQ(commands[5].number[0], 100);
  EXPECT_EQ(commands[5].number[1], -5);
  // With one op for both forms, hasPosition tells a bare rclick from one with coordinates.
  EXPECT_FALSE(commands[6].hasPosition);
  EXPECT_TRUE(commands[7].hasPosition);
  EXPECT_EQ(commands[8].number[0], -2);
  EXPECT_EQ(commands[11].args, (std::vector<std::string>{"I.It_Krabice", "pStul"}));
  EXPECT_EQ(commands[14].number[0], 100004);
  // That line ends in CR LF; the CR must not become part of the file name.
  EXPECT_EQ(commands[25].args[0], "out.png");
}

TEST(PlayScript, TheFirstBadLineIsReportedWithWhatWasExpected) {
  struct {
    const char* text;
    int line;
    const char* error;
  } cases[] = {
      {"wait\njump 3\n", 2, "unknown command (expected a command name, found 'jump')"},
      {"frames\n", 1, "frames needs arguments (expected a frame count, found 0 words)"},
      {"frames ten\n", 1, "frames needs a number (expected an integer, found 'ten')"},
      {"frames -1\n", 1, "frames needs a count (expected 0 or more, found -1)"},
      {"wait now\n", 1, "wait needs arguments (expected no arguments, found 1 words)"},
      {"rclick 5\n", 1, "rclick needs arguments (expected nothing or X Y, found 1 words)"},
      {"click 5 y\n", 1, "click needs a number (expected an integer, found 'y')"},
      {"slot 8\n", 1, "slot needs a slot number (expected 0..7, found 8)"},
      {"\n\nkey F1\n", 3,
       "key needs a key name (expected Escape, Space, Enter, Tab, Up, Down, Left, Right or a "
       "letter, found 'F1')"},
      {"expect-same SpeedRun\n", 1,
       "expect-same needs arguments (expected two names, found 1 words)"},
      {"expect MusicVol\n", 1,
       "expect needs arguments (expected a name and a value, found 1 words)"},
  };
  for (const auto& c : cases) {
    std::vector<TPlayCommand> commands;
    int line = 0;
    std::string error;
    EXPECT_FALSE(ParsePlayScript(c.text, commands, line, error)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A named key returns its code and leaves the character at 0. A single letter returns -1 and hands
// back the letter with its case kept. Anything else returns -3: names are case-sensitive, so
// "escape" is unknown, and "ab" is neither a name nor one letter.
TEST(PlayScript, KeyNamesGiveTheWindowsKeyCodesOrTypedLetters) {
  struct {
    const char* name;
    int code;
    int character;
  } cases[] = {{"Escape", 0, 0}, {"Space", 8, 0}, {"Enter", 9, 0},   {"Up", 5, 0},
               {"Down", 7, 0},   {"Left", 4, 0},  {"Right", 6, 0},   {"Tab", 10, 0},
               {"q", -1, 'q'},   {"Z", -1, 'Z'},  {"escape", -3, 0}, {"ab", -3, 0}};
  for (const auto& c : cases) {
    // Zeroed for each row, so a letter from the row before cannot pass for this row's result.
    int character = 0;
    EXPECT_EQ(PlayKeyCode(c.name, &character), c.code) << c.name;
    EXPECT_EQ(character, c.character) << c.name;
  }
}
