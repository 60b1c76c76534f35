// File length change of the run-time library, over ftruncate.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "crt_files.h"

int _chsize_s(int descriptor, int64_t size) {
  if (size < 0) return EINVAL;
  return ftruncate(descriptor, static_cast<off_t>(size)) == 0 ? 0 : errno;
}
