// CREATE TABLE and DROP TABLE: the table file and its catalog records.
// A refused or failed CREATE TABLE leaves neither a file nor a record; a
// DROP TABLE removes the table's records, its file and its index files.
#include <filesystem>
#include <system_error>

#include "sqlcatalog_records.h"
#include "xbtable.h"
#include "xbase/path_resolve.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

// What the table file of each build holds at most.
struct DbfLimits {
  size_t fields;
  size_t recordLength;  // with the deletion mark
};

DbfLimits limitsOf(IndexKind kind) {
  switch (kind) {
    case IndexKind::Cdx: return {255, 65500};
    case IndexKind::Mdx: return {255, 4000};
    case IndexKind::Ndx: return {128, 4000};
  }
  // Reached only by a value outside the enumeration, which gets the smallest limits.
  return {128, 4000};
}

// name cut to max bytes at a whole character.
std::string cutName(const TableState& s, const std::string& name, size_t max) {
  size_t end = 0;
  while (end < name.size()) {
    // Counting at least one byte keeps the loop moving. With max 10, nine single-byte characters
    // and then a two-byte one give 9 bytes, since 11 would pass the limit.
    size_t next = end + static_cast<size_t>(std::max(1, s.names.characterBytes(name.c_str() + end)));
    if (next > max || next > name.size()) break;
    end = next;
  }
  return name.substr(0, end);
}

}  // namespace

// Removes a file when it lies inside the database directory; a removal
// that fails is left as it is.
void catalogRemoveFile(const TableState& s, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Links and .. are resolved in both paths before they are compared, so a path that only looks as
  // if it lay inside the directory is not taken for one that does.
  fs::path dir = fs::weakly_canonical(s.directory.empty() ? fs::path(".") : fs::path(s.directory), ec);
  if (ec) return;
  fs::path file = fs::weakly_canonical(path, ec);
  if (ec) return;
  fs::path rel = file.lexically_relative(dir);
  // With /data as directory, /data/a.dbf gives a.dbf and goes on; /other/a.dbf gives
  // ../other/a.dbf and is left, as is the directory itself, which gives a single dot.
  if (rel.empty() || *rel.begin() == ".." || rel == ".") return;
  // symlink_status does not follow a link, so links are left alone like directories; a missing
  // file ends here too.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return;
  fs::remove(path, ec);
}

// Expects fields passed by catalogCheckNewTable and the catalog locks held. nullsOk and types run
// parallel to fields, one entry for each column.
int catalogCreateTable(TableState& s, const std::string& owner, const std::string& table,
                       const std::vector<xbase::FieldSpec>& fields, const std::vector<bool>& nullsOk,
                       const std::vector<std::string>& types) {
  const std::string creator = catalogOwner(owner);
  std::string file, path;
  int rc = sqlCatalog_fileName(s, table, file, path);
  if (rc != 0) return rc;
  const std::string dbf = path + ".dbf";
  {
    std::unique_ptr<xbase::Table> t;
    rc = xbase::Table::create(*s.kit, dbf, fields, {}, t);
    int closed = t ? t->close() : xbase::kOk;
    if (rc != xbase::kOk || closed != xbase::kOk) {
      // A kErrCreate without a table object leaves the path alone; after any other failure the
      // file is removed.
      if (t || rc != xbase::kErrCreate) catalogRemoveFile(s, dbf);
      return kFailed;
    }
  }
  std::vector<int32_t> tableRecords, columnRecords;
  // FILENAME holds the full path in path mode and the bare name otherwise; sqlCatalog_findTable
  // tells them apart by the leading slash. The empty MDXFILE means no production index yet.
  rc = catalogAppend(*s.sqltable,
                     {{"TABLE", table},
                      {"FILENAME", s.pathMode ? path : file},
                      {"COLCOUNT", std::to_string(fields.size())},
                      {"CREATOR", creator},
                      {"MDXFILE", ""}},
                     tableRecords);
  // Stops at the first record that fails. Positions count from 1, the numbering
  // sqlCatalog_columnByPosition searches by.
  for (size_t i = 0; rc == 0 && i < fields.size(); ++i) {
    rc = catalogAppend(*s.sqlcolmn,
                       {{"CREATOR", creator},
                        {"NULLSOK", nullsOk[i] ? "T" : "F"},
                        {"POSITION", std::to_string(i + 1)},
                        {"TABLE", table},
                        {"COLUMN", fields[i].name},
                        {"TYPE", types[i]},
                        {"WIDTH", std::to_string(fields[i].length)},
                        {"DECIMALS", std::to_string(fields[i].decimals)}},
                       columnRecords);
  }
  // The lists also hold a record that was written although its index upkeep failed, so it is
  // marked deleted with the rest.
  if (rc != 0) {
    catalogDelete(s, *s.sqlcolmn, columnRecords);
    catalogDelete(s, *s.sqltable, tableRecords);
    catalogRemoveFile(s, dbf);
  }
  return rc;
}

// Answers 0 for a type without a field letter, which sqlCatalog_createTable turns into a refusal.
char sqlCatalog_typeLetter(int sqlType) {
  switch (sqlType) {
    case kSqlChar: return 'C';
    case kSqlDecimal:
    case kSqlInteger:
    case kSqlReal:
    case kSqlNumeric:
    case kSqlSmallint:
    case kSqlDoublePrecision: return 'N';
    case kSqlDate: return 'D';
    case kSqlLogical: return 'L';
    default: return 0;
  }
}

