// Whether an open file changed since the last look: fstat's stamp compared
// with the last one, trusted only when a later change must show in it.
#include "file_change_watch.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>

#include <cstdio>

namespace xbase {

namespace {

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Linux stamps a change finely once the file's stamp was looked at (so that
// the change never shows the time looked at) from 6.13 on, for ext4, xfs,
// btrfs and tmpfs; other file systems stamp with the clock's tick.
bool stampsFinelyAfterALook(int fd) {
  struct statfs fs {};
  struct utsname un {};
  if (fstatfs(fd, &fs) != 0 || uname(&un) != 0) return false;
  const auto type = static_cast<unsigned long>(fs.f_type);
  if (type != EXT4_SUPER_MAGIC && type != XFS_SUPER_MAGIC && type != BTRFS_SUPER_MAGIC && type != TMPFS_MAGIC)
    return false;
  int major = 0, minor = 0;
  if (std::sscanf(un.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 6 || (major == 6 && minor >= 13);
}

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
  if (!probed_) {
    fine_ = stampsFinelyAfterALook(fd);
    probed_ = true;
  }
  last_ = now;
  trusted_ = fine_ || nanoseconds(now.changed) < nanoseconds(tick);
  return same;
}

}  // namespace xbase
