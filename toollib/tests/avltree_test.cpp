// Tests of the AVL tree: every comparison kind against std::multiset over
// random insertions and deletions, the balance bytes and heights after each
// change, duplicates, private copies and the walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "toollib/containers.h"
#include "toollib/errors.h"

namespace {

// Height of the subtree, checking order and balance bytes on the way.
int checkedHeight(const AvlNode* n, const AvlTree* tree) {
  if (!n) return 0;
  int l = checkedHeight(n->left, tree);
  int r = checkedHeight(n->right, tree);
  uint8_t expected = l == r ? AVL_BALANCED : (l > r ? AVL_LEFT_HIGH : AVL_RIGHT_HIGH);
  EXPECT_EQ(n->balance, expected);
  EXPECT_LE(std::abs(l - r), 1);
  if (n->left) {
    EXPECT_LE(tree->compare(n->left->item, n->item), 0);
  }
  if (n->right) {
    EXPECT_GE(tree->compare(n->right->item, n->item), 0);
  }
  return 1 + std::max(l, r);
}

std::vector<std::string> walkTexts(AvlTree* tree) {
  std::vector<std::string> out;
  avlTree_walk(
      tree, 0,
      [](void* item, void* arg, const AvlWalkInfo*) {
        static_cast<std::vector<std::string>*>(arg)->push_back(static_cast<char*>(item));
        return 0;
      },
      &out);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return lower(a) < lower(b); }
};

// Random texts over a small alphabet of both cases, so that equal items occur.
std::string randomText(std::mt19937& rng) {
  static const char alphabet[] = "aAbBcC";
  std::string s;
  int n = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < n; ++i) s += alphabet[rng() % 6];
  return s;
}

template <typename Less>
void runTextKind(int kind, Less less, bool duplicates) {
  std::mt19937 rng(static_cast<unsigned>(kind * 31 + duplicates));
  AvlTree tree;
  ASSERT_EQ(avlTree_init(&tree, kind | (duplicates ? AVL_DUPLICATES : 0), nullptr), 0);
  std::multiset<std::string, Less> oracle(less);
  for (int step = 0; step < 3000; ++step) {
    std::string text = randomText(rng);
    if (rng() % 3) {
      int result = avlTree_insert(&tree, text.data(), static_cast<int>(text.size() + 1));
      bool present = oracle.count(text) > 0;
      if (duplicates || !present) {
        EXPECT_EQ(result, 0);
        oracle.insert(text);
      } else {
        EXPECT_EQ(result, -2);
      }
    } else {
      void* gone = avlTree_delete(&tree, text.c_str());
      EXPECT_EQ(gone, nullptr);  // private copies are released, never returned
      auto it = oracle.find(text);
      if (it != oracle.end()) oracle.erase(it);
    }
    if (step % 50 == 0) checkedHeight(tree.root, &tree);
    EXPECT_EQ(avlTree_find(&tree, text.c_str()) != nullptr, oracle.count(text) > 0);
  }
  checkedHeight(tree.root, &tree);
  // In-order walk equals the oracle up to the order among equal items.
  std::vector<std::string> walked = walkTexts(&tree);
  ASSERT_EQ(walked.size(), oracle.size());
  auto it = oracle.begin();
  for (const std::string& w : walked) {
    EXPECT_FALSE(less(w, *it) || less(*it, w)) << w << " vs " << *it;
    ++it;
  }
  avlTree_freeAll(&tree, nullptr, nullptr);
  EXPECT_EQ(tree.root, nullptr);
}

TEST(AvlTreeKinds, TextsByteByByte) { runTextKind(AVL_TEXT, std::less<std::string>(), false); }
TEST(AvlTreeKinds, TextsByteByByteWithDuplicates) { runTextKind(AVL_TEXT, std::less<std::string>(), true); }
TEST(AvlTreeKinds, TextsNoCase) { runTextKind(AVL_TEXT_NOCASE, NoCaseLess(), false); }
TEST(AvlTreeKinds, TextsNoCaseWithDuplicates) { runTextKind(AVL_TEXT_NOCASE, NoCaseLess(), true); }

struct Record {
  const char* name;
  int32_t number;
};

