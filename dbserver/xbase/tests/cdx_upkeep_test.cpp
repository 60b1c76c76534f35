// Compound index files created by the kit: the layout FoxPro reads (tag
// directory, tag headers with their option bits and expressions, nodes),
// every key kind in order with seeks, upkeep on write, delete and zap,
// unique and descending tags, locks between two opens, and the Perl reader
// reading our files in our order.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "index_test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

struct Person {
  const char* name;
  const char* qty;
  const char* born;
  const char* code;
};

const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 12, 0}, {"QTY", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"CODE", 'C', 2, 0}};
const std::vector<TagSpec> kTags = {
    {"BYNAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"byqty", "QTY", "", false, true},
    {"BYBORN", "BORN", "", false, false},
    {"ONECODE", "CODE", "", true, false},
    {"RAWNAME", "NAME", "", false, false},
};

class CdxUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path, kFields, kTags, t), kOk) << kit.errorText();
    for (const Person& p : std::vector<Person>{{"delta", "4", "20010101", "AA"},
                                               {"Alpha", "-1.5", "19991231", "BB"},
                                               {"charlie", "3", "", "AA"},
                                               {"bravo", "0", "19500101", "CC"},
                                               {"alpha", "-20", "20301010", "BB"},
                                               {"echo", "3", "20000615", "DD"}})
      append(*t, p);
  }
  static void append(Table& table, const Person& p) {
    ASSERT_EQ(table.appendStart(), kOk);
    table.field("NAME")->assign(p.name);
    table.field("QTY")->assign(p.qty);
    table.field("BORN")->assign(p.born);
    table.field("CODE")->assign(p.code);
    ASSERT_EQ(table.append(), kOk) << table.kit().errorText();
  }
  std::string order(const char* tag) {
    std::string s;
    for (int32_t n : recnos(walkTag(*t, tag))) s += std::to_string(n);
    return s;
  }
  TempDir dir;
  std::string path = dir.file("people.dbf");
  CdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(CdxUpkeep, FileHasTheLayoutFoxProReads) {
  ASSERT_EQ(t->close(), kOk);
  auto dbf = readBytes(path);
  ASSERT_GT(dbf.size(), 29u);
  EXPECT_EQ(dbf[28], 0x01);  // production index flag
  auto b = readBytes(dir.file("people.cdx"));
  ASSERT_GE(b.size(), 1024u);
  EXPECT_EQ(b.size() % 512, 0u);
  // The tag directory: compact, compound, directory; 10-byte names.
  EXPECT_EQ(getLe16(&b[12]), 10);
  EXPECT_EQ(b[14], 0xE0);
  EXPECT_EQ(b[15], 0x01);
  uint32_t dirRoot = getLe32(&b[0]);
  ASSERT_EQ(dirRoot % 512, 0u);
  ASSERT_LE(dirRoot + 512, b.size());
  EXPECT_EQ(getLe16(&b[dirRoot]), 3);  // root and leaf
  EXPECT_EQ(getLe16(&b[dirRoot + 2]), kTags.size());
  std::string tail(b.begin() + dirRoot + 24, b.begin() + dirRoot + 512);
  for (const char* name : {"BYNAME", "BYQTY", "BYBORN", "ONECODE", "RAWNAME"})
    EXPECT_NE(tail.find(std::string(name).substr(2)), std::string::npos) << name;
  // Every tag header: options, order word, key length and expressions.
  struct Head {
    const char* name;
    uint8_t options;
    int descending;
    int keyLength;
    const char* pool;  // key expression, NUL, FOR expression
  };
  std::map<std::string, uint32_t> headers;
  Kit k;
  k.setIndexDriver(&driver);
  std::unique_ptr<Table> again;
  ASSERT_EQ(Table::open(k, path, again), kOk);
  for (const Head& h : {Head{"BYNAME", 0x68, 0, 12, "UPPER(NAME)\0.NOT. DELETED()"},
                        Head{"BYQTY", 0x60, 1, 8, "QTY\0"}, Head{"BYBORN", 0x60, 0, 8, "BORN\0"},
                        Head{"ONECODE", 0x61, 0, 2, "CODE\0"}, Head{"RAWNAME", 0x60, 0, 12, "NAME\0"}}) {
    IndexTag* g = again->tag(h.name);
    ASSERT_NE(g, nullptr) << h.name;
    EXPECT_EQ(g->keyLength(), h.keyLength) << h.name;
    // Find the header by its key expression text.
    std::string pool(h.pool, std::char_traits<char>::length(h.pool) + 1 + std::char_traits<char>::length(h.pool + std::char_traits<char>::length(h.pool) + 1));
    bool seen = false;
    for (size_t off = 1024; off + 1024 <= b.size(); off += 512) {
      if (std::string(b.begin() + off + 512, b.begin() + off + 512 + pool.size()) != pool || b[off + 512 + pool.size()] != 0)
        continue;
      if (getLe16(&b[off + 12]) != h.keyLength) continue;
      seen = true;
      EXPECT_EQ(b[off + 14], h.options) << h.name;
      EXPECT_EQ(getLe16(&b[off + 502]), h.descending) << h.name;
      size_t keyPool = std::char_traits<char>::length(h.pool) + 1;
      EXPECT_EQ(getLe16(&b[off + 510]), keyPool) << h.name;
      EXPECT_EQ(getLe16(&b[off + 506]), pool.size() + 1 - keyPool) << h.name;
      uint32_t root = getLe32(&b[off]);
      EXPECT_EQ(root % 512, 0u) << h.name;
      EXPECT_EQ(getLe16(&b[root]), 3) << h.name;  // one node: root and leaf
    }
    EXPECT_TRUE(seen) << h.name;
  }
}

