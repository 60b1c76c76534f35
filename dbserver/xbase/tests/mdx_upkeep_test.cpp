// dBase IV production index upkeep: tags with filters, unique and
// descending order created with the table and opened with it again (header
// byte 28), kept right through appends, key-changing writes, deletion marks
// and zap; seeks on character, numeric and date tags; options read back;
// 10,000 random changes against a model of the records, before and after
// reopening (and read by the Perl reader); a second open seeing changes and
// the lock.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "index_test_support.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

struct Rec {
  std::string name;  // 6, blank padded
  double qty = 0;
  std::string born;  // "CCYYMMDD" or 8 blanks
  bool deleted = false;
};

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// A 12-byte numeric key read by the layout dBase IV documents: exponent
// byte biased by 0x34, digit count in bits 2-6 and the sign in bit 7 of the
// next byte, then the digits two a byte.
double bcdValue(const std::string& k) {
  if (k.size() != 12) return NAN;
  auto b = [&](size_t i) { return static_cast<unsigned char>(k[i]); };
  int count = (b(1) >> 2) & 0x1f;
  double v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + ((i % 2 == 0) ? b(2 + i / 2) >> 4 : b(2 + i / 2) & 15);
  v *= std::pow(10.0, int(b(0)) - 0x34 - count);
  return (b(1) & 0x80) ? -v : v;
}

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 6, 0}, {"QTY", 'N', 8, 2}, {"BORN", 'D', 8, 0}};
const std::vector<TagSpec> kTags = {{"BYNAME", "NAME", "", false, false},
                                    {"byqty", "QTY", "", false, false},
                                    {"BYBORN", "BORN", "", false, false},
                                    {"LIVE", "UPPER(NAME)", ".NOT. DELETED()", false, false},
                                    {"MOSTFIRST", "QTY", "", false, true},
                                    {"ONCE", "NAME", "", true, false}};

class XbaseMdxUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path, kFields, kTags, t), kOk) << kit.errorText();
  }
  void reopen() {
    ASSERT_EQ(t->close(), kOk);
    t.reset();
    ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
    ASSERT_EQ(t->indexCount(), 1);  // the production index, opened with the table
  }
  void store(const Rec& r) {
    t->field("NAME")->assign(r.name);
    t->field("QTY")->assign(std::to_string(r.qty));
    t->field("BORN")->assign(r.born);
  }
  void add(const Rec& r) {
    ASSERT_EQ(t->appendStart(), kOk);
    store(r);
    ASSERT_EQ(t->append(), kOk) << kit.errorText();
    model.push_back(r);
  }
  template <typename Key>
  std::vector<int32_t> expected(Key key, bool descending, bool liveOnly) const {
    return modelOrder(model, key, descending, liveOnly);
  }
  void checkAll(const std::string& when) {
    SCOPED_TRACE(when);
    auto upper = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    };
    auto byName = walkTag(*t, "BYNAME");
    EXPECT_EQ(recnos(byName), expected([](const Rec& r) { return r.name; }, false, false));
    for (auto& [n, key] : byName) ASSERT_EQ(key, model[size_t(n - 1)].name);
    auto byQty = walkTag(*t, "BYQTY");
    EXPECT_EQ(recnos(byQty), expected([](const Rec& r) { return r.qty; }, false, false));
    for (auto& [n, key] : byQty) ASSERT_NEAR(bcdValue(key), model[size_t(n - 1)].qty, 1e-9) << n;
    EXPECT_EQ(recnos(walkTag(*t, "BYBORN")), expected([](const Rec& r) { return r.born; }, false, false));
    EXPECT_EQ(recnos(walkTag(*t, "LIVE")), expected([&](const Rec& r) { return upper(r.name); }, false, true));
    EXPECT_EQ(recnos(walkTag(*t, "MOSTFIRST")), expected([](const Rec& r) { return r.qty; }, true, false));
    // The unique tag holds distinct names, each the current name of its record.
    auto once = walkTag(*t, "ONCE");
    for (size_t i = 0; i < once.size(); ++i) {
      ASSERT_EQ(once[i].second, model[size_t(once[i].first - 1)].name);
      if (i > 0) {
        ASSERT_LT(once[i - 1].second, once[i].second);
      }
    }
  }
  TempDir dir;
  std::string path = dir.file("stock.dbf");
  MdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
  std::vector<Rec> model;
};

