// Positioned reads and writes, length change and zero padding of streams;
// failures go to the error hook and come back as codes.
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#include "crt_files.h"
#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace {

// Positions the stream for the next transfer: at the current position, at
// the end, or at an offset from the start. A positioning call is made even
// for the current position, so reads and writes may follow each other.
bool positionAt(FILE* stream, int64_t offset) {
  if (offset == FILEUTIL_AT_CURRENT) return fseeko(stream, 0, SEEK_CUR) == 0;
  if (offset == FILEUTIL_AT_END) return fseeko(stream, 0, SEEK_END) == 0;
  if (offset < 0) return false;
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

void reportErrno(const char* format) {
  char text[128];
  std::snprintf(text, sizeof text, format, errno);
  fileUtil_reportError(text);
}

}  // namespace

int fileUtil_readAt(void* buffer, size_t count, FILE* stream, int64_t offset) {
  if (!stream || (!buffer && count)) return FILEERR_READ;
  if (!positionAt(stream, offset)) {
    fileUtil_reportError("Seek error on read.");
    return FILEERR_READ;
  }
  errno = 0;
  if (std::fread(buffer, 1, count, stream) != count) {
    reportErrno("Read failed, errno = %d.");
    return FILEERR_READ;
  }
  return 0;
}

int fileUtil_writeAt(const void* buffer, size_t count, FILE* stream, int64_t offset) {
  if (!stream || (!buffer && count)) return FILEERR_WRITE;
  std::fflush(stream);
  if (!positionAt(stream, offset)) {
    fileUtil_reportError("Seek error on write.");
    return FILEERR_WRITE;
  }
  errno = 0;
  size_t written = std::fwrite(buffer, 1, count, stream);
  bool flushed = std::fflush(stream) == 0;
  if (written != count || !flushed) {
    int saved = errno;
    std::fprintf(stderr, "%d bytes requested, %d bytes written.\n", static_cast<int>(count),
                 static_cast<int>(flushed ? written : 0));
    errno = saved;
    reportErrno("Error %d on write error.");
    return FILEERR_WRITE;
  }
  return 0;
}

int fileUtil_truncate(FILE* stream, int64_t length) {
  if (!stream || length < 0) return -1;
  std::fflush(stream);
  off_t position = ftello(stream);
  if (position < 0) return -1;
  int result = _chsize_s(_fileno(stream), length) == 0 ? 0 : -1;
  if (result == 0 && position > length) fseeko(stream, static_cast<off_t>(length), SEEK_SET);
  return result;
}

int pad_file(FILE* stream, int64_t offset, int64_t count) {
  if (!stream || count < 0) return FILEERR_WRITE;
  std::fflush(stream);
  if (!positionAt(stream, offset)) {
    reportErrno("pad_file :seek error on output file. Errno = %d.");
    return FILEERR_WRITE;
  }
  static const char zeros[256] = {};
  while (count > 0) {
    size_t piece = count < 256 ? static_cast<size_t>(count) : 256;
    errno = 0;
    if (std::fwrite(zeros, 1, piece, stream) != piece) {
      reportErrno("pad_file :write error on output file. Errno = %d.");
      return FILEERR_WRITE;
    }
    count -= static_cast<int64_t>(piece);
  }
  if (std::fflush(stream) != 0) {
    reportErrno("pad_file :write error on output file. Errno = %d.");
    return FILEERR_WRITE;
  }
  return 0;
}
