// Opening and closing tables: the name resolved through the catalog, a
// table of the locked-table list reused, the indexes the catalog lists, and
// every table of a FROM list.
#include <algorithm>

#include "sqlcatalog.h"
#include "xbtable.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

// Keeps the list of open tables and decides when each is really closed. Opening resolves the name
// to a path, completes the extension, looks in the locked-table list if reuse is asked for, and
// otherwise adds a new entry with one user. An entry is removed only once it has no users and is
// not locked, whichever of the two ends last. Each entry is held by its own unique_ptr, so
// pointers handed out stay valid while the list changes around them.
OpenTable* lockedByFile(TableState& s, const std::string& file) {
  for (OpenTable* t : s.lockedTables)
    if (s.names.compare(t->file.c_str(), file.c_str()) == 0) return t;
  return nullptr;
}

void forget(TableState& s, OpenTable* t) {
  t->table->close();
  s.openTables.remove_if([t](const std::unique_ptr<OpenTable>& p) { return p.get() == t; });
}

OpenTable* openFailed(TableState& s, const std::string& name) {
  s.debug("error opening table: <" + name + ">\n");
  return nullptr;
}

}  // namespace

OpenTable* xbTable_lockedByFile(TableState& s, const std::string& file) { return lockedByFile(s, file); }

OpenTable* xbTable_open(TableState& s, const std::string& owner, const std::string& name, bool resolve,
                        bool catalog, bool reuse) {
  xbase::Kit& kit = *s.kit;
  std::string path = name;
  TableIndexFiles indexes;
  if (resolve) {
    std::string file;
    int rc = sqlCatalog_findTable(s, owner, name, path, file);
    if (rc == kErrUnknownTable) kit.fail(xbase::kErrOpen, "no table " + name + " in the catalog");
    if (rc != 0) return openFailed(s, name);
  }
  path = tableState_withDefaultExtension(path, "dbf");
  if (reuse) {
    if (OpenTable* t = lockedByFile(s, path)) {
      ++t->users;
      return t;
    }
  }
  if (!catalog && resolve) indexes = sqlCatalog_foundIndexFiles(s, owner, name);
  const bool autoOpen = kit.autoOpenIndexes();
  // Automatic index opening is a setting of the whole kit, so it is changed for this one open and
  // put back before the result is tested, on failure too.
  kit.setAutoOpenIndexes(catalog);
  std::unique_ptr<xbase::Table> table;
  int rc = xbase::Table::open(kit, path, table);
  kit.setAutoOpenIndexes(autoOpen);
  if (rc != xbase::kOk) return openFailed(s, name);
  if (kit.memorySize() != 0) kit.optimize();
  if (!catalog && resolve && sqlCatalog_openIndexes(s, *table, owner, name, indexes) != 0) {
    table->close();
    return openFailed(s, name);
  }
  auto entry = std::make_unique<OpenTable>();
  entry->table = std::move(table);
  // Stored with its extension, because the locked-table lookup compares it with a path completed
  // the same way.
  entry->file = path;
  entry->users = 1;
  s.openTables.push_back(std::move(entry));
  return s.openTables.back().get();
}

void xbTable_close(TableState& s, OpenTable* t) {
  if (!t) return;
  if (t->users > 0) --t->users;
  // A locked table stays open with no users; releasing its lock closes it later.
  if (t->users == 0 && !t->locked) forget(s, t);
}

int xbTable_openAll(TableState& s, std::vector<TableOpenRequest>& tables) {
  for (size_t i = 0; i < tables.size(); ++i) {
    tables[i].table = xbTable_open(s, tables[i].owner, tables[i].name, true, false, true);
    if (!tables[i].table) {
      // Undoes the earlier opens only: if the third table fails, entries 0 and 1 are closed and
      // nulled.
      for (size_t j = 0; j < i; ++j) {
        xbTable_close(s, tables[j].table);
        tables[j].table = nullptr;
      }
      return kFailed;
    }
  }
  return 0;
}

void xbTable_closeAll(TableState& s, std::vector<TableOpenRequest>& tables) {
  for (auto& t : tables) {
    xbTable_close(s, t.table);
    t.table = nullptr;
  }
}

void xbTable_release(TableState& s, OpenTable* t) {
  auto at = std::find(s.lockedTables.begin(), s.lockedTables.end(), t);
  if (at == s.lockedTables.end()) return;
  // Taking the entry out on each call is also what ends the loop in xbTable_releaseAll.
  s.lockedTables.erase(at);
  t->table->unlock();
  t->locked = false;
  // A table still in use stays open; with locked now false, its last xbTable_close removes it.
  if (t->users == 0) forget(s, t);
}

void xbTable_releaseAll(TableState& s) {
  while (!s.lockedTables.empty()) xbTable_release(s, s.lockedTables.front());
}

}  // namespace dbserver
