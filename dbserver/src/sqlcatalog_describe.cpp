// DS_DescribeDatabase's table list and DS_CopyTable.
#include "sqlcatalog_records.h"
#include "xbtable.h"
#include "xbase/status.h"

namespace dbserver {

// Lists the catalog's table names as one byte block, and creates a new table with the columns, but
// not the rows, of an existing one. Both work on the catalog tables held in the TableState; the
// copy takes the catalog lock first and looks up, checks and creates under it.
int sqlCatalog_describeDatabase(TableState& s, std::vector<uint8_t>& out) {
  out.clear();
  if (!s.catalogOpen()) {
    s.kit->fail(xbase::kErrOpen, "no database is open");
    return kFailed;
  }
  xbase::Table& t = *s.sqltable;
  t.select(nullptr);
  size_t length = 0;
  for (int rc = t.top(); rc == xbase::kOk; rc = t.skip(1)) {
    // Dropped records stay in the file until it is packed, so they must be passed over.
    if (t.deleted()) continue;
    const std::string name = catalogText(t, "TABLE");
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    length += name.size() + 2;
  }
  // With AB and CDE the names take 3 + 4 bytes and this NUL makes 8; length is 4 + 5 = 9, so the
  // resize adds one zero.
  out.push_back(0);
  // Each name counts one byte more than it takes; an empty list is its NUL.
  out.resize(std::max<size_t>(length, 1), 0);
  return 0;
}

int sqlCatalog_copyTable(TableState& s, const std::string& source, const std::string& newName) {
  int rc = catalogWritable(s);
  if (rc != 0) return rc;
  if (!sqlCatalog_safeHostName(source) || !sqlCatalog_safeHostName(newName)) {
    s.kit->fail(xbase::kErrParam, "not a table name: " + (sqlCatalog_safeHostName(source) ? newName : source));
    return kErrNotPossible;
  }
  // Held until the function returns, so the check of the new name and its creation are one step.
  CatalogLock lock(s, false);
  if (lock.result() != 0) return lock.result();
  std::string from = source, to = newName;
  s.names.foldName(from);
  s.names.foldName(to);
  std::string path, file;
  // Only the result matters: it stops the copy when the source is unknown.
  rc = sqlCatalog_findTable(s, kDefaultOwner, from, path, file);
  if (rc != 0) return rc;
  std::vector<ColumnInfo> columns;
  rc = sqlCatalog_columns(s, kDefaultOwner, from, columns);
  if (rc != 0) return rc;
  // The three lists run in parallel, entry i of each describing column i.
  std::vector<xbase::FieldSpec> fields;
  std::vector<bool> nullsOk;
  std::vector<std::string> types;
  for (const ColumnInfo& c : columns) {
    fields.push_back({c.name, xbField_typeLetter(c.type), c.width, c.decimals});
    nullsOk.push_back(c.nullsOk);
    types.push_back(std::string(1, xbField_typeLetter(c.type)));
  }
  rc = catalogCheckNewTable(s, kDefaultOwner, to, fields);
  if (rc != 0) return rc;
  return catalogCreateTable(s, kDefaultOwner, to, fields, nullsOk, types);
}

}  // namespace dbserver
