// dBase III index upkeep: tags created with the table, kept right through
// appends, key-changing writes, deletion marks and zap; options the format
// lacks refused; 10,000 random changes checked against the table's own
// values before and after reopening; index locks between two opens.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <tuple>

#include "test_support.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 6, 0}, {"QTY", 'N', 8, 2}, {"BORN", 'D', 8, 0}};
const std::vector<TagSpec> kTags = {{"BYNAME", "NAME", "", false, false},
                                    {"BYQTY", "QTY", "", false, false},
                                    {"BYBORN", "BORN", "", false, false}};

class XbaseNdxUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path, kFields, kTags, t), kOk) << kit.errorText();
  }
  void reopen() {
    ASSERT_EQ(t->close(), kOk);
    t.reset();
    ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
    for (const char* f : {"byname.ndx", "byqty.ndx", "byborn.ndx"})
      ASSERT_EQ(t->openIndex(dir.file(f)), kOk) << kit.errorText();
  }
  void add(const std::string& name, const std::string& qty, const std::string& born) {
    ASSERT_EQ(t->appendStart(), kOk);
    t->field("NAME")->assign(name);
    t->field("QTY")->assign(qty);
    t->field("BORN")->assign(born);
    ASSERT_EQ(t->append(), kOk) << kit.errorText();
  }
  // Record numbers in tag order, walked forward; checked against backward.
  std::vector<int32_t> walk(const char* tag) {
    t->select(t->tag(tag));
    EXPECT_NE(t->selected(), nullptr) << tag;
    std::vector<int32_t> fwd, back;
    for (int rc = t->top(); rc == kOk; rc = t->skip()) fwd.push_back(t->recno());
    for (int rc = t->bottom(); rc == kOk; rc = t->skip(-1)) back.push_back(t->recno());
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(fwd, back) << tag;
    t->select(nullptr);
    return fwd;
  }
  // The order a tag must have, from the field values the table holds.
  std::vector<int32_t> model(const char* field) {
    std::vector<std::tuple<double, std::string, int32_t>> rows;
    t->select(nullptr);
    for (int32_t n = 1; n <= t->recordCount(); ++n) {
      EXPECT_EQ(t->go(n), kOk);
      std::string v = t->field(field)->text();
      bool number = std::string(field) == "QTY";
      rows.emplace_back(number ? std::strtod(v.c_str(), nullptr) : 0.0, number ? "" : v, n);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<int32_t> out;
    for (auto& r : rows) out.push_back(std::get<2>(r));
    return out;
  }
  void expectAllTagsRight(const char* when) {
    EXPECT_EQ(walk("BYNAME"), model("NAME")) << when;
    EXPECT_EQ(walk("BYQTY"), model("QTY")) << when;
    EXPECT_EQ(walk("BYBORN"), model("BORN")) << when;
  }
  TempDir dir;
  std::string path = dir.file("stock.dbf");
  NdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseNdxUpkeep, AppendWriteDeleteAndZapKeepTagsRight) {
  add("pear", "3.5", "20010101");
  add("apple", "-2", "19991231");
  add("fig", "10", "");
  add("apple", "0", "20000229");
  expectAllTagsRight("after appends");
  EXPECT_EQ(walk("BYNAME"), (std::vector<int32_t>{2, 4, 3, 1}));
  EXPECT_EQ(walk("BYQTY"), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(walk("BYBORN"), (std::vector<int32_t>{3, 2, 4, 1}));  // blank date first
  ASSERT_EQ(t->go(1), kOk);
  t->field("NAME")->assign("aaa");
  t->field("QTY")->assign("-99");
  ASSERT_EQ(t->write(), kOk) << kit.errorText();
  ASSERT_EQ(t->go(3), kOk);
  t->deleteRecord();
  ASSERT_EQ(t->write(), kOk);
  expectAllTagsRight("after writes");
  EXPECT_EQ(walk("BYNAME").front(), 1);
  reopen();
  expectAllTagsRight("after reopening");
  t->select(t->tag("byqty"));
  EXPECT_EQ(t->seek("0"), kFound);
  EXPECT_EQ(t->recno(), 4);
  EXPECT_EQ(t->seek("1"), kAfter);
  EXPECT_EQ(t->recno(), 3);
  EXPECT_EQ(t->seek("11"), kEof);
  EXPECT_EQ(t->seek("ten"), kErrParam);
  t->select(t->tag("BYNAME"));
  EXPECT_EQ(t->seek("app"), kFound);
  EXPECT_EQ(t->recno(), 2);
  EXPECT_EQ(t->seek("b"), kAfter);
  EXPECT_EQ(t->field("NAME")->text(), "fig   ");
  ASSERT_EQ(t->zap(), kOk) << kit.errorText();
  EXPECT_TRUE(walk("BYNAME").empty());
  reopen();
  EXPECT_TRUE(walk("BYQTY").empty());
  add("kiwi", "1", "20200202");
  EXPECT_EQ(walk("BYBORN"), (std::vector<int32_t>{1}));
}

TEST_F(XbaseNdxUpkeep, UniqueTagHoldsTheFirstRecordOfAKey) {
  ASSERT_EQ(t->createIndex(dir.file("once.ndx"), {{"ONCE", "NAME", "", true, false}}), kOk) << kit.errorText();
  add("b", "1", "");
  add("a", "2", "");
  add("b", "3", "");
  EXPECT_EQ(walk("ONCE"), (std::vector<int32_t>{2, 1}));
  reopen();
  ASSERT_EQ(t->openIndex(dir.file("once.ndx")), kOk);
  EXPECT_TRUE(t->tag("ONCE")->unique());
  EXPECT_EQ(walk("ONCE"), (std::vector<int32_t>{2, 1}));
}

TEST_F(XbaseNdxUpkeep, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    std::vector<TagSpec> tags;
  };
  for (const Case& c : std::vector<Case>{
           {"a filter", {{"F", "NAME", "QTY > 1", false, false}}},
           {"descending", {{"D", "NAME", "", false, true}}},
           {"two tags", {{"A", "NAME", "", false, false}, {"B", "QTY", "", false, false}}},
           {"a key over 100 bytes", {{"L", "NAME+SPACE(100)", "", false, false}}},
           {"a logical key", {{"G", "QTY > 1", "", false, false}}},
       }) {
    EXPECT_LT(t->createIndex(dir.file("bad.ndx"), c.tags), 0) << c.what;
  }
  EXPECT_EQ(t->indexCount(), 3);
}

