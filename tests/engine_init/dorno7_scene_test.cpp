// dorno7 on the demo game folder as a process: --scene enters the named
// scene, and a scene the archives lack is a fatal error (exit code 1).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_support.h"

namespace {

int RunShell(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen(("export LSAN_OPTIONS=detect_leaks=0; " + command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Dorno7Scene, TheSceneOptionEntersThatSceneOrFailsFatally) {
  std::string bin = getenv("TG_BINARY_DIR");
  CTempDir user;
  struct {
    const char* scene;
    int code;
    const char* message;
  } cases[] = {
      {"'\\Scenes\\Demo\\Demo.scn'", 0, "Exiting O.K."},
      {"'\\Scenes\\Nope.scn'", 1, "Error: File '\\Scenes\\Nope.scn' does not exist!"},
  };
  for (const auto& c : cases) {
    std::string out;
    int code = RunShell("SDL_VIDEODRIVER=offscreen '" + bin + "/dorno7' '" + bin +
                            "/game' --windowed --frames 3 --scene " + c.scene + " --user-dir '" +
                            user.path() + "' </dev/null",
                        out);
    EXPECT_EQ(code, c.code) << c.scene << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.scene << "\n" << out;
  }
}
