/*
 * Resolves the game and user folders, then brings the program up in a fixed order: user folder,
 * log, crash handler, settings, window, audio, engine and finally the main loop. RunGame drives
 * this, and each optional hook runs only when it is set. The user folder is kept in one
 * process-wide string, which must be filled before the log and the hooks that take it.
 */
#include "engine/startup.h"

#include <filesystem>

#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/window_layout.h"
#include "platform/platform.h"

namespace {
std::string g_userFolder;

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The cursor outside the window at start counts as a leave.
void PostLeaveWhenOutside(int width, int height) {
  int x, y;
  if (!Platform().GetCursorPos(x, y)) return;
  // The far edges are exclusive: with a width of 800, x = 799 is inside and x = 800 posts the
  // leave.
  if (x < 0 || y < 0 || x >= width || y >= height) {
    InputEvent leave;
    leave.type = EventPointerLeft;
    PostEvent(leave);
  }
}
}  // namespace

std::string GameFolder(const std::string& given) {
  std::string folder = given;
  // The whole path, however long: a cut one would name another folder.
  if (folder.empty()) folder = Platform().CurrentDirectory();
  return folder + '/';
}

std::string FindGameFolder(const std::vector<std::string>& installed) {
  // The first archive every game folder holds.
  constexpr const char* kArchive = "resource.res";
  std::vector<std::string> places{Platform().CurrentDirectory()};
  places.insert(places.end(), installed.begin(), installed.end());
  std::string tried;
  for (const std::string& place : places) {
    std::error_code ignored;
    // The error_code overload keeps an unreadable or missing place from throwing; it simply counts
    // as not holding the archive.
    if (std::filesystem::is_regular_file(WithSlash(place) + kArchive, ignored)) return place;
    tried += (tried.empty() ? "" : ", ") + place;
  }
  Log(LogFatal,
      "No game data: %s is in none of these folders: %s. Give the game folder as the first "
      "argument.",
      kArchive, tried.c_str());
  return "";
}

std::string UserFolder(const std::string& gameFolder, const std::string& folderName) {
  if (folderName.empty()) return gameFolder;
  std::string base = Platform().UserDataFolder();
  if (base.empty()) base = Platform().DocumentsFolder();
  if (base.empty()) return gameFolder;
  return WithSlash(base) + folderName + '/';
}

void CreateFolderPath(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    // Creates parents before children: "a/b/" gives "a", then "a/b". Text after the last slash is
    // not created, so the path must end in one; a leading slash is skipped, as its prefix is
    // empty.
    if ((path[i] == '/' || path[i] == '\\') && i > 0) Platform().CreateDirectory(path.substr(0, i));
  }
}

const std::string& UserFolderPath() { return g_userFolder; }

int RunGame(const TStartOptions& options) {
  IPlatform& platform = Platform();
  TEngineHooks& hooks = EngineHooks();

  std::string gameFolder = GameFolder(options.gameDir);
  std::string userFolder = options.userDir.empty() ? UserFolder(gameFolder, options.userFolderName)
                                                   : WithSlash(options.userDir);
  CreateFolderPath(userFolder);
  g_userFolder = userFolder;

  // A fresh log per run, next to the settings.
  if (!options.logFileName.empty()) {
    std::error_code ignored;
    std::filesystem::remove(g_userFolder + options.logFileName, ignored);
    SetLogFile(g_userFolder + options.logFileName);
  }

  if (hooks.installCrashHandler) hooks.installCrashHandler(g_userFolder);

  bool fullScreen = false;
  if (hooks.loadSettings) hooks.loadSettings(g_userFolder, fullScreen);
  if (hooks.forwardLastCrash) hooks.forwardLastCrash(g_userFolder);
  // Comes after loadSettings because a window mode given in the options overrides the stored
  // setting.
  if (options.windowMode >= 0) fullScreen = options.windowMode == 1;
  platform.SetFullScreen(fullScreen);

  std::string language = platform.UserLanguage();

  TInitEngine init;
  // These are bare pointers into local strings and g_userFolder, which must stay unchanged while
  // the engine uses them.
  init.gameDir = gameFolder.c_str();
  init.userDir = g_userFolder.c_str();
  init.language = language.c_str();
  if (!fullScreen) {
    int workWidth, workHeight, frameWidth, frameHeight;
    platform.GetWorkArea(workWidth, workHeight);
    platform.GetFrameSize(frameWidth, frameHeight);
    FitClientToWorkArea(init.width, init.height, workWidth, workHeight, frameWidth, frameHeight);
  }

  if (!platform.CreateGLWindow(options.windowTitle.c_str(), init.width, init.height, 32)) return 1;

  if (hooks.startAudio) hooks.startAudio();

  init.textMargin = 30;
  init.autoQuality = 1;
  InitEngine(init);

  if (!fullScreen) PostLeaveWhenOutside(init.width, init.height);

  // A window already gone after initialisation counts as a normal exit, so the main loop is not
  // entered.
  if (!platform.HasWindow()) return 0;
  return RunMainLoop();
}
