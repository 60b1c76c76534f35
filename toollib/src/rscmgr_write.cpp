// The write side: adding resources (with or without an alias), setting a
// directory entry, writing a loaded resource back in place or at the end,
// resizing it, renaming an alias and deleting a resource.
#include <cstring>

#include "rscmgr_state.h"
#include "toollib/mem.h"

void rscMgr_flushIfAlways(rfHandle handle) {
  RscFileSlot* slot = rscMgr_slot(handle);
  if (slot && (slot->flags & RSCSF_FLUSHALWAYS)) rscMgr_flushFile(handle);
}

int rscMgr_checkAddable(RscFileRecord* file, uint32_t type, int32_t id, const char* alias) {
  RscTypeMapEntry* t = rscMgr_findType(file, type, false);
  if (!t) return 0;
  int rc = 0;
  if (rscMgr_findRecord(file, t, id, alias, true, nullptr, &rc)) return RMERR_EXISTS;
  if (rc) return rc;
  if (alias && *alias) {
    if (rscMgr_findByAliasText(file, t, alias, nullptr, &rc)) return RMERR_EXISTS;
    // An alias that two records would match names a resource too.
    int result = 0;
    if ((t->flags & RSCTF_ALIASES) &&
        !rscMgr_lookupAlias(t, rscMgr_hashName(alias, 0), 0, nullptr, alias, &result) &&
        result == RMERR_ALIASAMBIGUOUS)
      return RMERR_EXISTS;
  }
  return rc;
}

// Gives a record a new alias (or none): the record moves to its place in
// the range's order.
static RscDirRecord* replaceAlias(RscFileRecord* file, RscTypeMapEntry* type, RscDirRange* range,
                                  RscDirRecord* record, const char* text) {
  RscDirRecord copy = *record;
  if (copy.alias) {
    rscMgr_removeAlias(type, copy.alias);
    type->flags |= RSCTF_ALIASES_CHANGED;
    copy.alias = nullptr;
  }
  rscMgr_eraseRecord(range, record);
  rscMgr_setAlias(file, type, &copy, text);
  rscMgr_markRangeChanged(range);
  return rscMgr_insertRecord(range, copy);
}

static RscTypeMapEntry* reviveOrAddType(RscFileRecord* file, uint32_t type, bool* created) {
  *created = false;
  RscTypeMapEntry* t = rscMgr_findType(file, type, true);
  if (!t) {
    *created = true;
    t = rscMgr_addType(file, type);
  } else if (t->flags & RSCTF_DELETED) {
    // A type deleted on disk starts again empty; one emptied through the
    // manager keeps its (empty) ranges.
    if (!t->rangesBuilt) {
      t->entryCount = 0;
      t->deletedCount = 0;
      t->dirOffset = 0;
      rscMgr_setEmptyRanges(file, t);
      t->flags |= RSCTF_DIRTY;
    }
    t->flags &= ~RSCTF_DELETED;
    ++file->liveTypes;
  }
  return t;
}

int rscMgr_setEntry(RscFileRecord* file, uint32_t type, int32_t id, uint32_t size, const char* alias,
                    uint32_t offset, RscTypeMapEntry** typeOut, bool* created) {
  RscTypeMapEntry* t = reviveOrAddType(file, type, created);
  if (typeOut) *typeOut = t;
  int rc = rscMgr_ensureRanges(file, t);
  if (rc) return rc;
  RscDirRange* range = nullptr;
  RscDirRecord* rec = rscMgr_findRecord(file, t, id, alias, false, &range, &rc);
  if (rc) return rc;
  if (rec && !(rec->flags & RSCREC_DELETED)) return RMERR_EXISTS;
  rscMgr_touchType(file, t);
  if (!rec) {
    range = rscMgr_rangeFor(t, id);
    if (!range) return RMERR_NORANGE;
    if ((rc = rscMgr_loadRange(range))) return rc;
    RscDirRecord fresh;
    fresh.id = id;
    rec = rscMgr_insertRecord(range, fresh);
  }
  rec->offset = offset;
  rec->size = size;
  rec->flags = 0;
  if ((alias && *alias) || rec->alias) rec = replaceAlias(file, t, range, rec, alias);
  rscMgr_markRangeChanged(range);
  ++range->liveCount;
  ++t->entryCount;
  return 0;
}

