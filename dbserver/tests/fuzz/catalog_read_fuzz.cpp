// Fuzz target: a database whose sqltable file is the input (or, for input
// starting with 'P', a valid sqltable with the input's (offset, byte) pairs
// patched in), opened as the catalog and read by the look-ups and the table
// list; and the input as a number text for a numeric field.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sqlcatalog.h"
#include "xbase/index_ndx.h"
#include "xbtable.h"

namespace {

struct Database {
  Database() {
    char tmpl[] = "/tmp/dbtables_fuzz_XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    kit.setIndexDriver(&driver);
    dbserver::TableState s(kit, dbserver::IndexKind::Ndx);
    dbserver::sqlCatalog_createDatabase(s, dir);
    s.directory = dir;
    dbserver::sqlCatalog_open(s);
    dbserver::sqlCatalog_createTable(s, "", "PARTS", {{"ID", dbserver::kSqlChar, 4, 0, true}});
    dbserver::sqlCatalog_createTable(s, "", "AXLES", {{"LEN", dbserver::kSqlDecimal, 6, 2, false}});
    dbserver::sqlCatalog_close(s);
    std::ifstream in(dir + "/sqltable.dbf", std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~Database() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  xbase::NdxIndexDriver driver;
  xbase::Kit kit;
  std::vector<uint8_t> image;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Database db;
  std::vector<uint8_t> file;
  if (size > 0 && data[0] == 'P') {
    file = db.image;
    for (size_t i = 1; i + 2 < size && !file.empty(); i += 3)
      file[(data[i] | (data[i + 1] << 8)) % file.size()] = data[i + 2];
  } else {
    file.assign(data, data + size);
  }
  {
    std::ofstream out(db.dir + "/sqltable.dbf", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  dbserver::TableState s(db.kit, dbserver::IndexKind::Ndx);
  s.directory = db.dir;
  if (dbserver::sqlCatalog_open(s) == 0) {
    std::vector<uint8_t> list;
    dbserver::sqlCatalog_describeDatabase(s, list);
    std::string path, name;
    dbserver::sqlCatalog_findTable(s, "", "PARTS", path, name);
    dbserver::TableInfo info;
    dbserver::sqlCatalog_tableInfo(s, "", "AXLES", info);
    std::vector<dbserver::ColumnInfo> columns;
    dbserver::sqlCatalog_columns(s, "", "AXLES", columns);
    dbserver::sqlCatalog_close(s);
  }
  std::string number(reinterpret_cast<const char*>(data), size < 64 ? size : 64), out;
  dbserver::xbField_formatNumber(20, 4, number, false, out);
  return 0;
}
