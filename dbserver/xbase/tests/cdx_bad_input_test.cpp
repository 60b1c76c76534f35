// Damaged compound index files: bad offsets, bit widths out of range in a
// leaf header, entries or keys overrunning a node, bad key lengths, child
// loops and shared children. Each gives an index error, never a hang, a
// crash or a read beyond the node.
#include <functional>

#include "index_test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Opens the table with the damaged index and walks every tag both ways;
// answers the first error (0 when all went through).
int openAndWalk(const std::string& dbf, Kit& kit) {
  std::unique_ptr<Table> t;
  int rc = Table::open(kit, dbf, t);
  if (rc != kOk) return rc;
  for (IndexTag* g = t->tagFirst(); g; g = t->tagNext(g)) {
    t->select(g);
    int n = 0;
    for (rc = t->top(); rc == kOk && n < 100000; rc = t->skip(), ++n) {
    }
    if (rc < 0) return rc;
    for (rc = t->bottom(); rc == kOk && n < 200000; rc = t->skip(-1), ++n) {
    }
    if (rc < 0) return rc;
    rc = t->seek("B");
    if (rc < 0) return rc;
  }
  return kOk;
}

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
};

class CdxBadInput : public ::testing::Test {
 protected:
  void SetUp() override { kit.setIndexDriver(&driver); }
  void expectError(const std::string& dbf, const std::string& cdx, const Bytes& good, const Damage& d) {
    Bytes b = good;
    d.apply(b);
    writeBytes(cdx, b);
    int rc = openAndWalk(dbf, kit);
    EXPECT_LT(rc, 0) << d.what;
  }
  TempDir dir;
  CdxIndexDriver driver;
  Kit kit;
};

TEST_F(CdxBadInput, DamagedSampleNodesAreErrors) {
  std::string dbf = dir.copyShared("rooms.dbf");
  std::string cdx = dir.copyShared("rooms.cdx");
  Bytes good = readBytes(cdx);
  ASSERT_EQ(openAndWalk(dbf, kit), kOk) << kit.errorText();
  // ROOMNAME: header at 0x600, its only leaf at 0xA00 (42 entries of 3 bytes).
  const uint32_t head = 0x600, leaf = 0xA00;
  const Damage cases[] = {
      {"truncated in a tag header", [](Bytes& b) { b.resize(0x900); }},
      {"truncated in the tag directory", [](Bytes& b) { b.resize(0x500); }},
      {"root past the end", [&](Bytes& b) { putLe32(&b[head], 0x100000); }},
      {"root not on a node boundary", [&](Bytes& b) { putLe32(&b[head], leaf + 1); }},
      {"root at the file header", [&](Bytes& b) { putLe32(&b[head], 0); }},
      {"record number bits 40", [&](Bytes& b) { b[leaf + 20] = 40; }},
      {"record number bits 0", [&](Bytes& b) { b[leaf + 20] = 0; }},
      {"duplicate bits 9", [&](Bytes& b) { b[leaf + 21] = 9; }},
      {"entry of 0 bytes", [&](Bytes& b) { b[leaf + 23] = 0; }},
      {"entry narrower than its bits", [&](Bytes& b) { b[leaf + 23] = 2; }},
      {"record mask not the bits", [&](Bytes& b) { putLe32(&b[leaf + 14], 0x7F); }},
      {"entries overrun the node", [&](Bytes& b) { putLe16(&b[leaf + 2], 200); }},
      {"keys overrun the node",
       [&](Bytes& b) {
         for (int i = 0; i < 42; ++i) b[leaf + 24 + 3 * i + 2] = 0;  // no compression at all
       }},
      {"trail longer than the key", [&](Bytes& b) { b[leaf + 24 + 2] = 0xF0; }},
      {"duplicate bytes in the first entry", [&](Bytes& b) { b[leaf + 24 + 2] = 0x01; }},
      {"unknown node attributes", [&](Bytes& b) { putLe16(&b[leaf], 7); }},
      {"interior entries overrun the node", [&](Bytes& b) { putLe16(&b[leaf], 1); }},
      {"tag key length 0", [&](Bytes& b) { putLe16(&b[head + 12], 0); }},
      {"tag key length 300", [&](Bytes& b) { putLe16(&b[head + 12], 300); }},
      {"directory key length 0", [](Bytes& b) { putLe16(&b[12], 0); }},
      {"directory entry pointing into the file header",
       [](Bytes& b) { b[0x418] = 0x10; b[0x419] = 0x00; }},
      {"entries out of order", [&](Bytes& b) { b[leaf + 0x1FB] = 'z'; }},  // " None" becomes "zNone"
  };
  for (const Damage& d : cases) expectError(dbf, cdx, good, d);
}

TEST_F(CdxBadInput, ChildLoopsAndSharedChildrenAreErrors) {
  std::string dbf = dir.file("many.dbf");
  {
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, dbf, {{"NAME", 'C', 20, 0}}, {{"BYNAME", "NAME", "", false, false}}, t), kOk);
    for (int i = 0; i < 2000; ++i) {
      t->appendStart();
      t->field("NAME")->assign("name " + std::to_string(i * 7919 % 2000));
      ASSERT_EQ(t->append(), kOk);
    }
    ASSERT_EQ(t->close(), kOk);
  }
  std::string cdx = dir.file("many.cdx");
  Bytes good = readBytes(cdx);
  ASSERT_EQ(openAndWalk(dbf, kit), kOk) << kit.errorText();
  // The tag's header is the only one: the record number of the directory's
  // single entry. Its root is an interior node of entries of 20 + 8 bytes.
  uint32_t dirLeaf = getLe32(&good[0]);
  uint32_t head = good[dirLeaf + 24] | (good[dirLeaf + 25] << 8);
  uint32_t root = getLe32(&good[head]);
  ASSERT_EQ(getLe16(&good[root]), 1) << "root is interior";
  ASSERT_GE(getLe16(&good[root + 2]), 2);
  const size_t firstChild = root + 12 + 20 + 4, secondChild = firstChild + 28;
  const Damage cases[] = {
      {"child pointing at its parent", [&](Bytes& b) { putBe32(&b[firstChild], root); }},
      {"two entries sharing a child", [&](Bytes& b) { putBe32(&b[secondChild], getBe32(&b[firstChild])); }},
      {"child pointing at a tag header", [&](Bytes& b) { putBe32(&b[firstChild], head); }},
      {"child past the end", [&](Bytes& b) { putBe32(&b[firstChild], 0x7FFFFE00u); }},
      {"interior node without keys", [&](Bytes& b) { putLe16(&b[root + 2], 0); }},
      {"child leaf without keys", [&](Bytes& b) { putLe16(&b[getBe32(&b[firstChild]) + 2], 0); }},
  };
  for (const Damage& d : cases) expectError(dbf, cdx, good, d);
}

}  // namespace