int rscMgr_addToFile(rfHandle handle, RscFileRecord* file, uint32_t type, int32_t id, const void* data,
                     int32_t size, const char* alias, bool aliasOnly) {
  if (size == 0) return RMERR_ZEROSIZE;
  if (size < 0 || !data) return RMERR_BADARG;
  int rc = 0;
  if (aliasOnly) {
    RscTypeMapEntry* t = rscMgr_findType(file, type, false);
    if (t && rscMgr_findRecord(file, t, id, alias, true, nullptr, &rc)) return RMERR_EXISTS;
  } else {
    rc = rscMgr_checkAddable(file, type, id, alias);
  }
  if (rc) return rc;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  void* converter = nullptr;
  RscTypeMapEntry* existing = rscMgr_findType(file, type, true);
  rc = rscMgr_getTypeConverter(&converter, file, handle, type, existing);
  if (rc < 0) return rc;
  std::vector<uint8_t> converted;
  const void* stored = data;
  uint32_t storedSize = uint32_t(size);
  if (rc == 1) {
    if ((rc = rscMgr_convertForFile(&converted, converter, data, uint32_t(size), type))) return rc;
    stored = converted.data();
    storedSize = uint32_t(converted.size());
  }
  uint32_t offset = 0;
  if ((rc = rscIo_append(stream, stored, storedSize, &offset))) return rc;
  RscTypeMapEntry* t = nullptr;
  bool created = false;
  rc = rscMgr_setEntry(file, type, id, storedSize, alias, offset, &t, &created);
  if (rc) {
    // Nothing refers to the bytes just written.
    rscMgr_addFree(file, offset, storedSize);
    return rc;
  }
  if (created) rscMgr_addDataDef(handle, type);
  rscMgr_trace(RSCTRACE_ADD, "DBG8 - add                - fH = %3d, t = 0x%08X, id = %d, alias = %s\n", handle, type,
               id, (alias && *alias) ? alias : "NULL");
  rscMgr_flushIfAlways(handle);
  return 0;
}

int rscMgr_add(rfHandle handle, uint32_t type, int32_t id, const void* data, int32_t size, const char* alias) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkWritable(handle, &slot)) return rc;
  return rscMgr_addToFile(handle, slot->file, type, id, data, size, alias, false);
}

int rscMgr_addWithAlias(rfHandle handle, uint32_t type, int32_t id, const void* data, int32_t size,
                        const char* alias) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkWritable(handle, &slot)) return rc;
  if (!alias || !*alias) return RMERR_NOALIAS;
  return rscMgr_addToFile(handle, slot->file, type, id, data, size, alias, true);
}

// The node of a loaded resource, the handle it is written through and that
// handle's file; RMERR_NOTLOADED, RMERR_BADHANDLE or RMERR_NOTWRITABLE.
static int writableNode(const void* data, RscLoadedNode** node, rfHandle* handle) {
  *node = rscMgr_nodeOf(data);
  if (!*node) return RMERR_NOTLOADED;
  *handle = rscMgr_nodeHandle(*node);
  return rscMgr_checkWritable(*handle, nullptr);
}

int rscMgr_write(void* data) {
  RscLoadedNode* node = nullptr;
  rfHandle handle = 0;
  if (int rc = writableNode(data, &node, &handle)) return rc;
  RscFileRecord* file = node->file;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  RscTypeMapEntry* t = rscMgr_findType(file, node->type, false);
  if (!t) return ZELERR_RSCNOTFOUND;
  void* converter = nullptr;
  int rc = rscMgr_getTypeConverter(&converter, file, handle, node->type, t);
  if (rc < 0) return rc;
  std::vector<uint8_t> converted;
  const void* stored = node->data;
  uint32_t storedSize = node->memSize;
  if (rc == 1) {
    if ((rc = rscMgr_convertForFile(&converted, converter, node->data, node->memSize, node->type))) return rc;
    stored = converted.data();
    storedSize = uint32_t(converted.size());
  }
  if (storedSize == node->storedSize) return rscIo_writeAt(stream, stored, storedSize, node->offset);
  RscDirRange* range = nullptr;
  RscDirRecord* rec =
      rscMgr_findRecord(file, t, node->id, node->hasAlias ? node->alias.c_str() : nullptr, true, &range, &rc);
  if (!rec) return rc ? rc : ZELERR_RSCNOTFOUND;
  uint32_t offset = 0;
  if ((rc = rscIo_append(stream, stored, storedSize, &offset))) return rc;
  rscMgr_addFree(file, rec->offset, rec->size);
  rscMgr_touchType(file, t);
  rscMgr_markRangeChanged(range);
  rec->offset = offset;
  rec->size = storedSize;
  node->offset = offset;
  node->storedSize = storedSize;
  rscMgr_flushIfAlways(handle);
  return 0;
}

