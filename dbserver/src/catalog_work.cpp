// The catalog work behind the database services (catalog_work.h) over the
// module's table state: the catalog of the open database, its table list
// and table descriptions, DS_CopyTable, and the locked-table list of
// DS_LockTable and DS_CommitTransaction. The table state calls the host's
// text routines, SQL debug printing and the EXTSERVER traces.
#include "catalog_work.h"

#include <string>
#include <vector>

#include "host_callback.h"
#include "request_error.h"
#include "sql_debug.h"
#include "sqlcatalog.h"
#include "vennadok.h"
#include "xbtable.h"

namespace dbserver {

namespace {

HostNameRoutines hostRoutines() {
  HostNameRoutines r;
  r.compare = [](const char* a, const char* b) { return mbStrFuncsP->compare(a, b); };
  r.foldName = [](std::string& s) { mbStrFuncsP->foldName(s.data()); };
  r.foldFileName = [](std::string& s) { mbStrFuncsP->foldFileName(s.data()); };
  r.characterBytes = [](const char* text) { return zelCodeSet_getCharacterNBytes(text); };
  return r;
}

// The module's table state, made on first use, following the database the
// module has open and its path mode.
TableState& tablesOf(DbModule& m) {
  if (!m.tables) {
    m.tables = std::make_unique<TableState>(m.kit, tableState_kindOf(m.build->flavor));
    TableState& s = *m.tables;
    s.names = hostRoutines();
    s.sqlDebug = [&m](const std::string& text) {
      if (sqlDebug_enabled(m)) sqlDebug_print(m, "%s", text.c_str());
    };
    s.trace = [&m](const std::string& text) {
      if ((m.debug & kDebugExtServer) != 0) hostTrace(m, "%s", text.c_str());
    };
  }
  m.tables->directory = m.databaseDirectory;
  m.tables->pathMode = m.pathMode;
  return *m.tables;
}

}  // namespace

TableState& catalogWork_tables(DbModule& m) { return tablesOf(m); }

int32_t catalogWork_open(DbModule& m) { return sqlCatalog_open(tablesOf(m)); }

void catalogWork_close(DbModule& m) {
  if (!m.tables) return;
  xbTable_releaseAll(*m.tables);
  sqlCatalog_close(*m.tables);
}

int32_t catalogWork_tableList(DbModule& m, std::string& bytes) {
  std::vector<uint8_t> list;
  int32_t rc = sqlCatalog_describeDatabase(tablesOf(m), list);
  bytes.assign(list.begin(), list.end());
  return rc;
}

int32_t catalogWork_describeTable(DbModule& m, const char* table, RowBlockWriter& out) {
  TableState& s = tablesOf(m);
  std::string path, file;
  int32_t rc = sqlCatalog_findTable(s, "", table, path, file);
  if (rc != 0) return rc;
  std::vector<ColumnInfo> columns;
  rc = sqlCatalog_columns(s, "", table, columns);
  if (rc != 0) return rc;
  out.setColumns(static_cast<uint16_t>(columns.size()));
  bool ok = true;
  for (const ColumnInfo& c : columns) ok = ok && out.addText(c.name.c_str());
  ok = ok && out.padToEven();
  for (const ColumnInfo& c : columns) ok = ok && out.addWord(rowBlock_typeWord(c.type, c.nullsOk));
  for (const ColumnInfo& c : columns) ok = ok && out.addWord(rowBlock_widthWord(c.type, c.width, c.decimals));
  return ok ? 0 : dbreq::kStatusNoMemory;
}

int32_t catalogWork_copyTable(DbModule& m, const char* from, const char* to) {
  return sqlCatalog_copyTable(tablesOf(m), from, to);
}

int32_t catalogWork_lockTable(DbModule& m, const char* table) { return xbTable_lock(tablesOf(m), table); }

int32_t catalogWork_commit(DbModule& m) {
  if (m.tables) xbTable_releaseAll(*m.tables);
  return 0;
}

}  // namespace dbserver
