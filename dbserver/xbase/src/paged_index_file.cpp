// An index file whose tags live in its pages: the image that caches them,
// its checks against the file's stamp in shared use, page writes, the index
// lock and the change mark in the header.
#include "paged_index_file.h"

#include <algorithm>
#include <cstring>

#include "xbase/file_lock.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

int PagedIndexFile::damaged() { return table_.kit().fail(kErrIndex, "index file damaged: " + path_); }

int PagedIndexFile::openFile() {
  shared_ = !table_.kit().exclusive();
  int rc = table_.readOnly() ? file_.openReadOnly(path_) : file_.open(path_);
  if (rc != kOk) return table_.kit().fail(kErrOpen, "cannot open index " + path_);
  // The stamp before the bytes: a change while they are read shows later.
  if (shared_) watch_.unchanged(file_.fd());
  int64_t size = 0;
  if (file_.size(size) != kOk) return table_.kit().fail(kErrRead, "cannot read index " + path_);
  image_.assign(static_cast<size_t>(size), 0);
  if (size > 0 && file_.readExact(0, image_.data(), image_.size()) != kOk)
    return table_.kit().fail(kErrRead, "cannot read index " + path_);
  rc = load(true);
  if (rc != kOk) return rc;
  if (!changeMarked()) return kOk;
  // Marked: another open may be changing it right now (it holds the index
  // lock), or a process was killed in the middle of a change.
  rc = lockRange(file_.fd(), kIndexLockStart, 1, !file_.readOnly(), 1);
  if (rc == kLocked) return kOk;
  if (rc != kOk) return table_.kit().fail(rc, "cannot lock " + path_);
  rc = readHeader();
  bool half = rc != kOk || changeMarked();
  unlockRange(file_.fd(), kIndexLockStart, 1);
  if (half)
    return table_.kit().fail(kErrIndex, "index file " + path_ + " was left half-written: build it again");
  return kOk;
}

int PagedIndexFile::lock(int attempts) {
  if (locks_ > 0) {
    ++locks_;
    return kOk;
  }
  int rc = lockRange(file_.fd(), kIndexLockStart, 1, !file_.readOnly(), attempts);
  if (rc != kOk) return rc;
  locks_ = 1;
  wrote_ = writeFailed_ = false;
  if (shared_) {
    rc = catchUp();
    if (rc == kOk && changeMarked() && !marked_)
      rc = table_.kit().fail(kErrIndex, "index file " + path_ + " was left half-written: build it again");
    if (rc != kOk) {
      watch_.forget();
      locks_ = 0;
      unlockRange(file_.fd(), kIndexLockStart, 1);
      return rc;
    }
  }
  return kOk;
}

int PagedIndexFile::catchUp() {
  if (watch_.unchanged(file_.fd())) return kOk;
  ++session_;
  ++generation_;
  int rc = readHeader();
  if (rc != kOk) watch_.forget();
  return rc;
}

int PagedIndexFile::unlock() {
  if (locks_ == 0) return kOk;
  int rc = endChange();
  // Our own writes, the last of them done: no other open could write while
  // the lock held, so the image is the file as stamped now.
  if (shared_ && wrote_ && !writeFailed_ && rc == kOk) watch_.unchanged(file_.fd());
  else if (writeFailed_ || rc != kOk) watch_.forget();
  locks_ = 0;
  wrote_ = writeFailed_ = false;
  int u = unlockRange(file_.fd(), kIndexLockStart, 1);
  return rc != kOk ? rc : u;
}

int PagedIndexFile::ensureCurrent() {
  if (!shared_ || locks_ > 0 || marked_ || !file_.isOpen()) return kOk;
  return catchUp() == kOk ? kOk : damaged();
}

int PagedIndexFile::readInto(int64_t offset, size_t length) {
  size_t end = static_cast<size_t>(offset) + length;
  if (image_.size() < end) image_.resize(end, 0);
  size_t got = 0;
  if (file_.readSome(offset, image_.data() + offset, length, got) != kOk || got != length) return kErrIndex;
  return kOk;
}