TEST_F(XbaseMdxUpkeep, CreatedWithTheTableAndFlaggedInItsHeader) {
  ASSERT_EQ(t->close(), kOk);
  std::vector<uint8_t> dbf = readBytes(path);
  ASSERT_GT(dbf.size(), 28u);
  EXPECT_EQ(dbf[28], 0x01);
  std::vector<uint8_t> mdx = readBytes(dir.file("stock.mdx"));
  ASSERT_GE(mdx.size(), 2048u);
  EXPECT_EQ(mdx[24], 1);                            // production flag
  EXPECT_EQ(mdx[20] | (mdx[21] << 8), 2);           // blocks of two pages
  EXPECT_EQ(mdx[22] | (mdx[23] << 8), 1024);
  EXPECT_EQ(mdx[28] | (mdx[29] << 8), 6);           // tags in use
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&mdx[4]), 5), "STOCK");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&mdx[544 + 32 + 4]), 5), "BYQTY");
  reopen();
  struct Case {
    const char* tag;
    const char* expression;
    const char* filter;
    bool unique, descending;
    ValueType type;
    int keyLength;
  };
  for (const Case& c : std::vector<Case>{{"BYNAME", "NAME", "", false, false, ValueType::Text, 6},
                                         {"BYQTY", "QTY", "", false, false, ValueType::Number, 12},
                                         {"BYBORN", "BORN", "", false, false, ValueType::Date, 8},
                                         {"LIVE", "UPPER(NAME)", ".NOT. DELETED()", false, false, ValueType::Text, 6},
                                         {"MOSTFIRST", "QTY", "", false, true, ValueType::Number, 12},
                                         {"ONCE", "NAME", "", true, false, ValueType::Text, 6}}) {
    IndexTag* it = t->tag(c.tag);
    ASSERT_NE(it, nullptr) << c.tag;
    EXPECT_EQ(it->name(), c.tag);
    EXPECT_EQ(it->expression(), c.expression) << c.tag;
    EXPECT_EQ(it->filter(), c.filter) << c.tag;
    EXPECT_EQ(it->unique(), c.unique) << c.tag;
    EXPECT_EQ(it->descending(), c.descending) << c.tag;
    EXPECT_EQ(it->keyType(), c.type) << c.tag;
    EXPECT_EQ(it->keyLength(), c.keyLength) << c.tag;
  }
  std::vector<std::string> names;
  for (IndexTag* it = t->tagFirst(); it; it = t->tagNext(it)) names.push_back(it->name());
  EXPECT_EQ(names, (std::vector<std::string>{"BYNAME", "BYQTY", "BYBORN", "LIVE", "MOSTFIRST", "ONCE"}));
  // With automatic opening off the table opens without it.
  ASSERT_EQ(t->close(), kOk);
  kit.setAutoOpenIndexes(false);
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  EXPECT_EQ(t->indexCount(), 0);
}

