#pragma once
// The ordered map behind every registry: an intrusive AVL tree. Items carry
// their own TTreeLink, so inserting never allocates. Equal keys, where the
// map allows them, stay in insertion order. A broken invariant is the fatal
// error "Tree assert".

#include <cstddef>
#include <iterator>

struct TTreeLink {
  TTreeLink* left = nullptr;
  TTreeLink* right = nullptr;
  TTreeLink* parent = nullptr;
  void* owner = nullptr;  // the item this link is embedded in
  int height = 0;         // 0 while not in a tree
};

// The untyped tree: shape, balance and walking. Comparisons live in the typed
// map above it.
class CTreeBase {
 public:
  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }

 protected:
  // Links `node` below `parent` (nullptr: as the root) on the given side.
  void Link(TTreeLink* node, TTreeLink* parent, bool right);
  void Unlink(TTreeLink* node);
  void UnlinkAll();
  TTreeLink* FirstLink() const;
  TTreeLink* LastLink() const;
  static TTreeLink* NextLink(const TTreeLink* node);
  static TTreeLink* PrevLink(const TTreeLink* node);
  // Checks heights, balance and parent pointers; returns the node count.
  size_t VerifyShape() const;
  static void Fail();

  TTreeLink* root_ = nullptr;
  size_t count_ = 0;

 private:
  void Rebalance(TTreeLink* from);
  void Rotate(TTreeLink* node, bool left);
  void Replace(TTreeLink* oldChild, TTreeLink* newChild);
};

template <class T, class Key>
class COrderedMap : public CTreeBase {
 public:
  using KeyFn = Key (*)(const T* item);
  using CompareFn = int (*)(Key a, Key b);

  COrderedMap(TTreeLink T::*link, KeyFn key, CompareFn compare, bool uniqueKeys)
      : link_(link), key_(key), compare_(compare), unique_(uniqueKeys) {}
  COrderedMap(const COrderedMap&) = delete;
  COrderedMap& operator=(const COrderedMap&) = delete;
  ~COrderedMap() { UnlinkAll(); }

  // False, and nothing inserted, when keys are unique and the key exists.
  bool Insert(T* item) {
    TTreeLink* node = &(item->*link_);
    if (node->height != 0) Fail();
    Key key = key_(item);
    TTreeLink* parent = nullptr;
    bool right = false;
    for (TTreeLink* at = root_; at;) {
      int c = compare_(key, key_(ItemOf(at)));
      if (c == 0 && unique_) return false;
      parent = at;
      right = c >= 0;  // equal keys go after their equals
      at = right ? at->right : at->left;
    }
    node->owner = item;
    Link(node, parent, right);
    return true;
  }

  void Remove(T* item) {
    TTreeLink* node = &(item->*link_);
    if (node->height == 0 || node->owner != item) Fail();
    Unlink(node);
  }

  bool Contains(const T* item) const {
    const TTreeLink* node = &(item->*link_);
    return node->height != 0 && node->owner == item;
  }

  // The first item, in insertion order, whose key equals `key`.
  T* Find(Key key) const {
    T* item = LowerBound(key);
    return item && compare_(key, key_(item)) == 0 ? item : nullptr;
  }

  // The first item whose key is not less than `key`.
  T* LowerBound(Key key) const {
    TTreeLink* best = nullptr;
    for (TTreeLink* at = root_; at;) {
      if (compare_(key_(ItemOf(at)), key) < 0) {
        at = at->right;
      } else {
        best = at;
        at = at->left;
      }
    }
    return best ? ItemOf(best) : nullptr;
  }

  T* First() const { return ItemOrNull(FirstLink()); }
  T* Last() const { return ItemOrNull(LastLink()); }
  T* Next(const T* item) const { return ItemOrNull(NextLink(&(item->*link_))); }
  T* Prev(const T* item) const { return ItemOrNull(PrevLink(&(item->*link_))); }

  // Unlinks every item; the items themselves are not destroyed.
  void Clear() { UnlinkAll(); }

  // Full check of shape and order; "Tree assert" when broken.
  void Verify() const {
    if (VerifyShape() != count_) Fail();
    const T* previous = nullptr;
    for (const T* item : *this) {
      if (previous) {
        int c = compare_(key_(previous), key_(item));
        if (c > 0 || (c == 0 && unique_)) Fail();
      }
      previous = item;
    }
  }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T**;
    using reference = T*;
    iterator() = default;
    explicit iterator(TTreeLink* node) : node_(node) {}
    T* operator*() const { return static_cast<T*>(node_->owner); }
    iterator& operator++() {
      node_ = NextLink(node_);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return node_ == o.node_; }
    bool operator!=(const iterator& o) const { return node_ != o.node_; }

   private:
    TTreeLink* node_ = nullptr;
  };
  iterator begin() const { return iterator(FirstLink()); }
  iterator end() const { return iterator(nullptr); }

 private:
  static T* ItemOf(const TTreeLink* node) { return static_cast<T*>(node->owner); }
  static T* ItemOrNull(const TTreeLink* node) { return node ? ItemOf(node) : nullptr; }

  TTreeLink T::*link_;
  KeyFn key_;
  CompareFn compare_;
  bool unique_;
};

int CompareInt(int a, int b);
int CompareString(const char* a, const char* b);        // byte order
int CompareStringNoCase(const char* a, const char* b);  // ASCII letters folded
