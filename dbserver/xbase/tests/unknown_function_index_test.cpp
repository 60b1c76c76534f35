// An index written by another program with a function the kit does not know
// in its key expression: a writable open of the table still succeeds, the
// table turns read-only and says why, the index reads (walks and seeks), and
// neither the index nor the table file is ever written. Every index kind,
// with the index opened with the table (production) and through openIndex.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

struct Case {
  const char* kind;  // "ndx", "mdx", "cdx"
  bool production;   // the production index opened with the table
};

std::unique_ptr<IndexDriver> driverFor(const std::string& kind) {
  if (kind == "ndx") return std::make_unique<NdxIndexDriver>();
  if (kind == "mdx") return std::make_unique<MdxIndexDriver>();
  return std::make_unique<CdxIndexDriver>();
}

// Replaces the one occurrence of from by to (same length); answers the
// number of occurrences found (the patch is made only when there is one).
int patchOnce(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
  int found = 0;
  size_t at = 0;
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end(); ++it) {
    if (found++ == 0) at = static_cast<size_t>(it - bytes.begin());
  }
  if (found == 1) std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return found;
}

std::vector<int32_t> walk(Table& t, IndexTag* tag) {
  std::vector<int32_t> out;
  t.select(tag);
  for (int rc = t.top(); rc == kOk; rc = t.skip()) out.push_back(t.recno());
  return out;
}

TEST(XbaseUnknownFunctionIndex, WritableOpenTurnsTheTableReadOnly) {
  const std::vector<Case> cases = {{"ndx", false}, {"mdx", true}, {"mdx", false}, {"cdx", true}, {"cdx", false}};
  for (const Case& c : cases) {
    std::string what = std::string(c.kind) + (c.production ? " production" : " openIndex");
    TempDir dir;
    Kit kit;
    std::unique_ptr<IndexDriver> driver = driverFor(c.kind);
    kit.setIndexDriver(driver.get());
    std::string dbf = dir.file("people.dbf");
    std::vector<TagSpec> tags = {{"BYNAME", "UPPER(NAME)", "", false, false}};
    std::string index = c.production ? dir.file(std::string("people.") + c.kind)
                                     : dir.file(std::string("byname.") + c.kind);
    {
      std::unique_ptr<Table> t;
      ASSERT_EQ(Table::create(kit, dbf, {{"NAME", 'C', 10, 0}, {"N", 'N', 4, 0}},
                              c.production ? tags : std::vector<TagSpec>{}, t),
                kOk)
          << what << ": " << kit.errorText();
      if (!c.production) {
        ASSERT_EQ(t->createIndex(index, tags), kOk) << what << ": " << kit.errorText();
      }
      int n = 0;
      for (const char* name : {"delta", "alpha", "charlie", "bravo", "echo"}) {
        ASSERT_EQ(t->appendStart(), kOk) << what;
        ASSERT_EQ(t->field("NAME")->assign(name), kOk) << what;
        ASSERT_EQ(t->field("N")->assignInt(++n), kOk) << what;
        ASSERT_EQ(t->append(), kOk) << what << ": " << kit.errorText();
      }
      ASSERT_EQ(t->close(), kOk) << what;
    }
    std::vector<uint8_t> indexBytes = readBytes(index);
    ASSERT_EQ(patchOnce(indexBytes, "UPPER(NAME)", "FOOBA(NAME)"), 1) << what;
    writeBytes(index, indexBytes);
    const std::vector<uint8_t> dbfBytes = readBytes(dbf);

    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::open(kit, dbf, t), kOk) << what << ": " << kit.errorText();
    if (!c.production) {
      EXPECT_FALSE(t->readOnly()) << what;
      ASSERT_EQ(t->openIndex(index), kOk) << what << ": " << kit.errorText();
    }
    ASSERT_EQ(t->indexCount(), 1) << what;
    EXPECT_TRUE(t->readOnlyBecauseOfIndex()) << what;
    EXPECT_TRUE(t->readOnly()) << what;
    EXPECT_NE(t->readOnlyReason().find("FOOBA"), std::string::npos) << what << ": " << t->readOnlyReason();
    EXPECT_NE(t->readOnlyReason().find(index), std::string::npos) << what << ": " << t->readOnlyReason();
    EXPECT_NE(t->readOnlyReason().find("read-only"), std::string::npos) << what << ": " << t->readOnlyReason();

    // Walks and seeks read the index as stored.
    IndexTag* tag = t->tag("BYNAME");
    ASSERT_NE(tag, nullptr) << what;
    EXPECT_EQ(walk(*t, tag), (std::vector<int32_t>{2, 4, 3, 1, 5})) << what;
    t->select(tag);
    EXPECT_EQ(t->seek("CHARLIE"), kFound) << what;
    EXPECT_EQ(t->recno(), 3) << what;
    EXPECT_EQ(t->seek("D"), kFound) << what;
    EXPECT_EQ(t->recno(), 1) << what;
    EXPECT_EQ(t->seek("BZ"), kAfter) << what;
    EXPECT_EQ(t->recno(), 3) << what;
    EXPECT_EQ(t->seek("ZULU"), kEof) << what;
    EXPECT_EQ(t->bottom(), kOk) << what;
    EXPECT_EQ(t->recno(), 5) << what;

    // Every change answers the read-only error with the reason.
    ASSERT_EQ(t->go(1), kOk) << what;
    ASSERT_EQ(t->field("NAME")->assign("zulu"), kOk) << what;
    EXPECT_EQ(t->write(), kErrReadOnly) << what;
    EXPECT_NE(kit.errorText().find("FOOBA"), std::string::npos) << what << ": " << kit.errorText();
    t->discardChange();
    t->deleteRecord();
    EXPECT_EQ(t->write(1), kErrReadOnly) << what;
    t->discardChange();
    ASSERT_EQ(t->appendStart(), kOk) << what;
    ASSERT_EQ(t->field("NAME")->assign("foxtrot"), kOk) << what;
    EXPECT_EQ(t->append(), kErrReadOnly) << what;
    t->discardChange();
    EXPECT_EQ(t->zap(), kErrReadOnly) << what;
    EXPECT_EQ(t->zap(2, 3), kErrReadOnly) << what;
    EXPECT_EQ(t->createIndex(dir.file(std::string("more.") + c.kind), {{"BYN", "N", "", false, false}}),
              kErrReadOnly)
        << what;
    EXPECT_EQ(t->close(), kOk) << what;
    t.reset();

    EXPECT_EQ(readBytes(index), indexBytes) << what;
    EXPECT_EQ(readBytes(dbf), dbfBytes) << what;
  }
}

}  // namespace