void* rscMgr_resize(void* data, int32_t newSize) {
  zelErrno = 0;
  RscLoadedNode* node = nullptr;
  rfHandle handle = 0;
  if (int rc = writableNode(data, &node, &handle)) {
    zelErrno = rc;
    return nullptr;
  }
  if (newSize <= 0) {
    zelErrno = newSize == 0 ? RMERR_ZEROSIZE : RMERR_BADARG;
    return nullptr;
  }
  if (uint32_t(newSize) == node->memSize) return data;
  if (node->refs >= 2) {
    zelErrno = RMERR_INUSE;
    return nullptr;
  }
  RscTypeMapEntry* t = rscMgr_findType(node->file, node->type, false);
  int rc = 0;
  if (!t || !rscMgr_findRecord(node->file, t, node->id, node->hasAlias ? node->alias.c_str() : nullptr, true,
                               nullptr, &rc)) {
    zelErrno = rc ? rc : ZELERR_RSCNOTFOUND;
    return nullptr;
  }
  void* block = rscMem_malloc(size_t(newSize));
  if (!block) {
    zelErrno = RMERR_NOMEMORY;
    return nullptr;
  }
  uint32_t keep = std::min(node->memSize, uint32_t(newSize));
  std::memcpy(block, node->data, keep);
  std::memset(static_cast<uint8_t*>(block) + keep, 0, size_t(newSize) - keep);
  RscManager& m = rscMgr_state();
  m.loadedByData.erase(node->data);
  rscMem_free(node->data, 1);
  node->data = block;
  node->memSize = uint32_t(newSize);
  rscMem_setOwner(block, node);
  m.loadedByData.emplace(block, node);
  return block;
}

int rscMgr_renameAlias(rfHandle handle, uint32_t type, int32_t id, const char* newAlias) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkWritable(handle, &slot)) return rc;
  if (!newAlias) return RMERR_BADARG;
  RscFileRecord* file = slot->file;
  RscTypeMapEntry* t = rscMgr_findType(file, type, false);
  if (!t) return RMERR_TYPENOTFOUND;
  int rc = 0;
  if (*newAlias && rscMgr_findByAliasText(file, t, newAlias, nullptr, &rc)) return RMERR_EXISTS;
  RscDirRange* range = nullptr;
  RscDirRecord* rec = rscMgr_findRecord(file, t, id, nullptr, true, &range, &rc);
  if (!rec) return rc ? rc : ZELERR_RSCNOTFOUND;
  rec = replaceAlias(file, t, range, rec, newAlias);
  auto loaded = rscMgr_state().loaded.equal_range(RscLoadedKey{type, id, file});
  for (auto it = loaded.first; it != loaded.second; ++it) {
    it->second->hasAlias = rec->alias != nullptr;
    it->second->alias = rec->alias ? rec->alias->text : std::string();
  }
  rscMgr_flushIfAlways(handle);
  return 0;
}

int rscMgr_deleteFromFile(rfHandle handle, RscFileRecord* file, uint32_t type, int32_t id, const char* alias) {
  if (rscMgr_isLoadedIn(file, type, id)) return RMERR_INUSE;
  RscTypeMapEntry* t = rscMgr_findType(file, type, false);
  if (!t) return ZELERR_RSCNOTFOUND;
  int rc = 0;
  RscDirRange* range = nullptr;
  RscDirRecord* rec = rscMgr_findRecord(file, t, id, alias, true, &range, &rc);
  if (!rec) return rc ? rc : ZELERR_RSCNOTFOUND;
  ++t->deletedCount;
  rscMgr_touchType(file, t);
  rscMgr_addFree(file, rec->offset, rec->size);
  rscMgr_markRangeChanged(range);
  --range->liveCount;
  if (rec->alias) {
    rscMgr_removeAlias(t, rec->alias);
    t->flags |= RSCTF_ALIASES_CHANGED;
  }
  rscMgr_eraseRecord(range, rec);
  // The type is empty when no range holds a live entry; the counts of the
  // other ranges are only needed when this one became empty.
  if (range->liveCount == 0 && rscMgr_ensureCounts(file, t) == 0 && t->liveTotal() == 0) {
    t->flags |= RSCTF_DELETED;
    --file->liveTypes;
    if (type != RSCTYPE_ALIA) {
      RscTypeMapEntry* alia = rscMgr_findType(file, RSCTYPE_ALIA, false);
      if (alia && rscMgr_findRecord(file, alia, int32_t(type), nullptr, true, nullptr, &rc))
        rscMgr_deleteFromFile(handle, file, RSCTYPE_ALIA, int32_t(type), nullptr);
    }
  }
  rscMgr_trace(RSCTRACE_DELETE, "DBG9 - delete             - fH = %3d, t = 0x%08X, id = %d, alias = %s\n", handle,
               type, id, (alias && *alias) ? alias : "NULL");
  return 0;
}

int rscMgr_delete(rfHandle handle, uint32_t type, int32_t id, const char* alias) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkWritable(handle, &slot)) return rc;
  RscFileRecord* file = slot->file;
  int rc = rscMgr_deleteFromFile(handle, file, type, id, alias);
  if (rc) return rc;
  // A caller that deletes the alias table of a type whose aliases live on
  // gets it written again at the next flush: the directory refers to it.
  if (type == RSCTYPE_ALIA && file->aliasForm()) {
    RscTypeMapEntry* owner = rscMgr_findType(file, uint32_t(id), false);
    if (owner && !owner->aliases.empty()) {
      rscMgr_touchType(file, owner);
      owner->flags |= RSCTF_ALIASES_CHANGED;
    }
  }
  rscMgr_flushIfAlways(handle);
  return 0;
}
