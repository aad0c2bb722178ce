#pragma once
// The memory cache of decoded resource data. A resource object
// (CResourceBase) owns a fixed number of item slots; each filled slot holds a
// CResourceItem that also sits in the cache's last-use list. The cache keeps
// the items' total size under a byte budget by destroying the least recently
// used ones, but never the item just put nor anything used in this frame.

#include <cstdint>
#include <memory>
#include <vector>

class CResourceBase;
class CResourceCache;
class CResourceManager;

// One decoded piece of a resource (a frame's textures, a vertex buffer).
class CResourceItem {
 public:
  explicit CResourceItem(int64_t size) : size_(size) {}
  virtual ~CResourceItem() = default;
  CResourceItem(const CResourceItem&) = delete;
  CResourceItem& operator=(const CResourceItem&) = delete;

  // Frees what the item holds before the release queue deletes it; GPU
  // objects are deleted only when `deleteNames` is set (the GL context may
  // already be gone otherwise).
  virtual void Release(bool deleteNames) { (void)deleteNames; }

  int64_t Size() const { return size_; }
  int Slot() const { return slot_; }
  CResourceBase* Owner() const { return owner_; }  // nullptr once queued for release
  uint32_t FrameStamp() const { return frameStamp_; }

  // A locked item survives a cache reset and is never evicted; owners lock an
  // item while they build or bind it.
  bool locked = false;

 private:
  friend class CResourceCache;
  friend class CResourceBase;
  int64_t size_;
  int slot_ = -1;
  CResourceBase* owner_ = nullptr;
  CResourceCache* cache_ = nullptr;
  uint32_t frameStamp_ = 0;
  CResourceItem* prev_ = nullptr;  // towards the least recently used end
  CResourceItem* next_ = nullptr;
};

// Base of every loaded resource object. Resources of archive files are owned
// by the resource manager; in-memory ones (file id -1) by whoever made them.
class CResourceBase {
 public:
  CResourceBase(int fileId, int slotCount);
  // Hands the items still in the slots to their cache's release queue.
  virtual ~CResourceBase();
  CResourceBase(const CResourceBase&) = delete;
  CResourceBase& operator=(const CResourceBase&) = delete;

  // Drops decoded data and reads the file again; nothing to do here.
  virtual void Reload() {}

  int FileId() const { return fileId_; }
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  int ItemCount() const { return itemCount_; }
  bool Destroyed() const { return destroyed_; }

  // The item in `slot` or nullptr, without touching its place in the cache.
  CResourceItem* ItemAt(int slot) const;
  // The item in `slot` or nullptr; a found item counts as used this frame.
  CResourceItem* UseItem(int slot);

 private:
  friend class CResourceCache;
  friend class CResourceManager;
  // True when nothing but cache items keeps this resource alive.
  bool Unreferenced() const;

  int fileId_;
  std::vector<CResourceItem*> slots_;
  int itemCount_ = 0;
  bool destroyed_ = false;
  CResourceManager* manager_ = nullptr;  // set for resources of archive files
};

class CResourceCache {
 public:
  // Budgets below 10,000,000 bytes are a fatal error. The new cache becomes
  // the process's cache (ResourceCache()).
  explicit CResourceCache(int64_t budget);
  // Destroys every item and flushes the release queue.
  ~CResourceCache();
  CResourceCache(const CResourceCache&) = delete;
  CResourceCache& operator=(const CResourceCache&) = delete;

  // Puts `item` into `slot` of `owner`, replacing (destroying) the item there,
  // stamps it with the current frame and evicts older items while the budget
  // is exceeded. Returns the item, or nullptr when the slot is out of range.
  CResourceItem* Put(CResourceBase& owner, int slot, std::unique_ptr<CResourceItem> item);
  // Marks `item` as used in the current frame.
  void Use(CResourceItem& item);
  // Removes `item` from its slot and the cache and deletes it; its resource
  // goes too when that leaves it without items and references.
  void Destroy(CResourceItem* item);

  // Shrinks the budget to the bytes in use minus a tenth (at least
  // 20,000,000), destroys every unlocked item and flushes the release queue.
  void Reset();
  // Deletes the items of destroyed resources (Release(true) first).
  void FlushReleaseQueue();
  // Drops every item, locked or not, with Release(deleteNames): used before
  // the GL context is given up, so that no dead context's names are deleted.
  void ReleaseAll(bool deleteNames);

  // The renderer advances the frame number once per frame.
  void AdvanceFrame() { ++frame_; }
  uint32_t Frame() const { return frame_; }

  int64_t Budget() const { return budget_; }
  int64_t BytesInUse() const { return bytesInUse_; }
  int ItemCount() const { return listCount_; }
  int QueuedCount() const { return static_cast<int>(queue_.size()); }
  // Least recently used first; for inspection and tests.
  std::vector<const CResourceItem*> Items() const;

 private:
  friend class CResourceBase;
  void Unlink(CResourceItem* item);
  void PushRecent(CResourceItem* item);
  void Queue(CResourceItem* item);
  void DestroyItem(CResourceItem* item, bool mayDestroyOwner);

  int64_t budget_ = 0;
  int64_t bytesInUse_ = 0;
  uint32_t frame_ = 0;
  CResourceItem* oldest_ = nullptr;
  CResourceItem* newest_ = nullptr;
  int listCount_ = 0;
  std::vector<CResourceItem*> queue_;
};

// The process's cache: the one constructed last and still alive. Aborts when
// there is none.
CResourceCache& ResourceCache();
bool HasResourceCache();
