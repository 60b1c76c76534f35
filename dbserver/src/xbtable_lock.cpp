// DS_LockTable: the table file lock and its index file locks, each asked
// up to 50 times while another user holds it, with a short pause between
// two tries, and the locked-table list.
#include "sqlcatalog.h"
#include "xbtable.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

template <typename Lock>
int askLock(TableState& s, Lock lock) {
  int rc = xbase::kLocked;
  for (int i = 0; i < kLockTries; ++i) {
    if (i > 0 && s.lockPause) s.lockPause();
    rc = lock();
    if (rc != xbase::kLocked) return rc;
  }
  return rc;
}

}  // namespace

int xbTable_askFileLock(TableState& s, xbase::Table& t) {
  xbase::Kit& kit = *s.kit;
  const int attempts = kit.lockAttempts();
  kit.setLockAttempts(1);
  const int rc = askLock(s, [&] { return t.lockFile(); });
  kit.setLockAttempts(attempts);
  return rc;
}

int xbTable_lock(TableState& s, const std::string& given) {
  std::string name = given;
  s.names.foldName(name);
  if (s.trace) s.trace("EXTSERVER: locking table <" + name + ">");
  if (!sqlCatalog_safeHostName(name)) {
    s.kit->fail(xbase::kErrParam, "not a table name: " + name);
    return kErrNotPossible;
  }
  std::string path, file;
  int rc = sqlCatalog_findTable(s, kDefaultOwner, name, path, file);
  if (rc != 0) return rc;
  if (xbTable_lockedByFile(s, tableState_withDefaultExtension(path, "dbf"))) return 0;
  OpenTable* t = xbTable_open(s, kDefaultOwner, name, true, false, true);
  if (!t) return kFailed;
  xbase::Kit& kit = *s.kit;
  const int attempts = kit.lockAttempts();
  kit.setLockAttempts(1);
  rc = askLock(s, [&] { return t->table->lockFile(); });
  if (rc == xbase::kOk) rc = askLock(s, [&] { return t->table->lockIndexes(); });
  kit.setLockAttempts(attempts);
  if (rc != xbase::kOk) {
    t->table->unlock();
    xbTable_close(s, t);
    return kFailed;
  }
  t->locked = true;
  s.lockedTables.push_back(t);
  --t->users;  // the list holds it now, no statement does
  return 0;
}

}  // namespace dbserver
