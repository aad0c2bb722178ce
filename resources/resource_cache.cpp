/*
 * Keeps decoded items in a doubly linked list ordered by last use and counts their bytes against a
 * budget. Put and Use move items to the newest end, and eviction takes them from the oldest. An
 * item leaves in one of two ways: DestroyItem deletes it at once, while Queue parks the items of a
 * dying resource until FlushReleaseQueue or ReleaseAll releases them. Slot, list, item counts and
 * byte count have to change together.
 */
#include "resources/resource_cache.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "resources/resource_manager.h"

namespace {

CResourceCache* g_cache = nullptr;

int ClampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

CResourceCache& ResourceCache() {
  if (!g_cache) {
    fputs("No resource cache\n", stderr);
    abort();
  }
  return *g_cache;
}

bool HasResourceCache() { return g_cache != nullptr; }

CResourceBase::CResourceBase(int fileId, int slotCount)
    : fileId_(fileId), slots_(slotCount > 0 ? slotCount : 0, nullptr) {}

CResourceBase::~CResourceBase() {
  destroyed_ = true;
  for (CResourceItem*& item : slots_) {
    if (!item) continue;
    CResourceItem* queued = item;
    item = nullptr;
    // Queue clears the item's owner, so the waiting item does not point back at this object once
    // it is gone.
    queued->cache_->Queue(queued);
  }
  itemCount_ = 0;
}

CResourceItem* CResourceBase::ItemAt(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  return slots_[slot];
}

CResourceItem* CResourceBase::UseItem(int slot) {
  CResourceItem* item = ItemAt(slot);
  if (item) item->cache_->Use(*item);
  return item;
}

// In-memory resources have no manager and so are never destroyed by the cache.
bool CResourceBase::Unreferenced() const {
  return manager_ && manager_->ReferenceCount(fileId_) == 0;
}

CResourceCache::CResourceCache(int64_t budget) : budget_(budget) {
  if (budget < 10000000) {
    Log(LogFatal, "Cache max memory too small:%i!", ClampToInt(budget));
  } else {
    int b = ClampToInt(budget);
    // Groups the digits by thousands: 12345678 is logged as 12.345.678.
    Log(LogInfo, "Cache max memory set:%i.%.3i.%.3i", b / 1000000, b / 1000 % 1000, b % 1000);
  }
  g_cache = this;
}

CResourceCache::~CResourceCache() {
  while (oldest_) DestroyItem(oldest_, true);
  FlushReleaseQueue();
  if (g_cache == this) g_cache = nullptr;
}

void CResourceCache::Unlink(CResourceItem* item) {
  (item->prev_ ? item->prev_->next_ : oldest_) = item->next_;
  (item->next_ ? item->next_->prev_ : newest_) = item->prev_;
  item->prev_ = item->next_ = nullptr;
  --listCount_;
}

void CResourceCache::PushRecent(CResourceItem* item) {
  item->prev_ = newest_;
  item->next_ = nullptr;
  (newest_ ? newest_->next_ : oldest_) = item;
  newest_ = item;
  ++listCount_;
}

CResourceItem* CResourceCache::Put(CResourceBase& owner, int slot,
                                   std::unique_ptr<CResourceItem> item) {
  if (slot < 0 || slot >= owner.SlotCount()) {
    Log(LogFatal, "Items out of range");
    return nullptr;
  }
  // The owner gets a new item at once, so replacing must not destroy it.
  if (CResourceItem* old = owner.slots_[slot]) DestroyItem(old, false);

  CResourceItem* added = item.release();
  added->owner_ = &owner;
  added->slot_ = slot;
  added->cache_ = this;
  added->frameStamp_ = frame_;
  owner.slots_[slot] = added;
  ++owner.itemCount_;
  PushRecent(added);
  bytesInUse_ += added->size_;

  while (bytesInUse_ > budget_) {
    CResourceItem* victim = oldest_;
    if (!victim) {
      bytesInUse_ = 0;
      break;
    }
    // The list is in order of use, so once the oldest item carries this frame's stamp all newer
    // ones do too. A locked oldest item also ends the eviction, and the budget then stays
    // exceeded.
    if (victim == added || victim->frameStamp_ == frame_ || victim->locked) break;
    DestroyItem(victim, true);
  }
  return added;
}

void CResourceCache::Use(CResourceItem& item) {
  item.frameStamp_ = frame_;
  // A queued item is in no list; unlinking it would set both list ends to null and lose the other
  // items.
  if (!item.owner_ || newest_ == &item) return;
  Unlink(&item);
  PushRecent(&item);
}

void CResourceCache::Destroy(CResourceItem* item) {
  if (!item) return;
  if (!item->owner_) {
    // Already handed to the release queue: it goes with the next flush.
    return;
  }
  DestroyItem(item, true);
}

void CResourceCache::DestroyItem(CResourceItem* item, bool mayDestroyOwner) {
  CResourceBase* owner = item->owner_;
  bytesInUse_ -= item->size_;
  Unlink(item);
  owner->slots_[item->slot_] = nullptr;
  --owner->itemCount_;
  delete item;
  // This must stay the last step, because DestroyResource frees the owner. The destroyed_ flag
  // keeps an owner that is already going away from being destroyed again.
  if (mayDestroyOwner && owner->itemCount_ == 0 && !owner->destroyed_ && owner->Unreferenced())
    owner->manager_->DestroyResource(owner->fileId_);
}

void CResourceCache::Queue(CResourceItem* item) {
  // The bytes leave the count now, although the memory is freed only when the queue is drained.
  bytesInUse_ -= item->size_;
  Unlink(item);
  item->owner_ = nullptr;
  item->slot_ = -1;
  queue_.push_back(item);
}

void CResourceCache::FlushReleaseQueue() {
  std::vector<CResourceItem*> items;
  // Items queued while these are being released land in the emptied queue_ and wait for the next
  // flush, so the vector walked here does not change.
  items.swap(queue_);
  for (CResourceItem* item : items) {
    item->Release(true);
    delete item;
  }
}

void CResourceCache::Reset() {
  // 50,000,000 bytes in use give a budget of 45,000,000; 15,000,000 would give 13,500,000 and are
  // raised to the minimum.
  int64_t newBudget = bytesInUse_ - bytesInUse_ / 10;
  if (newBudget < 20000000) newBudget = 20000000;
  budget_ = newBudget;
  Log(LogInfo, "Reseting cache size to: %i", ClampToInt(budget_));
  CResourceItem* item = oldest_;
  while (item) {
    // Read before the item is deleted, since its links go with it.
    CResourceItem* next = item->next_;
    if (!item->locked) DestroyItem(item, true);
    item = next;
  }
  FlushReleaseQueue();
}

void CResourceCache::ReleaseAll(bool deleteNames) {
  while (CResourceItem* item = oldest_) {
    item->Release(deleteNames);
    DestroyItem(item, true);
  }
  std::vector<CResourceItem*> items;
  // FlushReleaseQueue would not do here, because it releases with true whatever `deleteNames`
  // says.
  items.swap(queue_);
  for (CResourceItem* item : items) {
    item->Release(deleteNames);
    delete item;
  }
}

std::vector<const CResourceItem*> CResourceCache::Items() const {
  std::vector<const CResourceItem*> items;
  for (const CResourceItem* item = oldest_; item; item = item->next_) items.push_back(item);
  return items;
}
