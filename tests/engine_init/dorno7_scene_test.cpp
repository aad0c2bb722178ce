// dorno7 on the demo game folder as a process: --scene enters the named
// scene, and a scene the archives lack is a fatal error (exit code 1).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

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
                            "/demo' --windowed --frames 3 --scene " + c.scene + " --user-dir '" +
                            user.path() + "' </dev/null",
                        out);
    EXPECT_EQ(code, c.code) << c.scene << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.scene << "\n" << out;
  }
}
