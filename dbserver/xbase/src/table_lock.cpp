// Table locks: the file lock, the append lock, the record lock a write
// holds for its duration, the index file locks, and unlocking.
#include "xbase/file_lock.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

int Table::lockAttempts() const { return kit_->lockAttempts(); }

int Table::lockFile() {
  if (fileLocked_) return kOk;
  if (!exclusive_) {
    int rc = lockRange(file_.fd(), kFileLockStart, kFileLockLength, !file_.readOnly(), lockAttempts());
    if (rc != kOk)
      return kit_->fail(rc, rc == kLocked ? "table locked by another user: " + path_ : "cannot lock " + path_);
  }
  fileLocked_ = true;
  cacheCount_ = 0;
  return readCount();
}

int Table::lockAppend() {
  if (appendLocked_ || fileLocked_) return kOk;
  if (!exclusive_) {
    int rc = lockRange(file_.fd(), kAppendLock, 1, !file_.readOnly(), lockAttempts());
    if (rc != kOk)
      return kit_->fail(rc, rc == kLocked ? "append lock held by another user: " + path_ : "cannot lock " + path_);
  }
  appendLocked_ = true;
  return refreshCount();
}

int Table::lockIndexes() {
  std::vector<IndexFile*> taken;
  return lockIndexFiles(true, taken);
}

int Table::unlock() {
  int rc = flush();
  if (!exclusive_ && file_.isOpen()) {
    if (fileLocked_) unlockRange(file_.fd(), kFileLockStart, kFileLockLength);
    else if (appendLocked_) unlockRange(file_.fd(), kAppendLock, 1);
  }
  fileLocked_ = appendLocked_ = false;
  for (auto& idx : indexes_) {
    int u = idx->locked() ? idx->unlock() : kOk;
    if (rc == kOk) rc = u;
  }
  cacheCount_ = 0;
  return rc;
}

int Table::recordLockFor(int32_t n, bool& taken) {
  taken = false;
  if (exclusive_ || fileLocked_) return kOk;
  int rc = lockRange(file_.fd(), kRecordLockBase + n, 1, true, lockAttempts());
  if (rc != kOk)
    return kit_->fail(rc, rc == kLocked ? "record locked by another user: " + path_ : "cannot lock " + path_);
  taken = true;
  return kOk;
}

}  // namespace xbase
