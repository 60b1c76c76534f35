// The entry list the B-tree kinds share, on its own: walks, skips by more
// than one, and seeks in both orders checked against a std::multimap model
// of the same (key, record number) entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "../src/btree_entries.h"
#include "xbase/status.h"

using namespace xbase;

namespace {

struct StillOwner : EntryOwner {
  int ensureCurrent() override { return kOk; }
  void markDirty() override {}
};

class ListTag : public EntryTag {
 public:
  ListTag(EntryOwner& o, bool descending) : EntryTag(o, TagSpec{"T", "K", "", false, descending}) {}
  int keyLength() const override { return 3; }
  std::string storedKey(std::string_view s) const override { return std::string(s); }
};

class XbaseBtreeEntries : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::mt19937 rng(4);
    for (int n = 1; n <= 300; ++n) {
      std::string k = {static_cast<char>('a' + rng() % 6), static_cast<char>('a' + rng() % 6), ' '};
      model.emplace(k, n);
      tag.entries().push_back(TagEntry{k, n});
    }
    tag.sortEntries();
    for (auto& [k, n] : model) order.push_back(n);  // multimap keeps insertion (record) order
    if (GetParam()) std::reverse(order.begin(), order.end());
  }
  StillOwner owner;
  ListTag tag{owner, GetParam()};
  std::multimap<std::string, int32_t> model;
  std::vector<int32_t> order;  // record numbers in tag order
};

TEST_P(XbaseBtreeEntries, WalksAndSkipsAsTheModel) {
  // A descending tag runs from the greatest key down, equal keys from the
  // greatest record number down.
  std::vector<int32_t> fwd;
  int32_t moved = 0;
  for (int rc = tag.top(); rc == kOk; rc = tag.skip(1, moved)) fwd.push_back(tag.recno());
  EXPECT_EQ(fwd, order);
  ASSERT_EQ(tag.top(), kOk);
  EXPECT_EQ(tag.skip(7, moved), kOk);
  EXPECT_EQ(moved, 7);
  EXPECT_EQ(tag.recno(), order[7]);
  EXPECT_EQ(tag.skip(-3, moved), kOk);
  EXPECT_EQ(tag.recno(), order[4]);
  EXPECT_EQ(tag.skip(-10, moved), kBof);
  EXPECT_EQ(moved, -4);
  EXPECT_EQ(tag.recno(), order[0]);
  EXPECT_EQ(tag.skip(1000, moved), kEof);
  EXPECT_EQ(moved, static_cast<int32_t>(order.size()) - 1);
  EXPECT_EQ(tag.recno(), 0);
  ASSERT_EQ(tag.bottom(), kOk);
  EXPECT_EQ(tag.recno(), order.back());
}

TEST_P(XbaseBtreeEntries, SeeksAsTheModel) {
  bool down = GetParam();
  for (std::string key : {"a", "ab", "cc ", "f", "ff ", "b~", "", "zz", "0"}) {
    // The model's answer: the first entry in tag order whose key starts with
    // the text; else the first one after where the text would stand.
    std::vector<std::pair<std::string, int32_t>> inOrder(model.begin(), model.end());
    if (down) std::reverse(inOrder.begin(), inOrder.end());
    int want = kEof;
    int32_t wantRec = 0;
    for (auto& [k, n] : inOrder) {
      if (k.compare(0, key.size(), key) == 0) {
        want = kFound;
        wantRec = n;
        break;
      }
      if (down ? k < key : k > key) {
        want = kAfter;
        wantRec = n;
        break;
      }
    }
    if (down && want == kFound) {
      // Of the greatest matching key, its first entry in tag order.
      std::string k = std::prev(std::find_if(model.rbegin(), model.rend(),
                                             [&](auto& e) { return e.first.compare(0, key.size(), key) == 0; })
                                    .base())
                          ->first;
      wantRec = std::prev(model.upper_bound(k))->second;
    }
    EXPECT_EQ(tag.seek(key), want) << "'" << key << "'";
    EXPECT_EQ(tag.recno(), wantRec) << "'" << key << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, XbaseBtreeEntries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Descending" : "Ascending"; });

TEST(XbaseSortableDouble, OrdersAsTheNumbers) {
  std::vector<double> v = {-1e300, -2.5, -1, -0.0, 0.0, 1e-300, 0.5, 1, 2, 1e300};
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    EXPECT_LE(sortableDouble(v[i]), sortableDouble(v[i + 1])) << v[i];
    EXPECT_EQ(doubleFromSortable(sortableDouble(v[i])), v[i]);
  }
  EXPECT_EQ(sortableDouble(-0.0), sortableDouble(0.0));
}

}  // namespace