// Checks a new table's names and fields before anything is written.
int catalogCheckNewTable(TableState& s, const std::string& owner, const std::string& table,
                         std::vector<xbase::FieldSpec>& fields) {
  if (table.empty() || table.size() > kTableWidth || owner.size() > kOwnerWidth) {
    s.kit->fail(xbase::kErrParam, "table name of 1 to 30 bytes and owner of up to 8");
    return kErrNotPossible;
  }
  std::string path, file;
  // kErrUnknownTable is the wanted answer here; any other error, such as a closed catalog, goes
  // back to the caller.
  int rc = sqlCatalog_findTable(s, owner, table, path, file);
  if (rc == 0) return kErrTableExists;
  if (rc != kErrUnknownTable) return rc;
  const DbfLimits limits = limitsOf(s.kind);
  // Starts at 1 for the deletion mark: a character column of 20 and a date make 1 + 20 + 8 = 29.
  size_t recordLength = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Set in the caller's list, so the file and the WIDTH entries of the catalog get the same
    // lengths.
    if (fields[i].type == 'D') fields[i].length = 8;
    if (fields[i].type == 'L') fields[i].length = 1;
    recordLength += static_cast<size_t>(std::max(0, fields[i].length));
    // The names arrive already cut to the column width, so CUSTOMER_ID1 and CUSTOMER_ID2 both read
    // CUSTOMER_I and are refused as one name used twice.
    for (size_t j = 0; j < i; ++j)
      if (s.names.compare(fields[i].name.c_str(), fields[j].name.c_str()) == 0) {
        s.kit->fail(xbase::kErrFieldList, "column named twice: " + fields[i].name);
        return kErrNotPossible;
      }
  }
  if (fields.empty() || fields.size() > limits.fields || recordLength > limits.recordLength) {
    s.kit->fail(xbase::kErrFieldList, "more columns or a longer record than a table of this kind holds");
    return kErrNotPossible;
  }
  return 0;
}

int sqlCatalog_createTable(TableState& s, const std::string& owner, const std::string& table,
                           const std::vector<ColumnDef>& columns) {
  int rc = catalogWritable(s);
  if (rc != 0) return rc;
  std::vector<xbase::FieldSpec> fields;
  std::vector<bool> nullsOk;
  std::vector<std::string> types;
  // Columns are translated before any lock is taken, so an unsupported type is refused without
  // holding up other users.
  for (const ColumnDef& c : columns) {
    const char letter = sqlCatalog_typeLetter(c.sqlType);
    if (letter == 0) {
      s.kit->fail(xbase::kErrFieldList, "no field type for column " + c.name);
      return kErrNotPossible;
    }
    fields.push_back({cutName(s, c.name, kColumnWidth), letter, c.width, letter == 'N' ? c.decimals : 0});
    nullsOk.push_back(c.nullsOk);
    types.push_back(std::string(1, letter));
  }
  // Taken before the check for an existing table and held until the records are in; otherwise
  // another user could add the same table in between. Each return releases it.
  CatalogLock lock(s, false);
  if (lock.result() != 0) return lock.result();
  rc = catalogCheckNewTable(s, owner, table, fields);
  if (rc != 0) return rc;
  return catalogCreateTable(s, owner, table, fields, nullsOk, types);
}

int sqlCatalog_dropTable(TableState& s, const std::string& owner, const std::string& table) {
  int rc = catalogWritable(s);
  if (rc != 0) return rc;
  CatalogLock lock(s);
  if (lock.result() != 0) return lock.result();
  std::string path, file;
  rc = sqlCatalog_findTable(s, owner, table, path, file);
  if (rc != 0) return rc;
  // Noted now, because the search for index files may walk sqltable and move it off this record.
  const int32_t tableRecord = s.sqltable->recno();
  const std::string creator = catalogOwner(owner);
  std::vector<std::string> indexFiles;
  std::vector<int32_t> indexRecords, columnRecords;
  // The file names and record numbers are gathered before anything is deleted: the walks skip
  // deleted records, and the dBase III kind blanks the keys as well.
  if (sqlCatalog_indexFiles(s, owner, table, indexFiles, &indexRecords) != 0) return kFailed;
  // The visitor only collects. Deleting here would move the table and change the tag while the
  // walk still depends on both.
  rc = catalogWalk(s, *s.sqlcolmn, "CCRTB", catalogOwnerTableKey(creator, table), [&]() {
    columnRecords.push_back(s.sqlcolmn->recno());
    return false;
  });
  // A walk that ran to its end returns 1, so only kFailed stops the drop, before any record is
  // marked.
  if (rc == kFailed) return rc;
  catalogDelete(s, *s.sqltable, {tableRecord});
  catalogDelete(s, *s.sqlcolmn, columnRecords);
  if (s.sqlindex) catalogDelete(s, *s.sqlindex, indexRecords);

  // A locked table of that file lets go of it first.
  const std::string dbf = tableState_withDefaultExtension(path, "dbf");
  // Runs over a copy, so the loop holds even if releasing a table changes s.lockedTables.
  for (OpenTable* t : std::vector<OpenTable*>(s.lockedTables)) {
    std::string a, b;
    // Both names are resolved to the file found on disk before they are compared; a name that
    // resolves to nothing matches no table.
    if (xbase::resolveFileCase(t->file, a) == xbase::kOk && xbase::resolveFileCase(dbf, b) == xbase::kOk &&
        a == b)
      xbTable_release(s, t);
  }
  // catalogRemoveFile leaves index files outside the database directory in place, though the
  // records naming them are gone.
  for (const std::string& f : indexFiles) catalogRemoveFile(s, f);
  std::string found;
  // The name found on disk is the one removed. A file already missing is no error, and the drop
  // still answers 0.
  if (xbase::resolveFileCase(dbf, found) == xbase::kOk) catalogRemoveFile(s, found);
  return 0;
}

}  // namespace dbserver
