// .mdx key forms on their own: numeric keys in dBase IV's BCD form (bytes
// published for 20.50 and -20.50), read back to the same double, and
// sortable forms that order as the values do, for numbers and dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "../src/mdx_format.h"

using namespace xbase;

namespace {

std::vector<uint8_t> bcd(double v) {
  std::vector<uint8_t> out(kMdxNumericKey);
  mdxEncodeNumber(v, out.data());
  return out;
}

TEST(XbaseMdxKeys, NumbersInTheBcdForm) {
  struct Case {
    double value;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : std::vector<Case>{
           {20.5, {0x36, 0x0d, 0x20, 0x50, 0, 0, 0, 0, 0, 0, 0, 0}},
           {-20.5, {0x36, 0x8d, 0x20, 0x50, 0, 0, 0, 0, 0, 0, 0, 0}},
           {1, {0x35, 0x05, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           {0.05, {0x33, 0x05, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           {12345.678, {0x39, 0x21, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 0}},
           {0, {0x34, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
       }) {
    EXPECT_EQ(bcd(c.value), c.bytes) << c.value;
    EXPECT_EQ(mdxDecodeNumber(c.bytes.data()), c.value) << c.value;
  }
}

TEST(XbaseMdxKeys, StoredAndSortableFormsRoundTripInValueOrder) {
  std::mt19937 rng(4);
  MdxTagHeader num = mdxLayout('N', 12, 1024), date = mdxLayout('D', 8, 1024);
  std::vector<double> values = {0, -0.0, 1e-10, -1e15, 999999999999.99, 0.1, -0.1};
  for (int i = 0; i < 2000; ++i) values.push_back((static_cast<int>(rng() % 2000001) - 1000000) / 100.0);
  std::vector<std::string> sortable;
  for (double v : values) {
    uint8_t stored[12];
    mdxStoredKey(sortableDouble(v), num, stored);
    std::string back = mdxSortableKey(stored, num);
    ASSERT_EQ(doubleFromSortable(back), v) << v;
    sortable.push_back(back);
    uint8_t day[8];
    mdxStoredKey(sortableDouble(v), date, day);
    ASSERT_EQ(doubleFromSortable(mdxSortableKey(day, date)), v);
  }
  std::vector<size_t> byValue(values.size()), byKey(values.size());
  for (size_t i = 0; i < values.size(); ++i) byValue[i] = byKey[i] = i;
  std::stable_sort(byValue.begin(), byValue.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::stable_sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return sortable[a] < sortable[b]; });
  EXPECT_EQ(byValue, byKey);
}

}  // namespace