TEST_F(XbaseMdxUpkeep, AppendWriteDeleteZapAndSeeks) {
  add({"pear  ", 3.5, "20010101"});
  add({"apple ", -2, "19991231"});
  add({"fig   ", 10, "        "});
  add({"apple ", 0, "20000229"});
  checkAll("after appends");
  EXPECT_EQ(recnos(walkTag(*t, "BYQTY")), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(recnos(walkTag(*t, "BYBORN")), (std::vector<int32_t>{3, 2, 4, 1}));  // blank date first
  EXPECT_EQ(recnos(walkTag(*t, "ONCE")), (std::vector<int32_t>{2, 3, 1}));
  ASSERT_EQ(t->go(1), kOk);
  model[0] = {"aaa   ", -99, "20010101"};
  store(model[0]);
  ASSERT_EQ(t->write(), kOk) << kit.errorText();
  ASSERT_EQ(t->go(3), kOk);
  t->deleteRecord();
  model[2].deleted = true;
  ASSERT_EQ(t->write(), kOk);
  checkAll("after writes");
  reopen();
  checkAll("after reopening");
  struct Seek {
    const char* tag;
    const char* key;
    int status;
    int32_t recno;
  };
  for (const Seek& s : std::vector<Seek>{{"BYQTY", "0", kFound, 4},
                                         {"BYQTY", "1", kAfter, 3},
                                         {"BYQTY", "11", kEof, 0},
                                         {"BYQTY", "ten", kErrParam, -1},
                                         {"MOSTFIRST", "0", kFound, 4},
                                         {"MOSTFIRST", "-50", kAfter, 1},
                                         {"MOSTFIRST", "-100", kEof, 0},
                                         {"BYNAME", "app", kFound, 2},
                                         {"BYNAME", "b", kAfter, 3},
                                         {"BYNAME", "zz", kEof, 0},
                                         {"LIVE", "AB", kAfter, 2},
                                         {"LIVE", "FIG", kEof, 0},
                                         {"BYBORN", "20000229", kFound, 4},
                                         {"BYBORN", "20000301", kAfter, 1},
                                         {"BYBORN", "20300101", kEof, 0},
                                         {"BYBORN", "2000-x", kErrParam, -1}}) {
    t->select(t->tag(s.tag));
    EXPECT_EQ(t->seek(s.key), s.status) << s.tag << " " << s.key;
    if (s.status == kFound || s.status == kAfter) {
      EXPECT_EQ(t->recno(), s.recno) << s.tag << " " << s.key;
    }
  }
  t->select(t->tag("BYQTY"));
  ASSERT_EQ(t->seek("-99"), kFound);
  EXPECT_DOUBLE_EQ(bcdValue(std::string(t->selected()->key())), -99);
  ASSERT_EQ(t->zap(), kOk) << kit.errorText();
  model.clear();
  checkAll("after zap");
  reopen();
  checkAll("after zap and reopening");
  add({"kiwi  ", 1, "20200202"});
  checkAll("after an append to the empty table");
}

TEST_F(XbaseMdxUpkeep, RefusesTagsTheFormatCannotHold) {
  struct Case {
    const char* what;
    std::vector<TagSpec> tags;
  };
  std::vector<TagSpec> many;
  for (int i = 0; i < 48; ++i) many.push_back({"T" + std::to_string(i), "NAME", "", false, false});
  for (const Case& c : std::vector<Case>{
           {"no tags", {}},
           {"48 tags", many},
           {"a name of 11 characters", {{"ABCDEFGHIJK", "NAME", "", false, false}}},
           {"an empty name", {{"", "NAME", "", false, false}}},
           {"two tags of one name", {{"A", "NAME", "", false, false}, {"a", "QTY", "", false, false}}},
           {"a key over 100 bytes", {{"L", "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME", "", false, false}}},
           {"a logical key", {{"G", "QTY > 1", "", false, false}}},
           {"an unknown field", {{"U", "NOPE", "", false, false}}},
       }) {
    EXPECT_LT(t->createIndex(dir.file("other.mdx"), c.tags), 0) << c.what;
  }
  EXPECT_EQ(t->indexCount(), 1);
}

TEST_F(XbaseMdxUpkeep, TenThousandRandomChangesThenReopen) {
  std::mt19937 rng(18);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto randomRec = [&] {
    Rec r;
    r.name = pad(std::string(1, static_cast<char>((pick(2) ? 'a' : 'A') + pick(20))) + static_cast<char>('a' + pick(3)), 6);
    r.qty = (pick(40000) - 20000) / 100.0;
    if (pick(10) == 0) {
      r.born = std::string(8, ' ');
    } else {
      char b[9];
      std::snprintf(b, sizeof b, "%04d%02d%02d", 1900 + pick(150), 1 + pick(12), 1 + pick(28));
      r.born = b;
    }
    return r;
  };
  // One index lock over most of the run: each change is still passed on,
  // the file is written when the lock ends; the last changes go one by one.
  ASSERT_EQ(t->lockIndexes(), kOk);
  for (int i = 0; i < 10000; ++i) {
    if (i == 9900) {
      ASSERT_EQ(t->unlock(), kOk);
    }
    int what = model.size() < 50 ? 0 : pick(10);
    if (what < 4) {
      add(randomRec());
      continue;
    }
    int32_t n = 1 + pick(static_cast<int>(model.size()));
    Rec& m = model[size_t(n - 1)];
    ASSERT_EQ(t->go(n), kOk);
    if (what < 9) {
      Rec r = randomRec();
      r.deleted = m.deleted;
      if (pick(2)) r.name = m.name;
      if (pick(2)) r.born = m.born;
      store(r);
      m = r;
    } else if (m.deleted) {
      t->recall();
      m.deleted = false;
    } else {
      t->deleteRecord();
      m.deleted = true;
    }
    ASSERT_EQ(t->write(), kOk) << kit.errorText();
  }
  checkAll("after 10,000 changes");
  reopen();
  checkAll("after reopening");
  // The Perl reader walks the same trees.
  for (const char* tag : {"BYNAME", "MOSTFIRST"}) {
    int status = 0;
    auto theirs = perlOrder(dir, dir.file("stock.mdx"), tag, tag[0] == 'B' ? "char" : "num", status);
    ASSERT_EQ(status, 0) << tag;
    EXPECT_EQ(recnos(theirs), recnos(walkTag(*t, tag))) << tag;
  }
}

TEST_F(XbaseMdxUpkeep, SecondOpenSeesChangesAndTheLock) {
  add({"one   ", 1, "20000101"});
  Kit other;
  MdxIndexDriver otherDriver;
  other.setIndexDriver(&otherDriver);
  std::unique_ptr<Table> t2;
  ASSERT_EQ(Table::open(other, path, t2), kOk) << other.errorText();
  ASSERT_EQ(t2->indexCount(), 1);
  t2->select(t2->tag("BYNAME"));
  ASSERT_EQ(t2->top(), kOk);
  EXPECT_EQ(t2->recno(), 1);
  add({"a-frst", 2, "20000101"});
  ASSERT_EQ(t2->top(), kOk);
  EXPECT_EQ(t2->recno(), 2);  // re-read after the first open wrote it
  ASSERT_EQ(t->lockIndexes(), kOk);
  EXPECT_EQ(t2->lockIndexes(), kLocked);
  ASSERT_EQ(t->unlock(), kOk);
  EXPECT_EQ(t2->lockIndexes(), kOk);
  EXPECT_EQ(t2->unlock(), kOk);
}

TEST_F(XbaseMdxUpkeep, UnknownFunctionInAKeyOpensOnlyReadOnly) {
  add({"one   ", 1, "20000101"});
  ASSERT_EQ(t->close(), kOk);
  t.reset();
  std::string mdx = dir.file("stock.mdx");
  std::vector<uint8_t> bytes = readBytes(mdx);
  const char expr[] = "SOUNDEX(NAME)";
  std::copy(expr, expr + sizeof expr, bytes.begin() + 2048 + 24);  // the first tag's key expression
  writeBytes(mdx, bytes);
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  EXPECT_TRUE(t->readOnlyBecauseOfIndex());
  ASSERT_EQ(t->close(), kOk);
  t.reset();
  EXPECT_EQ(readBytes(mdx), bytes);  // left as it was
}

}  // namespace