TEST(AvlTreeKinds, TextPointersAndCaseFolding) {
  Record a{"Alpha", 1}, b{"beta", 2}, upper{"ALPHA", 3};
  for (int kind : {AVL_TEXTPTR, AVL_TEXTPTR_NOCASE}) {
    AvlTree tree;
    ASSERT_EQ(avlTree_init(&tree, kind, nullptr), 0);
    EXPECT_EQ(avlTree_insert(&tree, &b, 0), 0);
    EXPECT_EQ(avlTree_insert(&tree, &a, 0), 0);
    EXPECT_EQ(avlTree_insert(&tree, &upper, 0), kind == AVL_TEXTPTR ? 0 : -2);
    Record key{"alpha", 0};
    void* found = avlTree_find(&tree, &key);
    if (kind == AVL_TEXTPTR)
      EXPECT_EQ(found, nullptr);
    else
      EXPECT_EQ(found, &a);
    EXPECT_EQ(avlTree_last(&tree), &b);
    avlTree_freeAll(&tree, nullptr, nullptr);
  }
}

template <typename T>
void runNumberKind(int kind) {
  std::mt19937 rng(static_cast<unsigned>(kind));
  std::vector<T> values(4000);
  for (T& v : values) v = static_cast<T>(rng() % 64 - (std::is_signed_v<T> ? 32 : 0)) * 0x1000000;
  AvlTree tree;
  ASSERT_EQ(avlTree_init(&tree, kind | AVL_DUPLICATES, nullptr), 0);
  std::multiset<T> oracle;
  for (T& v : values) {
    ASSERT_EQ(avlTree_insert(&tree, &v, 0), 0);
    oracle.insert(v);
  }
  checkedHeight(tree.root, &tree);
  EXPECT_EQ(*static_cast<T*>(avlTree_first(&tree)), *oracle.begin());
  EXPECT_EQ(*static_cast<T*>(avlTree_last(&tree)), *oracle.rbegin());
  // Delete every item: each delete hands back the item itself.
  std::vector<T> keys = values;
  std::shuffle(keys.begin(), keys.end(), rng);
  for (T key : keys) {
    T* gone = static_cast<T*>(avlTree_delete(&tree, &key));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(*gone, key);
    oracle.erase(oracle.find(key));
    if (oracle.size() % 500 == 0) checkedHeight(tree.root, &tree);
  }
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(avlTree_first(&tree), nullptr);
}

TEST(AvlTreeKinds, SignedIntegers) { runNumberKind<int32_t>(AVL_INT32); }
TEST(AvlTreeKinds, UnsignedIntegers) { runNumberKind<uint32_t>(AVL_UINT32); }

TEST(AvlTreeKinds, SignedAndUnsignedOrderDiffer) {
  int32_t minus = -1, one = 1;
  for (int kind : {AVL_INT32, AVL_UINT32}) {
    AvlTree tree;
    avlTree_init(&tree, kind, nullptr);
    avlTree_insert(&tree, &one, 0);
    avlTree_insert(&tree, &minus, 0);
    EXPECT_EQ(avlTree_first(&tree), kind == AVL_INT32 ? &minus : &one);
    avlTree_freeAll(&tree, nullptr, nullptr);
  }
}

int byRemainder(const void* key, const void* item) {
  return *static_cast<const int*>(key) % 10 - *static_cast<const int*>(item) % 10;
}

TEST(AvlTreeDuplicates, Kind0x107KeepsBothAndWalkEqualVisitsBoth) {
  AvlTree tree;
  ASSERT_EQ(avlTree_init(&tree, 0x107, byRemainder), 0);
  int items[] = {13, 23, 5, 3, 44, 33};
  for (int& v : items) EXPECT_EQ(avlTree_insert(&tree, &v, 0), 0);
  int key = 3;
  std::vector<int> seen;
  avlTree_walkEqual(
      &tree, &key,
      [](void* item, void* arg, const AvlWalkInfo* info) {
        EXPECT_EQ(info, nullptr);
        static_cast<std::vector<int>*>(arg)->push_back(*static_cast<int*>(item));
        return 0;
      },
      &seen);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{3, 13, 23, 33}));
  // A non-zero result ends the walk.
  int calls = 0;
  EXPECT_EQ(avlTree_walkEqual(
                &tree, &key,
                [](void*, void* arg, const AvlWalkInfo*) {
                  ++*static_cast<int*>(arg);
                  return 5;
                },
                &calls),
            5);
  EXPECT_EQ(calls, 1);
  avlTree_freeAll(&tree, nullptr, nullptr);
}