TEST_F(CdxUpkeep, EveryKeyKindInOrderWithSeeks) {
  EXPECT_EQ(order("BYNAME"), "254316");   // ALPHA(2), ALPHA(5), BRAVO, CHARLIE, DELTA, ECHO
  EXPECT_EQ(order("RAWNAME"), "254316");  // "Alpha" before "alpha"
  EXPECT_EQ(order("BYQTY"), "163425");  // descending: 4, 3 (6 then 3), 0, -1.5, -20
  EXPECT_EQ(order("BYBORN"), "342615");  // the blank date first
  EXPECT_EQ(order("ONECODE"), "1246");  // first record of each code
  struct Case {
    const char* tag;
    const char* key;
    int rc;
    int32_t recno;  // 0: at the end
  };
  const Case cases[] = {
      {"BYNAME", "BRAVO", kFound, 4}, {"BYNAME", "B", kFound, 4},     {"BYNAME", "BZ", kAfter, 3},
      {"BYNAME", "ZULU", kEof, 0},    {"BYQTY", "3", kFound, 6},      {"BYQTY", "3.00", kFound, 6},
      {"BYQTY", "2", kAfter, 4},      {"BYQTY", "-1.5", kFound, 2},   {"BYQTY", "-30", kEof, 0},
      {"BYQTY", "99", kAfter, 1},     {"BYBORN", "20000615", kFound, 6}, {"BYBORN", "20000101", kAfter, 6},
      {"BYBORN", "", kFound, 3},      {"BYBORN", "20991231", kEof, 0}, {"ONECODE", "BB", kFound, 2},
  };
  for (const Case& c : cases) {
    t->select(t->tag(c.tag));
    EXPECT_EQ(t->seek(c.key), c.rc) << c.tag << " " << c.key;
    EXPECT_EQ(c.recno == 0 ? t->eof() : t->recno() == c.recno, true) << c.tag << " " << c.key << " at " << t->recno();
  }
  // Texts a numeric or date tag cannot read.
  t->select(t->tag("BYQTY"));
  EXPECT_EQ(t->seek("abc"), kErrParam);
  t->select(t->tag("BYBORN"));
  EXPECT_EQ(t->seek("2001-01-01"), kErrParam);
  // Key bytes: numbers as ordered big-endian doubles.
  t->select(t->tag("BYQTY"));
  ASSERT_EQ(t->seek("4"), kFound);
  std::string_view k = t->selected()->key();
  ASSERT_EQ(k.size(), 8u);
  EXPECT_EQ(static_cast<uint8_t>(k[0]), 0xC0);  // 4.0 = 0x4010..., sign bit set
  EXPECT_EQ(static_cast<uint8_t>(k[1]), 0x10);
}

