// Raw access to an open file for the other parts and the tools: its length,
// reads and writes at offsets, appending, and truncation.
#include "rscmgr_state.h"

int64_t rscMgr_getFileSize(rfHandle handle) {
  zelErrno = 0;
  FILE* stream = rscMgr_getStream(handle);
  if (!stream) return 0;
  uint64_t size = 0;
  if (int rc = rscIo_size(stream, &size)) {
    zelErrno = rc;
    return 0;
  }
  return int64_t(size);
}

int rscMgr_readRaw(void* buffer, int32_t length, rfHandle handle, int64_t offset) {
  if (!buffer || length < 0 || offset < 0) return RMERR_BADARG;
  FILE* stream = rscMgr_getStream(handle);
  if (!stream) return zelErrno;
  return rscIo_readAt(stream, buffer, size_t(length), uint64_t(offset)) ? -1 : 0;
}

int rscMgr_writeRaw(const void* buffer, int32_t length, rfHandle handle, int64_t offset, int how) {
  if (!buffer || length < 0) return RMERR_BADARG;
  FILE* stream = rscMgr_getStream(handle);
  if (!stream) return zelErrno;
  if (how == RSCWRITE_APPEND) return rscIo_append(stream, buffer, size_t(length), nullptr) ? -1 : 0;
  if (offset < 0) return RMERR_BADARG;
  return rscIo_writeAt(stream, buffer, size_t(length), uint64_t(offset)) ? -1 : 0;
}

int rscMgr_truncateFile(rfHandle handle, int64_t length) {
  if (length < 0) return RMERR_BADARG;
  FILE* stream = rscMgr_getStream(handle);
  if (!stream) return zelErrno;
  rscMgr_invalidateCache(stream, length, INT32_MAX);
  return rscIo_truncate(stream, uint64_t(length));
}
