// The index interface from the table's side, through the in-memory index
// kind: tags kept up on append, write, delete marks and zap, navigation and
// seeks in tag order, index file locks, and a failing index reported.
#include "test_support.h"
#include "xbase/index_memory.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

class XbaseIndexUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path,
                            {{"NAME", 'C', 8, 0}, {"QTY", 'N', 4, 0}, {"BORN", 'D', 8, 0}},
                            {{"BYNAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
                             {"BYQTY", "QTY", "", false, true},
                             {"ONENAME", "NAME", "", true, false},
                             {"BYDATE", "BORN", "", false, false}},
                            t),
              kOk)
        << kit.errorText();
    for (auto [name, qty, born] : std::vector<std::tuple<const char*, int, const char*>>{
             {"delta", 4, "20010101"}, {"Alpha", 1, "19991231"}, {"charlie", 3, "20000615"},
             {"bravo", 2, "19500101"}, {"alpha", 9, "20301010"}}) {
      t->appendStart();
      t->field("NAME")->assign(name);
      t->field("QTY")->assignLong(qty);
      t->field("BORN")->assign(born);
      ASSERT_EQ(t->append(), kOk) << kit.errorText();
    }
  }
  // Record numbers in the order of a tag, forward then backward.
  std::string order(const char* tag) {
    t->select(t->tag(tag));
    std::string fwd, back;
    for (int rc = t->top(); rc == kOk; rc = t->skip()) fwd += std::to_string(t->recno());
    for (int rc = t->bottom(); rc == kOk; rc = t->skip(-1)) back += std::to_string(t->recno());
    std::string rev(back.rbegin(), back.rend());
    EXPECT_EQ(fwd, rev) << tag << ": backward walk differs";
    return fwd;
  }
  TempDir dir;
  std::string path = dir.file("ix.dbf");
  MemoryIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseIndexUpkeep, AppendsAreInTagOrder) {
  EXPECT_EQ(order("BYNAME"), "25431");  // ALPHA(2), ALPHA(5), BRAVO, CHARLIE, DELTA
  EXPECT_EQ(order("byqty"), "51342");   // descending
  EXPECT_EQ(order("ONENAME"), "25431");  // "Alpha" and "alpha" are two keys
  EXPECT_EQ(order("BYDATE"), "42315");
  // A second "bravo": the unique tag keeps only the first record of a key.
  t->appendStart();
  t->field("NAME")->assign("bravo");
  ASSERT_EQ(t->append(), kOk);
  EXPECT_EQ(order("ONENAME"), "25431");
  EXPECT_EQ(order("BYNAME"), "254631");
  t->select(nullptr);
  std::string rec;
  for (int rc = t->top(); rc == kOk; rc = t->skip()) rec += std::to_string(t->recno());
  EXPECT_EQ(rec, "123456");
  EXPECT_EQ(t->tagFirst()->name(), "BYNAME");
  EXPECT_EQ(t->tagNext(t->tagFirst())->name(), "BYQTY");
  EXPECT_EQ(t->tagNext(t->tag("BYDATE")), nullptr);
}

TEST_F(XbaseIndexUpkeep, SeeksAnswerFoundAfterAndEnd) {
  t->select(t->tag("BYNAME"));
  EXPECT_EQ(t->seek("BRAVO   "), kFound);
  EXPECT_EQ(t->recno(), 4);
  EXPECT_EQ(t->seek("B"), kFound);  // a shorter key matches as a prefix
  EXPECT_EQ(t->recno(), 4);
  EXPECT_EQ(t->seek("BZ"), kAfter);
  EXPECT_EQ(t->recno(), 3);
  EXPECT_EQ(t->seek("ZULU"), kEof);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->skip(-1), kOk);  // back from the end: the last in tag order
  EXPECT_EQ(t->recno(), 1);
  t->select(t->tag("BYDATE"));
  EXPECT_EQ(t->seek("20000615"), kFound);
  EXPECT_EQ(t->recno(), 3);
  EXPECT_EQ(t->skip(), kOk);
  EXPECT_EQ(t->recno(), 1);
  t->select(t->tag("BYQTY"));
  EXPECT_EQ(t->seek("3"), kFound);
  EXPECT_EQ(t->recno(), 3);
  EXPECT_EQ(t->skip(), kOk);  // descending: next is the smaller key
  EXPECT_EQ(t->recno(), 4);
  t->select(nullptr);
  EXPECT_EQ(t->seek("A"), kErrTag);
  // go() then skip() continues in tag order from that record.
  t->select(t->tag("BYNAME"));
  ASSERT_EQ(t->go(4), kOk);
  ASSERT_EQ(t->skip(), kOk);
  EXPECT_EQ(t->recno(), 3);
  EXPECT_EQ(t->skip(-4), kBof);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recno(), 2);
}

