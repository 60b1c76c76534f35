// Open-file-description byte-range locks with a number of tries.
#include "xbase/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <time.h>

#include "xbase/status.h"

namespace xbase {

namespace {

int setLock(int fd, short type, int64_t start, int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;
  return fcntl(fd, F_OFD_SETLK, &fl);
}

void pause(int ms) {
  struct timespec ts {};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&ts, nullptr);
}

}  // namespace

int lockRange(int fd, int64_t start, int64_t length, bool exclusive, int attempts) {
  if (fd < 0) return kErrLock;
  if (attempts < 1) attempts = 1;
  for (int i = 0; i < attempts; ++i) {
    if (i > 0) pause(i < 5 ? 1 << (i - 1) : kLockRetryMs);
    if (setLock(fd, exclusive ? F_WRLCK : F_RDLCK, start, length) == 0) return kOk;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return kErrLock;
  }
  return kLocked;
}

int unlockRange(int fd, int64_t start, int64_t length) {
  if (fd < 0) return kErrLock;
  return setLock(fd, F_UNLCK, start, length) == 0 ? kOk : kErrLock;
}

}  // namespace xbase
