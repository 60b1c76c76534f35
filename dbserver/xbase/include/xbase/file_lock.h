// Byte-range locks for tables and index files: open-file-description (OFD)
// fcntl locks, so two opens in one process do not share locks and a process
// that dies holds none. All lock ranges lie far past any data a file can hold.
//
// Table layout of the ranges (offsets from kLockBase):
//   0              open mark: every shared open holds a read lock on it; an
//                  exclusive open holds a write lock on the whole file.
//   1              append lock
//   2 + recno      record lock (held by a write for its duration)
//   1 .. 2+2^31    table file lock (covers the append and every record lock)
// Index files use their own file lock: the range kIndexLockStart, length 1.
#pragma once

#include <cstdint>

namespace xbase {

inline constexpr int64_t kLockBase = int64_t(1) << 62;
inline constexpr int64_t kOpenMarkLock = kLockBase;
inline constexpr int64_t kAppendLock = kLockBase + 1;
inline constexpr int64_t kRecordLockBase = kLockBase + 2;
inline constexpr int64_t kFileLockStart = kLockBase + 1;
inline constexpr int64_t kFileLockLength = (int64_t(1) << 31) + 2;
inline constexpr int64_t kIndexLockStart = kLockBase;

// Milliseconds between two tries of a lock (the first few retries wait 1,
// 2, 4 and 8 ms).
inline constexpr int kLockRetryMs = 20;

// Sets a lock on [start, start+length) (length 0 = to the end of any file),
// trying attempts times (at least once). Answers 0, kLocked when another open
// holds a conflicting lock after the last try, or kErrLock.
int lockRange(int fd, int64_t start, int64_t length, bool exclusive, int attempts);
// Removes this open's locks on the range. Answers 0 or kErrLock.
int unlockRange(int fd, int64_t start, int64_t length);

}  // namespace xbase