TEST_F(XbaseIndexUpkeep, WritesDeletesAndZapKeepTagsRight) {
  ASSERT_EQ(t->go(1), kOk);
  t->field("NAME")->assign("aardvark");
  t->field("QTY")->assignLong(100);
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(order("BYNAME"), "12543");
  EXPECT_EQ(order("BYQTY"), "15342");
  // A delete mark leaves the ".NOT. DELETED()" tag; recall brings it back.
  t->select(nullptr);
  ASSERT_EQ(t->go(4), kOk);
  t->deleteRecord();
  ASSERT_EQ(t->flush(), kOk);
  EXPECT_EQ(order("BYNAME"), "1253");
  EXPECT_EQ(order("BYQTY"), "15342");
  t->select(nullptr);
  ASSERT_EQ(t->go(4), kOk);
  t->recall();
  ASSERT_EQ(t->go(1), kOk);  // moving writes the pending change
  EXPECT_EQ(order("BYNAME"), "12543");
  // Unwritten buffer changes never reach the tags.
  t->select(nullptr);
  ASSERT_EQ(t->go(2), kOk);
  // Removing records 2..3 renumbers 4, 5 to 2, 3; the tags are rebuilt.
  ASSERT_EQ(t->zap(2, 3), kOk);
  EXPECT_EQ(t->recordCount(), 3);
  t->select(nullptr);
  ASSERT_EQ(t->go(2), kOk);
  EXPECT_EQ(t->field("NAME")->text(), "bravo   ");
  EXPECT_EQ(order("BYNAME"), "132");  // aardvark, alpha(5->3), bravo(4->2)
  EXPECT_EQ(order("BYDATE"), "213");
  ASSERT_EQ(t->zap(), kOk);
  EXPECT_EQ(t->recordCount(), 0);
  t->select(t->tag("BYNAME"));
  EXPECT_EQ(t->top(), kEof);
  t->select(nullptr);
  EXPECT_EQ(t->top(), kEof);
  EXPECT_EQ(readBytes(path).size(), 32 + 3 * 32 + 1 + 1u);
  // The tags follow appends after a zap.
  t->appendStart();
  t->field("NAME")->assign("echo");
  ASSERT_EQ(t->append(), kOk);
  EXPECT_EQ(order("BYNAME"), "1");
}

TEST_F(XbaseIndexUpkeep, ProductionIndexReopensWithTheTable) {
  ASSERT_EQ(t->close(), kOk);
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  ASSERT_EQ(t->indexCount(), 1);
  EXPECT_EQ(order("BYNAME"), "25431");
  EXPECT_EQ(t->tag("BYNAME")->keyLength(), 8);
  EXPECT_EQ(t->tag("BYNAME")->filter(), ".NOT. DELETED()");
  EXPECT_TRUE(t->tag("BYQTY")->descending());
  EXPECT_TRUE(t->tag("ONENAME")->unique());
}

