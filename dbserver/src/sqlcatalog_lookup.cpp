// Catalog look-ups: a table by name for its file and column count, a
// column by name or by position, and every column of a table in order.
#include <cstdio>

#include "sqlcatalog_records.h"
#include "xbtable.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

// Positions sqltable on the live record of owner's table.
int findTableRecord(TableState& s, const std::string& owner, const std::string& table) {
  // The other look-ups call this function when the catalog is closed, just to get this message and
  // result.
  if (!s.catalogOpen()) {
    s.kit->fail(xbase::kErrOpen, "no database is open");
    return kFailed;
  }
  const std::string creator = catalogOwner(owner);
  // The key only narrows the walk to the name; the visitor settles the match with the host's
  // compare routine and tells apart tables of one name under different owners. The key is cut to
  // the field width but the comparison is not, so an overlong name is not taken for its first 30
  // bytes.
  int rc = catalogWalk(s, *s.sqltable, "TABLE", catalogPad(table, kTableWidth), [&]() {
    return catalogFieldIs(s, *s.sqltable, "TABLE", table) && catalogFieldIs(s, *s.sqltable, "CREATOR", creator);
  });
  return rc == 1 ? kErrUnknownTable : rc;
}

// Reads the record t stands on. The numeric and logical fields are used without a null test, which
// holds because sqlCatalog_open refuses a table that lacks one of them.
ColumnInfo columnOfRecord(const xbase::Table& t) {
  ColumnInfo c;
  c.name = catalogText(t, "COLUMN");
  std::string type = catalogText(t, "TYPE");
  c.width = t.field("WIDTH")->asInt();
  c.decimals = t.field("DECIMALS")->asInt();
  c.position = t.field("POSITION")->asInt();
  c.nullsOk = t.field("NULLSOK")->asLogical();
  c.type = xbField_valueType(type.empty() ? ' ' : type[0], c.decimals);
  return c;
}

// Matches the CRTBPS expression, where STR gives ten characters: 8 for the owner, 30 for the table
// and 10 for the position, 48 in all. Position 3 is nine blanks and a 3; the leading blanks make 2
// sort before 10.
std::string positionKey(const std::string& owner, const std::string& table, int position) {
  char number[16];
  std::snprintf(number, sizeof number, "%10d", position);
  return catalogOwnerTableKey(owner, table) + number;
}

}  // namespace

// On success sqltable stays on the record found. sqlCatalog_foundIndexFiles and DROP TABLE read
// that record next, so nothing may move sqltable in between.
int sqlCatalog_findTable(TableState& s, const std::string& owner, const std::string& table, std::string& path,
                         std::string& file) {
  int rc = findTableRecord(s, owner, table);
  if (rc != 0) return rc;
  file = catalogText(*s.sqltable, "FILENAME");
  path = !file.empty() && file[0] == '/' ? file : tableState_path(s, file);
  return 0;
}

// Call it right after a successful search for the same table. When known is false,
// sqlCatalog_openIndexes looks the files up itself; that is the case for each dBase III table,
// whose list is in sqlindex.
TableIndexFiles sqlCatalog_foundIndexFiles(TableState& s, const std::string& owner, const std::string& table) {
  // The record a walk of CRTB would stop on, when its key is the one asked
  // for (the search for the table matched the owner without regard to case).
  const xbase::Table& t = *s.sqltable;
  TableIndexFiles out;
  out.known = s.kind != IndexKind::Ndx && catalogOwnerTableKey(catalogText(t, "CREATOR"), catalogText(t, "TABLE")) ==
                                              catalogOwnerTableKey(catalogOwner(owner), table);
  if (out.known) catalogMdxFile(s, out.files);
  return out;
}

int sqlCatalog_tableInfo(TableState& s, const std::string& owner, const std::string& table, TableInfo& out) {
  int rc = findTableRecord(s, owner, table);
  if (rc != 0) return rc;
  out.file = catalogText(*s.sqltable, "FILENAME");
  out.owner = catalogText(*s.sqltable, "CREATOR");
  out.columnCount = s.sqltable->field("COLCOUNT")->asInt();
  return 0;
}

int sqlCatalog_columnByName(TableState& s, const std::string& owner, const std::string& table,
                            const std::string& column, ColumnInfo& out) {
  if (!s.catalogOpen()) return findTableRecord(s, owner, table);
  const std::string creator = catalogOwner(owner);
  xbase::Table& t = *s.sqlcolmn;
  // CCOLUMN holds the column names of all tables together, so the visitor must check table and
  // owner too.
  int rc = catalogWalk(s, t, "CCOLUMN", catalogPad(column, kColumnWidth), [&]() {
    return catalogFieldIs(s, t, "COLUMN", column) && catalogFieldIs(s, t, "TABLE", table) &&
           catalogFieldIs(s, t, "CREATOR", creator);
  });
  if (rc == 0) out = columnOfRecord(t);
  return rc == 1 ? kErrUnknownColumn : rc;
}

int sqlCatalog_columnByPosition(TableState& s, const std::string& owner, const std::string& table, int position,
                                ColumnInfo& out) {
  if (!s.catalogOpen()) return findTableRecord(s, owner, table);
  xbase::Table& t = *s.sqlcolmn;
  // The key is complete, so the first live record under it is the answer. Owner and table must
  // match byte for byte here, unlike in the search by name.
  int rc = catalogWalk(s, t, "CRTBPS", positionKey(catalogOwner(owner), table, position), [] { return true; });
  if (rc == 0) out = columnOfRecord(t);
  return rc == 1 ? kErrUnknownColumn : rc;
}

int sqlCatalog_columns(TableState& s, const std::string& owner, const std::string& table,
                       std::vector<ColumnInfo>& out) {
  out.clear();
  if (!s.catalogOpen()) return findTableRecord(s, owner, table);
  xbase::Table& t = *s.sqlcolmn;
  const std::string creator = catalogOwner(owner);
  // Without the position the key is a 38-byte prefix, and the tag then yields the columns by
  // position. The visitor never stops the walk, so 1 is its normal end; an unknown table gives an
  // empty list and 0.
  int rc = catalogWalk(s, t, "CRTBPS", catalogOwnerTableKey(creator, table), [&]() {
    out.push_back(columnOfRecord(t));
    return false;
  });
  return rc == kFailed ? kFailed : 0;
}

}  // namespace dbserver
