// Records on disk: reading with read-ahead, writing, appending under the
// append lock, removing ranges (zap), deletion marks, the record count and
// the header's count and date, always written after the record bytes.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "xbase/bytes.h"
#include "xbase/file_lock.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

namespace {

constexpr size_t kReadAhead = 64 * 1024;

}  // namespace

int64_t Table::recordOffset(int32_t n) const {
  return static_cast<int64_t>(header_.headerLength) +
         static_cast<int64_t>(n - 1) * static_cast<int64_t>(header_.recordLength);
}

int Table::refreshCount() {
  // Alone on the file, or holding its lock: no other open appends or zaps.
  if (exclusive_ || fileLocked_) return kOk;
  return readCount();
}

int Table::readCount() {
  uint8_t b[4];
  int64_t size = 0;
  if (file_.readExact(4, b, 4) != kOk || file_.size(size) != kOk)
    return kit_->fail(kErrRead, "cannot read the header of " + path_);
  int64_t whole = (size - header_.headerLength) / header_.recordLength;
  int64_t stored = getLe32(b);
  count_ = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>({whole, stored, INT32_MAX})));
  return kOk;
}

int32_t Table::recordCount() {
  refreshCount();
  return count_;
}

int Table::readRecord(int32_t n) {
  size_t rl = header_.recordLength;
  if (n >= cacheFirst_ && n < cacheFirst_ + cacheCount_) {
    std::memcpy(record_.data(), cache_.data() + static_cast<size_t>(n - cacheFirst_) * rl, rl);
  } else if (recno_ > 0 && n == recno_ + 1 && rl <= kReadAhead / 4) {
    // Reading on from the record before: a scan in record order (the
    // first record read after opening is no scan yet).
    int32_t want = static_cast<int32_t>(std::min<int64_t>(kReadAhead / rl, count_ - n + 1));
    cache_.resize(static_cast<size_t>(want) * rl);
    size_t got = 0;
    if (file_.readSome(recordOffset(n), cache_.data(), cache_.size(), got) != kOk || got < rl) {
      cacheCount_ = 0;
      return kit_->fail(kErrRead, "cannot read record " + std::to_string(n) + " of " + path_);
    }
    cacheFirst_ = n;
    cacheCount_ = static_cast<int32_t>(got / rl);
    std::memcpy(record_.data(), cache_.data(), rl);
  } else if (file_.readExact(recordOffset(n), record_.data(), rl) != kOk) {
    return kit_->fail(kErrRead, "cannot read record " + std::to_string(n) + " of " + path_);
  }
  recno_ = n;
  eof_ = bof_ = false;
  changed_ = false;
  return kOk;
}

int Table::goRecord(int32_t n) {
  int rc = flush();
  if (rc != kOk) return rc;
  if (n < 1) return kit_->fail(kErrRecord, "record number out of range");
  if (n > count_) refreshCount();
  if (n > count_) {
    setEof();
    return kEof;
  }
  return readRecord(n);
}

int Table::go(int32_t n) {
  tagPositioned_ = false;
  // Another open may have changed any record: only scans in record order,
  // and tables nobody else may change, read through the read-ahead.
  if (!exclusive_ && !fileLocked_) cacheCount_ = 0;
  return goRecord(n);
}

int Table::recordImage(int32_t n, std::vector<uint8_t>& out) const {
  out.resize(header_.recordLength);
  if (n < 1 || n > count_) return kErrRecord;
  return file_.readExact(recordOffset(n), out.data(), out.size()) == kOk ? kOk : kErrRead;
}

int Table::writeHeaderCount(uint32_t count) { return writeHeaderDate(true, count); }

int Table::writeHeaderDate(bool withCount, uint32_t count) {
  const int year = header_.year, month = header_.month, day = header_.day;
  stampToday(header_);
  // The date as the header already holds it needs no write.
  if (!withCount && year == header_.year && month == header_.month && day == header_.day) return kOk;
  if (withCount) header_.recordCount = count;
  uint8_t b[8];
  b[0] = static_cast<uint8_t>(header_.year - 1900);
  b[1] = static_cast<uint8_t>(header_.month);
  b[2] = static_cast<uint8_t>(header_.day);
  putLe32(b + 3, count);
  return file_.writeAt(1, b, withCount ? 7 : 3) == kOk ? kOk : kit_->fail(kErrWrite, "cannot write the header of " + path_);
}

int Table::writeEofMark(uint32_t count) {
  uint8_t eof = 0x1A;
  return file_.writeAt(recordOffset(static_cast<int32_t>(count) + 1), &eof, 1);
}

