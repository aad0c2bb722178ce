// The clip path rule: game folder, name and ".wmv" with single "/"
// separators, refused names and lengths.

#include "video/video_path.h"

#include <gtest/gtest.h>

namespace {
// In a refused row `path` is left empty and is not compared: only the return value counts there.
struct TPathCase {
  const char* folder;
  const char* name;
  bool accepted;
  const char* path;
};

// A backslash counts as a separator, and a run of either kind becomes one "/". An empty folder
// adds no leading "/", so the path stays relative. ".." is refused only as a whole part of the
// name, which is why "..Intro" passes.
const TPathCase kCases[] = {
    {"/games/dorno/", "Intro", true, "/games/dorno/Intro.wmv"},
    {"/games/dorno", "Intro", true, "/games/dorno/Intro.wmv"},
    {"/games//dorno///", "Videos\\Intro", true, "/games/dorno/Videos/Intro.wmv"},
    {"\\games\\dorno\\", "Videos/Sub\\\\Intro", true, "/games/dorno/Videos/Sub/Intro.wmv"},
    {"games/dorno/", "Intro", true, "games/dorno/Intro.wmv"},
    {"", "Intro", true, "Intro.wmv"},
    {"/games/", "..", false, ""},
    {"/games/", "../secret", false, ""},
    {"/games/", "Videos/../../secret", false, ""},
    {"/games/", "\\Intro", false, ""},
    {"/games/", "/etc/passwd", false, ""},
    {"/games/", "C:Intro", false, ""},
    {"/games/", "", false, ""},
    {"/games/", "..Intro", true, "/games/..Intro.wmv"},
};
}  // namespace

TEST(VideoPath, FolderNameAndExtensionWithSingleSeparators) {
  for (const TPathCase& c : kCases) {
    std::string path;
    EXPECT_EQ(ClipPath(c.folder, c.name, path), c.accepted) << c.folder << " + " << c.name;
    if (c.accepted) {
      EXPECT_EQ(path, c.path) << c.folder << " + " << c.name;
    }
  }
}

// 999 characters is the longest path accepted: a name of 992 gives 3 + 992 + 4 = 999, and one more
// letter makes 1000.
TEST(VideoPath, PathsOfAThousandCharactersAreRefused) {
  std::string path;
  // "/g/" + name + ".wmv": 3 + n + 4 characters.
  EXPECT_TRUE(ClipPath("/g/", std::string(992, 'a'), path));
  EXPECT_EQ(path.size(), 999u);
  EXPECT_FALSE(ClipPath("/g/", std::string(993, 'a'), path));
}
