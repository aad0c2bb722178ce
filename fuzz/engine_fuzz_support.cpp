#include "fuzz/engine_fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/engine_hooks.h"
#include "engine/engine_tick.h"
#include "engine/init_engine.h"
#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "runtime/engine_runtime.h"

namespace {

std::string g_user;
std::string g_game;

void IgnoreFatal(const char*) {}

}  // namespace

void StartFuzzEngine(const std::string& defaultFolder) {
  static bool started = false;
  if (started) return;
  started = true;
  InstallTestPlatform();
  // A fatal error of the game ends it with a message; a fuzz run goes on
  // along the failure path, as the game's tests do.
  SetFatalHandler(IgnoreFatal);
  const char* given = std::getenv("TG_FUZZ_GAME_DIR");
  g_game = given && *given ? given : defaultFolder;
  if (g_game.back() != '/') g_game += '/';
  if (!std::filesystem::exists(g_game + "resource.res")) {
    std::fprintf(stderr, "no game folder at %s (build the release preset first)\n", g_game.c_str());
    std::exit(1);
  }
  const std::filesystem::path user = std::filesystem::temp_directory_path() /
                                     ("tg_fuzz_user." + std::to_string(std::random_device()()));
  std::filesystem::create_directories(user);
  g_user = user.string() + "/";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_user, ignored);
  });
  DrawList().SetGlEnabled(false);
  InstallEngineRuntime();
  SetDefaultScene("\\Scenes\\Demo\\Demo.scn");  // as the program does: a folder without the episode
  bool fullScreen = false;
  if (EngineHooks().loadSettings) EngineHooks().loadSettings(g_user, fullScreen);
  TInitEngine init;
  init.gameDir = g_game.c_str();
  init.userDir = g_user.c_str();
  init.language = "ENG";
  init.width = 960;
  init.height = 600;
  Platform().CreateGLWindow("fuzz", init.width, init.height, 32);
  InitEngine(init);
  // As the program does after its loop: scenes let go of their nodes while
  // the sound manager and the audio output (static, made during the
  // initialisation, so destroyed after this) still exist.
  std::atexit(UnloadScenesAtExit);
  if (std::getenv("TG_FUZZ_DEBUG"))
    for (const std::string& l : static_cast<CTestPlatform&>(Platform()).debugLines)
      std::fprintf(stderr, "%s\n", l.c_str());
}

const std::string& FuzzUserFolder() { return g_user; }

void RunFuzzFrame(int stepMs) {
  static_cast<CTestPlatform&>(Platform()).now += uint32_t(stepMs);
  TickEngine();
}