TEST_F(XbaseIndexUpkeep, IndexFileLocks) {
  Kit other;
  other.setIndexDriver(&driver);
  std::unique_ptr<Table> b;
  ASSERT_EQ(Table::open(other, path, b), kOk);
  ASSERT_EQ(t->lockIndexes(), kOk);
  EXPECT_TRUE(t->indexFile(0)->locked());
  EXPECT_EQ(b->lockIndexes(), kLocked);
  EXPECT_EQ(other.errorCode(), kLocked);
  EXPECT_EQ(t->unlock(), kOk);
  EXPECT_FALSE(t->indexFile(0)->locked());
  ASSERT_EQ(b->lockIndexes(), kOk);
  // While another open holds the index, changes are refused before any
  // byte is written, so table and index never disagree.
  std::vector<uint8_t> before = readBytes(path);
  t->appendStart();
  t->field("NAME")->assign("zulu");
  EXPECT_EQ(t->append(), kLocked);
  ASSERT_EQ(t->go(1), kOk);
  t->field("NAME")->assign("yankee");
  EXPECT_EQ(t->write(), kLocked);
  EXPECT_EQ(t->zap(), kLocked);
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(t->recordCount(), 5);
  ASSERT_EQ(b->unlock(), kOk);
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(order("BYNAME"), "25431");
  ASSERT_EQ(t->bottom(), kOk);
  EXPECT_EQ(t->selected()->key(), "YANKEE  ");
}

// An index kind whose upkeep fails: the record is still written, the
// failure comes back and stays in the kit's last error.
class FailingFile : public IndexFile {
 public:
  const std::string& path() const override { return path_; }
  int tagCount() const override { return 0; }
  IndexTag* tag(int) override { return nullptr; }
  int recordAppended(const RecordView&) override { return ++calls, kErrIndex; }
  int recordChanged(const RecordView& b, const RecordView& a) override {
    ++calls;
    changedFrom = std::string(reinterpret_cast<const char*>(b.data), b.length);
    changedTo = std::string(reinterpret_cast<const char*>(a.data), a.length);
    return kOk;
  }
  int tableZapped() override { return ++calls, kOk; }
  int rebuild() override { return kOk; }
  int flush() override { return kOk; }
  int lock(int) override { return kOk; }
  int unlock() override { return kOk; }
  bool locked() const override { return false; }
  std::string path_ = "failing";
  int calls = 0;
  std::string changedFrom, changedTo;
};

class FailingDriver : public IndexDriver {
 public:
  const char* extension() const override { return "bad"; }
  bool production() const override { return true; }
  int create(Table&, const std::string&, const std::vector<TagSpec>&, std::unique_ptr<IndexFile>& out) override {
    auto f = std::make_unique<FailingFile>();
    last = f.get();
    out = std::move(f);
    return kOk;
  }
  int open(Table&, const std::string&, std::unique_ptr<IndexFile>&) override { return kErrOpen; }
  FailingFile* last = nullptr;
};

TEST(XbaseIndexInterface, UpkeepFailuresAreReportedAndViewsShowBothImages) {
  TempDir dir;
  FailingDriver driver;
  Kit kit;
  kit.setIndexDriver(&driver);
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::create(kit, dir.file("f.dbf"), {{"A", 'C', 3, 0}}, {{"A", "A", "", false, false}}, t), kOk);
  t->appendStart();
  t->field("A")->assign("abc");
  EXPECT_EQ(t->append(), kErrIndex);
  EXPECT_EQ(kit.errorCode(), kErrIndex);
  EXPECT_EQ(t->recordCount(), 1);  // the record is on disk all the same
  EXPECT_EQ(t->recno(), 1);
  t->field("A")->assign("xyz");
  ASSERT_EQ(t->write(), kOk);
  EXPECT_EQ(driver.last->changedFrom, " abc");
  EXPECT_EQ(driver.last->changedTo, " xyz");
  int before = driver.last->calls;
  ASSERT_EQ(t->write(), kOk);  // nothing changed: no upkeep
  EXPECT_EQ(driver.last->calls, before);
  // A production index the driver cannot open leaves the table usable.
  t->close();
  ASSERT_EQ(Table::open(kit, dir.file("f.dbf"), t), kOk);
  EXPECT_EQ(t->indexCount(), 0);
}

}  // namespace
