// A table's index files: opening and creating them through the kit's index
// driver, and passing every record change on to them.
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

// An index whose expression the kit cannot compute (answered as
// kErrExprName by the kind on a writable open) is opened again for reading,
// and the table turns read-only with the kind's text as the reason.
int Table::openIndex(const std::string& path) {
  IndexDriver* driver = kit_->indexDriver();
  if (!driver) return kit_->fail(kErrIndex, "no index kind to open " + path);
  std::unique_ptr<IndexFile> f;
  kit_->clearError();
  int rc = driver->open(*this, path, f);
  if (rc == kErrExprName && !readOnly()) {
    std::string why = kit_->errorText();
    rc = flush();
    if (rc != kOk) return rc;
    indexReadOnly_ = true;
    f.reset();
    kit_->clearError();
    rc = driver->open(*this, path, f);
    if (rc == kOk && f) {
      readOnlyReason_ = why.empty() ? "index " + path + " cannot be maintained: table opened read-only" : why;
    } else {
      indexReadOnly_ = false;
    }
  }
  if (rc != kOk || !f) {
    std::string text = kit_->errorText().empty() ? "cannot open index " + path : kit_->errorText();
    return kit_->fail(rc != kOk ? rc : kErrIndex, text);
  }
  indexes_.push_back(std::move(f));
  return kOk;
}

int Table::readOnlyError() {
  return kit_->fail(kErrReadOnly, indexReadOnly_ ? readOnlyReason_ : "table opened read-only: " + path_);
}

int Table::createIndex(const std::string& path, const std::vector<TagSpec>& tags) {
  IndexDriver* driver = kit_->indexDriver();
  if (!driver) return kit_->fail(kErrIndex, "no index kind to create " + path);
  if (readOnly()) return readOnlyError();
  int rc = flush();
  if (rc != kOk) return rc;
  std::unique_ptr<IndexFile> f;
  rc = driver->create(*this, path, tags, f);
  if (rc != kOk || !f) return kit_->fail(rc != kOk ? rc : kErrIndex, "cannot create index " + path);
  indexes_.push_back(std::move(f));
  return kOk;
}

int Table::lockIndexFiles(bool evenExclusive, std::vector<IndexFile*>& taken) {
  taken.clear();
  if (exclusive_ && !evenExclusive) return kOk;
  for (auto& f : indexes_) {
    if (f->locked()) continue;
    int rc = f->lock(lockAttempts());
    if (rc != kOk) {
      releaseIndexFiles(taken);
      return kit_->fail(rc, rc == kLocked ? "index locked by another user: " + f->path() : "cannot lock " + f->path());
    }
    taken.push_back(f.get());
  }
  return kOk;
}

int Table::releaseIndexFiles(std::vector<IndexFile*>& taken) {
  int first = kOk;
  for (IndexFile* f : taken) {
    int rc = f->unlock();
    if (rc != kOk && first == kOk) first = rc;
  }
  taken.clear();
  return first;
}

// Runs one upkeep call on every index file; the first failure is reported,
// the other files are still kept up.
template <typename Call>
int Table::eachIndex(Call call) {
  int first = kOk;
  for (auto& f : indexes_) {
    int rc = call(*f);
    if (rc != kOk && first == kOk) first = kit_->fail(rc, "index upkeep failed: " + f->path());
  }
  return first;
}

int Table::upkeepAppend(const RecordView& after) {
  return eachIndex([&](IndexFile& f) { return f.recordAppended(after); });
}

int Table::upkeepChange(const RecordView& before, const RecordView& after) {
  return eachIndex([&](IndexFile& f) { return f.recordChanged(before, after); });
}

int Table::upkeepZap(bool all) {
  return eachIndex([&](IndexFile& f) { return all ? f.tableZapped() : f.rebuild(); });
}

}  // namespace xbase
