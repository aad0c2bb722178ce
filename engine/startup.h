#pragma once
// The program's start-up: the game folder, the per-user folder, the window
// with its GL context, the engine, then the main loop.

#include <string>
#include <vector>

struct TStartOptions {
  std::string gameDir;  // as given; "" means the current directory
  int windowMode = -1;  // -1: the FullScreen setting, 0: windowed, 1: full screen
  std::string userDir;  // "" means the per-user folder rules
  // The game's names: the window's title, the per-user folder's name ("":
  // the game folder serves) and the log file there ("": no log file).
  std::string windowTitle;
  std::string userFolderName;
  std::string logFileName;
};

// The game folder: the given text, or the current directory, with a '/'
// appended in every case.
std::string GameFolder(const std::string& given);
// The game folder when none was given: the current directory when it holds
// the archives, else the first of `installed` that does. When none does, a
// fatal error names every place tried.
std::string FindGameFolder(const std::vector<std::string>& installed);
// The per-user folder, ending in '/': `folderName` under the platform's
// per-user data folder, else its documents folder, else the game folder
// (also when `folderName` is empty).
std::string UserFolder(const std::string& gameFolder, const std::string& folderName);
// Creates every directory along the path: the prefix before each '/'.
void CreateFolderPath(const std::string& path);

// The process-wide user folder, set by RunGame.
const std::string& UserFolderPath();

// Start-up and main loop; the process's exit code (0 after a normal exit,
// 1 when the window cannot be created).
int RunGame(const TStartOptions& options);
