// The AVL tree: set-up with a comparison kind, insertion (optionally with a
// private copy of the item), look-up, deletion and the walks, rebalanced by
// single and double rotations with balance bytes 0 (balanced), 1 (left side
// higher) and 2 (right side higher).
#include "toollib/containers.h"

#include <cstdlib>
#include <cstring>

#include "toollib/errors.h"

namespace {

int foldByte(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int compareText(const char* a, const char* b) {
  int c = std::strcmp(a, b);
  return (c > 0) - (c < 0);
}

int compareTextNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = foldByte(static_cast<unsigned char>(*a));
    int cb = foldByte(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

const char* leadingText(const void* item) {
  const char* text;
  std::memcpy(&text, item, sizeof text);
  return text;
}

int byText(const void* key, const void* item) {
  return compareText(static_cast<const char*>(key), static_cast<const char*>(item));
}
int byTextNoCase(const void* key, const void* item) {
  return compareTextNoCase(static_cast<const char*>(key), static_cast<const char*>(item));
}
int byTextPointer(const void* key, const void* item) { return compareText(leadingText(key), leadingText(item)); }
int byTextPointerNoCase(const void* key, const void* item) {
  return compareTextNoCase(leadingText(key), leadingText(item));
}
int byInt32(const void* key, const void* item) {
  int32_t a, b;
  std::memcpy(&a, key, sizeof a);
  std::memcpy(&b, item, sizeof b);
  return (a > b) - (a < b);
}
int byUint32(const void* key, const void* item) {
  uint32_t a, b;
  std::memcpy(&a, key, sizeof a);
  std::memcpy(&b, item, sizeof b);
  return (a > b) - (a < b);
}

// A node's child on one side: 0 left, 1 right.
AvlNode*& child(AvlNode* n, int side) { return side == 0 ? n->left : n->right; }
uint8_t highOn(int side) { return side == 0 ? AVL_LEFT_HIGH : AVL_RIGHT_HIGH; }

// Rebalances a node whose subtree on side is two levels higher than the
// other, by a single or a double rotation. Returns true when the subtree
// ends one level lower than in that state.
bool fixHeavy(AvlNode** slot, int side) {
  int other = 1 - side;
  AvlNode* n = *slot;
  AvlNode* c = child(n, side);
  if (c->balance != highOn(other)) {
    bool lower = c->balance == highOn(side);
    child(n, side) = child(c, other);
    child(c, other) = n;
    n->balance = lower ? AVL_BALANCED : highOn(side);
    c->balance = lower ? AVL_BALANCED : highOn(other);
    *slot = c;
    return lower;
  }
  AvlNode* g = child(c, other);
  child(c, other) = child(g, side);
  child(n, side) = child(g, other);
  child(g, side) = c;
  child(g, other) = n;
  n->balance = g->balance == highOn(side) ? highOn(other) : AVL_BALANCED;
  c->balance = g->balance == highOn(other) ? highOn(side) : AVL_BALANCED;
  g->balance = AVL_BALANCED;
  *slot = g;
  return true;
}

// The subtree on side grew by one level; returns whether the node's height grew.
bool grewOn(AvlNode** slot, int side) {
  AvlNode* n = *slot;
  if (n->balance == highOn(1 - side)) {
    n->balance = AVL_BALANCED;
    return false;
  }
  if (n->balance == AVL_BALANCED) {
    n->balance = highOn(side);
    return true;
  }
  fixHeavy(slot, side);
  return false;
}

// The subtree on side shrank by one level; returns whether the node's height shrank.
bool shrankOn(AvlNode** slot, int side) {
  AvlNode* n = *slot;
  if (n->balance == highOn(side)) {
    n->balance = AVL_BALANCED;
    return true;
  }
  if (n->balance == AVL_BALANCED) {
    n->balance = highOn(1 - side);
    return false;
  }
  return fixHeavy(slot, 1 - side);
}

// Returns 0 or -2; *grew tells whether the subtree got one level higher.
int insertAt(AvlNode** slot, AvlNode* fresh, const AvlTree* tree, bool* grew) {
  AvlNode* n = *slot;
  if (!n) {
    *slot = fresh;
    *grew = true;
    return 0;
  }
  int c = tree->compare(fresh->item, n->item);
  if (c == 0 && !tree->duplicates) return -2;
  int side = c <= 0 ? 0 : 1;
  int result = insertAt(&child(n, side), fresh, tree, grew);
  if (result == 0 && *grew) *grew = grewOn(slot, side);
  return result;
}

// Takes the rightmost node of the subtree out into *taken.
void removeRightmost(AvlNode** slot, AvlNode** taken, bool* shrank) {
  AvlNode* n = *slot;
  if (n->right) {
    removeRightmost(&n->right, taken, shrank);
    if (*shrank) *shrank = shrankOn(slot, 1);
    return;
  }
  *slot = n->left;
  *taken = n;
  *shrank = true;
}

// Takes one node holding an item equal to key out into *taken; false when
// there is none.
bool deleteAt(AvlNode** slot, const void* key, AvlCompareFunc compare, AvlNode** taken, bool* shrank) {
  AvlNode* n = *slot;
  if (!n) return false;
  int c = compare(key, n->item);
  if (c != 0) {
    int side = c < 0 ? 0 : 1;
    if (!deleteAt(&child(n, side), key, compare, taken, shrank)) return false;
    if (*shrank) *shrank = shrankOn(slot, side);
    return true;
  }
  if (!n->left || !n->right) {
    *slot = n->left ? n->left : n->right;
    *taken = n;
    *shrank = true;
    return true;
  }
  // Two children: the node takes the item of the rightmost node of its left
  // subtree, and that node leaves the tree carrying the deleted item.
  AvlNode* predecessor = nullptr;
  removeRightmost(&n->left, &predecessor, shrank);
  void* item = n->item;
  uint16_t length = n->length;
  n->item = predecessor->item;
  n->length = predecessor->length;
  predecessor->item = item;
  predecessor->length = length;
  *taken = predecessor;
  if (*shrank) *shrank = shrankOn(slot, 0);
  return true;
}

void releaseNode(AvlNode* node) {
  if (node->length) std::free(node->item);
  std::free(node);
}

struct WalkState {
  AvlWalkFunc function;
  void* userArg;
  bool withInfo;
  int visited;
};

int walkFrom(AvlNode* n, int depth, WalkState* state) {
  while (n) {
    int result = walkFrom(n->left, depth + 1, state);
    if (result) return result;
    ++state->visited;
    AvlWalkInfo info{state->visited, depth};
    result = state->function(n->item, state->userArg, state->withInfo ? &info : nullptr);
    if (result) return result;
    n = n->right;
    ++depth;
  }
  return 0;
}

int walkEqualFrom(AvlNode* n, const void* key, AvlCompareFunc compare, AvlWalkFunc function, void* userArg) {
  while (n) {
    int c = compare(key, n->item);
    if (c < 0) {
      n = n->left;
      continue;
    }
    if (c > 0) {
      n = n->right;
      continue;
    }
    int result = walkEqualFrom(n->left, key, compare, function, userArg);
    if (result) return result;
    result = function(n->item, userArg, nullptr);
    if (result) return result;
    n = n->right;
  }
  return 0;
}

void freeFrom(AvlNode* n, AvlFreeFunc function, void* userArg) {
  while (n) {
    freeFrom(n->left, function, userArg);
    if (function) function(n->item, userArg);
    AvlNode* right = n->right;
    releaseNode(n);
    n = right;
  }
}

}  // namespace

int avlTree_init(AvlTree* tree, int kind, AvlCompareFunc function) {
  if (!tree) return TOOL_EMPTY;
  AvlCompareFunc compare = nullptr;
  switch (kind & 0xFF) {
    case AVL_TEXT: compare = byText; break;
    case AVL_TEXT_NOCASE: compare = byTextNoCase; break;
    case AVL_TEXTPTR: compare = byTextPointer; break;
    case AVL_TEXTPTR_NOCASE: compare = byTextPointerNoCase; break;
    case AVL_INT32: compare = byInt32; break;
    case AVL_UINT32: compare = byUint32; break;
    case AVL_FUNCTION: compare = function; break;
    default: break;
  }
  if (!compare) return TOOL_EMPTY;
  tree->root = nullptr;
  tree->compare = compare;
  tree->duplicates = (kind & AVL_DUPLICATES) ? 1 : 0;
  return 0;
}

int avlTree_insertGet(AvlTree* tree, void* item, int length, void** stored) {
  if (stored) *stored = nullptr;
  if (!tree || !item || !tree->compare || length < 0 || length > AVL_MAX_COPY) return TOOL_EMPTY;
  auto* node = static_cast<AvlNode*>(std::malloc(sizeof(AvlNode)));
  if (!node) return -1;
  node->left = node->right = nullptr;
  node->balance = AVL_BALANCED;
  node->length = static_cast<uint16_t>(length);
  node->item = item;
  if (length > 0) {
    node->item = std::malloc(static_cast<size_t>(length));
    if (!node->item) {
      std::free(node);
      return -1;
    }
    std::memcpy(node->item, item, static_cast<size_t>(length));
  }
  bool grew = false;
  int result = insertAt(&tree->root, node, tree, &grew);
  if (result != 0) {
    releaseNode(node);
    return result;
  }
  if (stored) *stored = node->item;
  return 0;
}

int avlTree_insert(AvlTree* tree, void* item, int length) { return avlTree_insertGet(tree, item, length, nullptr); }

void* avlTree_find(const AvlTree* tree, const void* key) {
  if (!tree || !key) return nullptr;
  AvlNode* n = tree->root;
  while (n) {
    int c = tree->compare(key, n->item);
    if (c == 0) return n->item;
    n = c < 0 ? n->left : n->right;
  }
  return nullptr;
}

void* avlTree_delete(AvlTree* tree, const void* key) {
  if (!tree || !key) return nullptr;
  AvlNode* taken = nullptr;
  bool shrank = false;
  if (!deleteAt(&tree->root, key, tree->compare, &taken, &shrank)) return nullptr;
  void* item = taken->length ? nullptr : taken->item;
  releaseNode(taken);
  return item;
}

int avlTree_walk(AvlTree* tree, int flags, AvlWalkFunc function, void* userArg) {
  if (!tree || !function) return 0;
  WalkState state{function, userArg, (flags & AVL_WALK_INFO) != 0, 0};
  return walkFrom(tree->root, 0, &state);
}

int avlTree_walkEqual(AvlTree* tree, const void* key, AvlWalkFunc function, void* userArg) {
  if (!tree || !key || !function) return 0;
  return walkEqualFrom(tree->root, key, tree->compare, function, userArg);
}

void* avlTree_first(const AvlTree* tree) {
  if (!tree || !tree->root) return nullptr;
  AvlNode* n = tree->root;
  while (n->left) n = n->left;
  return n->item;
}

void* avlTree_last(const AvlTree* tree) {
  if (!tree || !tree->root) return nullptr;
  AvlNode* n = tree->root;
  while (n->right) n = n->right;
  return n->item;
}

void avlTree_freeAll(AvlTree* tree, AvlFreeFunc function, void* userArg) {
  if (!tree) return;
  freeFrom(tree->root, function, userArg);
  tree->root = nullptr;
}