TEST(AvlTreeDuplicates, EqualItemWithoutDuplicatesLeavesTreeUnchanged) {
  AvlTree tree;
  avlTree_init(&tree, AVL_TEXT, nullptr);
  char first[] = "same", second[] = "same";
  EXPECT_EQ(avlTree_insert(&tree, first, 0), 0);
  void* stored = &tree;
  EXPECT_EQ(avlTree_insertGet(&tree, second, 5, &stored), -2);
  EXPECT_EQ(stored, nullptr);
  EXPECT_EQ(avlTree_find(&tree, "same"), first);
  EXPECT_EQ(tree.root->left, nullptr);
  EXPECT_EQ(tree.root->right, nullptr);
  avlTree_freeAll(&tree, nullptr, nullptr);
}

TEST(AvlTreeCopies, PrivateCopyIsIndependentOfTheCaller) {
  AvlTree tree;
  avlTree_init(&tree, AVL_TEXT, nullptr);
  char text[] = "copied";
  void* stored = nullptr;
  ASSERT_EQ(avlTree_insertGet(&tree, text, sizeof text, &stored), 0);
  EXPECT_NE(stored, text);
  text[0] = 'X';
  EXPECT_STREQ(static_cast<char*>(avlTree_find(&tree, "copied")), "copied");
  EXPECT_EQ(tree.root->length, sizeof text);
  avlTree_freeAll(&tree, nullptr, nullptr);
}

TEST(AvlTreeArguments, RefusedInputs) {
  AvlTree tree;
  EXPECT_EQ(avlTree_init(nullptr, AVL_TEXT, nullptr), TOOL_EMPTY);
  EXPECT_EQ(avlTree_init(&tree, 8, nullptr), TOOL_EMPTY);
  EXPECT_EQ(avlTree_init(&tree, AVL_FUNCTION, nullptr), TOOL_EMPTY);
  ASSERT_EQ(avlTree_init(&tree, AVL_TEXT, nullptr), 0);
  char text[] = "x";
  EXPECT_EQ(avlTree_insert(nullptr, text, 0), TOOL_EMPTY);
  EXPECT_EQ(avlTree_insert(&tree, nullptr, 0), TOOL_EMPTY);
  EXPECT_EQ(avlTree_insert(&tree, text, 65536), TOOL_EMPTY);
  EXPECT_EQ(avlTree_insert(&tree, text, -1), TOOL_EMPTY);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(avlTree_delete(&tree, "x"), nullptr);
  EXPECT_EQ(avlTree_find(&tree, "x"), nullptr);
}

TEST(AvlTreeWalk, InfoCountsVisitsAndDepthAndStops) {
  AvlTree tree;
  avlTree_init(&tree, AVL_INT32, nullptr);
  std::vector<int32_t> values(100);
  for (int i = 0; i < 100; ++i) values[i] = i;
  for (int32_t& v : values) avlTree_insert(&tree, &v, 0);
  struct Seen {
    std::vector<int> visited, depth, items;
  } seen;
  avlTree_walk(
      &tree, AVL_WALK_INFO,
      [](void* item, void* arg, const AvlWalkInfo* info) {
        auto* s = static_cast<Seen*>(arg);
        s->visited.push_back(info->visited);
        s->depth.push_back(info->depth);
        s->items.push_back(*static_cast<int32_t*>(item));
        return 0;
      },
      &seen);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(seen.visited[i], i + 1);
    EXPECT_EQ(seen.items[i], i);
  }
  // The root is at depth 0; no node of a 100-node AVL tree lies deeper than 8.
  EXPECT_EQ(*std::min_element(seen.depth.begin(), seen.depth.end()), 0);
  EXPECT_LE(*std::max_element(seen.depth.begin(), seen.depth.end()), 8);
  int calls = 0;
  EXPECT_EQ(avlTree_walk(
                &tree, 0,
                [](void*, void* arg, const AvlWalkInfo* info) {
                  EXPECT_EQ(info, nullptr);
                  return ++*static_cast<int*>(arg) == 10 ? -4 : 0;
                },
                &calls),
            -4);
  EXPECT_EQ(calls, 10);
  int freed = 0;
  avlTree_freeAll(
      &tree, [](void*, void* arg) { ++*static_cast<int*>(arg); }, &freed);
  EXPECT_EQ(freed, 100);
  EXPECT_EQ(tree.root, nullptr);
}

}  // namespace
