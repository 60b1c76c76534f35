// The open-file table, the owners, and the pool of twelve streams that the
// open files share (dormant files give their stream back and get one again
// on their next use).
#include <algorithm>
#include <cstring>

#include "rscmgr_state.h"

int zelErrno = 0;

RscManager& rscMgr_state() {
  static RscManager manager;
  return manager;
}

RscOwner* rscMgr_currentOwner() {
  static RscOwner owner;
  return &owner;
}

RscOwner* rscMgr_slotOwnerOrCurrent(RscOwner* owner) { return owner ? owner : rscMgr_currentOwner(); }

RscOwner* rscMgr_createOwner(const char* defaultName) {
  RscOwner* owner = new (std::nothrow) RscOwner;
  if (owner) rscMgr_setDefaultFileName(owner, defaultName);
  return owner;
}

void rscMgr_destroyOwner(RscOwner* owner) {
  if (!owner || owner == rscMgr_currentOwner()) return;
  rscMgr_closeOwnerFiles(owner);
  // Handles kept open by the close-many calls go as well.
  RscManager& m = rscMgr_state();
  for (size_t h = 1; h < m.slots.size(); ++h)
    while (m.slots[h].file && m.slots[h].owner == owner) rscMgr_closeFile(rfHandle(h));
  delete owner;
}

void rscMgr_setDefaultFileName(RscOwner* owner, const char* name) {
  owner = rscMgr_slotOwnerOrCurrent(owner);
  owner->hasDefault = name != nullptr;
  owner->defaultName = name ? name : "";
}

RscFileSlot* rscMgr_slot(rfHandle handle) {
  RscManager& m = rscMgr_state();
  if (handle <= 0 || size_t(handle) >= m.slots.size()) return nullptr;
  RscFileSlot* slot = &m.slots[size_t(handle)];
  if (!slot->file || slot->file->state == FH_NOT_IN_USE) return nullptr;
  return slot;
}

int rscMgr_checkHandle(rfHandle handle, RscFileSlot** slot) {
  RscFileSlot* s = rscMgr_slot(handle);
  if (slot) *slot = s;
  return s ? 0 : RMERR_BADHANDLE;
}

int rscMgr_checkWritable(rfHandle handle, RscFileSlot** slot) {
  RscFileSlot* s = nullptr;
  int rc = rscMgr_checkHandle(handle, &s);
  if (slot) *slot = s;
  if (rc) return rc;
  return (s->flags & RSCSF_WRITABLE) ? 0 : RMERR_NOTWRITABLE;
}

int rscMgr_fileState(rfHandle handle) {
  RscFileSlot* s = rscMgr_slot(handle);
  return s ? s->file->state : FH_NOT_IN_USE;
}

int rscMgr_tableSize() { return int(rscMgr_state().slots.size()); }

std::vector<rfHandle> rscMgr_searchOrder(const RscOwner* owner, bool searchableOnly) {
  std::vector<rfHandle> order;
  auto add = [&](const std::vector<rfHandle>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      RscFileSlot* s = rscMgr_slot(*it);
      if (!s) continue;
      if (searchableOnly && !(s->flags & RSCSF_SEARCHABLE)) continue;
      if (std::find(order.begin(), order.end(), *it) == order.end()) order.push_back(*it);
    }
  };
  add(owner->firstSearched);
  add(owner->files);
  return order;
}

