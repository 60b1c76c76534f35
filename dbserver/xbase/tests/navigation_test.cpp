// Filtered navigation with a keep routine, and queries with a filter and
// relations between tables.
#include "test_support.h"
#include "xbase/index_memory.h"
#include "xbase/kit.h"
#include "xbase/navigator.h"
#include "xbase/query.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

class XbaseNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, dir.file("n.dbf"), {{"K", 'C', 2, 0}, {"V", 'N', 3, 0}},
                            {{"BYK", "K", "", false, false}}, t),
              kOk);
    // Record n has V = n; keys run backwards so tag order differs from record order.
    for (int n = 1; n <= 10; ++n) {
      t->appendStart();
      char k[3] = {static_cast<char>('a' + (10 - n) / 3), static_cast<char>('0' + (10 - n)), 0};
      t->field("K")->assign(k);
      t->field("V")->assignLong(n);
      ASSERT_EQ(t->append(), kOk);
    }
  }
  std::string walk(FilteredNavigator& nav, int first) {
    std::string s;
    for (int rc = first; rc == kOk; rc = nav.skip()) s += std::to_string(t->field("V")->asInt()) + " ";
    return s;
  }
  TempDir dir;
  MemoryIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseNavigation, KeepRoutineChoosesTheRecords) {
  FilteredNavigator even(*t, [](Table& tb) { return tb.field("V")->asInt() % 2 == 0 ? kKeep : kSkip; });
  EXPECT_EQ(walk(even, even.first()), "2 4 6 8 10 ");
  ASSERT_EQ(even.first(), kOk);
  EXPECT_EQ(even.skip(2), kOk);
  EXPECT_EQ(t->recno(), 6);
  EXPECT_EQ(even.skip(-2), kOk);
  EXPECT_EQ(t->recno(), 2);
  EXPECT_EQ(even.skip(-1), kBof);
  EXPECT_NE(even.skip(10), kOk);
  FilteredNavigator none(*t, [](Table&) { return kSkip; });
  EXPECT_EQ(none.first(), kEof);
  // Any other answer stops the walk and is passed on.
  FilteredNavigator failing(*t, [](Table&) { return -7; });
  EXPECT_EQ(failing.first(), -7);
  // In tag order, and from a sought key.
  t->select(t->tag("BYK"));
  EXPECT_EQ(walk(even, even.first()), "10 8 6 4 2 ");
  EXPECT_EQ(walk(even, even.seekFirst("b5")), "4 2 ");  // b5 is record 5: not kept, the next kept follows
  EXPECT_EQ(even.seekFirst("zz"), kEof);
}

TEST_F(XbaseNavigation, QueryFirstAndNextRows) {
  Query q(*t);
  ASSERT_EQ(q.setFilter("v > 7 .OR. v = 2"), kOk);
  std::string rows;
  for (int rc = q.first(); rc == kOk; rc = q.next()) rows += std::to_string(t->recno()) + " ";
  EXPECT_EQ(rows, "2 8 9 10 ");
  ASSERT_EQ(q.setFilter("v > 70"), kOk);
  EXPECT_EQ(q.first(), kEof);
  ASSERT_EQ(q.setFilter("v > \"x\""), kOk);
  EXPECT_LT(q.first(), 0);
  ASSERT_EQ(q.setFilter("nosuch = 1"), kOk);
  EXPECT_LT(q.first(), 0);
  EXPECT_EQ(kit.errorCode(), kErrExprName);
  ASSERT_EQ(q.setFilter(""), kOk);
  int n = 0;
  for (int rc = q.first(); rc == kOk; rc = q.next()) ++n;
  EXPECT_EQ(n, 10);
}

TEST_F(XbaseNavigation, RelationsPositionTheSlaves) {
  std::unique_ptr<Table> names;
  ASSERT_EQ(Table::create(kit, dir.file("names.dbf"), {{"K", 'C', 2, 0}, {"LABEL", 'C', 6, 0}},
                          {{"NK", "K", "", false, false}}, names),
            kOk);
  for (const char* k : {"d9", "b5", "a0"}) {
    names->appendStart();
    names->field("K")->assign(k);
    names->field("LABEL")->assign(std::string("is ") + k);
    ASSERT_EQ(names->append(), kOk);
  }
  Query q(*t);
  ASSERT_EQ(q.relate(*names, "K", names->tag("NK")), kOk);
  ASSERT_EQ(q.setFilter("NAMES->LABEL <> \"  \""), kOk);  // rows whose key has a name
  std::string rows;
  for (int rc = q.first(); rc == kOk; rc = q.next())
    rows += std::to_string(t->recno()) + ":" + names->field("LABEL")->text() + " ";
  EXPECT_EQ(rows, "1:is d9  5:is b5  10:is a0  ");
  // By record number: V names the record of the slave.
  Query byNumber(*t);
  ASSERT_EQ(byNumber.relate(*names, "V", nullptr), kOk);
  ASSERT_EQ(byNumber.setFilter("label = \"is\""), kOk);
  rows.clear();
  for (int rc = byNumber.first(); rc == kOk; rc = byNumber.next()) rows += std::to_string(t->recno()) + " ";
  EXPECT_EQ(rows, "1 2 3 ");
  EXPECT_EQ(byNumber.relate(*names, "K", nullptr), kErrExprType);
}

}  // namespace
