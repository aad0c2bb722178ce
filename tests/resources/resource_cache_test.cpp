#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_manager.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"

namespace {

std::vector<std::string> g_events;  // what happened to items and resources, in order

class CTestItem : public CResourceItem {
 public:
  CTestItem(std::string name, int64_t size) : CResourceItem(size), name_(std::move(name)) {}
  ~CTestItem() override { g_events.push_back("delete " + name_); }
  void Release(bool deleteNames) override {
    g_events.push_back("release " + name_ + (deleteNames ? " 1" : " 0"));
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class CTestResource : public CResourceBase {
 public:
  CTestResource(int fileId, std::string name, int slots)
      : CResourceBase(fileId, slots), name_(std::move(name)) {}
  ~CTestResource() override { g_events.push_back("destroy " + name_); }

 private:
  std::string name_;
};

constexpr int64_t kMB = 1000000;

std::vector<std::string> Order(const CResourceCache& cache) {
  std::vector<std::string> names;
  for (const CResourceItem* item : cache.Items())
    names.push_back(static_cast<const CTestItem*>(item)->Name());
  return names;
}

CResourceItem* Put(CResourceCache& cache, CResourceBase& owner, int slot, const std::string& name,
                   int64_t size) {
  return cache.Put(owner, slot, std::make_unique<CTestItem>(name, size));
}

TEST(ResourceCache, BudgetLogLineAndTooSmallBudget) {
  TestPlatformInstance()->debugLines.clear();
  CResourceCache cache(150000000);
  EXPECT_EQ(TestPlatformInstance()->debugLines.back(), "Cache max memory set:150.000.000");
  CResourceCache odd(12345678);
  EXPECT_EQ(TestPlatformInstance()->debugLines.back(), "Cache max memory set:12.345.678");
  EXPECT_FATAL(CResourceCache small(9999999), "Cache max memory too small:9999999!");
}

TEST(ResourceCache, EvictsLeastRecentButNeverTheNewItemOrThisFrame) {
  g_events.clear();
  CResourceCache cache(10 * kMB);
  CTestResource r(-1, "r", 8);
  Put(cache, r, 0, "a", 3 * kMB);
  Put(cache, r, 1, "b", 3 * kMB);
  Put(cache, r, 2, "c", 3 * kMB);
  Put(cache, r, 3, "d", 3 * kMB);  // 12 MB, but everything is from this frame
  EXPECT_EQ(cache.BytesInUse(), 12 * kMB);
  EXPECT_TRUE(g_events.empty());

  cache.AdvanceFrame();
  EXPECT_EQ(r.UseItem(0), r.ItemAt(0));  // "a" moves to the recent end
  EXPECT_EQ(Order(cache), (std::vector<std::string>{"b", "c", "d", "a"}));
  Put(cache, r, 4, "e", 2 * kMB);  // 14 MB: "b" and "c" go, down to 8
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete b", "delete c"}));
  EXPECT_EQ(Order(cache), (std::vector<std::string>{"d", "a", "e"}));
  EXPECT_EQ(cache.BytesInUse(), 8 * kMB);
  EXPECT_EQ(r.ItemAt(1), nullptr);
  EXPECT_EQ(r.ItemCount(), 3);

  // Eviction stops at an item used this frame even when others lie behind it.
  cache.AdvanceFrame();
  cache.Use(*r.ItemAt(3));  // "d" now this frame, at the recent end
  g_events.clear();
  Put(cache, r, 5, "f", 9 * kMB);  // 17 MB: "a" and "e" go, then "d" (this frame) stops it
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete a", "delete e"}));
  EXPECT_EQ(Order(cache), (std::vector<std::string>{"d", "f"}));
  EXPECT_EQ(cache.BytesInUse(), 12 * kMB);

  // A new item larger than the whole budget stays.
  cache.AdvanceFrame();
  g_events.clear();
  Put(cache, r, 6, "huge", 30 * kMB);
  EXPECT_EQ(Order(cache), (std::vector<std::string>{"huge"}));
  EXPECT_EQ(cache.BytesInUse(), 30 * kMB);

  // Putting into a filled slot destroys the old item first.
  g_events.clear();
  Put(cache, r, 6, "small", 1 * kMB);
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete huge"}));
  EXPECT_EQ(cache.BytesInUse(), 1 * kMB);

  EXPECT_FATAL(Put(cache, r, 8, "x", 1), "Items out of range");
  EXPECT_FATAL(Put(cache, r, -1, "x", 1), "Items out of range");
}

TEST(ResourceCache, ResetKeepsLockedItemsAndFlushesTheReleaseQueue) {
  g_events.clear();
  CResourceCache cache(100 * kMB);
  CTestResource r(-1, "r", 3);
  Put(cache, r, 0, "a", 30 * kMB);
  Put(cache, r, 1, "locked", 20 * kMB)->locked = true;
  auto* gone = new CTestResource(-1, "gone", 1);
  Put(cache, *gone, 0, "q", 10 * kMB);
  delete gone;  // its item waits in the release queue, its size already off
  EXPECT_EQ(cache.BytesInUse(), 50 * kMB);
  EXPECT_EQ(cache.QueuedCount(), 1);

  TestPlatformInstance()->debugLines.clear();
  g_events.clear();
  cache.Reset();
  EXPECT_EQ(TestPlatformInstance()->debugLines,
            (std::vector<std::string>{"Reseting cache size to: 45000000"}));
  EXPECT_EQ(cache.Budget(), 45 * kMB);
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete a", "release q 1", "delete q"}));
  EXPECT_EQ(Order(cache), (std::vector<std::string>{"locked"}));
  EXPECT_EQ(cache.QueuedCount(), 0);

  cache.Reset();  // 20 MB in use: the budget does not go below 20,000,000
  EXPECT_EQ(cache.Budget(), 20 * kMB);

  g_events.clear();
  cache.ReleaseAll(false);  // before the GL context goes: locked ones too, names kept
  EXPECT_EQ(g_events, (std::vector<std::string>{"release locked 0", "delete locked"}));
  EXPECT_EQ(cache.BytesInUse(), 0);
}

std::unique_ptr<CResourceBase> MakeTestResource(TResourceSource& source) {
  g_events.push_back("make " + std::to_string(source.type) + " " +
                     std::string(reinterpret_cast<const char*>(source.bytes.get()), source.size));
  return std::make_unique<CTestResource>(source.fileId, "tex", 2);
}

std::unique_ptr<CResourceBase> MakeEmptyResource(TResourceSource& source) {
  g_events.push_back(std::string("make 7 ") + (source.bytes ? "bytes" : "no bytes"));
  return std::make_unique<CTestResource>(source.fileId, "skin", 1);
}

// A resource lives while it is attached or has items in the cache.
TEST(ResourceCache, ResourceGoesWithItsLastReferenceAndItem) {
  CTempDir dir;
  WriteArchiveTo(dir.path() + "/resource.res",
                 {Entry("\\tex", 2, {"pic"}), Entry("\\skin", 7, {"unused"})});
  TResourceFactory previous2 = SetResourceFactory(2, MakeTestResource);
  TResourceFactory previous7 = SetResourceFactory(7, MakeEmptyResource);
  {
    CResourceCache cache(10 * kMB);
    CResourceManager rm;
    rm.Open(dir.path(), nullptr, 0, 800, 600);
    int id = rm.FindFile("\\tex");
    g_events.clear();
    CResourceBase* tex = rm.AttachResource(id);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(rm.AttachResource(id), tex);
    EXPECT_EQ(g_events, (std::vector<std::string>{"make 2 pic"}));
    EXPECT_EQ(tex->FileId(), id);

    // Detached with no items: destroyed at once.
    rm.Detach(id);
    rm.Detach(id);
    EXPECT_EQ(g_events.back(), "destroy tex");
    EXPECT_EQ(rm.LoadedCount(), 0);

    // Detached while an item is cached: it stays until the item is evicted.
    tex = rm.AttachResource(id);
    Put(cache, *tex, 0, "frame0", 6 * kMB);
    rm.Detach(id);
    EXPECT_TRUE(rm.File(id)->Loaded());
    EXPECT_EQ(rm.LoadedCount(), 1);
    // A new item in the same slot replaces the old one without taking the
    // resource with it.
    g_events.clear();
    Put(cache, *tex, 0, "frame0b", 6 * kMB);
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete frame0"}));
    EXPECT_EQ(rm.AttachResource(id), tex);  // attaching again finds it
    rm.Detach(id);
    cache.AdvanceFrame();
    CTestResource other(-1, "other", 1);
    g_events.clear();
    Put(cache, other, 0, "big", 6 * kMB);
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete frame0b", "destroy tex"}));
    EXPECT_FALSE(rm.File(id)->Loaded());
    EXPECT_EQ(rm.LoadedCount(), 0);

    int skin = rm.FindFile("\\skin");
    g_events.clear();
    ASSERT_NE(rm.AttachResource(skin), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"make 7 no bytes"}));
    rm.Detach(skin);

    SetResourceFactory(2, nullptr);
    EXPECT_FATAL(rm.Attach(id), "No resource factory for file type 2 of '\\TEX'.");
    cache.Destroy(other.ItemAt(0));
  }
  SetResourceFactory(2, previous2);
  SetResourceFactory(7, previous7);
}

}  // namespace
