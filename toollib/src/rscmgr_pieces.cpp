// The write of one resource in pieces (the linker): the caller appends the
// bytes to the file's stream between the begin and the end, and the end
// enters the resource with the size written.
#include "rscmgr_state.h"

int rscMgr_beginWrite(rfHandle handle, uint32_t type, int32_t id, const char* alias, RscWriteStart* result) {
  RscManager& m = rscMgr_state();
  if (m.hasPending) return RMERR_WRITEPENDING;
  if (!result) return RMERR_GENERAL;
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkWritable(handle, &slot)) return rc;
  if (int rc = rscMgr_checkAddable(slot->file, type, id, alias)) return rc;
  FILE* stream = rscMgr_recordStream(slot->file);
  if (!stream) return zelErrno;
  uint64_t end = 0;
  if (rscIo_size(stream, &end) || end > UINT32_MAX || fseeko(stream, 0, SEEK_END) != 0) return FILEERR_WRITE;
  m.pending = RscPendingWrite{handle, type, id, alias && *alias, alias ? alias : "", uint32_t(end)};
  m.pendingState = slot->file->state;
  // The caller holds the stream: it must not be made dormant meanwhile.
  slot->file->state = FH_LOCKED;
  m.hasPending = true;
  *result = RscWriteStart{stream, int64_t(end)};
  return 0;
}

int rscMgr_endWrite() {
  RscManager& m = rscMgr_state();
  if (!m.hasPending) return RMERR_GENERAL;
  RscPendingWrite p = m.pending;
  m.hasPending = false;
  RscFileSlot* slot = rscMgr_slot(p.handle);
  if (!slot) return RMERR_BADHANDLE;
  RscFileRecord* file = slot->file;
  file->state = m.pendingState;
  FILE* stream = rscMgr_recordStream(file);
  uint64_t end = 0;
  if (!stream || rscIo_size(stream, &end) || end < p.start || end > UINT32_MAX) return FILEERR_WRITE;
  uint32_t size = uint32_t(end - p.start);
  RscTypeMapEntry* t = nullptr;
  bool created = false;
  int rc = rscMgr_setEntry(file, p.type, p.id, size, p.hasAlias ? p.alias.c_str() : nullptr, p.start, &t, &created);
  if (rc) {
    rscMgr_addFree(file, p.start, size);
  } else if (created) {
    rscMgr_addDataDef(p.handle, p.type);
  }
  rscMgr_flushIfAlways(p.handle);
  return rc;
}
