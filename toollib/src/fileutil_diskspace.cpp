// Free space of a drive: drive 0 is the current directory's volume; drives 1
// to 26 are A to Z, which this platform does not have.
#include "crt_files.h"
#include "toollib/errors.h"
#include "toollib/fileutil.h"

int fileUtil_freeDiskSpace(uint64_t* result, int drive) {
  if (!result || drive < 0 || drive > 26) return TOOL_EMPTY;
  char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', 0};
  uint64_t available = 0;
  if (!GetDiskFreeSpaceExA(drive == 0 ? nullptr : root, &available, nullptr, nullptr)) return TOOL_EMPTY;
  *result = available;
  return 0;
}
