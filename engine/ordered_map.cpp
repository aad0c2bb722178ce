/*
 * Keeps the shape of an intrusive AVL tree without knowing its keys. The typed map finds the place
 * for an item; Link and Unlink splice the node in or out, then Rebalance climbs the parent
 * pointers to the root, refreshing heights and rotating where two sides differ by more than one.
 * In-order walking uses the same parent pointers, so it needs neither a stack nor memory. The
 * comparison functions at the end serve as key orders for the typed map.
 */
#include "engine/ordered_map.h"

#include <cstring>

#include "engine/log.h"

namespace {

int HeightOf(const TTreeLink* n) { return n ? n->height : 0; }

void UpdateHeight(TTreeLink* n) {
  int l = HeightOf(n->left), r = HeightOf(n->right);
  n->height = 1 + (l > r ? l : r);
}

TTreeLink* Leftmost(TTreeLink* n) {
  while (n && n->left) n = n->left;
  return n;
}

TTreeLink* Rightmost(TTreeLink* n) {
  while (n && n->right) n = n->right;
  return n;
}

void Reset(TTreeLink* n) {
  n->left = n->right = n->parent = nullptr;
  n->owner = nullptr;
  // Height 0 marks the link as free, which the typed map's Insert demands.
  n->height = 0;
}

}  // namespace

void CTreeBase::Fail() { Log(LogFatal, "Tree assert"); }

// Rewires the parent's side only. oldChild keeps its stale pointers, and the caller must take over
// its children.
void CTreeBase::Replace(TTreeLink* oldChild, TTreeLink* newChild) {
  TTreeLink* p = oldChild->parent;
  if (!p)
    root_ = newChild;
  else if (p->left == oldChild)
    p->left = newChild;
  else
    p->right = newChild;
  if (newChild) newChild->parent = p;
}

// Left rotation lifts the right child over `node`; right rotation the left one.
void CTreeBase::Rotate(TTreeLink* node, bool left) {
  TTreeLink* pivot = left ? node->right : node->left;
  // Must come before node->parent is overwritten below, because Replace finds the place through
  // it.
  Replace(node, pivot);
  if (left) {
    node->right = pivot->left;
    if (node->right) node->right->parent = node;
    pivot->left = node;
  } else {
    node->left = pivot->right;
    if (node->left) node->left->parent = node;
    pivot->right = node;
  }
  node->parent = pivot;
  // node now hangs below pivot, so its height has to be right before pivot's is computed.
  UpdateHeight(node);
  UpdateHeight(pivot);
}

void CTreeBase::Rebalance(TTreeLink* n) {
  while (n) {
    // Saved first, since a rotation puts another node above n.
    TTreeLink* parent = n->parent;
    UpdateHeight(n);
    int balance = HeightOf(n->left) - HeightOf(n->right);
    if (balance > 1) {
      // A taller inner grandchild needs two rotations. For 3 with left child 1, whose right child
      // is 2, the first gives the chain 3-2-1 and the second puts 2 on top.
      if (HeightOf(n->left->left) < HeightOf(n->left->right)) Rotate(n->left, true);
      Rotate(n, false);
    } else if (balance < -1) {
      if (HeightOf(n->right->right) < HeightOf(n->right->left)) Rotate(n->right, false);
      Rotate(n, true);
    }
    n = parent;
  }
}

void CTreeBase::Link(TTreeLink* node, TTreeLink* parent, bool right) {
  node->left = node->right = nullptr;
  node->parent = parent;
  node->height = 1;
  if (!parent)
    root_ = node;
  else if (right)
    parent->right = node;
  else
    parent->left = node;
  ++count_;
  Rebalance(parent);
}

void CTreeBase::Unlink(TTreeLink* node) {
  TTreeLink* rebalanceFrom;
  if (node->left && node->right) {
    // Swap in the in-order successor so equal keys keep their order.
    TTreeLink* next = Leftmost(node->right);
    // The lowest place whose height may change: the successor itself when it is node's direct
    // child, else the parent it leaves.
    rebalanceFrom = next->parent == node ? next : next->parent;
    if (next->parent != node) {
      Replace(next, next->right);
      next->right = node->right;
      next->right->parent = next;
    }
    // next still carries its old height here; the climb from rebalanceFrom passes through it and
    // corrects it.
    Replace(node, next);
    next->left = node->left;
    next->left->parent = next;
  } else {
    TTreeLink* child = node->left ? node->left : node->right;
    rebalanceFrom = node->parent;
    Replace(node, child);
  }
  Reset(node);
  --count_;
  Rebalance(rebalanceFrom);
}

void CTreeBase::UnlinkAll() {
  TTreeLink* n = root_;
  // Post-order walk without recursion: descend, reset on the way up.
  while (n) {
    if (n->left) {
      n = n->left;
    } else if (n->right) {
      n = n->right;
    } else {
      TTreeLink* parent = n->parent;
      // Cutting the leaf off lets its parent become a leaf in turn, which is what brings the walk
      // to an end.
      if (parent) (parent->left == n ? parent->left : parent->right) = nullptr;
      Reset(n);
      n = parent;
    }
  }
  root_ = nullptr;
  count_ = 0;
}

TTreeLink* CTreeBase::FirstLink() const { return Leftmost(root_); }
TTreeLink* CTreeBase::LastLink() const { return Rightmost(root_); }

TTreeLink* CTreeBase::NextLink(const TTreeLink* n) {
  // Without a right subtree, the next node is the first ancestor reached from its left side; after
  // the last node that is nullptr.
  if (n->right) return Leftmost(n->right);
  while (n->parent && n->parent->right == n) n = n->parent;
  return n->parent;
}

TTreeLink* CTreeBase::PrevLink(const TTreeLink* n) {
  if (n->left) return Rightmost(n->left);
  while (n->parent && n->parent->left == n) n = n->parent;
  return n->parent;
}

size_t CTreeBase::VerifyShape() const {
  if (root_ && root_->parent) Fail();
  size_t count = 0;
  for (TTreeLink* n = FirstLink(); n; n = NextLink(n)) {
    ++count;
    // Stops a walk that runs in a circle; the result then differs from count_, which Verify treats
    // as fatal.
    if (count > count_) break;
    if (n->left && n->left->parent != n) Fail();
    if (n->right && n->right->parent != n) Fail();
    int l = HeightOf(n->left), r = HeightOf(n->right);
    if (n->height != 1 + (l > r ? l : r) || l - r > 1 || r - l > 1) Fail();
  }
  return count;
}

// Comparing instead of subtracting avoids overflow for keys far apart.
int CompareInt(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareString(const char* a, const char* b) { return strcmp(a, b); }

int CompareStringNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    // Letters fold to upper case, so '_' (95) sorts after 'a', which counts as 65.
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}
