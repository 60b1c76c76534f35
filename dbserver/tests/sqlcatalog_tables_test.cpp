// CREATE TABLE, DROP TABLE and DS_CopyTable through the catalog in each
// build: file names, the records written (read back by dbfread), the
// refusals that write nothing, failures that leave no half entry, index
// files of user tables, and the columns DS_DescribeTable reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "sqlcatalog_files.h"
#include "sqlcatalog_records.h"
#include "table_test_support.h"

namespace {

using namespace dbserver;
using table_test::CatalogTest;

// A drawn file name: the stem and four digits.
bool drawnName(const std::string& file, const std::string& stem) {
  // The length test comes first, so that the compare and the iterator offset below stay inside the
  // name. With the stem "proj", "proj1234" passes, while "proj" and "proj12345" fail here on their
  // length.
  if (file.size() != stem.size() + 4 || file.compare(0, stem.size(), stem) != 0) return false;
  return std::all_of(file.begin() + static_cast<long>(stem.size()), file.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Fixture of the tests below. Each test runs once per index kind, and kind() tells the body which
// build it is in where file layouts or limits differ.
class CatalogTables : public CatalogTest {
 protected:
  // Names in the database directory, sorted because directory iteration has no fixed order. Two
  // results can then be compared with == to show that a statement neither added nor removed a
  // file. Contents are not looked at.
  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(db)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The smallest column list that CREATE TABLE takes, for tests where only the table itself
  // matters.
  const std::vector<ColumnDef> oneColumn = {column("X", kSqlChar, 1)};
};

TEST_P(CatalogTables, NamesTheFilesOfNewTables) {
  ASSERT_EQ(createTable("PARTS", oneColumn), 0);
  EXPECT_EQ(fileOf("PARTS"), "parts");
  // PARTS fits as its own file name in lower case. PROJECTDATA, with eleven letters, is too long
  // for that: it gets its first four letters and four drawn digits, eight characters in all.
  ASSERT_EQ(createTable("PROJECTDATA", oneColumn), 0);
  const std::string proj = fileOf("PROJECTDATA");
  EXPECT_TRUE(drawnName(proj, "proj")) << proj;
  EXPECT_TRUE(std::filesystem::exists(db + "/" + proj + ".dbf"));
  // KVCATALOG is longer than eight letters too, yet it must get one fixed file name and no drawn
  // digits.
  ASSERT_EQ(createTable("KVCATALOG", oneColumn), 0);
  EXPECT_EQ(fileOf("KVCATALOG"), "kvcatlog");
  EXPECT_TRUE(std::filesystem::exists(db + "/kvcatlog.dbf"));
}

// A leftover file is never overwritten: a short name takes the drawn form,
// and a drawn name whose file exists is drawn again.
TEST_P(CatalogTables, NeverOverwritesAnExistingFile) {
  // Four bytes that are no table at all. Finding exactly these again afterwards shows that the
  // file was neither replaced nor written into.
  xbase_test::writeBytes(db + "/bolt.dbf", {'l', 'e', 'f', 't'});
  ASSERT_EQ(createTable("BOLT", oneColumn), 0);
  const std::string bolt = fileOf("BOLT");
  EXPECT_TRUE(drawnName(bolt, "bolt")) << bolt;
  EXPECT_EQ(xbase_test::readBytes(db + "/bolt.dbf"), (std::vector<uint8_t>{'l', 'e', 'f', 't'}));
  // The first drawn name taken by a leftover file: the next draw is used.
  state.random.seed(7);
  // With the generator marked as seeded, the draws of the next CREATE TABLE have to follow from
  // the seed 7 set above.
  state.randomSeeded = true;
  // The names are foretold from a copy, since drawing from state.random itself would move it on
  // and the catalog would then draw different numbers.
  std::minstd_rand copy = state.random;
  // Repeats the catalog's way of drawing a number, and must be kept in step with it. Draws below
  // 1000 are thrown away because they have fewer than four digits. Each rejected draw still
  // advances the generator, so the loop has to reject the same values as the catalog does.
  auto nextName = [&copy]() {
    std::uniform_int_distribution<int> draw(0, 32767);
    int n;
    do n = draw(copy);
    while (n < 1000);
    // Only the first four digits count: a draw of 12345 gives "wash1234", and so does 1234.
    return "wash" + std::to_string(n).substr(0, 4);
  };
  // The two declarators are evaluated from left to right, so first really is the earlier draw.
  const std::string first = nextName(), second = nextName();
  // Different draws can give the same four digits. Were the two names equal, the file written
  // below would block both and the catalog would go on to a third.
  ASSERT_NE(first, second);
  xbase_test::writeBytes(db + "/" + first + ".dbf", {'x'});
  ASSERT_EQ(createTable("WASHERS_M8", oneColumn), 0);
  EXPECT_EQ(fileOf("WASHERS_M8"), second);
  EXPECT_EQ(xbase_test::readBytes(db + "/" + first + ".dbf"), std::vector<uint8_t>{'x'});
}

TEST_P(CatalogTables, WritesTheTableAndColumnRecords) {
  // In this mode the file name recorded in sqltable is the full path without ".dbf", as the check
  // of db + "/parts" below shows.
  state.pathMode = true;
  ASSERT_EQ(createTable("PARTS", {column("ID", kSqlInteger, 11, 0, false), column("NAME", kSqlChar, 12),
                                  column("PRICE", kSqlDecimal, 8, 2), column("MADE", kSqlDate, 8),
                                  column("OK", kSqlLogical, 1)}),
            0);
  // The catalog is compared field by field as raw text, so the padding counts as well: names are
  // filled with blanks on the right, and numbers stand at the right of their field.
  auto tables = live("sqltable");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0][1], table_test::pad("PARTS", 30));
  EXPECT_EQ(tables[0][2], table_test::pad(db + "/parts", 254));
  EXPECT_EQ(tables[0][3], std::string(254, ' '));
  EXPECT_EQ(tables[0][4], "PUBLIC  ");
  // The number of columns in a field three characters wide.
  EXPECT_EQ(tables[0][5], "  5");
  auto columns = live("sqlcolmn");
  ASSERT_EQ(columns.size(), 5u);
  // Each row gives name, type letter, width, decimals, position and whether nulls are allowed.
  // Positions count from 1. Only ID was declared without nulls, hence its "F", and both the
  // integer and the decimal column are stored as type "N".
  const char* expected[5][7] = {
      {"ID", "N", " 11", " 0", "   1", "F"},   {"NAME", "C", " 12", " 0", "   2", "T"},
      {"PRICE", "N", "  8", " 2", "   3", "T"}, {"MADE", "D", "  8", " 0", "   4", "T"},
      {"OK", "L", "  1", " 0", "   5", "T"},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i][0]);
    EXPECT_EQ(columns[i][1], table_test::pad("PARTS", 30));
    EXPECT_EQ(columns[i][2], table_test::pad(expected[i][0], 10));
    EXPECT_EQ(columns[i][3], "PUBLIC  ");
    EXPECT_EQ(columns[i][4], table_test::pad(expected[i][1], 15));
    // Width, decimals, position and the null flag lie next to each other in both arrays: record
    // fields 5 to 8 are matched with entries 2 to 5 of the expected row.
    for (size_t f = 0; f < 4; ++f) EXPECT_EQ(columns[i][5 + f], expected[i][2 + f]);
  }
  // The table file itself, as dbfread reads it.
  int status = 0;
  std::string dump = xbase_test::pythonDump("dbfread", db + "/parts.dbf", status);
  // The whole dump is this one line, the same in every build, so the new file is readable and has
  // no record lines after its header.
  EXPECT_EQ(dump, "H 03 0\n");
  xbase::Table* t = nullptr;
  // Opens the table by its catalog name, which also proves that the full path recorded above leads
  // back to the file.
  OpenTable* open = xbTable_open(state, "", "PARTS", true, false, false);
  ASSERT_NE(open, nullptr) << build.kit.errorText();
  t = open->table.get();
  ASSERT_EQ(t->fieldCount(), 5);
  // Fields count from 1, so field 3 is PRICE with its two decimals.
  EXPECT_EQ(t->field(3)->type(), 'N');
  EXPECT_EQ(t->field(3)->decimals(), 2);
  // The open table leaves state.openTables here, and t must not be used after this.
  xbTable_close(state, open);
  EXPECT_TRUE(state.openTables.empty());
}

