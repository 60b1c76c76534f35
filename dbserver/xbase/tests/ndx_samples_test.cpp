// The real dBase III .ndx samples (character, date and numeric keys): each
// walked in key order both ways against the order of the values read from
// its table, seeks on the three key forms, and the header's facts.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "ndx_sample_table.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

struct Sample {
  const char* name;
  char type;  // of the key field
};
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class XbaseNdxSamples : public ::testing::TestWithParam<Sample> {
 protected:
  void SetUp() override {
    ASSERT_EQ(sample.opened, kOk);
    ASSERT_EQ(sample.openIndex(), kOk) << sample.kit.errorText();
    ASSERT_NE(t->selected(), nullptr);
  }
  // (value, recno) of every record, sorted in the key order of its type.
  std::vector<int32_t> expectedOrder() {
    std::vector<std::tuple<double, std::string, int32_t>> rows;
    for (int32_t n = 1; n <= t->recordCount(); ++n) {
      EXPECT_EQ(t->go(n), kOk);
      std::string v = t->field(1)->text();
      double d = GetParam().type == 'N' ? std::strtod(v.c_str(), nullptr) : 0.0;
      rows.emplace_back(d, GetParam().type == 'N' ? std::string() : v, n);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<int32_t> order;
    for (auto& r : rows) order.push_back(std::get<2>(r));
    return order;
  }
  NdxSampleTable sample{GetParam().name};
  std::unique_ptr<Table>& t = sample.t;
};

TEST_P(XbaseNdxSamples, WalksInKeyOrderBothWays) {
  std::vector<int32_t> want = expectedOrder();
  ASSERT_GT(want.size(), 5u);
  std::vector<int32_t> fwd, back;
  for (int rc = t->top(); rc == kOk; rc = t->skip()) fwd.push_back(t->recno());
  for (int rc = t->bottom(); rc == kOk; rc = t->skip(-1)) back.push_back(t->recno());
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(fwd, want);
  EXPECT_EQ(back, want);
}

TEST_P(XbaseNdxSamples, SeeksEveryValueAndBetween) {
  IndexTag* tag = t->selected();
  for (int32_t n = 1; n <= t->recordCount(); n += 7) {
    ASSERT_EQ(t->go(n), kOk);
    std::string v = t->field(1)->text();
    std::string key = v.substr(v.find_first_not_of(' '));
    ASSERT_EQ(t->seek(key), kFound) << key;
    // The first record holding that value.
    std::string got = t->field(1)->text();
    EXPECT_EQ(got, v);
    EXPECT_EQ(static_cast<int>(tag->key().size()), tag->keyLength());
  }
  // Past the greatest key: the end.
  const char* beyond = GetParam().type == 'N' ? "99999999" : GetParam().type == 'D' ? "29991231" : "~~~";
  EXPECT_EQ(t->seek(beyond), kEof);
  int32_t first = expectedOrder().front();
  const char* before = GetParam().type == 'N' ? "-5" : GetParam().type == 'D' ? "15000101" : "";
  EXPECT_EQ(t->seek(before), GetParam().type == 'C' ? kFound : kAfter);
  EXPECT_EQ(t->recno(), first);
}

INSTANTIATE_TEST_SUITE_P(Samples, XbaseNdxSamples,
                         ::testing::Values(Sample{"ndx-char", 'C'}, Sample{"ndx-date", 'D'}, Sample{"ndx-num", 'N'}),
                         [](const auto& info) { return std::string(1, info.param.type); });

TEST(XbaseNdxSampleHeader, LowerCaseExpressionWithStrayBytes) {
  NdxSampleTable s("ndx-date");
  ASSERT_EQ(s.openIndex(), kOk) << s.kit.errorText();
  IndexTag* tag = s.t->tagFirst();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->expression(), "field1");
  EXPECT_EQ(tag->name(), "NDX-DATE");
  EXPECT_EQ(tag->keyType(), ValueType::Date);
  EXPECT_EQ(tag->keyLength(), 8);
  EXPECT_TRUE(tag->filter().empty());
  EXPECT_FALSE(tag->unique());
  EXPECT_FALSE(tag->descending());
  // A text that is no date cannot be sought.
  EXPECT_EQ(s.t->seek("soon"), kErrParam);
}

TEST(XbaseNdxSampleHeader, CharacterKeyBytesAsStored) {
  NdxSampleTable s("ndx-char");
  ASSERT_EQ(s.openIndex(), kOk) << s.kit.errorText();
  IndexTag* tag = s.t->selected();
  EXPECT_EQ(tag->keyLength(), 78);
  ASSERT_EQ(s.t->top(), kOk);
  std::vector<uint8_t> raw = readBytes(s.ndx);
  // The first key of the first leaf: page 1, after count, child and record.
  EXPECT_EQ(std::string(tag->key()), std::string(raw.begin() + 512 + 12, raw.begin() + 512 + 12 + 78));
}

}  // namespace
