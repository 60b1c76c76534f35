// Positioned reads and writes of the manager on standard-library streams,
// the file length, truncation, and the manager's stream opener for tools.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rscmgr_state.h"

// Reads and writes go straight to the descriptor; the stream's own buffer is
// only used by callers that write through it (the write in pieces), and
// those writes are flushed before the manager looks at the file's length.
// Moves count bytes at offset with pread or pwrite until all are moved.
template <typename Move, typename Pointer>
static bool moveAll(Move move, int fd, Pointer p, size_t count, uint64_t offset) {
  while (count > 0) {
    ssize_t n = move(fd, p, count, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
    offset += uint64_t(n);
  }
  return true;
}

int rscIo_readAt(FILE* stream, void* buffer, size_t count, uint64_t offset) {
  if (!stream || offset > uint64_t(INT64_MAX) - count) return FILEERR_READ;
  return moveAll(pread, fileno(stream), static_cast<uint8_t*>(buffer), count, offset) ? 0 : FILEERR_READ;
}

int rscIo_writeAt(FILE* stream, const void* buffer, size_t count, uint64_t offset) {
  if (!stream || offset + count > UINT32_MAX) return FILEERR_WRITE;
  rscMgr_invalidateCache(stream, int64_t(offset), int64_t(count));
  return moveAll(pwrite, fileno(stream), static_cast<const uint8_t*>(buffer), count, offset) ? 0 : FILEERR_WRITE;
}

int rscIo_size(FILE* stream, uint64_t* size) {
  if (!stream || std::fflush(stream) != 0) return FILEERR_READ;
  struct stat st;
  if (fstat(fileno(stream), &st) != 0) return FILEERR_READ;
  *size = uint64_t(st.st_size);
  return 0;
}

int rscIo_append(FILE* stream, const void* buffer, size_t count, uint32_t* at) {
  uint64_t end = 0;
  if (rscIo_size(stream, &end) || end + count > UINT32_MAX) return FILEERR_WRITE;
  if (at) *at = uint32_t(end);
  return rscIo_writeAt(stream, buffer, count, end);
}

int rscIo_truncate(FILE* stream, uint64_t length) {
  if (!stream || std::fflush(stream) != 0) return FILEERR_WRITE;
  if (ftruncate(fileno(stream), off_t(length)) != 0) return FILEERR_WRITE;
  return 0;
}

FILE* rscMgr_fopen(const char* name, const char* mode) {
  zelErrno = 0;
  FILE* stream = (name && mode) ? std::fopen(name, mode) : nullptr;
  if (!stream) zelErrno = RMERR_OPENFAILED;
  return stream;
}
