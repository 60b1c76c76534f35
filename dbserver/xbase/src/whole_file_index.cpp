// An index file kept whole in memory: reading it whole, telling when
// another open changed it, the index lock, and writing it back whole.
#include "whole_file_index.h"

#include <sys/stat.h>

#include "xbase/file_lock.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

FileStamp stampOf(int fd) {
  FileStamp s;
  struct stat st{};
  if (fstat(fd, &st) != 0) return s;
  s.size = st.st_size;
  s.sec = st.st_mtim.tv_sec;
  s.nsec = st.st_mtim.tv_nsec;
  s.inode = st.st_ino;
  return s;
}

int WholeFileIndex::lock(int attempts) {
  if (locks_ > 0) {
    ++locks_;
    return kOk;
  }
  int rc = lockRange(file_.fd(), kIndexLockStart, 1, !file_.readOnly(), attempts);
  if (rc != kOk) return rc;
  locks_ = 1;
  rc = ensureCurrent();
  if (rc != kOk) unlock();
  return rc;
}

int WholeFileIndex::unlock() {
  if (locks_ == 0) return kOk;
  int rc = flush();
  locks_ = 0;
  int u = unlockRange(file_.fd(), kIndexLockStart, 1);
  return rc != kOk ? rc : u;
}

int WholeFileIndex::ensureCurrent() {
  if (dirty_ || !file_.isOpen()) return kOk;
  if (stampOf(file_.fd()) == stamp_) return kOk;
  return load(false);
}

int WholeFileIndex::openFile() {
  int rc = table_.readOnly() ? file_.openReadOnly(path_) : file_.open(path_);
  if (rc != kOk) return table_.kit().fail(kErrOpen, "cannot open index " + path_);
  return load(true);
}

int WholeFileIndex::readWhole(std::vector<uint8_t>& image) {
  int64_t size = 0;
  int rc = file_.size(size);
  if (rc != kOk) return rc;
  image.assign(static_cast<size_t>(size), 0);
  if (size > 0) {
    rc = file_.readExact(0, image.data(), image.size());
    if (rc != kOk) return table_.kit().fail(kErrRead, "cannot read index " + path_);
  }
  stamp_ = stampOf(file_.fd());
  return kOk;
}

int WholeFileIndex::write() {
  std::vector<uint8_t> image;
  buildImage(image);
  int rc = file_.writeAt(0, image.data(), image.size());
  if (rc == kOk) rc = file_.truncate(static_cast<int64_t>(image.size()));
  if (rc != kOk) return table_.kit().fail(rc, "cannot write index " + path_);
  dirty_ = false;
  stamp_ = stampOf(file_.fd());
  return kOk;
}

int WholeFileIndex::beforeChange(bool maintained) {
  if (file_.readOnly()) return table_.kit().fail(kErrReadOnly, "index opened read-only: " + path_);
  if (!maintained) return table_.kit().fail(kErrExprName, "index key expression cannot be computed: " + path_);
  // Written when the index lock ends (shared use) or at flush and close
  // (exclusive use, where the table takes no index lock).
  return ensureCurrent();
}

}  // namespace xbase