int Table::writeRecord(int32_t n, const uint8_t* data) {
  if (readOnly()) return readOnlyError();
  bool taken = false;
  int rc = recordLockFor(n, taken);
  if (rc != kOk) return rc;
  // Every index the change may touch is locked before anything is written.
  std::vector<IndexFile*> held;
  rc = lockIndexFiles(false, held);
  if (rc != kOk) {
    if (taken) unlockRange(file_.fd(), kRecordLockBase + n, 1);
    return rc;
  }
  // The record as it is on disk before the write, for the index upkeep.
  std::vector<uint8_t> before;
  if (!indexes_.empty()) rc = recordImage(n, before);
  if (rc == kOk && file_.writeAt(recordOffset(n), data, header_.recordLength) != kOk)
    rc = kit_->fail(kErrWrite, "cannot write record " + std::to_string(n) + " of " + path_);
  if (rc == kOk && n >= cacheFirst_ && n < cacheFirst_ + cacheCount_)
    std::memcpy(cache_.data() + static_cast<size_t>(n - cacheFirst_) * header_.recordLength, data,
                header_.recordLength);
  if (rc == kOk && !indexes_.empty() && std::memcmp(before.data(), data, before.size()) != 0) {
    RecordView b{this, before.data(), before.size(), n};
    RecordView a{this, data, header_.recordLength, n};
    rc = upkeepChange(b, a);
  }
  if (rc == kOk) rc = writeHeaderDate(false, 0);
  int released = releaseIndexFiles(held);
  if (rc == kOk) rc = released;
  if (taken) unlockRange(file_.fd(), kRecordLockBase + n, 1);
  return rc;
}

int Table::write(int32_t n) {
  if (n == 0) n = recno_;
  if (n < 1 || (n > count_ && (refreshCount(), n > count_)))
    return kit_->fail(kErrRecord, "record number out of range");
  int rc = writeRecord(n, record_.data());
  if (rc != kOk) return rc;
  if (n != recno_) tagPositioned_ = false;
  recno_ = n;
  eof_ = bof_ = false;
  changed_ = false;
  return kOk;
}

int Table::writeRun(int32_t first, int32_t count, const uint8_t* data, std::vector<uint8_t>& before, bool& stored) {
  stored = false;
  const size_t rl = header_.recordLength;
  const size_t bytes = static_cast<size_t>(count) * rl;
  // The records as they are on disk before the write, for the index upkeep.
  if (!indexes_.empty()) {
    before.resize(bytes);
    if (file_.readExact(recordOffset(first), before.data(), bytes) != kOk)
      return kit_->fail(kErrRead, "cannot read record " + std::to_string(first) + " of " + path_);
  }
  if (file_.writeAt(recordOffset(first), data, bytes) != kOk)
    return kit_->fail(kErrWrite, "cannot write record " + std::to_string(first) + " of " + path_);
  stored = true;
  const int32_t from = std::max(first, cacheFirst_);
  const int32_t to = std::min(first + count, cacheFirst_ + cacheCount_);
  if (from < to)
    std::memcpy(cache_.data() + static_cast<size_t>(from - cacheFirst_) * rl, data + static_cast<size_t>(from - first) * rl,
                static_cast<size_t>(to - from) * rl);
  // Every written record gets its upkeep, even after one failed.
  int rc = kOk;
  for (int32_t i = 0; i < count && !indexes_.empty(); ++i) {
    const uint8_t* b = before.data() + static_cast<size_t>(i) * rl;
    const uint8_t* a = data + static_cast<size_t>(i) * rl;
    if (std::memcmp(b, a, rl) == 0) continue;
    const int up = upkeepChange(RecordView{this, b, rl, first + i}, RecordView{this, a, rl, first + i});
    if (rc == kOk) rc = up;
  }
  return rc;
}

int Table::writeRecords(const int32_t* numbers, size_t count, const uint8_t* images) {
  if (count == 0) return kOk;
  if (readOnly()) return readOnlyError();
  int rc = flush();
  if (rc != kOk) return rc;
  if (*std::max_element(numbers, numbers + count) > count_) refreshCount();
  for (size_t i = 0; i < count; ++i) {
    if (numbers[i] < 1 || numbers[i] > count_) return kit_->fail(kErrRecord, "record number out of range");
  }
  const size_t rl = header_.recordLength;
  size_t written = 0;
  if (!exclusive_ && !fileLocked_) {
    // Each record under its own lock.
    for (; rc == kOk && written < count; ++written) rc = writeRecord(numbers[written], images + written * rl);
    if (rc != kOk) --written;
  } else {
    std::vector<IndexFile*> held;
    rc = lockIndexFiles(false, held);
    const size_t most = std::max<size_t>(1, kReadAhead * 16 / rl);
    std::vector<uint8_t> before;
    while (rc == kOk && written < count) {
      size_t end = written + 1;
      while (end < count && end - written < most && numbers[end] == numbers[end - 1] + 1) ++end;
      bool stored = false;
      rc = writeRun(numbers[written], static_cast<int32_t>(end - written), images + written * rl, before, stored);
      if (stored) written = end;
    }
    if (written > 0) {
      const int stamped = writeHeaderDate(false, 0);
      if (rc == kOk) rc = stamped;
    }
    const int released = releaseIndexFiles(held);
    if (rc == kOk) rc = released;
  }
  // The buffer follows its record's last new bytes.
  for (size_t i = written; i-- > 0;) {
    if (numbers[i] != recno_) continue;
    std::memcpy(record_.data(), images + i * rl, rl);
    tagPositioned_ = false;
    break;
  }
  return rc;
}

