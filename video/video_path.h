#pragma once
// Where a clip's file lies: the game folder, the clip name and ".wmv", with
// every "/" or "\" one "/" and runs of separators collapsed.

#include <string>

constexpr size_t kClipPathMax = 1000;  // paths this long or longer are refused

// The file path of clip `name` in `gameFolder`; false for an empty name, a
// name that is absolute or climbs out with "..", or a path of kClipPathMax
// characters or more. A game folder beginning with "/" keeps it.
bool ClipPath(const std::string& gameFolder, const std::string& name, std::string& path);
