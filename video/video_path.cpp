#include "video/video_path.h"

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Clips stay in the game folder: no absolute names, no ".." components.
bool NameStaysInFolder(const std::string& name) {
  if (name.empty() || IsSeparator(name[0])) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

bool ClipPath(const std::string& gameFolder, const std::string& name, std::string& path) {
  if (!NameStaysInFolder(name)) return false;
  std::string joined = gameFolder + "/" + name + ".wmv";
  path.clear();
  for (char c : joined) {
    if (IsSeparator(c)) {
      if (!path.empty() && path.back() == '/') continue;
      path += '/';
    } else {
      path += c;
    }
  }
  // An empty game folder means the current directory, not the root.
  if (gameFolder.empty() && !path.empty() && path[0] == '/') path.erase(0, 1);
  return path.size() < kClipPathMax;
}
