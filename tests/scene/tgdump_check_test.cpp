/*
 * Runs the check command of the tgdump program on a small game folder and looks for the expected
 * messages and exit code. The test writes two scenes and an animation header into one archive in a
 * temporary directory, starts the program through a shell and searches its output. It is built
 * only when TG_TGDUMP gives the path of the program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/scene/scene_fixture.h"

#ifdef TG_TGDUMP

namespace {

// Standard error is joined to the output so that messages from both are searched. The code is -1
// when the program could not be started or did not exit normally.
std::string RunCheck(const std::string& dir, int& code) {
  std::string command = std::string(TG_TGDUMP) + " check '" + dir + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // Called only after the pipe has been read to its end, so the program cannot be stuck on a full
  // pipe while it is waited for.
  int status = pipe ? pclose(pipe) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A walk map of a 64 x 32 scene: the bottom half walkable at level 1.
std::string WalkData() {
  // 16 x 8 cells: 4 rows skipped, then 4 rows of 16 cells of value 1.
  const unsigned char program[] = {0x04, 0x60, 0x10, 0x20, 0x01, 0x00, 0x01, 0x60, 0x10,
                                   0x20, 0x01, 0x00, 0x01, 0x60, 0x10, 0x20, 0x01, 0x00,
                                   0x01, 0x60, 0x10, 0x20, 0x01, 0x00, 0x00, 0x80};
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Turns three bytes into four characters of Base64. The 26 bytes leave a last group of two,
  // which gives three characters and one '='.
  for (size_t i = 0; i < sizeof program; i += 3) {
    unsigned v = program[i] << 16 | (i + 1 < sizeof program ? program[i + 1] << 8 : 0) |
                 (i + 2 < sizeof program ? program[i + 2] : 0);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < sizeof program ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < sizeof program ? kAlphabet[v & 63] : '=';
  }
  return out;
}

}  // namespace

// A small broken game folder: each kind of fault the check exists for shows
// up as its own line, and the exit code is 1.
TEST(TgdumpCheck, ReportsEachFaultOfTheDataAgainstTheInventory) {
  CTempDir dir;
  std::string walk = WalkData();
  // A cell is 4 pixels, so y = 24 is row 6, in the walkable lower half, and y = 4 is row 1, above
  // it. The hotspot pDvere has no Data and therefore no cells.
  std::string byt =
      "<scene>\nDimX=64\nDimY=32\n</scene>\n"
      "<node>\nName=WalkMap\nAutomatic=1\n<WalkMap>\nIsMain=1\nData=" +
      walk +
      "\n</WalkMap>\n</node>\n"
      "<node>\nName=WalkLevel1\n<WalkLevel>\nId=1\n</WalkLevel>\n</node>\n"
      "<node>\nName=uVstupuIn\n<CharPos2D>\nPosX=10\nPosY=24\n</CharPos2D>\n</node>\n"
      "<node>\nName=uVstupuOut\n<CharPos2D>\nPosX=10\nPosY=4\n</CharPos2D>\n</node>\n"
      "<node>\nName=pDvere\n<ClickMapItem>\nId=1\n</ClickMapItem>\n</node>\n"
      "<node>\nName=Chloroform\n<Object2D>\nPicture=\\Scenes\\Byt\\Gone.pic\n</Object2D>\n</node>\n"
      "<node>\nName=Odd\n<Nope>\n</Nope>\n</node>\n";
  // Short.ani plays once and has too few frames for the wait; TV_Smoke has both a repeat setting
  // without an end and too short a time, so it must give two messages.
  std::string doma =
      "<scene>\nDimX=64\nDimY=32\n</scene>\n"
      "<node>\nName=Dorno_Bere_Trenky\n<Object2D>\nRepeatCount=1\nPicture=\\Scenes\\Doma\\Short."
      "ani\n"
      "</Object2D>\n</node>\n"
      "<node>\nName=TV_Smoke\n<AnimSet>\nTimeLength=2000\nRepeat=0\n</AnimSet>\n</node>\n";
  // An animation file's header: 10 frames.
  std::string animation("\x0a\0\0\0\x01\0\x50\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
  std::vector<TArchiveEntry> entries = {RawEntry("\\Scenes\\Byt\\Byt.scn", byt),
                                        RawEntry("\\Scenes\\Doma\\Doma.scn", doma)};
  TArchiveEntry anim = RawEntry("\\Scenes\\Doma\\Short.ani", animation);
  // The animation is stored unpacked and with a type of its own, unlike the two scene entries.
  anim.type = 1;
  anim.variants[0].packed = false;
  entries.push_back(anim);
  std::string error;
  // This archive is the only file in the folder. The messages about the user interface scene, the
  // project and the texts come from what is left out.
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, entries), error))
      << error;

  int code = -1;
  std::string out = RunCheck(dir.path(), code);
  EXPECT_EQ(code, 1) << out;
  const char* expected[] = {
      "Byt: load warning: ",
      "Byt: hotspot pDvere has no cells\n",
      "Byt: walk target uVstupuOut (10, 4) is not on a walkable cell of the hero's walk level\n",
      "Byt: node Chloroform: picture \\Scenes\\Byt\\Gone.pic is not in the archives\n",
      "Byt: the inventory's hotspot node pSupliky is missing\n",
      "Doma: waited-for animation Dorno_Bere_Trenky has 10 frames, needs 95\n",
      "Doma: waited-for animation TV_Smoke does not end (Repeat 0)\n",
      "Doma: waited-for animation TV_Smoke lasts 2000 ms, waited to 2300\n",
      "UserInterface: scene file \\Scenes\\UserInterface\\UserInterface.scn is not in the "
      "archives\n",
      "project: \\Output\\Project.prj is missing or broken\n",
      "texts: \\Output\\TextDB.cze is missing or broken\n",
  };
  // Each text is looked for on its own, so the order of the messages and additional ones do not
  // matter.
  for (const char* text : expected)
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n---\n" << out;
  // The walk target on the walkable half is fine.
  EXPECT_EQ(out.find("uVstupuIn"), std::string::npos) << out;

  // A folder that does not exist must give exit code 1 as well, not a success with nothing to
  // report.
  out = RunCheck(dir.path() + "/none", code);
  EXPECT_EQ(code, 1) << out;
}

#endif
