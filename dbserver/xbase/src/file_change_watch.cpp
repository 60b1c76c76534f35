// Whether an open file changed since the last look: fstat's stamp compared
// with the last one, trusted only when a later change must show in it.
#include "file_change_watch.h"

#include <sys/stat.h>

namespace xbase {

namespace {

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool FileChangeWatch::Stamp::operator==(const Stamp& o) const {
  return device == o.device && inode == o.inode && size == o.size && sameTime(modified, o.modified) &&
         sameTime(changed, o.changed);
}

bool FileChangeWatch::unchanged(int fd) {
  // The tick before the look: a change after the look is stamped with it or
  // a later one.
  timespec tick{};
  struct stat st {};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &tick) != 0 || fstat(fd, &st) != 0) {
    trusted_ = false;
    return false;
  }
  Stamp now;
  now.device = st.st_dev;
  now.inode = st.st_ino;
  now.size = st.st_size;
  now.modified = st.st_mtim;
  now.changed = st.st_ctim;
  const bool same = trusted_ && now == last_;
  last_ = now;
  const int64_t ahead = nanoseconds(now.changed) - nanoseconds(tick);
  if (ahead > 0) {
    // Stamped after the clock's last tick: finer than the tick, unless the
    // file's clock runs ahead of ours (a file server's), which shows as more
    // than a tick.
    timespec step{};
    if (clock_getres(CLOCK_REALTIME_COARSE, &step) == 0 && ahead <= nanoseconds(step)) fine_ = true;
  }
  trusted_ = fine_ || ahead < 0;
  return same;
}

}  // namespace xbase
