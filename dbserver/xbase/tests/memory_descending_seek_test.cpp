// Seeking a key on a descending tag lands on the first entry in tag order
// with that key (equal keys run by falling record number there), so that
// skipping forward from it visits every record with the key: the in-memory
// kind checked beside the .mdx and .cdx kinds.
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_memory.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

TEST(XbaseMemoryDescendingSeek, LandsOnTheFirstEqualKeyInTagOrder) {
  MemoryIndexDriver memory;
  MdxIndexDriver mdx;
  CdxIndexDriver cdx;
  for (IndexDriver* driver : std::vector<IndexDriver*>{&memory, &mdx, &cdx}) {
    std::string what = driver->extension();
    TempDir dir;
    Kit kit;
    kit.setIndexDriver(driver);
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, dir.file("d.dbf"), {{"K", 'C', 2, 0}}, {{"DOWN", "K", "", false, true}}, t), kOk)
        << what << ": " << kit.errorText();
    for (const char* k : {"bb", "aa", "bb", "cc", "bb"}) {
      ASSERT_EQ(t->appendStart(), kOk) << what;
      ASSERT_EQ(t->field("K")->assign(k), kOk) << what;
      ASSERT_EQ(t->append(), kOk) << what << ": " << kit.errorText();
    }
    t->select(t->tag("DOWN"));
    ASSERT_NE(t->selected(), nullptr) << what;
    ASSERT_EQ(t->seek("bb"), kFound) << what;
    std::vector<int32_t> from;
    for (int rc = kOk; rc == kOk; rc = t->skip()) from.push_back(t->recno());
    EXPECT_EQ(from, (std::vector<int32_t>{5, 3, 1, 2})) << what;
    ASSERT_EQ(t->seek("b"), kFound) << what;  // a prefix lands the same way
    EXPECT_EQ(t->recno(), 5) << what;
    ASSERT_EQ(t->seek("ba"), kAfter) << what;  // the next smaller key in tag order
    EXPECT_EQ(t->recno(), 2) << what;
    ASSERT_EQ(t->close(), kOk) << what;
  }
}

}  // namespace
