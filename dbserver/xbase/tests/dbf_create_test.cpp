// Creating tables: header bytes as other programs expect them, and every
// created table read back identically by Debian's dbfread and dbf modules.
#include <ctime>

#include "table_dump.h"
#include "test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_memory.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

struct Flavor {
  const char* name;
  TableFlavor flavor;
  bool memo;
  uint8_t version;
  const char* memoExt;
  bool pythonDbf;  // that module's dBase IV class does not work
};

class XbaseCreatedTables : public ::testing::TestWithParam<Flavor> {};

std::vector<FieldSpec> fieldList(bool memo) {
  std::vector<FieldSpec> f = {{"name", 'C', 12, 0}, {"Qty", 'N', 6, 0}, {"PRICE", 'N', 9, 2},
                              {"RATE", 'F', 10, 3}, {"BORN", 'D', 0, 0}, {"OK", 'L', 0, 0}};
  if (memo) f.push_back({"NOTE", 'M', 0, 0});
  return f;
}

void fill(Table& t, const char* name, int64_t qty, const char* price, const char* rate,
          const char* born, char ok, const char* note) {
  ASSERT_EQ(t.appendStart(), kOk);
  ASSERT_EQ(t.field("NAME")->assign(name), kOk);
  ASSERT_EQ(t.field("QTY")->assignLong(qty), kOk);
  ASSERT_EQ(t.field("PRICE")->assign(price), kOk);
  ASSERT_EQ(t.field("RATE")->assign(rate), kOk);
  ASSERT_EQ(t.field("BORN")->assign(born), kOk);
  ASSERT_EQ(t.field("OK")->assignLogical(ok), kOk);
  if (Field* m = t.field("NOTE")) {
    ASSERT_EQ(t.assignMemo(*m, note), kOk);
  }
  ASSERT_EQ(t.append(), kOk) << t.kit().errorText();
}

TEST_P(XbaseCreatedTables, HeaderBytesAndPythonReaders) {
  const Flavor& fl = GetParam();
  TempDir dir;
  std::string path = dir.file("made.dbf");
  Kit kit;
  kit.setTableFlavor(fl.flavor);
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::create(kit, path, fieldList(fl.memo), {}, t), kOk) << kit.errorText();
  fill(*t, "Alpha", 12, "3.50", "1.125", "19991231", 'T', "first\nnote");
  fill(*t, "Beta", -7, "-0.25", "2", "20000229", 'F', "");
  fill(*t, "Gamma", 0, "99999.99", "0.001", "", '?', "third note, a longer one");
  ASSERT_EQ(t->go(2), kOk);
  t->deleteRecord();
  ASSERT_EQ(t->close(), kOk);

  std::vector<uint8_t> b = readBytes(path);
  size_t nfields = fieldList(fl.memo).size();
  size_t hl = 32 + 32 * nfields + 1;
  size_t rl = 1 + 12 + 6 + 9 + 10 + 8 + 1 + (fl.memo ? 10 : 0);
  ASSERT_EQ(b.size(), hl + 3 * rl + 1);
  EXPECT_EQ(b[0], fl.version);
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  EXPECT_EQ(b[1], tm.tm_year);
  EXPECT_EQ(b[2], tm.tm_mon + 1);
  EXPECT_EQ(b[3], tm.tm_mday);
  EXPECT_EQ(getLe32(&b[4]), 3u);
  EXPECT_EQ(getLe16(&b[8]), hl);
  EXPECT_EQ(getLe16(&b[10]), rl);
  EXPECT_EQ(b[28], 0x00);
  EXPECT_EQ(b[hl - 1], 0x0D);
  EXPECT_EQ(b.back(), 0x1A);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[32]), 4), std::string("NAME", 4));
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[32 + 16], 12);
  EXPECT_EQ(b[32 + 3 * 32 + 17], 3);  // RATE decimals
  EXPECT_EQ(std::filesystem::exists(dir.file(std::string("made.") + fl.memoExt)), fl.memo);

  std::string expected =
      std::string("H ") + (fl.version == 0x03 ? "03" : fl.version == 0x83 ? "83" : fl.version == 0x8B ? "8b" : "f5") +
      " 3\n"
      "R\tAlpha\t12.0000\t3.5000\t1.1250\t19991231\tT" + (fl.memo ? "\tfirst\\nnote" : "") + "\n"
      "D\tBeta\t-7.0000\t-0.2500\t2.0000\t20000229\tF" + (fl.memo ? "\t?" : "") + "\n"
      "R\tGamma\t0.0000\t99999.9900\t0.0010\t?\t?" + (fl.memo ? "\tthird note, a longer one" : "") + "\n";
  int status = 0;
  std::string viaDbfread = pythonDump("dbfread", path, status);
  ASSERT_EQ(status, 0) << viaDbfread;
  EXPECT_EQ(viaDbfread, expected);
  if (fl.pythonDbf) {
    std::string viaDbf = pythonDump("dbf", path, status);
    ASSERT_EQ(status, 0) << viaDbf;
    EXPECT_EQ(viaDbf, expected);
  }
  // And the kit reads back what it wrote.
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  EXPECT_EQ(dumpTable(*t), expected);
}