TEST_P(CatalogTables, LooksUpColumnsByNameAndPositionAndDescribesThem) {
  ASSERT_EQ(createTable("PARTS", {column("NAME", kSqlChar, 12), column("PRICE", kSqlDecimal, 8, 2, false),
                                  column("QTY", kSqlSmallint, 6), column("MADE", kSqlDate, 8)}),
            0);
  // A second table with a column PRICE, of another type and width. A look-up that matched the
  // column name alone could return this one instead.
  ASSERT_EQ(createTable("OTHER", {column("PRICE", kSqlChar, 3)}), 0);
  ColumnInfo c;
  ASSERT_EQ(sqlCatalog_columnByName(state, "", "PARTS", "PRICE", c), 0);
  EXPECT_EQ(c.type, kValueDecimal);
  EXPECT_EQ(c.position, 2);
  EXPECT_FALSE(c.nullsOk);
  // The type word holds the type in its low bits and sets 0x8000 when nulls are allowed. PRICE
  // refuses nulls and gives 0x0002, while the nullable NAME below gives 0x8001.
  EXPECT_EQ(rowBlock_typeWord(c.type, c.nullsOk), 0x0002);
  // For numbers the width goes in the high byte and the decimals in the low one: 8 and 2 give
  // 0x0802, and QTY with 6 and 0 gives 0x0600. A character column has its plain width there, 12
  // for NAME.
  EXPECT_EQ(rowBlock_widthWord(c.type, c.width, c.decimals), 0x0802);
  ASSERT_EQ(sqlCatalog_columnByPosition(state, "", "PARTS", 1, c), 0);
  EXPECT_EQ(c.name, "NAME");
  EXPECT_EQ(rowBlock_typeWord(c.type, c.nullsOk), 0x8001);
  EXPECT_EQ(rowBlock_widthWord(c.type, c.width, c.decimals), 12);
  ASSERT_EQ(sqlCatalog_columnByPosition(state, "", "PARTS", 3, c), 0);
  EXPECT_EQ(rowBlock_typeWord(c.type, c.nullsOk), 0x8004);
  EXPECT_EQ(rowBlock_widthWord(c.type, c.width, c.decimals), 0x0600);
  ASSERT_EQ(sqlCatalog_columnByPosition(state, "", "PARTS", 4, c), 0);
  EXPECT_EQ(rowBlock_typeWord(c.type, c.nullsOk), 0x8003);
  // PARTS has four columns, so position 5 is the first one past the end.
  EXPECT_EQ(sqlCatalog_columnByPosition(state, "", "PARTS", 5, c), kErrUnknownColumn);
  EXPECT_EQ(sqlCatalog_columnByName(state, "", "PARTS", "NOPE", c), kErrUnknownColumn);
  // An empty owner finds the table of PUBLIC, but a named owner has to match. The column is then
  // reported as unknown, whereas sqlCatalog_tableInfo below reports the table.
  EXPECT_EQ(sqlCatalog_columnByName(state, "SHOP", "PARTS", "PRICE", c), kErrUnknownColumn);
  TableInfo info;
  ASSERT_EQ(sqlCatalog_tableInfo(state, "", "PARTS", info), 0);
  EXPECT_EQ(info.columnCount, 4);
  EXPECT_EQ(info.owner, "PUBLIC");
  EXPECT_EQ(sqlCatalog_tableInfo(state, "", "NONE", info), kErrUnknownTable);
  EXPECT_EQ(sqlCatalog_tableInfo(state, "SHOP", "PARTS", info), kErrUnknownTable);
}