void rscMgr_removeFromOwner(RscOwner* owner, rfHandle handle) {
  for (auto* list : {&owner->firstSearched, &owner->files}) {
    auto it = std::find(list->rbegin(), list->rend(), handle);
    if (it != list->rend()) {
      list->erase(std::next(it).base());
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Stream pool.
// ---------------------------------------------------------------------------
static void makeDormant(RscManager& m, RscFileRecord* file) {
  rscMgr_invalidateCache(m.pool[file->pool], 0, -1);
  rscMgr_trace(RSCTRACE_FCLOSE, "DBG4 - fclose (DORMANT)   - filename = %s\n", file->name.c_str());
  std::fclose(m.pool[file->pool]);
  m.pool[file->pool] = nullptr;
  m.poolFile[file->pool] = nullptr;
  file->pool = -1;
  file->state = FH_DORMANT;
}

int rscMgr_takePoolEntry(RscFileRecord* file) {
  RscManager& m = rscMgr_state();
  for (int i = 0; i < RSCMGR_STREAMS; ++i)
    if (!m.pool[i] && !m.poolFile[i]) {
      m.poolFile[i] = file;
      file->pool = i;
      return i;
    }
  // Every entry is taken: make another active file dormant, round robin from
  // the handle made dormant last.
  size_t n = m.slots.size();
  size_t start = (m.lastDormant >= 1 && size_t(m.lastDormant) < n) ? size_t(m.lastDormant) : 1;
  for (size_t step = 0; step + 1 < n; ++step) {
    size_t h = start + step;
    if (h >= n) h = h - n + 1;
    RscFileRecord* other = m.slots[h].file;
    if (!other || other == file || other->state != FH_ACTIVE || other->pool < 0) continue;
    int entry = other->pool;
    makeDormant(m, other);
    m.lastDormant = int(h);
    m.poolFile[entry] = file;
    file->pool = entry;
    return entry;
  }
  return RMERR_OPENFAILED;
}

void rscMgr_releasePoolEntry(RscFileRecord* file) {
  RscManager& m = rscMgr_state();
  if (file->pool < 0) return;
  m.pool[file->pool] = nullptr;
  m.poolFile[file->pool] = nullptr;
  file->pool = -1;
}

FILE* rscMgr_recordStream(RscFileRecord* file) {
  RscManager& m = rscMgr_state();
  if (file->state == FH_ACTIVE || file->state == FH_LOCKED) return m.pool[file->pool];
  if (file->state != FH_DORMANT) {
    zelErrno = RMERR_BADHANDLE;
    return nullptr;
  }
  int rc = rscMgr_takePoolEntry(file);
  if (rc < 0) {
    zelErrno = rc;
    return nullptr;
  }
  FILE* stream = std::fopen(file->name.c_str(), file->mode);
  if (!stream && std::strcmp(file->mode, "rb") != 0) {
    // A file that went read-only meanwhile still serves reads.
    bool writable = false;
    for (auto& s : m.slots)
      if (s.file == file && (s.flags & RSCSF_WRITABLE)) writable = true;
    if (!writable) {
      stream = std::fopen(file->name.c_str(), "rb");
      if (stream) file->mode = "rb";
    }
  }
  if (!stream) {
    rscMgr_releasePoolEntry(file);
    zelErrno = RMERR_OPENFAILED;
    return nullptr;
  }
  rscMgr_trace(RSCTRACE_FOPEN, "DBG3 - fopen (REACTIVATE) - filename = %s\n", file->name.c_str());
  m.pool[file->pool] = stream;
  file->state = FH_ACTIVE;
  return stream;
}

FILE* rscMgr_getStream(rfHandle handle) {
  zelErrno = 0;
  RscFileSlot* s = rscMgr_slot(handle);
  if (!s) {
    zelErrno = RMERR_BADHANDLE;
    return nullptr;
  }
  return rscMgr_recordStream(s->file);
}

int rscMgr_setSearchable(rfHandle handle, int on) {
  RscFileSlot* s = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &s)) return rc;
  if (on)
    s->flags |= RSCSF_SEARCHABLE;
  else
    s->flags &= ~RSCSF_SEARCHABLE;
  return 0;
}

int rscMgr_lockFile(rfHandle handle) {
  RscFileSlot* s = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &s)) return rc;
  if (!rscMgr_recordStream(s->file)) return zelErrno;
  s->file->state = FH_LOCKED;
  return 0;
}

int rscMgr_countOwnerFiles(RscOwner* owner) {
  owner = rscMgr_slotOwnerOrCurrent(owner);
  return int(owner->files.size() + owner->firstSearched.size());
}

int rscMgr_listOwnerFiles(RscOwner* owner, rfHandle* handles, int capacity) {
  owner = rscMgr_slotOwnerOrCurrent(owner);
  int n = 0;
  for (auto* list : {&owner->files, &owner->firstSearched})
    for (rfHandle h : *list)
      if (n < capacity && handles) handles[n++] = h;
  return n;
}
