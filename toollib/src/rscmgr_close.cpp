// Closing resource files: one handle (flush, release of its loads, and the
// close of the file record with compaction when its last handle goes), the
// close-many calls, and closing everything.
#include "rscmgr_state.h"
#include "toollib/mem.h"

void rscMgr_closeRecord(RscFileRecord* file, bool compact) {
  RscManager& m = rscMgr_state();
  if (compact && !file->freeList.empty() && !file->flushFailed) rscMgr_compact(file);
  rscMgr_trace(RSCTRACE_FCLOSE, "DBG4 - fclose             - filename = %s\n", file->name.c_str());
  if (file->pool >= 0 && m.pool[file->pool]) {
    rscMgr_invalidateCache(m.pool[file->pool], 0, -1);
    std::fclose(m.pool[file->pool]);
  }
  rscMgr_releasePoolEntry(file);
  for (auto& t : file->types) {
    rscMgr_freeTypeRanges(t.get());
    rscMgr_releaseConverter(t.get());
  }
  file->state = FH_NOT_IN_USE;
  delete file;
}

void rscMgr_closeFile(rfHandle handle) {
  RscManager& m = rscMgr_state();
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) return;
  if (slot->openCount >= 2) {
    rscMgr_trace(RSCTRACE_CLOSE, "DBG2 - closeFile(app dup) - rfHandle = %3d\n", handle);
    --slot->openCount;
    rscMgr_removeFromOwner(slot->owner, handle);
    return;
  }
  RscFileRecord* file = slot->file;
  if (m.hasPending && m.pending.handle == handle) m.hasPending = false;
  if (slot->flags & RSCSF_COMPACT) file->flushFailed = rscMgr_flushFile(handle) != 0;
  rscMgr_releaseHandleResources(handle);
  if (file->openCount > 1) {
    --file->openCount;
  } else {
    rscMgr_closeRecord(file, (slot->flags & RSCSF_COMPACT) != 0);
    --m.openFiles;
  }
  // Closing may have moved the table; take the slot again.
  slot = &m.slots[size_t(handle)];
  RscOwner* owner = slot->owner;
  *slot = RscFileSlot{};
  auto drop = [handle](std::vector<rfHandle>& list) { std::erase(list, handle); };
  drop(owner->files);
  drop(owner->firstSearched);
  rscMgr_trace(RSCTRACE_CLOSE, "DBG2 - closeFile          - rfHandle = %3d\n", handle);
  --m.usedSlots;
}

template <typename Pick>
static void closeMany(Pick pick) {
  RscManager& m = rscMgr_state();
  for (size_t h = 1; h < m.slots.size(); ++h) {
    RscFileSlot& s = m.slots[h];
    if (!s.file || !pick(s)) continue;
    int times = s.openCount - ((s.flags & RSCSF_STUB) ? 1 : 0);
    for (int i = 0; i < times; ++i) rscMgr_closeFile(rfHandle(h));
  }
}

void rscMgr_closeOwnerFiles(RscOwner* owner) {
  owner = rscMgr_slotOwnerOrCurrent(owner);
  closeMany([owner](const RscFileSlot& s) { return s.owner == owner; });
}

void rscMgr_closeFirstSearched() {
  closeMany([](const RscFileSlot& s) { return (s.flags & RSCSF_FIRST) != 0; });
}

void rscMgr_closeMarked() {
  closeMany([](const RscFileSlot& s) { return (s.flags & RSCSF_MARKED) != 0; });
}

void rscMgr_closeAll() {
  RscManager& m = rscMgr_state();
  for (size_t h = 1; h < m.slots.size(); ++h)
    while (m.slots[h].file) rscMgr_closeFile(rfHandle(h));
  for (auto& [data, node] : m.loadedByData) {
    rscMem_free(node->data, 1);
    delete node;
  }
  m.loadedByData.clear();
  m.loaded.clear();
  m.loadedRanges.clear();
  rscMgr_freeReadCache();
  m.scratch.release();
  std::vector<RscFileSlot>().swap(m.slots);
  m.usedSlots = 0;
  m.openFiles = 0;
  m.lastDormant = 1;
  m.hasPending = false;
  rscMgr_currentOwner()->files.clear();
  rscMgr_currentOwner()->firstSearched.clear();
}
