// CREATE DATABASE and the catalog files it writes, read back by Debian's
// dbfread and dbf (fields) and by Perl's XBase::Index (tag order), and
// DS_DescribeDatabase's table list, in each build.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "sqlcatalog_files.h"
#include "table_test_support.h"

namespace {

using dbserver::kSqlChar;
using dbserver::kSqlDecimal;
using table_test::CatalogTest;

// Adds nothing to the shared fixture; its own name lets this suite be instantiated for the index
// kinds at the end.
class CatalogDatabase : public CatalogTest {};

// Modification time in nanoseconds, since files written in quick succession would often share the
// same whole second. If stat fails, the check is recorded and the zeroed struct makes the result
// 0.
int64_t mtimeNs(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The order of writing is read from the files' times: sqlindex, then sqltable, then sqlcolmn.
// Equal times pass, because the clock of the file system may be too coarse to separate them. The
// refused second attempt must also leave the existing bytes as they were.
TEST_P(CatalogDatabase, WritesTheThreeCatalogFilesInOrderAndRefusesASecondTime) {
  EXPECT_LE(mtimeNs(db + "/sqlindex.dbf"), mtimeNs(db + "/sqltable.dbf"));
  EXPECT_LE(mtimeNs(db + "/sqltable.dbf"), mtimeNs(db + "/sqlcolmn.dbf"));
  const auto before = xbase_test::readBytes(db + "/sqltable.dbf");
  dbserver::TableState other(build.kit, kind());
  EXPECT_EQ(dbserver::sqlCatalog_createDatabase(other, db), dbserver::kFailed);
  EXPECT_EQ(xbase_test::readBytes(db + "/sqltable.dbf"), before);
  // Any one catalog file already there refuses the whole database.
  const std::string second = dir.path() + "/second";
  std::filesystem::create_directory(second);
  // The planted file has its name in capitals, unlike the lower-case names the catalog writes, and
  // it stands for the file written last. The refusal must therefore ignore case and come before
  // the first file is created, which the check for sqlindex.dbf confirms.
  xbase_test::writeBytes(second + "/SQLCOLMN.DBF", {1, 2, 3});
  EXPECT_EQ(dbserver::sqlCatalog_createDatabase(other, second), dbserver::kFailed);
  EXPECT_FALSE(std::filesystem::exists(second + "/sqlindex.dbf"));
}

TEST_P(CatalogDatabase, CatalogFilesHoldTheirFieldsForBothPythonReaders) {
  const std::map<std::string, std::string> expected = {
      {"sqltable", "TABLE C 30 0\nFILENAME C 254 0\nMDXFILE C 254 0\nCREATOR C 8 0\nCOLCOUNT N 3 0\n"},
      {"sqlcolmn",
       "TABLE C 30 0\nCOLUMN C 10 0\nCREATOR C 8 0\nTYPE C 15 0\nWIDTH N 3 0\nDECIMALS N 2 0\n"
       "POSITION N 4 0\nNULLSOK L 1 0\n"},
      {"sqlindex",
       "OWNER C 8 0\nNAME C 30 0\nFILENAME C 254 0\nTABLEOWNER C 8 0\nTABLE C 30 0\nASC C 1 0\n"
       "UNIQUE C 1 0\nEXPR C 220 0\n"},
  };
  for (const auto& [file, fields] : expected) {
    int status = 0;
    // Error output is merged into the text, so a script that fails shows its reason in the message
    // below.
    std::string out = xbase_test::run("/usr/bin/python3 " + std::string(CADKIT_SOURCE_DIR) +
                                          "/dbserver/tests/catalog_dump.py schema '" + db + "/" + file + ".dbf' 2>&1",
                                      status);
    EXPECT_EQ(status, 0) << out;
    // The script prints the field list once for each reader with "--" between them, so both have
    // to agree with the same expected text.
    EXPECT_EQ(out, fields + "--\n" + fields) << file;
  }
}

// Keys of a catalog tag computed from the fields dbfread reads.
struct TagCase {
  const char* file;
  const char* tag;
  std::vector<int> fields;  // field positions (from 1) making the key; 0 = STR(POSITION)
};

// Rebuilds each tag's expected order from the table's records and compares it with the order
// another library reads from the index file. Dropping "parts" first leaves records that must not
// be listed as live.
TEST_P(CatalogDatabase, TagsListTheLiveRecordsInKeyOrder) {
  ASSERT_EQ(createTable("parts", {column("ID", kSqlChar, 4), column("PRICE", kSqlDecimal, 8, 2)}), 0);
  ASSERT_EQ(createTable("bolts", {column("SIZE", kSqlChar, 2)}, "SHOP"), 0);
  ASSERT_EQ(createTable("axles", {column("LEN", kSqlDecimal, 5), column("NAME", kSqlChar, 9),
                                  column("AXIS", kSqlChar, 1)}),
            0);
  ASSERT_EQ(dbserver::sqlCatalog_dropTable(state, "", "parts"), 0);
  dbserver::sqlCatalog_close(state);  // everything on disk

  const TagCase cases[] = {
      {"sqltable", "TABLE", {1}},        {"sqltable", "CREATOR", {4}},       {"sqltable", "CRTB", {4, 1}},
      {"sqlcolmn", "CTABLE", {1}},       {"sqlcolmn", "CCOLUMN", {2}},       {"sqlcolmn", "CCRTB", {3, 1}},
      {"sqlcolmn", "CRTBCL", {3, 1, 2}}, {"sqlcolmn", "CRTBPS", {3, 1, 0}},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<std::pair<std::string, int32_t>> expected;
    for (const auto& row : live(c.file)) {
      std::string key;
      for (int f : c.fields) {
        if (f == 0) {
          char pos[16];
          // The position is right-aligned in 10 characters so that text order equals number order:
          // 9 sorts before 10 only because of the blank in front of it.
          std::snprintf(pos, sizeof pos, "%10d", std::atoi(row[7].c_str()));
          key += pos;
        } else {
          key += row[static_cast<size_t>(f)];
        }
      }
      while (!key.empty() && key.back() == ' ') key.pop_back();
      // Element 0 of a row is the record number; the fields follow from 1, which is why 0 is free
      // to stand for the position key.
      expected.emplace_back(key, std::atoi(row[0].c_str()));
    }
    // Pairs sort by key and then by record number, so records with equal keys, such as the three
    // columns of "axles" under CTABLE, are expected in record order.
    std::sort(expected.begin(), expected.end());
    // Without this, an empty table and an empty tag would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    std::string indexFile;
    // The Ndx kind has one file for each tag, while the other two keep the tags of a table
    // together in one file named after it.
    if (kind() == dbserver::IndexKind::Ndx) indexFile = dbserver::sqlCatalog_tagFile(db, c.tag);
    else indexFile = db + "/" + c.file + (kind() == dbserver::IndexKind::Mdx ? ".mdx" : ".cdx");
    int status = 0;
    auto theirs = index_test::perlOrder(dir, indexFile, c.tag, "char", status);
    ASSERT_EQ(status, 0) << (theirs.empty() ? "" : theirs.front().second);
    // The dBase III kind keeps deleted records in its tags (it has no
    // filter); the look-ups step over them.
    std::vector<std::pair<std::string, int32_t>> listed;
    // Entries arrive as record number and key, the reverse of the expected pairs, and are swapped
    // here. Their order is kept, since that is what the test compares.
    for (const auto& entry : theirs) {
      const int32_t n = entry.first;
      if (std::any_of(expected.begin(), expected.end(), [&](const auto& e) { return e.second == n; }))
        listed.emplace_back(entry.second, n);
    }
    // For the other kinds nothing may have been stepped over: an index entry of a deleted record
    // makes the sizes differ.
    if (kind() != dbserver::IndexKind::Ndx) {
      EXPECT_EQ(listed.size(), theirs.size());
    }
    EXPECT_EQ(listed, expected);
  }
}

// Each name ends with a zero byte and two more zeros close the list: A and BC give 41 00 42 43 00
// 00 00. With no tables the answer is a single zero byte.
TEST_P(CatalogDatabase, DescribeDatabaseListsTheNamesWithTheirLength) {
  std::vector<uint8_t> out;
  ASSERT_EQ(dbserver::sqlCatalog_describeDatabase(state, out), 0);
  EXPECT_EQ(out, std::vector<uint8_t>{0});
  ASSERT_EQ(createTable("A", {column("X", kSqlChar, 1)}), 0);
  ASSERT_EQ(createTable("BC", {column("X", kSqlChar, 1)}), 0);
  ASSERT_EQ(dbserver::sqlCatalog_describeDatabase(state, out), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x41, 0, 0x42, 0x43, 0, 0, 0}));
  ASSERT_EQ(createTable("D", {column("X", kSqlChar, 1)}), 0);
  ASSERT_EQ(dbserver::sqlCatalog_dropTable(state, "", "BC"), 0);
  ASSERT_EQ(dbserver::sqlCatalog_describeDatabase(state, out), 0);
  // The dropped BC leaves no gap between A and D.
  EXPECT_EQ(out, (std::vector<uint8_t>{0x41, 0, 0x44, 0, 0, 0}));
}

