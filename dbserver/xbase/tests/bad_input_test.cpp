// Malformed tables and memo files: each gives the kit's error, never a
// crash or a read beyond the file.
#include <cstring>
#include <functional>

#include "test_support.h"
#include "xbase/bytes.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

using Patch = std::function<void(std::vector<uint8_t>&)>;

struct BadTable {
  const char* what;
  Patch patch;
};

// rooms.dbf: header length 97, record length 21, fields C10 + C10.
TEST(XbaseBadTables, EachMalformedHeaderIsRefused) {
  const std::vector<BadTable> cases = {
      {"empty file", [](auto& b) { b.clear(); }},
      {"truncated prologue", [](auto& b) { b.resize(20); }},
      {"truncated descriptors", [](auto& b) { b.resize(60); }},
      {"header length past the end", [](auto& b) { putLe16(&b[8], 60000); }},
      {"header length below the prologue", [](auto& b) { putLe16(&b[8], 20); }},
      {"descriptors without an end", [](auto& b) { b[96] = 'X'; }},
      {"record length below the fields", [](auto& b) { putLe16(&b[10], 20); }},
      {"record length zero", [](auto& b) { putLe16(&b[10], 0); }},
      {"zero-length field", [](auto& b) { b[32 + 16] = 0; }},
      {"numeric wider than 20", [](auto& b) { b[32 + 11] = 'N'; b[32 + 16] = 21; b[64 + 16] = 0; }},
      {"unknown version", [](auto& b) { b[0] = 0x04; }},
      {"no fields", [](auto& b) { b[32] = 0x0D; }},
      {"field without a name", [](auto& b) { b[64] = 0; }},
      {"memo of a bad length", [](auto& b) { b[32 + 11] = 'M'; b[32 + 16] = 11; }},
  };
  TempDir dir;
  std::vector<uint8_t> good = readBytes(sharedFile("rooms.dbf"));
  for (const auto& c : cases) {
    std::vector<uint8_t> b = good;
    c.patch(b);
    std::string path = dir.file("bad.dbf");
    writeBytes(path, b);
    Kit kit;
    std::unique_ptr<Table> t;
    int rc = Table::open(kit, path, t);
    EXPECT_LT(rc, 0) << c.what;
    EXPECT_EQ(t, nullptr) << c.what;
    EXPECT_EQ(kit.errorCode(), rc) << c.what;
    EXPECT_FALSE(kit.errorText().empty()) << c.what;
    EXPECT_EQ(readBytes(path), b) << c.what << ": a refused file is left as it was";
  }
}

struct BadMemo {
  const char* what;
  const char* table;
  const char* memo;
  std::function<void(std::vector<uint8_t>& dbf, std::vector<uint8_t>& memo)> patch;
  bool opens;  // the table opens; reading the memo fails
};