INSTANTIATE_TEST_SUITE_P(
    XbaseFlavors, XbaseCreatedTables,
    ::testing::Values(Flavor{"plain", TableFlavor::DBase3, false, 0x03, "dbt", true},
                      Flavor{"dbase3", TableFlavor::DBase3, true, 0x83, "dbt", true},
                      Flavor{"dbase4", TableFlavor::DBase4, true, 0x8B, "dbt", false},
                      Flavor{"foxpro", TableFlavor::FoxPro, true, 0xF5, "fpt", true}),
    [](const ::testing::TestParamInfo<Flavor>& i) { return std::string(i.param.name); });

TEST(XbaseCreateTable, ProductionIndexFlagAndTagFiles) {
  TempDir dir;
  Kit kit;
  MemoryIndexDriver production(true);
  kit.setIndexDriver(&production);
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::create(kit, dir.file("tagged.dbf"), {{"KEY", 'C', 8, 0}}, {{"KEY", "KEY", "", false, false}}, t),
            kOk)
      << kit.errorText();
  EXPECT_EQ(t->indexCount(), 1);
  ASSERT_NE(t->tag("key"), nullptr);
  t->close();
  EXPECT_EQ(readBytes(dir.file("tagged.dbf"))[28], 0x01);
  EXPECT_TRUE(std::filesystem::exists(dir.file("tagged.mix")));
  // Reopened: the production index comes with the table.
  ASSERT_EQ(Table::open(kit, dir.file("tagged.dbf"), t), kOk);
  EXPECT_NE(t->tag("KEY"), nullptr);
  // Automatic opening off: no index.
  kit.setAutoOpenIndexes(false);
  ASSERT_EQ(Table::open(kit, dir.file("tagged.dbf"), t), kOk);
  EXPECT_EQ(t->indexCount(), 0);

  // One tag per file: a file per tag named after it, no production flag.
  MemoryIndexDriver perTag(false);
  kit.setIndexDriver(&perTag);
  ASSERT_EQ(Table::create(kit, dir.file("two.dbf"), {{"A", 'C', 4, 0}, {"B", 'N', 5, 0}},
                          {{"BYA", "A", "", false, false}, {"BYB", "B", "", false, false}}, t),
            kOk)
      << kit.errorText();
  EXPECT_EQ(t->indexCount(), 2);
  t->close();
  EXPECT_EQ(readBytes(dir.file("two.dbf"))[28], 0x00);
  EXPECT_TRUE(std::filesystem::exists(dir.file("bya.nix")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("byb.nix")));
}

TEST(XbaseCreateTable, BadFieldListsAreRefused) {
  struct Case {
    std::vector<FieldSpec> fields;
  };
  const std::vector<Case> cases = {
      {{}},
      {{{"", 'C', 5, 0}}},
      {{{"TOOLONGNAME1", 'C', 5, 0}}},
      {{{"1ST", 'C', 5, 0}}},
      {{{"A B", 'C', 5, 0}}},
      {{{"A", 'C', 0, 0}}},
      {{{"A", 'C', 255, 0}}},
      {{{"A", 'N', 21, 0}}},
      {{{"A", 'N', 5, 4}}},
      {{{"A", 'X', 5, 0}}},
      {{{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}},
  };
  TempDir dir;
  Kit kit;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::unique_ptr<Table> t;
    EXPECT_EQ(Table::create(kit, dir.file("bad.dbf"), cases[i].fields, {}, t), kErrFieldList) << "case " << i;
    EXPECT_EQ(t, nullptr);
  }
  // Tags without an index kind.
  std::unique_ptr<Table> t;
  EXPECT_EQ(Table::create(kit, dir.file("bad.dbf"), {{"A", 'C', 5, 0}}, {{"A", "A", "", false, false}}, t), kErrIndex);
}

}  // namespace