TEST_F(CdxUpkeep, WritesDeletesAndZapKeepTagsRight) {
  ASSERT_EQ(t->go(1), kOk);
  t->field("NAME")->assign("aardvark");
  t->field("QTY")->assign("100");
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(order("BYNAME"), "125436");
  EXPECT_EQ(order("BYQTY"), "163425");
  // A delete mark leaves the ".NOT. DELETED()" tag; recall brings it back.
  ASSERT_EQ(t->go(4), kOk);
  t->deleteRecord();
  ASSERT_EQ(t->flush(), kOk);
  EXPECT_EQ(order("BYNAME"), "12536");
  EXPECT_EQ(order("RAWNAME"), "215436");  // no filter: "Alpha" < "aardvark"
  ASSERT_EQ(t->go(4), kOk);
  t->recall();
  ASSERT_EQ(t->go(1), kOk);
  EXPECT_EQ(order("BYNAME"), "125436");
  // The unique tag: a new code enters, a taken one does not.
  append(*t, {"foxtrot", "7", "20200202", "EE"});
  append(*t, {"golf", "8", "20200203", "AA"});
  EXPECT_EQ(order("ONECODE"), "12467");
  // Removing records 2..3 renumbers the rest; the tags are rebuilt.
  ASSERT_EQ(t->zap(2, 3), kOk);
  EXPECT_EQ(t->recordCount(), 6);
  EXPECT_EQ(order("BYNAME"), "132456");
  EXPECT_EQ(order("BYBORN"), "241563");
  ASSERT_EQ(t->zap(), kOk);
  EXPECT_EQ(t->recordCount(), 0);
  for (const TagSpec& s : kTags) {
    EXPECT_EQ(order(s.name.c_str()), "") << s.name;
    t->select(t->tag(s.name));
    EXPECT_EQ(t->top(), kEof);
  }
  append(*t, {"hotel", "1", "20000101", "ZZ"});
  EXPECT_EQ(order("BYNAME"), "1");
  // All of it is in the file: a second open sees the same.
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  EXPECT_EQ(order("BYNAME"), "1");
  EXPECT_EQ(order("ONECODE"), "1");
}

TEST_F(CdxUpkeep, LocksAndChangesBetweenTwoOpens) {
  Kit other;
  other.setIndexDriver(&driver);
  std::unique_ptr<Table> u;
  ASSERT_EQ(Table::open(other, path, u), kOk) << other.errorText();
  ASSERT_EQ(u->indexCount(), 1);
  ASSERT_EQ(t->lockIndexes(), kOk);
  EXPECT_TRUE(t->indexFile(0)->locked());
  EXPECT_EQ(u->lockIndexes(), kLocked);
  EXPECT_EQ(u->indexFile(0)->lock(2), kLocked);
  EXPECT_EQ(t->lockIndexes(), kOk);  // twice is allowed
  ASSERT_EQ(t->unlock(), kOk);
  EXPECT_FALSE(t->indexFile(0)->locked());
  ASSERT_EQ(u->lockIndexes(), kOk);
  ASSERT_EQ(u->unlock(), kOk);
  // What one open appends, the other's tags see.
  u->select(u->tag("BYNAME"));
  EXPECT_EQ(u->seek("INDIA"), kEof);
  append(*t, {"india", "5", "20110101", "II"});
  EXPECT_EQ(u->seek("INDIA"), kFound);
  EXPECT_EQ(u->recno(), 7);
  append(*u, {"juliet", "6", "20120101", "JJ"});
  t->select(t->tag("BYQTY"));
  EXPECT_EQ(t->seek("6"), kFound);
  EXPECT_EQ(t->recno(), 8);
}

TEST_F(CdxUpkeep, ManyRecordsMakeInteriorNodesThePerlReaderFollows) {
  // Enough keys for several levels; the Perl reader walks our tree.
  std::srand(7);
  for (int i = 0; i < 3000; ++i) {
    std::string name = "n" + std::to_string(std::rand() % 100000);
    std::string qty = std::to_string((std::rand() % 20000) - 10000);
    append(*t, {name.c_str(), qty.c_str(), "20000101", "XX"});
  }
  ASSERT_EQ(t->close(), kOk);
  auto b = readBytes(dir.file("people.cdx"));
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  for (const char* tag : {"RAWNAME", "BYNAME"}) {
    auto ours = walkTag(*t, tag);
    EXPECT_EQ(ours.size(), 3006u) << tag;
    for (auto& w : ours) w.second = rtrim(w.second);
    int status = 0;
    auto perl = perlOrder(dir, dir.file("people.cdx"), tag, "char", status);
    ASSERT_EQ(status, 0) << tag;
    EXPECT_EQ(perl, ours) << tag;
  }
  // The numeric tag, as its values.
  auto walk = walkTag(*t, "BYQTY");
  ASSERT_EQ(walk.size(), 3006u);
  std::vector<std::pair<double, int32_t>> got, want;
  for (auto& [n, key] : walk) {
    t->go(n);
    got.emplace_back(std::atof(t->field("QTY")->text().c_str()), n);
  }
  want = got;
  std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  EXPECT_EQ(got, want);
  // The root of RAWNAME is an interior node now.
  bool interior = false;
  for (size_t off = 1024; off + 1024 <= b.size(); off += 512)
    if (std::string(b.begin() + off + 512, b.begin() + off + 517) == std::string("NAME\0", 5) &&
        getLe16(&b[off + 12]) == 12) {
      uint32_t root = getLe32(&b[off]);
      ASSERT_LE(root + 512, b.size());
      interior = getLe16(&b[root]) == 1;
    }
  EXPECT_TRUE(interior);
}

}  // namespace