TEST(XbaseBadMemos, PointersAndLengthsPastTheMemoFile) {
  const std::vector<BadMemo> cases = {
      // test.dbf: header 0xC1, record 0x117, NOTE (10 digits) at offset 260 of a record.
      {"dbt block past the file", "test.dbf", "test.dbt",
       [](auto& d, auto&) { std::memcpy(&d[0xC1 + 260], "     99999", 10); }, true},
      {"dbt block pointer not a number", "test.dbf", "test.dbt",
       [](auto& d, auto&) { std::memcpy(&d[0xC1 + 260], "   12x4567", 10); }, true},
      {"dbt pointer over 32 bits", "test.dbf", "test.dbt",
       [](auto& d, auto&) { std::memcpy(&d[0xC1 + 260], "9999999999", 10); }, true},
      {"dbt file shorter than its header", "test.dbf", "test.dbt", [](auto&, auto& m) { m.resize(10); }, false},
      // afox5.dbf: header 456, record 50, DESC (4 bytes binary) at offset 42; FPT blocks of 64.
      {"fpt block past the file", "afox5.dbf", "afox5.FPT", [](auto& d, auto&) { putLe32(&d[456 + 42], 5000); }, true},
      {"fpt length past the file", "afox5.dbf", "afox5.FPT", [](auto&, auto& m) { putBe32(&m[8 * 64 + 4], 0x7FFFFFF0); }, true},
      {"fpt length just past the file", "afox5.dbf", "afox5.FPT",
       [](auto&, auto& m) { putBe32(&m[8 * 64 + 4], static_cast<uint32_t>(m.size() - 8 * 64 - 7)); }, true},
      {"fpt block size 0", "afox5.dbf", "afox5.FPT", [](auto&, auto& m) { putBe16(&m[6], 0); }, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string dbf = dir.copyShared(c.table);
    std::string memoPath = dir.copyShared(c.memo);
    std::vector<uint8_t> d = readBytes(dbf), m = readBytes(memoPath);
    c.patch(d, m);
    writeBytes(dbf, d);
    writeBytes(memoPath, m);
    Kit kit;
    std::unique_ptr<Table> t;
    int rc = Table::open(kit, dbf, t);
    if (!c.opens) {
      EXPECT_LT(rc, 0) << c.what;
      EXPECT_FALSE(kit.errorText().empty()) << c.what;
      continue;
    }
    ASSERT_EQ(rc, kOk) << c.what << ": " << kit.errorText();
    ASSERT_EQ(t->go(1), kOk);
    std::string text = "untouched";
    Field* f = t->field(std::string_view(c.table[0] == 't' ? "NOTE" : "DESC"));
    EXPECT_EQ(t->memoText(*f, text), kErrMemo) << c.what;
    EXPECT_TRUE(text.empty()) << c.what;
    EXPECT_EQ(kit.errorCode(), kErrMemo) << c.what;
  }
}

TEST(XbaseBadMemos, DBase4BlockSizeZeroAndBadBlocks) {
  TempDir dir;
  Kit kit;
  kit.setTableFlavor(TableFlavor::DBase4);
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::create(kit, dir.file("m4.dbf"), {{"NOTE", 'M', 0, 0}}, {}, t), kOk);
  t->appendStart();
  ASSERT_EQ(t->assignMemo(*t->field("NOTE"), "hello"), kOk);
  ASSERT_EQ(t->append(), kOk);
  std::string text;
  ASSERT_EQ(t->memoText(*t->field("NOTE"), text), kOk);
  EXPECT_EQ(text, "hello");
  t->close();
  std::vector<uint8_t> m = readBytes(dir.file("m4.dbt"));
  ASSERT_EQ(m.size(), 1024u);
  EXPECT_EQ(getLe32(&m[0]), 2u);        // next free block
  EXPECT_EQ(getLe16(&m[20]), 512u);     // block size
  EXPECT_EQ(getLe32(&m[512 + 4]), 13u); // length with the 8-byte block head
  std::vector<uint8_t> bad = m;
  putLe32(&bad[512 + 4], 600);  // past the file
  writeBytes(dir.file("m4.dbt"), bad);
  ASSERT_EQ(Table::open(kit, dir.file("m4.dbf"), t), kOk);
  EXPECT_EQ(t->memoText(*t->field("NOTE"), text), kErrMemo);
  bad = m;
  bad[512] = 0x41;  // not a block head
  writeBytes(dir.file("m4.dbt"), bad);
  ASSERT_EQ(Table::open(kit, dir.file("m4.dbf"), t), kOk);
  EXPECT_EQ(t->memoText(*t->field("NOTE"), text), kErrMemo);
  bad = m;
  putLe16(&bad[20], 0);
  writeBytes(dir.file("m4.dbt"), bad);
  EXPECT_EQ(Table::open(kit, dir.file("m4.dbf"), t), kErrMemo);
  std::filesystem::remove(dir.file("m4.dbt"));
  EXPECT_EQ(Table::open(kit, dir.file("m4.dbf"), t), kErrOpen);
}

TEST(XbaseBadMemos, MemoWritesNeverOverwriteExistingBlocks) {
  TempDir dir;
  std::string dbf = dir.copyShared("afox5.dbf");
  std::string fpt = dir.copyShared("afox5.FPT");
  std::vector<uint8_t> m = readBytes(fpt);
  putBe32(&m[0], 8);  // a next-free pointer that lies: blocks 8.. are in use
  writeBytes(fpt, m);
  Kit kit;
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, dbf, t), kOk);
  ASSERT_EQ(t->go(1), kOk);
  ASSERT_EQ(t->assignMemo(*t->field("DESC"), "a new description"), kOk);
  ASSERT_EQ(t->write(), kOk);
  std::string text;
  ASSERT_EQ(t->go(2), kOk);
  ASSERT_EQ(t->memoText(*t->field("MESSAGE"), text), kOk);
  EXPECT_EQ(text, "second mess.");
  ASSERT_EQ(t->go(1), kOk);
  ASSERT_EQ(t->memoText(*t->field("DESC"), text), kOk);
  EXPECT_EQ(text, "a new description");
  EXPECT_EQ(getLe32(t->recordBuffer() + 42), 12u);  // appended after the file's end
}

}  // namespace
