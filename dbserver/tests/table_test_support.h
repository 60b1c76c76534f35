// Helpers for the table and catalog tests: a kit of one build's index kind
// with a table state over a fresh database in a temporary directory, and
// the catalog read back by Debian's Python and Perl readers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "sqlcatalog.h"
#include "test_support.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"
#include "xbase/status.h"
#include "xbtable.h"

namespace table_test {

inline std::string pad(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

using xbase_test::TempDir;

inline const char* kindName(dbserver::IndexKind k) {
  switch (k) {
    case dbserver::IndexKind::Cdx: return "Cdx";
    case dbserver::IndexKind::Mdx: return "Mdx";
    case dbserver::IndexKind::Ndx: return "Ndx";
  }
  return "?";
}

// A kit set up as the build of that index kind sets it up.
struct BuildKit {
  explicit BuildKit(dbserver::IndexKind kind) {
    switch (kind) {
      case dbserver::IndexKind::Cdx:
        driver = std::make_unique<xbase::CdxIndexDriver>();
        kit.setTableFlavor(xbase::TableFlavor::FoxPro);
        break;
      case dbserver::IndexKind::Mdx:
        driver = std::make_unique<xbase::MdxIndexDriver>();
        kit.setTableFlavor(xbase::TableFlavor::DBase4);
        break;
      case dbserver::IndexKind::Ndx:
        driver = std::make_unique<xbase::NdxIndexDriver>();
        kit.setTableFlavor(xbase::TableFlavor::DBase3);
        break;
    }
    kit.setIndexDriver(driver.get());
  }
  std::unique_ptr<xbase::IndexDriver> driver;
  xbase::Kit kit;
};

// A fresh database of one build, its catalog open.
class CatalogTest : public ::testing::TestWithParam<dbserver::IndexKind> {
 protected:
  CatalogTest() : build(GetParam()), state(build.kit, GetParam()) {}
  void SetUp() override {
    db = dir.path() + "/db";
    ASSERT_EQ(dbserver::sqlCatalog_createDatabase(state, db), 0) << build.kit.errorText();
    state.directory = db;
    ASSERT_EQ(dbserver::sqlCatalog_open(state), 0) << build.kit.errorText();
  }
  void TearDown() override {
    dbserver::xbTable_releaseAll(state);
    dbserver::sqlCatalog_close(state);
  }
  dbserver::IndexKind kind() const { return GetParam(); }

  static dbserver::ColumnDef column(const std::string& name, int type, int width, int decimals = 0,
                                    bool nulls = true) {
    return {name, type, width, decimals, nulls};
  }
  int createTable(const std::string& name, const std::vector<dbserver::ColumnDef>& columns,
                  const std::string& owner = "") {
    return dbserver::sqlCatalog_createTable(state, owner, name, columns);
  }
  std::string fileOf(const std::string& table) {
    std::string path, file;
    EXPECT_EQ(dbserver::sqlCatalog_findTable(state, "", table, path, file), 0) << table;
    return file;
  }
  // The live records of a catalog file as dbfread reads them: record number
  // then each field's raw text.
  std::vector<std::vector<std::string>> live(const std::string& catalogFile) {
    int status = 0;
    std::string out = xbase_test::run("/usr/bin/python3 " + std::string(CADKIT_SOURCE_DIR) +
                                          "/dbserver/tests/catalog_dump.py live '" + db + "/" + catalogFile +
                                          ".dbf' 2>&1",
                                      status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::vector<std::string>> rows;
    size_t at = 0;
    while (at < out.size()) {
      size_t nl = out.find('\n', at);
      std::string line = out.substr(at, nl - at);
      at = nl == std::string::npos ? out.size() : nl + 1;
      std::vector<std::string> row;
      size_t from = 0;
      for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        row.push_back(line.substr(from, tab - from));
      row.push_back(line.substr(from));
      rows.push_back(row);
    }
    return rows;
  }

  TempDir dir;
  std::string db;
  BuildKit build;
  dbserver::TableState state;
};

inline std::string printKind(const ::testing::TestParamInfo<dbserver::IndexKind>& info) {
  return kindName(info.param);
}

}  // namespace table_test