// Goes through the ways an open can fail: no catalog files, a table with the wrong fields, and a
// file that is no table. A failed open must leave catalogOpen false.
TEST_P(CatalogDatabase, OpenFailsWithoutACatalogAndReopensWhatIsClosed) {
  dbserver::TableState other(build.kit, kind());
  other.directory = dir.path();
  EXPECT_EQ(dbserver::sqlCatalog_open(other), dbserver::kFailed);
  EXPECT_FALSE(other.catalogOpen());
  // A table of another shape is no catalog: the look-ups would miss fields.
  dbserver::sqlCatalog_close(state);
  {
    // The block closes the replacement table before the catalog is opened on the same file.
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::create(build.kit, db + "/sqltable.dbf", {{"TABLE", 'C', 30, 0}, {"COLCOUNT", 'C', 3, 0}},
                                   {}, t),
              xbase::kOk);
  }
  EXPECT_EQ(dbserver::sqlCatalog_open(state), dbserver::kFailed);
  EXPECT_NE(build.kit.errorText().find("not a catalog table"), std::string::npos);
  // A catalog file that is no table fails too.
  xbase_test::writeBytes(db + "/sqlcolmn.dbf", {3, 1, 2});
  dbserver::sqlCatalog_close(state);
  EXPECT_EQ(dbserver::sqlCatalog_open(state), dbserver::kFailed);
  EXPECT_FALSE(state.catalogOpen());
}

// Runs each test above once for each of the three index kinds.
INSTANTIATE_TEST_SUITE_P(Builds, CatalogDatabase,
                         ::testing::Values(dbserver::IndexKind::Cdx, dbserver::IndexKind::Mdx,
                                           dbserver::IndexKind::Ndx),
                         table_test::printKind);

}  // namespace
