// Tells whether an open file changed since the last look, from what fstat
// reports (device, inode, size, modification and change times), so that a
// cache of the file's bytes can be kept while nothing wrote the file.
//
// Change times come from a clock that ticks in steps: a file changed twice
// within one tick may show one time for both. A look is therefore only
// trusted to reveal every later change when the file's change time lies
// before the clock's current tick, or when the file system stamps the first
// change after a look finely, so that it always differs from the time looked
// at (Linux 6.13 and later on ext4, xfs, btrfs and tmpfs). A look that
// cannot be trusted makes the next one answer "changed".
#pragma once

#include <cstdint>
#include <ctime>

namespace xbase {

class FileChangeWatch {
 public:
  // True when the file is unchanged since the last trusted look; false the
  // first time, after forget(), and when fstat fails. Each call is a look.
  bool unchanged(int fd);
  // The next look answers "changed" (the cache was found or left unsound).
  void forget() { trusted_ = false; }

 private:
  struct Stamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& o) const;
  };

  Stamp last_;
  bool trusted_ = false;
  bool probed_ = false;  // the file system was asked how it stamps
  bool fine_ = false;    // it stamps a change after a look finely
};

}  // namespace xbase
