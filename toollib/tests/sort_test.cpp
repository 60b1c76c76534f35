// Tests of the quicksort against std::sort over random inputs of several
// element sizes, the switch to insertion sort, and the typed front ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toollib/containers.h"
#include "toollib/errors.h"

namespace {

template <size_t N>
struct Element {
  int32_t key;
  std::array<unsigned char, N - 4> tag;  // follows its key: checks whole elements move
};

template <size_t N>
int byKey(const void* a, const void* b, void* counter) {
  if (counter) ++*static_cast<long*>(counter);
  int32_t x = static_cast<const Element<N>*>(a)->key, y = static_cast<const Element<N>*>(b)->key;
  return (x > y) - (x < y);
}

template <size_t N>
void checkAgainstStdSort(size_t count, uint32_t keyRange, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Element<N>> data(count);
  for (auto& e : data) {
    e.key = static_cast<int32_t>(rng() % keyRange);
    if constexpr (N > 4) e.tag.fill(static_cast<unsigned char>(e.key * 7));
  }
  auto oracle = data;
  std::sort(oracle.begin(), oracle.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  if (count > 0) sortUtil_quickSort(data.data(), &data.back(), sizeof(Element<N>), byKey<N>, nullptr);
  for (size_t i = 0; i < count; ++i) {
    ASSERT_EQ(data[i].key, oracle[i].key) << "at " << i << " of " << count;
    if constexpr (N > 4) {
      ASSERT_EQ(data[i].tag[N - 5], static_cast<unsigned char>(data[i].key * 7));
    }
  }
}

TEST(QuickSort, MatchesStdSortForManySizesAndElementWidths) {
  for (size_t count : {1, 2, 3, 15, 16, 17, 100, 1000, 20000}) {
    checkAgainstStdSort<8>(count, 1u << 30, 1);
    checkAgainstStdSort<12>(count, 50, 2);  // many equal keys
    checkAgainstStdSort<101>(count, 1000, 3);  // allocated work buffer
  }
}

TEST(QuickSort, SortedReversedAndConstantInputs) {
  for (int pattern = 0; pattern < 3; ++pattern) {
    std::vector<Element<8>> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
      data[i].key = pattern == 0 ? static_cast<int32_t>(i) : pattern == 1 ? static_cast<int32_t>(5000 - i) : 9;
    sortUtil_quickSort(data.data(), &data.back(), sizeof(Element<8>), byKey<8>, nullptr);
    EXPECT_TRUE(std::is_sorted(data.begin(), data.end(), [](auto& a, auto& b) { return a.key < b.key; }));
  }
}

TEST(QuickSort, FifteenElementsSortByInsertionSixteenPartition) {
  // Already sorted input: insertion sort compares each element once with its
  // predecessor (14 comparisons for 15); 16 elements go through a partition
  // first and need more.
  std::vector<Element<8>> data(16);
  for (int i = 0; i < 16; ++i) data[i].key = i;
  long comparisons = 0;
  sortUtil_quickSort(data.data(), &data[14], sizeof(Element<8>), byKey<8>, &comparisons);
  EXPECT_EQ(comparisons, 14);
  comparisons = 0;
  sortUtil_quickSort(data.data(), &data[15], sizeof(Element<8>), byKey<8>, &comparisons);
  EXPECT_GT(comparisons, 15);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i].key, i);
}

TEST(QuickSort, LastBeforeFirstSortsNothing) {
  Element<8> data[2] = {{2, {}}, {1, {}}};
  sortUtil_quickSort(&data[1], &data[0], sizeof data[0], byKey<8>, nullptr);
  sortUtil_quickSort(&data[0], &data[0], sizeof data[0], byKey<8>, nullptr);
  EXPECT_EQ(data[0].key, 2);
}

TEST(SortFrontEnds, IntsBothDirections) {
  std::vector<int32_t> v = {5, INT32_MIN, 1, INT32_MAX, -3, 1, 0};
  for (int i = 0; i < 40; ++i) v.push_back((i * 7919) % 101 - 50);
  auto up = v;
  sortUtil_sortInts(up.data(), static_cast<int>(up.size()), 1);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_EQ(up.front(), INT32_MIN);  // before 1: no overflow in the comparison
  auto down = v;
  sortUtil_sortInts(down.data(), static_cast<int>(down.size()), 0);
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
}

TEST(SortFrontEnds, DoublesAndStrings) {
  std::vector<double> d = {2.5, -1.0, 1e300, -1e-300, 0.0, 3.0};
  sortUtil_sortDoubles(d.data(), static_cast<int>(d.size()), 1);
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
  sortUtil_sortDoubles(d.data(), static_cast<int>(d.size()), 0);
  EXPECT_TRUE(std::is_sorted(d.rbegin(), d.rend()));

  std::string a = "pear", b = "apple", c = "Zebra", e = "apple2";
  std::vector<char*> s = {a.data(), b.data(), c.data(), e.data()};
  sortUtil_sortStrings(s.data(), 4, 0);  // 0: ascending
  EXPECT_STREQ(s[0], "Zebra");
  EXPECT_STREQ(s[1], "apple");
  EXPECT_STREQ(s[3], "pear");
  sortUtil_sortStrings(s.data(), 4, 1);  // 1: descending
  EXPECT_STREQ(s[0], "pear");
  EXPECT_STREQ(s[3], "Zebra");
}

TEST(SortFrontEnds, IndexByDouble) {
  std::mt19937 rng(5);
  std::vector<double> values(300);
  for (double& x : values) x = std::ldexp(static_cast<double>(rng()), -16);
  std::vector<int32_t> index(values.size());
  ASSERT_EQ(sortUtil_sortIndexByDouble(index.data(), values.data(), static_cast<int>(values.size())), 0);
  std::vector<int32_t> sortedIndex = index;
  std::sort(sortedIndex.begin(), sortedIndex.end());
  for (int i = 0; i < 300; ++i) EXPECT_EQ(sortedIndex[i], i);  // a permutation
  for (size_t i = 1; i < index.size(); ++i) EXPECT_LE(values[index[i - 1]], values[index[i]]);
  EXPECT_EQ(sortUtil_sortIndexByDouble(index.data(), values.data(), 0), TOOL_EMPTY);
}

TEST(SortFrontEnds, ComparisonHelpers) {
  int32_t a = 1, b = 2, c = 1;
  EXPECT_EQ(sortUtil_compareIntsDown(&a, &b, nullptr), 1);
  EXPECT_EQ(sortUtil_compareIntsDown(&b, &a, nullptr), -1);
  EXPECT_EQ(sortUtil_compareIntsDown(&a, &c, nullptr), 0);
  EXPECT_EQ(sortUtil_compareDouble(1.0, 2.0), 1);
  EXPECT_EQ(sortUtil_compareDouble(2.0, 1.0), -1);
  EXPECT_EQ(sortUtil_compareDouble(2.0, 2.0), 0);
  EXPECT_EQ(sortUtil_compareDouble(NAN, 2.0), 0);
  EXPECT_EQ(sortUtil_compareDouble(2.0, NAN), 0);
}

}  // namespace