TEST_F(XbaseNdxUpkeep, TenThousandRandomChangesThenReopen) {
  std::mt19937 rng(18);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto name = [&] { return std::string(1, static_cast<char>('a' + pick(20))) + static_cast<char>('a' + pick(3)); };
  auto qty = [&] { return std::to_string(pick(400) - 200) + "." + std::to_string(pick(100)); };
  auto born = [&] {
    return pick(10) == 0 ? std::string() : std::to_string(1900 + pick(150)) + "0" + std::to_string(1 + pick(9)) + "1" + std::to_string(pick(9));
  };
  // One index lock over the whole run: each change is still passed on, the
  // files are written when the lock ends.
  ASSERT_EQ(t->lockIndexes(), kOk);
  for (int i = 0; i < 10000; ++i) {
    int32_t count = t->recordCount();
    int what = count < 50 ? 0 : pick(10);
    if (what < 4) {
      add(name(), qty(), born());
    } else {
      ASSERT_EQ(t->go(1 + pick(count)), kOk);
      if (what < 9) {
        if (pick(2)) t->field("NAME")->assign(name());
        if (pick(2)) t->field("QTY")->assign(qty());
        if (pick(2)) t->field("BORN")->assign(born());
      } else if (t->deleted()) {
        t->recall();
      } else {
        t->deleteRecord();
      }
      ASSERT_EQ(t->write(), kOk) << kit.errorText();
    }
  }
  ASSERT_EQ(t->unlock(), kOk);
  expectAllTagsRight("after 10,000 changes");
  reopen();
  expectAllTagsRight("after reopening");
}

TEST_F(XbaseNdxUpkeep, SecondOpenSeesChangesAndTheLock) {
  add("one", "1", "20000101");
  Kit other;
  NdxIndexDriver otherDriver;
  other.setIndexDriver(&otherDriver);
  std::unique_ptr<Table> t2;
  ASSERT_EQ(Table::open(other, path, t2), kOk) << other.errorText();
  ASSERT_EQ(t2->openIndex(dir.file("byname.ndx")), kOk) << other.errorText();
  t2->select(t2->tag("BYNAME"));
  ASSERT_EQ(t2->top(), kOk);
  EXPECT_EQ(t2->recno(), 1);
  add("a-first", "2", "20000101");
  ASSERT_EQ(t2->top(), kOk);
  EXPECT_EQ(t2->recno(), 2);  // re-read after the first open wrote it
  add("b-second", "3", "20000101");
  // The entry t2 stands on moves away under it: the next skip goes on from
  // where the entry was, both ways.
  ASSERT_EQ(t->go(2), kOk);
  t->field("NAME")->assign("zz-last");
  ASSERT_EQ(t->write(), kOk);
  ASSERT_EQ(t2->top(), kOk);
  EXPECT_EQ(t2->recno(), 3);
  ASSERT_EQ(t->go(3), kOk);
  t->field("NAME")->assign("p");
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(t2->skip(), kOk);
  EXPECT_EQ(t2->recno(), 1);  // "one", the first key after "b-second"
  ASSERT_EQ(t->go(1), kOk);
  t->field("NAME")->assign("a");
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(t2->skip(-1), kOk);
  EXPECT_EQ(t2->recno(), 1);  // now "a", the last key before where "one" was
  ASSERT_EQ(t->lockIndexes(), kOk);
  EXPECT_EQ(t2->lockIndexes(), kLocked);
  ASSERT_EQ(t->unlock(), kOk);
  EXPECT_EQ(t2->lockIndexes(), kOk);
  EXPECT_EQ(t2->unlock(), kOk);
}

}  // namespace
