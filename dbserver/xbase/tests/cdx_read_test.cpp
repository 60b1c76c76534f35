// The real FoxPro sample rooms.dbf / rooms.cdx read through the compound
// index kind: tags and their properties, every tag walked in key order
// (checked against an order computed from the table's own values), the
// filtered tags, seeks, and the production index opened with the table.
#include <algorithm>
#include <cctype>
#include <map>

#include "index_test_support.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

class CdxRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.copyShared("rooms.dbf");
    dir.copyShared("rooms.cdx");
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::open(kit, dir.file("rooms.dbf"), t), kOk) << kit.errorText();
    for (int rc = t->top(); rc == kOk; rc = t->skip())
      rows.push_back({t->recno(), t->field("ROOMNAME")->text(), t->field("FACILITY")->text()});
  }
  struct Row {
    int32_t recno;
    std::string room, facility;
  };
  // Record numbers by (key, record number) over the rows the filter keeps.
  template <typename Key, typename Keep>
  std::vector<int32_t> expected(Key key, Keep keep) const {
    std::multimap<std::pair<std::string, int32_t>, int32_t> order;
    for (const Row& r : rows)
      if (keep(r)) order.emplace(std::make_pair(key(r), r.recno), r.recno);
    std::vector<int32_t> out;
    for (const auto& [k, n] : order) out.push_back(n);
    return out;
  }
  static std::string facilityIs(const Row& r) {
    std::string f = rtrim(r.facility);
    for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return f;
  }
  TempDir dir;
  CdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
  std::vector<Row> rows;
};

TEST_F(CdxRooms, ProductionIndexOpensWithItsTags) {
  EXPECT_EQ(t->header().tableFlags & 0x01, 0x01);
  ASSERT_EQ(t->indexCount(), 1);
  EXPECT_EQ(rows.size(), 42u);
  std::vector<std::string> names;
  for (IndexTag* g = t->tagFirst(); g; g = t->tagNext(g)) names.push_back(g->name());
  EXPECT_EQ(names, (std::vector<std::string>{"ROOMNAME", "FACILITY", "AUDIO", "MAIN", "FILM"}));
  struct Props {
    const char* tag;
    const char* expression;
    const char* filter;
  };
  for (const Props& p : {Props{"ROOMNAME", "roomname", ""}, Props{"FACILITY", "facility", ""},
                         Props{"audio", "roomname", "TRIM(UPPER(facility))==\"AUDIO\""},
                         Props{"FILM", "roomname", "TRIM(UPPER(facility))==\"FILM\""},
                         Props{"Main", "roomname", "TRIM(UPPER(facility))==\"MAIN\""}}) {
    IndexTag* g = t->tag(p.tag);
    ASSERT_NE(g, nullptr) << p.tag;
    EXPECT_EQ(g->expression(), p.expression) << p.tag;
    EXPECT_EQ(g->filter(), p.filter) << p.tag;
    EXPECT_FALSE(g->unique()) << p.tag;
    EXPECT_FALSE(g->descending()) << p.tag;
    EXPECT_EQ(g->keyType(), ValueType::Text) << p.tag;
    EXPECT_EQ(g->keyLength(), 10) << p.tag;
  }
  // Without automatic opening the table has no index.
  Kit plain;
  plain.setIndexDriver(&driver);
  plain.setAutoOpenIndexes(false);
  std::unique_ptr<Table> bare;
  ASSERT_EQ(Table::open(plain, dir.file("rooms.dbf"), bare), kOk);
  EXPECT_EQ(bare->indexCount(), 0);
  EXPECT_EQ(bare->tagFirst(), nullptr);
}

TEST_F(CdxRooms, EveryTagWalksInKeyOrder) {
  auto room = [](const Row& r) { return r.room; };
  auto all = [](const Row&) { return true; };
  EXPECT_EQ(recnos(walkTag(*t, "ROOMNAME")), expected(room, all));
  EXPECT_EQ(recnos(walkTag(*t, "FACILITY")), expected([](const Row& r) { return r.facility; }, all));
  for (const char* f : {"AUDIO", "FILM", "MAIN"}) {
    auto walk = recnos(walkTag(*t, f));
    EXPECT_EQ(walk, expected(room, [&](const Row& r) { return facilityIs(r) == f; })) << f;
    EXPECT_FALSE(walk.empty()) << f;
  }
  // Blank keys first, and byte order puts "BAY 7" before "Bay  1".
  auto walk = walkTag(*t, "ROOMNAME");
  ASSERT_FALSE(walk.empty());
  EXPECT_EQ(walk.front().second, std::string(10, ' '));
  auto at = [&](const std::string& key) {
    return std::find_if(walk.begin(), walk.end(), [&](const auto& w) { return rtrim(w.second) == key; }) - walk.begin();
  };
  EXPECT_LT(at("BAY 7"), at("Bay  1"));
  EXPECT_LT(at("Bay  1"), static_cast<long>(walk.size()));
}

TEST_F(CdxRooms, SeeksAnswerFoundAfterAndEnd) {
  struct Case {
    const char* tag;
    const char* key;
    int rc;
    const char* room;  // the record's roomname after the seek ("" at the end)
  };
  const Case cases[] = {
      {"ROOMNAME", "BAY 7", kFound, "BAY 7"},     {"ROOMNAME", "Bay  1", kFound, "Bay  1"},
      {"ROOMNAME", "Bay 13", kAfter, "Bay 14"},   {"ROOMNAME", "Mix", kFound, "Mix A"},
      {"ROOMNAME", "Mix I", kAfter, "Mix J"},     {"ROOMNAME", "zzz", kEof, ""},
      {"ROOMNAME", "", kFound, ""},               {"AUDIO", "Mix", kFound, "Mix A"},
      {"AUDIO", "Bay  1", kAfter, "Flambe"},      {"AUDIO", "Zeta", kEof, ""},
      {"FILM", "FILM 2", kFound, "FILM 2"},       {"MAIN", "Bay 19", kFound, "Bay 19"},
      {"FACILITY", "Film", kFound, "FILM 1"},
  };
  for (const Case& c : cases) {
    t->select(t->tag(c.tag));
    EXPECT_EQ(t->seek(c.key), c.rc) << c.tag << " " << c.key;
    if (c.rc == kEof) {
      EXPECT_TRUE(t->eof()) << c.tag << " " << c.key;
    } else {
      EXPECT_EQ(rtrim(t->field("ROOMNAME")->text()), c.room) << c.tag << " " << c.key;
      EXPECT_EQ(t->selected()->key().size(), 10u);
    }
  }
  // After a seek, skip continues in tag order.
  t->select(t->tag("ROOMNAME"));
  ASSERT_EQ(t->seek("Mix H"), kFound);
  ASSERT_EQ(t->skip(), kOk);
  EXPECT_EQ(rtrim(t->field("ROOMNAME")->text()), "Mix J");
  ASSERT_EQ(t->skip(-2), kOk);
  EXPECT_EQ(rtrim(t->field("ROOMNAME")->text()), "Mix G");
}

TEST_F(CdxRooms, PerlReaderAgreesOnTheSample) {
  for (const char* tag : {"ROOMNAME", "FACILITY", "AUDIO", "FILM", "MAIN"}) {
    int status = 0;
    auto perl = perlOrder(dir, dir.file("rooms.cdx"), tag, "char", status);
    ASSERT_EQ(status, 0) << tag;
    auto ours = walkTag(*t, tag);
    for (auto& w : ours) w.second = rtrim(w.second);
    EXPECT_EQ(perl, ours) << tag;
  }
}

}  // namespace
