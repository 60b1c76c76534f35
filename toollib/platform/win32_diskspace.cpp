// The kernel's free-space query over statvfs. This platform has no drive
// letters: only the current directory's volume (a null root) is known.
#include <sys/statvfs.h>

#include "crt_files.h"

BOOL GetDiskFreeSpaceExA(const char* root, uint64_t* freeBytesAvailable, uint64_t* totalBytes,
                         uint64_t* totalFreeBytes) {
  if (root) return 0;
  struct statvfs info;
  if (statvfs(".", &info) != 0) return 0;
  uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  if (freeBytesAvailable) *freeBytesAvailable = static_cast<uint64_t>(info.f_bavail) * unit;
  if (totalBytes) *totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
  if (totalFreeBytes) *totalFreeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
  return 1;
}