// Refused before anything is written: no file, no record.
TEST_P(CatalogTables, RefusesTablesThatCouldNotBeKept) {
  const auto before = files();
  std::vector<ColumnDef> tooMany;
  // The loop runs up to and including limit, so the list is one column too long: 129 columns for
  // Ndx and 256 for the other kinds.
  const size_t limit = kind() == IndexKind::Ndx ? 128 : 255;
  for (size_t i = 0; i <= limit; ++i) tooMany.push_back(column("C" + std::to_string(i), kSqlChar, 1));
  std::vector<ColumnDef> tooLong;
  // Columns of 254 bytes are added until the sum reaches this length. For 4000 that makes 16
  // columns or 4064 bytes, for 65500 it makes 258 columns or 65532 bytes.
  const int bytes = kind() == IndexKind::Cdx ? 65500 : 4000;
  for (int i = 0; i * 254 < bytes; ++i) tooLong.push_back(column("C" + std::to_string(i), kSqlChar, 254));
  struct Case {
    const char* what;
    std::string owner, table;
    std::vector<ColumnDef> columns;
  };
  // Each entry breaks a rule of what the catalog can record. Column names are compared without
  // regard to case and after the cut to 10 bytes, so both long names become ABCDEFGHIJ and
  // collide. Table names have room for 30 bytes and owners for 8.
  const Case cases[] = {
      {"two columns of one name", "", "T", {column("A", kSqlChar, 1), column("a", kSqlChar, 2)}},
      {"one name after the cut", "", "T",
       {column("ABCDEFGHIJK1", kSqlChar, 1), column("ABCDEFGHIJK2", kSqlChar, 1)}},
      {"too many columns", "", "T", tooMany},
      {"too long a record", "", "T", tooLong},
      {"a table name of 31 bytes", "", std::string(31, 'T'), oneColumn},
      {"an owner of 9 bytes", "OWNEROWNE", "T", oneColumn},
      {"no columns", "", "T", {}},
      {"no type", "", "T", {column("A", 999, 1)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(createTable(c.table, c.columns, c.owner), kErrNotPossible) << c.what;
  }
  // The directory and both catalog tables are checked after all the cases, so a trace left by any
  // one of them fails the test.
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(live("sqltable").empty());
  EXPECT_TRUE(live("sqlcolmn").empty());
  // The longest names that can be kept are kept, column names cut to 10.
  ASSERT_EQ(createTable(std::string(30, 'T'), {column("ABCDEFGHIJKLM", kSqlChar, 1)}, "OWNEROWN"), 0);
  ColumnInfo c;
  // The column is looked up by the cut name, ABCDEFGHIJ, because that is what the catalog keeps of
  // the thirteen letters given.
  EXPECT_EQ(sqlCatalog_columnByName(state, "OWNEROWN", std::string(30, 'T'), "ABCDEFGHIJ", c), 0);
  EXPECT_EQ(createTable(std::string(30, 'T'), oneColumn, "OWNEROWN"), kErrTableExists);
}

// Column names are cut at a whole character of the host's character set.
TEST_P(CatalogTables, CutsColumnNamesAtAWholeCharacter) {
  // A byte of 0x81 or above counts as the start of a two-byte character.
  state.names.characterBytes = [](const char* p) { return static_cast<unsigned char>(*p) >= 0x81 ? 2 : 1; };
  // Nine single bytes and a two-byte character: the cut keeps the nine.
  std::vector<ColumnDef> cols = {column("ABCDEFGHI\x82\xA0", kSqlChar, 1)};
  // The name has 9 + 2 = 11 bytes, one more than fits. Cutting at exactly 10 would keep 0x82
  // without its second byte, so the whole last character has to go.
  const std::string nine = "ABCDEFGHI";
  ASSERT_EQ(createTable("T", cols), 0);
  ColumnInfo c;
  EXPECT_EQ(sqlCatalog_columnByPosition(state, "", "T", 1, c), 0);
  EXPECT_EQ(c.name, nine);
}

// An index kind whose files fail the upkeep of appends to one index file
// (named by the end of its path), and work otherwise.
class FailingAppends : public xbase::IndexDriver {
 public:
  // The real driver is only referred to and must outlive this object. The name is matched against
  // the end of a path, so the directory need not be known.
  FailingAppends(xbase::IndexDriver& real, std::string failing) : real_(real), failing_(std::move(failing)) {}
  const char* extension() const override { return real_.extension(); }
  bool production() const override { return real_.production(); }
  int create(xbase::Table& t, const std::string& path, const std::vector<xbase::TagSpec>& tags,
             std::unique_ptr<xbase::IndexFile>& out) override {
    // Files made through create are handed out unwrapped. Only a file opened later through open
    // can fail its appends, which is why the test closes and reopens the catalog around the change
    // of driver.
    return real_.create(t, path, tags, out);
  }
  int open(xbase::Table& t, const std::string& path, std::unique_ptr<xbase::IndexFile>& out) override {
    int rc = real_.open(t, path, out);
    // The size is compared first because the subtraction on the next line is unsigned and would
    // wrap around for a path shorter than the name.
    if (rc == xbase::kOk && path.size() >= failing_.size() &&
        path.compare(path.size() - failing_.size(), failing_.size(), failing_) == 0)
      out = std::make_unique<File>(std::move(out));
    return rc;
  }

 private:
  // Passes every call on to the index file it owns, except recordAppended.
  struct File : xbase::IndexFile {
    explicit File(std::unique_ptr<xbase::IndexFile> f) : real(std::move(f)) {}
    const std::string& path() const override { return real->path(); }
    int tagCount() const override { return real->tagCount(); }
    xbase::IndexTag* tag(int i) override { return real->tag(i); }
    // Answers the error without telling the real file, which therefore gets no entry for the
    // appended record.
    int recordAppended(const xbase::RecordView&) override { return xbase::kErrIndex; }
    int recordChanged(const xbase::RecordView& b, const xbase::RecordView& a) override {
      return real->recordChanged(b, a);
    }
    int tableZapped() override { return real->tableZapped(); }
    int rebuild() override { return real->rebuild(); }
    int flush() override { return real->flush(); }
    int lock(int attempts) override { return real->lock(attempts); }
    int unlock() override { return real->unlock(); }
    bool locked() const override { return real->locked(); }
    std::unique_ptr<xbase::IndexFile> real;
  };
  xbase::IndexDriver& real_;
  std::string failing_;
};

// A failure after the table file is made (here the upkeep of a sqlcolmn
// index file, which leaves its record written) marks deleted every record
// the statement appended and removes the table file.
TEST_P(CatalogTables, AFailedCreateLeavesNoHalfEntry) {
  // A table whose file and records must come through the failure next to it untouched.
  ASSERT_EQ(createTable("KEEP", oneColumn), 0);
  const auto before = files();
  // The index files are bound to a driver when they are opened, so the catalog has to be closed
  // before the driver is changed and opened again after it.
  sqlCatalog_close(state);
  // The kinds keep their tags differently: for Ndx the file of a single tag is made to fail, for
  // the other two the one file that belongs to sqlcolmn.
  FailingAppends failing(*build.driver, kind() == IndexKind::Ndx   ? "ctable.ndx"
                                        : kind() == IndexKind::Mdx ? "sqlcolmn.mdx"
                                                                   : "sqlcolmn.cdx");
  build.kit.setIndexDriver(&failing);
  ASSERT_EQ(sqlCatalog_open(state), 0);
  EXPECT_EQ(createTable("PARTS", {column("A", kSqlChar, 1), column("B", kSqlChar, 1)}), kFailed);
  EXPECT_NE(build.kit.errorText(), "");
  // Closed first, so that no wrapped index file stays in use. The kit must also get its own driver
  // back before failing, a local object, goes away at the end of the test.
  sqlCatalog_close(state);
  build.kit.setIndexDriver(build.driver.get());
  ASSERT_EQ(sqlCatalog_open(state), 0);
  EXPECT_EQ(files(), before);
  // One live record in each catalog table is exactly what KEEP needs, so none of PARTS is left.
  ASSERT_EQ(live("sqltable").size(), 1u);
  ASSERT_EQ(live("sqlcolmn").size(), 1u);
  std::string path, file;
  EXPECT_EQ(sqlCatalog_findTable(state, "", "PARTS", path, file), kErrUnknownTable);
  std::vector<uint8_t> list;
  ASSERT_EQ(sqlCatalog_describeDatabase(state, list), 0);
  // Each name in the list ends with a zero byte, and one more zero ends the list.
  EXPECT_EQ(list, (std::vector<uint8_t>{'K', 'E', 'E', 'P', 0, 0}));
  // The name has to be free again. The new table has one column where the failed one had two, so a
  // leftover column record would show in the count below.
  EXPECT_EQ(createTable("PARTS", oneColumn), 0);
  std::vector<ColumnInfo> cols;
  ASSERT_EQ(sqlCatalog_columns(state, "", "PARTS", cols), 0);
  EXPECT_EQ(cols.size(), 1u);
}

// Another user holding the catalog locked: the statement fails and writes
// nothing.
TEST_P(CatalogTables, ACatalogLockedElsewhereFailsTheStatement) {
  const auto before = files();
  // A second kit acts as the other user, with its own open file and its own lock.
  table_test::BuildKit other(kind());
  std::unique_ptr<xbase::Table> holder;
  ASSERT_EQ(xbase::Table::open(other.kit, db + "/sqlcolmn.dbf", holder), xbase::kOk);
  // The lock is on sqlcolmn only, yet the statement must leave no live record in sqltable either.
  ASSERT_EQ(holder->lockFile(), xbase::kOk);
  EXPECT_EQ(createTable("PARTS", oneColumn), kFailed);
  EXPECT_NE(build.kit.errorText().find("locked by another user"), std::string::npos);
  // Lets go of the table and its lock before the directory and the catalog are looked at.
  holder.reset();
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(live("sqltable").empty());
}

TEST_P(CatalogTables, DropRemovesTheFileRecordsAndIndexFiles) {
  ASSERT_EQ(createTable("PARTS", {column("A", kSqlChar, 1), column("B", kSqlChar, 1)}), 0);
  ASSERT_EQ(createTable("KEEP", oneColumn), 0);
  // An index file the catalog knows for PARTS, and one outside the
  // database directory, which the drop leaves alone.
  const std::string outside = dir.path() + "/outside.idx";
  xbase_test::writeBytes(outside, {'o'});
  xbase_test::writeBytes(db + "/parta.idx", {'i'});
  // The dBase III kind lists index files as sqlindex records, any number for each table. The other
  // kinds have one MDXFILE field in each sqltable record: record 1 is PARTS and record 2 is KEEP,
  // in the order they were made.
  if (kind() == IndexKind::Ndx) {
    std::vector<int32_t> appended;
    for (const char* name : {"parta.idx", "../outside.idx"})
      ASSERT_EQ(catalogAppend(*state.sqlindex, {{"OWNER", "PUBLIC"}, {"NAME", name}, {"TABLE", "PARTS"}},
                              appended),
                0);
  } else {
    ASSERT_EQ(state.sqltable->go(1), xbase::kOk);
    ASSERT_EQ(state.sqltable->field("MDXFILE")->assign("parta.idx"), xbase::kOk);
    ASSERT_EQ(state.sqltable->write(1), xbase::kOk);
    ASSERT_EQ(state.sqltable->go(2), xbase::kOk);
    ASSERT_EQ(state.sqltable->field("MDXFILE")->assign("../outside.idx"), xbase::kOk);
    ASSERT_EQ(state.sqltable->write(2), xbase::kOk);
  }
  ASSERT_EQ(sqlCatalog_dropTable(state, "", "PARTS"), 0);
  EXPECT_FALSE(std::filesystem::exists(db + "/parts.dbf"));
  EXPECT_FALSE(std::filesystem::exists(db + "/parta.idx"));
  EXPECT_TRUE(std::filesystem::exists(outside));
  // The one column record left belongs to KEEP.
  EXPECT_EQ(live("sqlcolmn").size(), 1u);
  if (kind() == IndexKind::Ndx) {
    EXPECT_TRUE(live("sqlindex").empty());
  }
  EXPECT_EQ(sqlCatalog_dropTable(state, "", "PARTS"), kErrUnknownTable);
  // No tag keeps an entry under the dropped table's keys (the dBase III
  // kind, without a filter, has its deleted records blanked), so look-ups
  // of the name step over none.
  for (const char* tag : {"CTABLE", "CCRTB", "CRTBCL", "CRTBPS"}) {
    // Walks the index entries themselves instead of the live records, since an entry can still be
    // there after its record has been marked deleted.
    for (const auto& [n, key] : index_test::walkTag(*state.sqlcolmn, tag))
      EXPECT_EQ(key.find("PARTS"), std::string::npos) << tag << " record " << n;
  }
  for (const char* tag : {"TABLE", "CRTB"}) {
    for (const auto& [n, key] : index_test::walkTag(*state.sqltable, tag))
      EXPECT_EQ(key.find("PARTS"), std::string::npos) << tag << " record " << n;
  }
  // Made again under that name, the table opens with no old index file.
  ASSERT_EQ(createTable("PARTS", oneColumn), 0);
  // An index file still listed under this name would either be opened, giving a count above 0, or
  // fail the open because it is gone.
  OpenTable* t = xbTable_open(state, "", "PARTS", true, false, false);
  ASSERT_NE(t, nullptr) << build.kit.errorText();
  EXPECT_EQ(t->table->indexCount(), 0);
  xbTable_close(state, t);
  // A dbf that is already gone does not fail the drop.
  std::filesystem::remove(db + "/parts.dbf");
  EXPECT_EQ(sqlCatalog_dropTable(state, "", "PARTS"), 0);
}

// The index files the catalog lists for a user table are opened with it:
// MDXFILE in the FoxPro and dBase IV builds, every live sqlindex record of
// the table in the dBase III build.
TEST_P(CatalogTables, OpensTheIndexFilesTheCatalogLists) {
  ASSERT_EQ(createTable("PARTS", {column("ID", kSqlChar, 4), column("NAME", kSqlChar, 8)}), 0);
  {
    // Opened through the kit directly and not through the catalog. The inner block ends its life,
    // and so closes the file, before xbTable_open gets to it.
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::open(build.kit, db + "/parts.dbf", t), xbase::kOk);
    // Deliberately out of key order: "c" is record 3, which the seek further down has to find by
    // way of the index.
    for (const char* v : {"b", "a", "c"}) {
      ASSERT_EQ(t->appendStart(), xbase::kOk);
      t->field("ID")->assign(v);
      t->field("NAME")->assign(std::string("n") + v);
      ASSERT_EQ(t->append(), xbase::kOk);
    }
    // The indexes are made after the records, so they are built from the three already present. An
    // .ndx file takes one tag and so two files are needed, while the other kinds keep both tags in
    // one.
    if (kind() == IndexKind::Ndx) {
      ASSERT_EQ(t->createIndex(db + "/partid.ndx", {{"PARTID", "ID", "", false, false}}), xbase::kOk);
      ASSERT_EQ(t->createIndex(db + "/partnm.ndx", {{"PARTNM", "NAME", "", false, false}}), xbase::kOk);
    } else {
      const std::string ext = kind() == IndexKind::Mdx ? ".mdx" : ".cdx";
      ASSERT_EQ(t->createIndex(db + "/parts" + ext,
                               {{"PARTID", "ID", "", false, false}, {"PARTNM", "NAME", "", false, false}}),
                xbase::kOk);
    }
  }
  if (kind() == IndexKind::Ndx) {
    std::vector<int32_t> appended;
    // A listed name may come with or without its extension, so both forms are used. No file exists
    // for "gone".
    for (const char* name : {"partid", "gone", "partnm.ndx"})
      ASSERT_EQ(catalogAppend(*state.sqlindex, {{"OWNER", "PUBLIC"}, {"NAME", name}, {"TABLE", "PARTS"}},
                              appended),
                0);
    // Marks the record of "gone" deleted. The open below succeeds only if deleted records are
    // passed over, as a listed file that is missing makes it fail.
    catalogDelete(state, *state.sqlindex, {appended[1]});
  } else {
    ASSERT_EQ(state.sqltable->go(1), xbase::kOk);
    ASSERT_EQ(state.sqltable->field("MDXFILE")->assign("parts"), xbase::kOk);
    ASSERT_EQ(state.sqltable->write(1), xbase::kOk);
  }
  OpenTable* t = xbTable_open(state, "", "PARTS", true, false, false);
  ASSERT_NE(t, nullptr) << build.kit.errorText();
  ASSERT_NE(t->table->tag("PARTID"), nullptr);
  ASSERT_NE(t->table->tag("PARTNM"), nullptr);
  // The seek goes through the selected tag, so PARTID has to be chosen first.
  t->table->select(t->table->tag("PARTID"));
  ASSERT_EQ(t->table->seek("c"), xbase::kOk);
  EXPECT_EQ(t->table->recno(), 3);
  xbTable_close(state, t);
  if (kind() != IndexKind::Ndx) {
    // The table is found whatever the case of its owner, its index file
    // only under the owner and table key as written ("PUBLIC").
    ASSERT_EQ(state.sqltable->go(1), xbase::kOk);
    ASSERT_EQ(state.sqltable->field("CREATOR")->assign("public"), xbase::kOk);
    ASSERT_EQ(state.sqltable->write(1), xbase::kOk);
    t = xbTable_open(state, "", "PARTS", true, false, false);
    ASSERT_NE(t, nullptr) << build.kit.errorText();
    EXPECT_EQ(t->table->indexCount(), 0);
    xbTable_close(state, t);
    // The owner is put back so that the index file is looked for again. Under "public" the open
    // would skip it, and its removal below would go unnoticed.
    ASSERT_EQ(state.sqltable->go(1), xbase::kOk);
    ASSERT_EQ(state.sqltable->field("CREATOR")->assign("PUBLIC"), xbase::kOk);
    ASSERT_EQ(state.sqltable->write(1), xbase::kOk);
  }
  // A listed file that is missing fails the open and says so.
  std::filesystem::remove(db + (kind() == IndexKind::Ndx ? "/partnm.ndx"
                                                         : kind() == IndexKind::Mdx ? "/parts.mdx" : "/parts.cdx"));
  std::string printed;
  state.sqlDebug = [&](const std::string& s) { printed += s; };
  EXPECT_EQ(xbTable_open(state, "", "PARTS", true, false, false), nullptr);
  EXPECT_EQ(printed, "error opening table: <PARTS>\n");
  // The failed open must not leave the table entered as open.
  EXPECT_TRUE(state.openTables.empty());
}

TEST_P(CatalogTables, CopiesTheColumnsOfATable) {
  ASSERT_EQ(createTable("PARTS", {column("ID", kSqlInteger, 11, 0, false), column("NAME", kSqlChar, 12),
                                  column("PRICE", kSqlDecimal, 8, 2, false)}),
            0);
  // Both names are given in lower case, while the table was made as PARTS and the copy is then
  // found as SPARES.
  ASSERT_EQ(sqlCatalog_copyTable(state, "parts", "spares"), 0) << build.kit.errorText();
  std::vector<ColumnInfo> from, to;
  ASSERT_EQ(sqlCatalog_columns(state, "", "PARTS", from), 0);
  ASSERT_EQ(sqlCatalog_columns(state, "", "SPARES", to), 0);
  ASSERT_EQ(to.size(), 3u);
  // PRICE and ID refuse nulls and NAME allows them, so a copy that set one null flag for all
  // columns would fail here.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(to[i].name, from[i].name);
    EXPECT_EQ(to[i].type, from[i].type);
    EXPECT_EQ(to[i].width, from[i].width);
    EXPECT_EQ(to[i].decimals, from[i].decimals);
    EXPECT_EQ(to[i].position, from[i].position);
    EXPECT_EQ(to[i].nullsOk, from[i].nullsOk) << to[i].name;
  }
  EXPECT_TRUE(std::filesystem::exists(db + "/spares.dbf"));
  const auto before = files();
  EXPECT_EQ(sqlCatalog_copyTable(state, "PARTS", "SPARES"), kErrTableExists);
  EXPECT_EQ(sqlCatalog_copyTable(state, "NONE", "OTHER"), kErrUnknownTable);
  // Names that could lead out of the directory or make no file name: both kinds of slash, "..", a
  // line break and the empty name. They are refused as source as well as target, and with
  // kErrNotPossible instead of kErrUnknownTable, so the name is judged before it is looked up.
  for (const char* bad : {"../evil", "a/b", "a\\b", "..", "a\nb", ""}) {
    EXPECT_EQ(sqlCatalog_copyTable(state, "PARTS", bad), kErrNotPossible) << bad;
    EXPECT_EQ(sqlCatalog_copyTable(state, bad, "OTHER"), kErrNotPossible) << bad;
  }
  EXPECT_EQ(files(), before);
  // The database directory lies inside dir, so "../evil" would have ended up here, where files()
  // does not look.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/evil.dbf"));
}

// Runs every test of the suite for all three index kinds.
INSTANTIATE_TEST_SUITE_P(Builds, CatalogTables,
                         ::testing::Values(IndexKind::Cdx, IndexKind::Mdx, IndexKind::Ndx), table_test::printKind);

}  // namespace
