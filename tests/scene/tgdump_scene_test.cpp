/*
 * Runs the tgdump command-line tool on an archive written to a temporary directory and checks its
 * output and exit codes. RunTgdump starts the tool through the shell and collects what it prints.
 * The test packs one small scene into resource.res, dumps it, then asks for a scene that is not
 * there and finally gives no scene name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/scene/scene_fixture.h"

#ifdef TG_TGDUMP

namespace {

// Runs tgdump with `arguments`; its standard output and exit code.
std::string RunTgdump(const std::string& arguments, int& code) {
  std::string command = std::string(TG_TGDUMP) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // The pipe is read to its end first, since pclose waits for the child. A failed popen, or a tool
  // ended by a signal, gives code -1.
  int status = pipe ? pclose(pipe) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace

TEST(TgdumpScene, PrintsTreeObjectsRecordsAndWarnings) {
  CTempDir dir;
  std::string error;
  std::vector<TArchiveEntry> entries = {
      RawEntry("\\Scenes\\Dump.scn",
               "<scene>\nDimX=64\nDimY=32\n</scene>\n"
               "<node>\nName=Room\nAutomatic=1\n</node>\n"
               "<node>\nName=pDoor\nParent=Room\nInheritVisibility=1\n<ClickMapItem>\nId=3\nz=2\n</"
               "ClickMapItem>\n</node>\n"
               "<node>\nName=Room\n</node>\n<node>\nName=Odd\n<Nope>\n</Nope>\n</node>\n")};
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, entries), error))
      << error;
  int code = -1;
  std::string out = RunTgdump("scene " + dir.path() + " '\\Scenes\\Dump.scn'", code);
  EXPECT_EQ(code, 0) << out;
  // The click grid follows from the header: 64 / 4 = 16 cells across and 32 / 4 = 8 down. The two
  // warnings come from the second Room and the Nope block.
  const char* expected[] = {
      "scene \\Scenes\\Dump.scn\n",
      "  DimX=64\n",
      "grid click: 16x8 cells of 4x4 pixels, 0 cells set\n",
      "node Room [visible]\n",
      "  node pDoor [visible]\n",
      "    object ClickMapItem (type 4)\n",
      "      z=2\n",
      "warnings: 2\n",
      "Duplicate node 'Room'. Skipping...",
      "Unknown token 'Nope'. Skipping...",
  };
  for (const char* text : expected)
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n---\n" << out;

  out = RunTgdump("scene " + dir.path() + " '\\Scenes\\Missing.scn'", code);
  EXPECT_EQ(code, 1) << out;
  out = RunTgdump("scene " + dir.path(), code);
  EXPECT_EQ(code, 2) << out;
}

#endif