int Table::flush() {
  if (!changed_ || eof_ || recno_ < 1) return kOk;
  return write(recno_);
}

int Table::appendStart() {
  int rc = flush();
  if (rc != kOk) return rc;
  blank();
  // The buffer is a record to be: no stored record to flush it over.
  recno_ = 0;
  eof_ = bof_ = false;
  return kOk;
}

int Table::append() {
  if (readOnly()) return readOnlyError();
  bool taken = false;
  if (!exclusive_ && !appendLocked_ && !fileLocked_) {
    int rc = lockRange(file_.fd(), kAppendLock, 1, true, lockAttempts());
    if (rc != kOk)
      return kit_->fail(rc, rc == kLocked ? "append lock held by another user" : "cannot lock " + path_);
    taken = true;
  }
  int rc = refreshCount();
  std::vector<IndexFile*> held;
  if (rc == kOk) rc = lockIndexFiles(false, held);
  int32_t n = count_ + 1;
  if (rc == kOk && n > INT32_MAX - 1) rc = kit_->fail(kErrRecord, "table full");
  if (rc == kOk) {
    std::vector<uint8_t> bytes(record_);
    bytes.push_back(0x1A);
    if (file_.writeAt(recordOffset(n), bytes.data(), bytes.size()) != kOk)
      rc = kit_->fail(kErrWrite, "cannot append to " + path_);
  }
  int up = kOk;
  bool stored = false;
  if (rc == kOk) {
    RecordView a{this, record_.data(), record_.size(), n};
    up = indexes_.empty() ? kOk : upkeepAppend(a);
    rc = writeHeaderCount(static_cast<uint32_t>(n));
    stored = rc == kOk;
  }
  int released = releaseIndexFiles(held);
  if (up == kOk) up = released;
  if (taken) unlockRange(file_.fd(), kAppendLock, 1);
  if (!stored) return rc;
  count_ = n;
  recno_ = n;
  eof_ = bof_ = false;
  changed_ = false;
  tagPositioned_ = false;
  return up;
}

int Table::zap(int32_t from, int32_t to) {
  if (readOnly()) return readOnlyError();
  if (from < 1 || to < from) return kit_->fail(kErrParam, "bad record range");
  int rc = flush();
  if (rc != kOk) return rc;
  bool taken = false;
  if (!exclusive_ && !fileLocked_) {
    rc = lockFile();
    if (rc != kOk) return rc;
    taken = true;
  }
  rc = refreshCount();
  std::vector<IndexFile*> held;
  if (rc == kOk) rc = lockIndexFiles(false, held);
  cacheCount_ = 0;
  int32_t last = std::min(to, count_);
  if (rc == kOk && from <= last) {
    int32_t removed = last - from + 1;
    std::vector<uint8_t> rec;
    for (int32_t i = last + 1; rc == kOk && i <= count_; ++i) {
      rc = recordImage(i, rec);
      if (rc == kOk && file_.writeAt(recordOffset(i - removed), rec.data(), rec.size()) != kOk)
        rc = kit_->fail(kErrWrite, "cannot write " + path_);
    }
    int32_t left = count_ - removed;
    if (rc == kOk) rc = writeHeaderCount(static_cast<uint32_t>(left));
    if (rc == kOk && file_.truncate(recordOffset(left + 1)) != kOk) rc = kit_->fail(kErrWrite, "cannot truncate " + path_);
    if (rc == kOk) rc = writeEofMark(static_cast<uint32_t>(left));
    if (rc == kOk) {
      count_ = left;
      rc = upkeepZap(from == 1 && left == 0);
    }
  }
  int released = releaseIndexFiles(held);
  if (rc == kOk) rc = released;
  if (taken) {
    unlockRange(file_.fd(), kFileLockStart, kFileLockLength);
    fileLocked_ = false;
  }
  tagPositioned_ = false;
  setEof();
  return rc;
}

void Table::deleteRecord() {
  if (eof_ || recno_ < 1) return;
  record_[0] = '*';
  changed_ = true;
}

void Table::recall() {
  if (eof_ || recno_ < 1) return;
  record_[0] = ' ';
  changed_ = true;
}

}  // namespace xbase