int PagedIndexFile::page(uint32_t number, uint8_t*& out) {
  const uint32_t per = pagesPerNode();
  if (number < firstPage() || uint64_t(number) + per > pageLimit()) return damaged();
  const size_t bytes = size_t(per) * 512;
  const size_t at = size_t(number) * 512;
  if (image_.size() < at + bytes) image_.resize(at + bytes, 0);
  if (fresh_.size() <= number) fresh_.resize(size_t(number) + 1, 0);
  // Shared use: the file's bytes, read once per read session.
  if (shared_ && fresh_[number] != session_) {
    if (readInto(static_cast<int64_t>(at), bytes) != kOk) return damaged();
    fresh_[number] = session_;
  }
  out = image_.data() + at;
  return kOk;
}

int PagedIndexFile::writePage(uint32_t number) {
  wrote_ = true;
  if (fresh_.size() <= number) fresh_.resize(size_t(number) + 1, 0);
  fresh_[number] = session_;
  if (locks_ > 0) {
    // Written when the change ends: no other open reads under the lock.
    if (dirtyAt_.size() <= number) dirtyAt_.resize(size_t(number) + 1, 0);
    if (dirtyAt_[number] == 0) dirty_.push_back(number);
    dirtyAt_[number] = ++changes_;
    return kOk;
  }
  return writeNode(number);
}

int PagedIndexFile::writeNode(uint32_t number) {
  const size_t at = size_t(number) * 512;
  const size_t bytes = size_t(pagesPerNode()) * 512;
  if (file_.writeAt(static_cast<int64_t>(at), image_.data() + at, bytes) != kOk) {
    writeFailed_ = true;
    watch_.forget();
    return table_.kit().fail(kErrWrite, "cannot write index " + path_);
  }
  return kOk;
}

int PagedIndexFile::writeDirty() {
  std::sort(dirty_.begin(), dirty_.end(), [&](uint32_t a, uint32_t b) { return dirtyAt_[a] < dirtyAt_[b]; });
  for (uint32_t number : dirty_) {
    if (int rc = writeNode(number); rc != kOk) return rc;
  }
  for (uint32_t number : dirty_) dirtyAt_[number] = 0;
  dirty_.clear();
  return kOk;
}

int PagedIndexFile::newPage(uint32_t& number) {
  int rc = takePage(number);
  if (rc != kOk) return rc;
  const size_t at = size_t(number) * 512;
  const size_t bytes = size_t(pagesPerNode()) * 512;
  if (image_.size() < at + bytes) image_.resize(at + bytes, 0);
  std::memset(image_.data() + at, 0, bytes);
  if (fresh_.size() <= number) fresh_.resize(size_t(number) + 1, 0);
  fresh_[number] = session_;
  return kOk;
}

void PagedIndexFile::freePage(uint32_t number) { givePage(number); }

int PagedIndexFile::beginChange() {
  ++generation_;
  if (marked_) return kOk;
  wrote_ = true;
  int rc = writeHeader(true);
  if (rc != kOk) writeFailed_ = true;
  if (rc != kOk) return table_.kit().fail(rc, "cannot write index " + path_);
  marked_ = true;
  return kOk;
}

int PagedIndexFile::endChange() {
  if (!marked_ && dirty_.empty()) return kOk;
  wrote_ = true;
  int rc = writeDirty();
  if (rc != kOk || !marked_) return rc;
  rc = writeHeader(false);
  if (rc != kOk) writeFailed_ = true;
  if (rc != kOk) return table_.kit().fail(rc, "cannot write index " + path_);
  marked_ = false;
  return kOk;
}

int PagedIndexFile::writeWhole() {
  std::vector<uint8_t> image;
  buildImage(image);
  wrote_ = true;
  int rc = file_.writeAt(0, image.data(), image.size());
  if (rc == kOk) rc = file_.truncate(static_cast<int64_t>(image.size()));
  if (rc != kOk) {
    writeFailed_ = true;
    return table_.kit().fail(rc, "cannot write index " + path_);
  }
  marked_ = false;
  for (uint32_t number : dirty_) dirtyAt_[number] = 0;
  dirty_.clear();
  image_ = std::move(image);
  ++generation_;
  ++session_;
  fresh_.assign(image_.size() / 512, session_);
  rc = load(false);
  return rc;
}

int PagedIndexFile::beforeChange(bool maintained) {
  if (file_.readOnly()) return table_.kit().fail(kErrReadOnly, "index opened read-only: " + path_);
  if (!maintained) return table_.kit().fail(kErrExprName, "index key expression cannot be computed: " + path_);
  // Shared use without the caller's lock (a rebuild, say): the header now.
  return ensureCurrent();
}

}  // namespace xbase
