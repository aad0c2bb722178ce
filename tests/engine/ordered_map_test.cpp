/*
 * Checks the ordered map against std::multimap under random inserts and removals, then its order,
 * uniqueness, assertions and string comparisons on small hand-made sets. The map is intrusive:
 * items carry their own TTreeLink and belong to the test, so an item must stay at its address and
 * outlive its time in the map.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/ordered_map.h"
#include "tests/support/test_support.h"

namespace {

struct TItem {
  int key;
  int serial;
  TTreeLink link;
};

int KeyOf(const TItem* item) { return item->key; }

using TMap = COrderedMap<TItem, int>;

std::vector<std::pair<int, int>> Contents(const TMap& map) {
  std::vector<std::pair<int, int>> out;
  for (TItem* item : map) out.emplace_back(item->key, item->serial);
  return out;
}

}  // namespace

TEST(OrderedMap, RandomInsertAndRemoveMatchMultimap) {
  std::mt19937 rng(1234);
  // Owning each item through a pointer keeps its address fixed when the vector grows or closes a
  // gap.
  std::vector<std::unique_ptr<TItem>> live;  // outlives the map
  TMap map(&TItem::link, KeyOf, CompareInt, false);
  std::multimap<int, int> reference;  // keeps insertion order of equal keys
  for (int step = 0; step < 20000; ++step) {
    // About two steps in three insert, so the map keeps growing, and with only 200 keys many items
    // share one.
    bool insert = live.empty() || rng() % 3 != 0;
    if (insert) {
      auto item = std::make_unique<TItem>(TItem{static_cast<int>(rng() % 200), step, {}});
      ASSERT_TRUE(map.Insert(item.get()));
      reference.emplace(item->key, item->serial);
      live.push_back(std::move(item));
    } else {
      size_t at = rng() % live.size();
      TItem* item = live[at].get();
      // The item leaves the map before `live` frees it; the other way round the tree would link to
      // freed memory.
      map.Remove(item);
      auto range = reference.equal_range(item->key);
      for (auto it = range.first; it != range.second; ++it) {
        // The serial picks out the one entry that matches, since erasing by key would drop all its
        // equals.
        if (it->second == item->serial) {
          reference.erase(it);
          break;
        }
      }
      live.erase(live.begin() + at);
    }
    if (step % 1000 == 0) map.Verify();
  }
  map.Verify();
  std::vector<std::pair<int, int>> expected(reference.begin(), reference.end());
  EXPECT_EQ(Contents(map), expected);
  EXPECT_EQ(map.Count(), reference.size());
  for (int key = 0; key < 200; ++key) {
    auto it = reference.find(key);
    TItem* found = map.Find(key);
    if (it == reference.end()) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->serial, it->second) << "Find must give the first inserted of equal keys";
    }
  }
}

TEST(OrderedMap, EqualKeysKeepInsertionOrderAndWalkBothWays) {
  TItem items[] = {{5, 0, {}}, {3, 1, {}}, {5, 2, {}}, {5, 3, {}}, {1, 4, {}}};
  TMap map(&TItem::link, KeyOf, CompareInt, false);
  for (TItem& item : items) map.Insert(&item);
  EXPECT_EQ(Contents(map), (std::vector<std::pair<int, int>>{{1, 4}, {3, 1}, {5, 0}, {5, 2}, {5, 3}}));
  map.Remove(&items[2]);
  EXPECT_EQ(Contents(map), (std::vector<std::pair<int, int>>{{1, 4}, {3, 1}, {5, 0}, {5, 3}}));
  EXPECT_EQ(map.Last(), &items[3]);
  EXPECT_EQ(map.Prev(&items[3]), &items[0]);
  EXPECT_EQ(map.Prev(map.First()), nullptr);
  // No item has key 4, so the next greater key counts, and among the equal 5s the first inserted.
  EXPECT_EQ(map.LowerBound(4), &items[0]);
  EXPECT_EQ(map.LowerBound(6), nullptr);
}

TEST(OrderedMap, UniqueMapRefusesDuplicateKeys) {
  TItem a{7, 0, {}}, b{7, 1, {}};
  TMap map(&TItem::link, KeyOf, CompareInt, true);
  EXPECT_TRUE(map.Insert(&a));
  EXPECT_FALSE(map.Insert(&b));
  EXPECT_FALSE(map.Contains(&b));
  EXPECT_EQ(map.Count(), 1u);
  map.Clear();
  EXPECT_FALSE(map.Contains(&a));
  // Clear has unlinked `a`, so its key 7 is free again and the item refused before can go in.
  EXPECT_TRUE(map.Insert(&b));
}

TEST(OrderedMap, BrokenInvariantIsTreeAssert) {
  TItem items[3] = {{1, 0, {}}, {2, 1, {}}, {3, 2, {}}};
  TMap map(&TItem::link, KeyOf, CompareInt, false);
  for (TItem& item : items) map.Insert(&item);
  // Three items cannot make a tree of height 7, so Verify has to notice.
  items[1].link.height = 7;
  EXPECT_FATAL(map.Verify(), "Tree assert");
  items[1].link.height = 2;
  TItem stranger{9, 9, {}};
  EXPECT_FATAL(map.Remove(&stranger), "Tree assert");
  // The map allows equal keys, so what is refused here is linking the same item twice.
  EXPECT_FATAL(map.Insert(&items[0]), "Tree assert");
}

TEST(OrderedMap, StringKeysCompareCaseInsensitively) {
  EXPECT_EQ(CompareStringNoCase("Scene.Doma", "SCENE.doma"), 0);
  EXPECT_LT(CompareStringNoCase("a", "B"), 0);
  EXPECT_GT(CompareStringNoCase("ab", "A"), 0);
  // Compared by character code, 'B' (66) comes before 'a' (97); without regard to case the order
  // is the reverse.
  EXPECT_LT(CompareString("B", "a"), 0);
}
