/*
 * Checks three conversions of the SDL platform code as plain functions: locale settings to a
 * language code, environment values to the user data folder, and UTF-8 text to 8-bit codes. The
 * settings are passed in as arguments, so no test changes the environment or needs a window.
 */
#include <gtest/gtest.h>

#include "platform/sdl/sdl_platform.h"

// A null stands for a variable that is not set. Languages other than Czech, Slovak and German fall
// back to ENG.
TEST(SdlPlatform, LanguageFromTheLocale) {
  struct {
    const char *all, *messages, *lang, *expected;
  } cases[] = {
      {nullptr, nullptr, "cs_CZ.UTF-8", "CZE"},
      {nullptr, nullptr, "sk_SK", "CZE"},
      {nullptr, nullptr, "de_AT.UTF-8", "GER"},
      {nullptr, nullptr, "de", "GER"},
      {nullptr, nullptr, "en_GB.UTF-8", "ENG"},
      {nullptr, nullptr, "fr_FR", "ENG"},
      {nullptr, nullptr, "C.UTF-8", "ENG"},
      {nullptr, nullptr, nullptr, "ENG"},
      {"de_DE.UTF-8", "cs_CZ", "en_US", "GER"},  // LC_ALL first
      {"", "cs_CZ", "en_US", "CZE"},             // empty counts as unset
      {nullptr, nullptr, "deu", "ENG"},          // only the primary language counts
      {nullptr, nullptr, "CS_cz", "CZE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageFromLocale(c.all, c.messages, c.lang), c.expected)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
        << (c.lang ? c.lang : "-");
}

TEST(SdlPlatform, UserDataFolderFromXdgDataHomeThenHome) {
  EXPECT_EQ(UserDataFolderFrom("/x/data", "/home/p"), "/x/data");
  EXPECT_EQ(UserDataFolderFrom(nullptr, "/home/p"), "/home/p/.local/share");
  // A relative XDG_DATA_HOME is ignored as if unset.
  EXPECT_EQ(UserDataFolderFrom("relative/data", "/home/p"), "/home/p/.local/share");
  // Without a usable home there is no folder to build on, and the result is empty.
  EXPECT_EQ(UserDataFolderFrom(nullptr, ""), "");
  EXPECT_EQ(UserDataFolderFrom(nullptr, nullptr), "");
}

// The two bytes C3 A9 carry 3 * 64 + 41 = 233, which is E9.
TEST(SdlPlatform, TextInputBecomesEightBitCodes) {
  struct {
    const char* utf8;
    std::string latin1;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // é
      {"a\xE2\x82\xAC"
       "b",
       "ab"},                      // € has no 8-bit code: dropped
      {"\xF0\x9F\x98\x80!", "!"},  // outside the BMP
      {"\x80x\xC3", "x"},          // stray and cut-off bytes
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToLatin1(c.utf8, 100), c.latin1) << c.utf8;
  // The limit counts the codes returned, with no place taken for a terminator.
  EXPECT_EQ(Utf8ToLatin1("abcdef", 3), "abc");
}
