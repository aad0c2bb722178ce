// The hero's answers to an item used where it has no use: they take turns,
// draw nothing from the engine's random sequence, and each is a spoken line
// of the hero with a text in both languages.

#include "episode/unused_item_replies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ID -> the rest of the line, from a TSV of the content folder.
std::map<int, std::string> ReadTsv(const std::string& name) {
  const char* source = std::getenv("TG_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/content/" + name);
  std::map<int, std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    rows[std::atoi(line.c_str())] = line.substr(tab + 1);
  }
  return rows;
}

TEST(UnusedItemReplies, TakeTurnsWithoutTouchingTheRandomSequence) {
  const std::vector<int>& replies = UnusedItemReplies();
  ASSERT_GE(replies.size(), 2u);
  std::srand(7);
  std::vector<int> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(std::rand());
  std::srand(7);
  std::vector<int> drawn;
  std::vector<int> given;
  for (size_t i = 0; i < 2 * replies.size(); ++i) {
    given.push_back(NextUnusedItemReply());
    if (i % 3 == 0 && drawn.size() < expected.size()) drawn.push_back(std::rand());
  }
  EXPECT_EQ(drawn, expected) << "the answers draw no random numbers";
  // Whatever came before: each answer follows the one before in the list.
  for (size_t i = 1; i < given.size(); ++i) {
    size_t at = 0;
    while (at < replies.size() && replies[at] != given[i - 1]) ++at;
    ASSERT_LT(at, replies.size()) << given[i - 1];
    EXPECT_EQ(given[i], replies[(at + 1) % replies.size()]) << i;
  }
}

TEST(UnusedItemReplies, AreVoicedLinesOfTheHeroInBothLanguages) {
  const std::map<int, std::string> roles = ReadTsv("episode_audio/text_roles.tsv");
  const std::map<int, std::string> eng = ReadTsv("episode/texts_eng.tsv");
  const std::map<int, std::string> cze = ReadTsv("episode/texts_cze.tsv");
  ASSERT_FALSE(roles.empty());
  for (int id : UnusedItemReplies()) {
    SCOPED_TRACE(id);
    ASSERT_EQ(roles.count(id), 1u);
    EXPECT_EQ(roles.at(id), "line\tDorno");
    ASSERT_EQ(eng.count(id), 1u);
    ASSERT_EQ(cze.count(id), 1u);
    EXPECT_FALSE(eng.at(id).empty());
    EXPECT_FALSE(cze.at(id).empty());
  }
}

}  // namespace
