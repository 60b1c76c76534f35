// Damaged .mdx files: each damage answers an error when the table opens
// its production index (never a hang, a crash or a read past a block), and
// the table's own file is left alone.
#include <functional>

#include "test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

// The file made below: header pages 0-3, tag headers at pages 4 (NAMES,
// 20-byte keys in 24-byte items, 42 a block) and 6 (QTY), then the trees;
// 200 records give NAMES a root over five leaves.
constexpr size_t kTag1 = 4 * 512, kTag2 = 6 * 512;

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

class XbaseMdxBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, dbf, {{"NAME", 'C', 20, 0}, {"QTY", 'N', 8, 2}},
                            {{"NAMES", "NAME", "", false, false}, {"QTY", "QTY", "", false, false}}, t),
              kOk)
        << kit.errorText();
    ASSERT_EQ(t->lockIndexes(), kOk);
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(t->appendStart(), kOk);
      t->field("NAME")->assign("n" + std::to_string((i * 37) % 200));
      t->field("QTY")->assign(std::to_string(i % 17));
      ASSERT_EQ(t->append(), kOk);
    }
    // Written whole, packed: the layout the damages below expect.
    ASSERT_EQ(t->indexFile(0)->rebuild(), kOk);
    ASSERT_EQ(t->close(), kOk);
    good = readBytes(mdx);
  }
  TempDir dir;
  std::string dbf = dir.file("bad.dbf"), mdx = dir.file("bad.mdx");
  MdxIndexDriver driver;
  Kit kit;
  std::vector<uint8_t> good;
};

TEST_F(XbaseMdxBadInput, TheUndamagedFileOpens) {
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, dbf, t), kOk) << kit.errorText();
  ASSERT_EQ(t->indexCount(), 1);
  uint32_t root = getLe32(good.data() + kTag1);
  EXPECT_EQ(getLe32(good.data() + size_t(root) * 512), 4u);  // a root of four keys over five leaves
}

TEST_F(XbaseMdxBadInput, DamagedFilesAnswerAnError) {
  auto root = [](std::vector<uint8_t>& b) { return size_t(getLe32(b.data() + kTag1)) * 512; };
  auto child = [&](std::vector<uint8_t>& b, size_t i) { return b.data() + root(b) + 8 + 24 * i; };
  auto firstLeaf = [&](std::vector<uint8_t>& b) { return size_t(getLe32(child(b, 0))) * 512; };
  const std::vector<Damage> damages = {
      {"empty file", [](auto& b) { b.clear(); }},
      {"truncated inside the header", [](auto& b) { b.resize(1000); }},
      {"truncated inside the trees", [](auto& b) { b.resize(9 * 512); }},
      {"last block cut short", [](auto& b) { b.erase(b.end() - 10, b.end()); }},
      {"page count past the file", [](auto& b) { putLe32(b.data() + 32, getLe32(b.data() + 32) + 2); }},
      {"page count inside the header", [](auto& b) { putLe32(b.data() + 32, 2); }},
      {"block size zero", [](auto& b) { putLe16(b.data() + 20, 0); }},
      {"block size too large", [](auto& b) { putLe16(b.data() + 20, 64); }},
      {"block size of one page", [](auto& b) {
         putLe16(b.data() + 20, 1);
         putLe16(b.data() + 22, 512);
       }},
      {"block size adder not the block size", [](auto& b) { putLe16(b.data() + 22, 2048); }},
      {"tag entry length not 32", [](auto& b) { b[26] = 48; }},
      {"more tags in use than fit", [](auto& b) { putLe16(b.data() + 28, 48); }},
      {"more tags in use than entries", [](auto& b) { b[25] = 1; }},
      {"tag header past the end", [](auto& b) { putLe32(b.data() + 544, 99999); }},
      {"tag header inside the file header", [](auto& b) { putLe32(b.data() + 544, 1); }},
      {"two tags on one header block", [](auto& b) { putLe32(b.data() + 544 + 32, 4); }},
      {"empty tag name", [](auto& b) { b[544 + 4] = 0; }},
      {"root past the end", [](auto& b) { putLe32(b.data() + kTag1, 99999); }},
      {"root inside the file header", [](auto& b) { putLe32(b.data() + kTag1, 0); }},
      {"root on a tag header", [](auto& b) { putLe32(b.data() + kTag1, 6); }},
      {"two tags on one root", [&](auto& b) { putLe32(b.data() + kTag2, getLe32(b.data() + kTag1)); }},
      {"child pointer out of range", [&](auto& b) { putLe32(child(b, 2), 9999); }},
      {"child pointer on the last page", [&](auto& b) { putLe32(child(b, 2), uint32_t(b.size() / 512 - 1)); }},
      {"page loop to the root", [&](auto& b) { putLe32(child(b, 0), uint32_t(root(b) / 512)); }},
      {"a block reached twice", [&](auto& b) { putLe32(child(b, 1), getLe32(child(b, 0))); }},
      {"a block between two others", [&](auto& b) { putLe32(child(b, 1), getLe32(child(b, 0)) + 1); }},
      {"loop deeper down", [&](auto& b) {
         // The first leaf turned into an inner block over the root.
         size_t leaf = firstLeaf(b);
         putLe32(b.data() + leaf, 0);
         putLe32(b.data() + leaf + 8, uint32_t(root(b) / 512));
       }},
      {"key length zero", [](auto& b) { putLe16(b.data() + kTag1 + 12, 0); }},
      {"key length over 100", [](auto& b) { putLe16(b.data() + kTag1 + 12, 600); }},
      {"numeric key not 12 bytes", [](auto& b) { putLe16(b.data() + kTag2 + 12, 8); }},
      {"item length below the key", [](auto& b) { putLe16(b.data() + kTag1 + 18, 20); }},
      {"item length over a block", [](auto& b) { putLe16(b.data() + kTag1 + 18, 2000); }},
      {"keys per block not fitting", [](auto& b) { putLe16(b.data() + kTag1 + 14, 43); }},
      {"keys per block zero", [](auto& b) { putLe16(b.data() + kTag1 + 14, 0); }},
      {"unknown key type", [](auto& b) { b[kTag1 + 9] = 'X'; }},
      {"tag table and tag header differ in key type", [](auto& b) { b[544 + 20] = 'N'; }},
      {"empty key expression", [](auto& b) { b[kTag1 + 24] = 0; }},
      {"leaf count over keys per block", [&](auto& b) { putLe32(b.data() + firstLeaf(b), 43); }},
      {"leaf count huge", [&](auto& b) { putLe32(b.data() + firstLeaf(b), 0xffffffffu); }},
      {"inner count over keys per block", [&](auto& b) { putLe32(b.data() + root(b), 500); }},
      {"record number zero in a leaf", [&](auto& b) { putLe32(b.data() + firstLeaf(b) + 8, 0); }},
      {"numeric key type on a character expression", [](auto& b) {
         b[kTag1 + 9] = 'N';
         b[544 + 20] = 'N';
         putLe16(b.data() + kTag1 + 12, 12);
       }},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bytes = good;
    d.apply(bytes);
    writeBytes(mdx, bytes);
    std::unique_ptr<Table> t;
    EXPECT_LT(Table::open(kit, dbf, t), 0) << d.what;
    EXPECT_EQ(readBytes(mdx), bytes) << d.what;  // nothing written over it
  }
}

}  // namespace
