/*
 * Runs the tgpack command-line tool as a child process and checks its output together with the
 * archives it writes. The first test puts sources and a manifest into a temporary folder, builds
 * an archive, then reads it back through the tool's list and extract commands and through
 * CResourceManager, so the tool and the engine are held to one format. The second feeds broken
 * manifests and compares exit status and message. The tool's path comes from the TG_TGPACK macro,
 * and the tests are skipped when it is undefined or names a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "resources/resource_manager.h"
#include "tests/support/test_support.h"

namespace {

std::string Tool() {
#ifdef TG_TGPACK
  return TG_TGPACK;
#else
  return "";
#endif
}

// Runs a command; returns its exit status and fills `output` with stdout+stderr.
int RunTool(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  output.clear();
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose waits for the command and returns a wait status, so the exit code has to be unpacked.
  // An abnormal end gives -1, like a failed popen, which cannot be mistaken for the 0 or 1 the
  // tests expect.
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the tool, a separate process, opens the file.
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TgpackTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Tool().empty() || !std::ifstream(Tool())) GTEST_SKIP() << "tgpack not built";
  }
  std::string P(const std::string& name) const { return dir.path() + "/" + name; }
  CTempDir dir;
};

TEST_F(TgpackTest, BuildListExtractAndTheEngineReadsIt) {
  WriteText(P("project.prj"), "project bytes");
  WriteText(P("big.pic"), "big picture");
  WriteText(P("small.pic"), "small picture");
  WriteText(P("manifest.txt"),
            "# demo\n"
            "resolution 1920 1200\n"
            "resolution 1280 800\n"
            "file \"\\Output\\Project.prj\" 0 packed project.prj\n"
            "file \"\\Scenes\\Doma\\Back Wall.pic\" 4 stored big.pic small.pic  # two variants\n");
  std::string out;
  ASSERT_EQ(RunTool(Tool() + " build " + P("resource.res") + " " + P("manifest.txt"), out), 0)
      << out;
  ASSERT_EQ(RunTool(Tool() + " build " + P("again.res") + " " + P("manifest.txt"), out), 0) << out;
  EXPECT_EQ(ReadText(P("resource.res")), ReadText(P("again.res")));

  ASSERT_EQ(RunTool(Tool() + " list " + P("resource.res"), out), 0) << out;
  // The offsets follow from the sizes: the first data starts at 60, its 21 packed bytes end at 81,
  // and the 11 bytes of "big picture" end at 92.
  EXPECT_EQ(out,
            "resolutions 2\n"
            "  0: 1920x1200\n"
            "  1: 1280x800\n"
            "files 2\n"
            "\\Output\\Project.prj type 0 variants 1\n"
            "  0: packed 21 unpacked 13 offset 60\n"
            "\\Scenes\\Doma\\Back Wall.pic type 4 variants 2\n"
            "  0: stored 11 offset 81\n"
            "  1: stored 13 offset 92\n");

  // Single quotes keep the shell from eating the backslashes and splitting at the space. The
  // changed letter case checks that lookup ignores case.
  ASSERT_EQ(RunTool(Tool() + " extract " + P("resource.res") + " '\\scenes\\doma\\BACK WALL.pic' " +
                        P("x") + " --variant 1",
                    out),
            0)
      << out;
  EXPECT_EQ(ReadText(P("x")), "small picture");

  CResourceManager rm;
  // A 1000x700 request selects 1280x800, index 1, so Attach must return the second variant, from
  // small.pic.
  rm.Open(dir.path(), nullptr, 0, 1000, 700);
  EXPECT_EQ(rm.SelectedResolution(), 1);
  int size = 0;
  int id = rm.FindFile("\\Scenes\\Doma\\Back Wall.pic");
  const char* data = static_cast<const char*>(rm.Attach(id, &size));
  std::string text(data, size);
  EXPECT_EQ(text, "small picture");
  rm.Detach(id);
  id = rm.FindFile("\\OUTPUT\\project.prj");
  data = static_cast<const char*>(rm.Attach(id, &size));
  text.assign(data, size);
  EXPECT_EQ(text, "project bytes");
  rm.Detach(id);
}

TEST_F(TgpackTest, BadManifestsAreRefusedWithTheirLine) {
  WriteText(P("a"), "a");
  const std::pair<const char*, const char*> cases[] = {
      {"file \\a 10 packed a\n", "manifest:1: file type must be 0 to 9"},
      {"\nfile \\a 0 zipped a\n", "manifest:2: expected packed or stored, got 'zipped'"},
      {"file \\a 0 packed a\nfile \\A 0 packed a\n", "manifest:2: file '\\A' listed twice"},
      {"file \\a 0 packed nothere\n", "cannot read"},
      {"resolution 0 10\n", "manifest:1: expected: resolution WIDTH HEIGHT (1 to 65535)"},
      {"size 1\n", "manifest:1: unknown keyword 'size'"},
      {"file \\anim 1 packed a\n", "manifest:1: type 1 files must be stored"},
  };
  for (const auto& [manifest, message] : cases) {
    SCOPED_TRACE(manifest);
    WriteText(P("manifest"), manifest);
    std::string out;
    // Refusal means exit status 1; the -1 of RunTool would mean that the tool did not run to its
    // end.
    EXPECT_EQ(RunTool(Tool() + " build " + P("o.res") + " " + P("manifest"), out), 1);
    EXPECT_NE(out.find(message), std::string::npos) << out;
  }
}

}  // namespace
