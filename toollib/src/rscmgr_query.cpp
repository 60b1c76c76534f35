// Questions about loaded resources and types: sizes, ids, handles, names
// and aliases of loaded resources; n-th resources, counts, free ids and
// id bounds of a type; ids by alias; entry information and the walk over a
// file's live resources.
#include <climits>
#include <cstring>

#include "rscmgr_state.h"

namespace {

int putWord(void* result, size_t resultSize, int32_t value) {
  if (resultSize < sizeof(int32_t)) return RMERR_BADARG;
  std::memcpy(result, &value, sizeof value);
  return 0;
}

int putText(void* result, size_t resultSize, const std::string& text, size_t limit) {
  size_t n = std::min(text.size(), limit);
  if (resultSize < n + 1) return RMERR_BADARG;
  std::memcpy(result, text.data(), n);
  static_cast<char*>(result)[n] = 0;
  return 0;
}

// The files a type query walks: the handle, or the owner's files.
std::vector<rfHandle> queryFiles(rfHandle handle) {
  if (handle) return {handle};
  return rscMgr_searchOrder(rscMgr_currentOwner(), true);
}

}  // namespace

int rscMgr_queryResource(void* result, const void* data, int code) {
  if (!result) return RMERR_NULLRESULT;
  RscLoadedNode* node = rscMgr_nodeOf(data);
  if (!node) return RMERR_NOTLOADED;
  auto word = [result](uint32_t v) {
    std::memcpy(result, &v, sizeof v);
    return 0;
  };
  auto pointer = [result](const void* p) {
    std::memcpy(result, &p, sizeof p);
    return 0;
  };
  switch (code) {
    case RSCQ_SIZE: return word(node->memSize);
    case RSCQ_TYPE: return word(node->type);
    case RSCQ_ID: return word(uint32_t(node->id));
    case RSCQ_HANDLE: return word(uint32_t(rscMgr_nodeHandle(node)));
    case RSCQ_FILENAME: return pointer(node->file->name.c_str());
    case RSCQ_ALIAS: return pointer(node->hasAlias ? node->alias.c_str() : nullptr);
    case RSCQ_STORED: return word(node->storedSize);
    case RSCQ_PLATFORM: return word(uint32_t(node->file->platformId));
    case RSCQ_LAYOUT: return pointer(&node->file->layout);
    default: return RMERR_BADQUERY;
  }
}

static bool isLiveId(RscFileRecord* file, RscTypeMapEntry* t, int32_t id, int* rc) {
  return rscMgr_findRecord(file, t, id, nullptr, true, nullptr, rc) != nullptr;
}

// Codes 13, 14 and 20: step from start until an id no live resource uses;
// the integer limits end the search.
static int freeId(RscFileRecord* file, RscTypeMapEntry* t, int64_t start, int step, int32_t* out) {
  for (int64_t id = start + step; id >= INT32_MIN && id <= INT32_MAX; id += step) {
    int rc = 0;
    if (!t || !isLiveId(file, t, int32_t(id), &rc)) {
      if (rc) return rc;
      *out = int32_t(id);
      return 0;
    }
  }
  return RMERR_GENERAL;
}

int rscMgr_queryType(void* result, size_t resultSize, rfHandle handle, uint32_t type, int code, int32_t arg) {
  if (!result) return RMERR_NULLRESULT;
  bool needsHandle = code == RSCQT_FREE_FROM_ZERO || code == RSCQT_FREE_ABOVE || (code >= 20 && code <= 23);
  if ((handle || needsHandle) && !rscMgr_slot(handle)) return RMERR_BADHANDLE;
  switch (code) {
    case RSCQT_NTH_ID:
    case RSCQT_NTH_HANDLE:
    case RSCQT_NTH_FILENAME:
    case RSCQT_NTH_ALIAS: {
      int32_t n = arg;
      if (n < 0) return RMERR_GENERAL;
      for (rfHandle h : queryFiles(handle)) {
        RscFileRecord* file = rscMgr_slot(h)->file;
        RscTypeMapEntry* t = rscMgr_findType(file, type, false);
        if (!t) continue;
        if (int rc = rscMgr_ensureCounts(file, t)) return rc;
        int32_t live = t->liveTotal();
        if (n >= live) {
          n -= live;
          continue;
        }
        int rc = 0;
        RscDirRecord* rec = rscMgr_findNth(file, t, n, &rc);
        if (!rec) return rc ? rc : RMERR_GENERAL;
        if (code == RSCQT_NTH_ID) return putWord(result, resultSize, rec->id);
        if (code == RSCQT_NTH_HANDLE) return putWord(result, resultSize, h);
        if (code == RSCQT_NTH_FILENAME) return putText(result, resultSize, file->name, RSCMGR_MAX_NAME - 1);
        return putText(result, resultSize, rec->alias ? rec->alias->text : std::string(), SIZE_MAX - 1);
      }
      return RMERR_GENERAL;
    }
    case RSCQT_COUNT: {
      int64_t total = 0;
      for (rfHandle h : queryFiles(handle)) {
        RscFileRecord* file = rscMgr_slot(h)->file;
        RscTypeMapEntry* t = rscMgr_findType(file, type, false);
        if (!t) continue;
        if (int rc = rscMgr_ensureCounts(file, t)) return rc;
        total += t->liveTotal();
      }
      return putWord(result, resultSize, int32_t(std::min<int64_t>(total, INT32_MAX)));
    }
    default: break;
  }
  if (resultSize < sizeof(int32_t)) return RMERR_BADARG;
  RscFileRecord* file = rscMgr_slot(handle)->file;
  RscTypeMapEntry* t = rscMgr_findType(file, type, false);
  int32_t value = 0;
  int rc = 0;
  switch (code) {
    case RSCQT_FREE_FROM_ZERO: rc = freeId(file, t, -1, 1, &value); break;
    case RSCQT_FREE_ABOVE: rc = freeId(file, t, arg, 1, &value); break;
    case RSCQT_FREE_BELOW: rc = freeId(file, t, arg, -1, &value); break;
    case RSCQT_HAS_RECORD:
      value = (t && rscMgr_findRecord(file, t, arg, nullptr, false, nullptr, &rc)) ? 1 : 0;
      break;
    case RSCQT_HIGHEST:
    case RSCQT_LOWEST: {
      if (!t) return ZELERR_RSCNOTFOUND;
      if ((rc = rscMgr_ensureRanges(file, t))) return rc;
      bool high = code == RSCQT_HIGHEST;
      size_t count = t->ranges.size();
      for (size_t k = 0; k < count; ++k) {
        RscDirRange* r = &t->ranges[high ? count - 1 - k : k];
        if (r->counted && r->liveCount == 0) continue;
        if ((rc = rscMgr_loadRange(r))) return rc;
        const RscDirRecord* found = nullptr;
        for (const RscDirRecord& rec : r->records)
          if (!(rec.flags & RSCREC_DELETED) && (!found || high)) found = &rec;
        if (found) return putWord(result, resultSize, found->id);
      }
      return ZELERR_RSCNOTFOUND;
    }
    default: return RMERR_BADQUERY;
  }
  if (rc) return rc;
  return putWord(result, resultSize, value);
}

int rscMgr_queryTypeByAlias(void* result, size_t resultSize, rfHandle handle, uint32_t type, int code, int32_t arg,
                            const char* alias) {
  if (!alias || !*alias) {
    if (code == RSCQT_NTH_ID || code == RSCQT_COUNT) return rscMgr_queryType(result, resultSize, handle, type, code, arg);
    return RMERR_BADQUERY;
  }
  if (code != RSCQT_NTH_ID && code != RSCQT_COUNT) return RMERR_BADQUERY;
  if (!result) return RMERR_NULLRESULT;
  if (handle && !rscMgr_slot(handle)) return RMERR_BADHANDLE;
  int32_t matches = 0;
  int32_t foundId = 0;
  bool found = false;
  for (rfHandle h : queryFiles(handle)) {
    RscFileRecord* file = rscMgr_slot(h)->file;
    RscTypeMapEntry* t = rscMgr_findType(file, type, false);
    if (!t) continue;
    int rc = rscMgr_walkLive(file, t, [&](const RscLiveRecord& rec) {
      if (!rec.hasAlias || rec.alias != alias) return 0;
      if (code == RSCQT_NTH_ID && matches == arg) {
        foundId = rec.id;
        found = true;
        return 1;
      }
      ++matches;
      return 0;
    });
    if (rc < 0) return rc;
    if (found) break;
  }
  if (code == RSCQT_COUNT) return putWord(result, resultSize, matches);
  return found ? putWord(result, resultSize, foundId) : ZELERR_RSCNOTFOUND;
}

int rscMgr_getIdByAlias(int32_t* result, rfHandle handle, uint32_t type, const char* alias) {
  if (!result) return RMERR_GENERAL;
  if (handle && !rscMgr_slot(handle)) return RMERR_BADHANDLE;
  for (rfHandle h : queryFiles(handle)) {
    RscFileRecord* file = rscMgr_slot(h)->file;
    RscTypeMapEntry* t = rscMgr_findType(file, type, false);
    if (!t) continue;
    int rc = 0;
    if (RscDirRecord* rec = rscMgr_findByAliasText(file, t, alias, nullptr, &rc)) {
      *result = rec->id;
      return 0;
    }
  }
  return ZELERR_RSCNOTFOUND;
}

int rscMgr_getFileName(const char** result, rfHandle handle) {
  if (!result) return RMERR_BADARG;
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  *result = slot->file->name.c_str();
  return 0;
}

int rscMgr_getEntryInfo(rfHandle handle, uint32_t type, int32_t id, RscEntryInfo* result) {
  if (!result) return RMERR_BADARG;
  if (handle && !rscMgr_slot(handle)) return RMERR_BADHANDLE;
  for (rfHandle h : queryFiles(handle)) {
    RscFileRecord* file = rscMgr_slot(h)->file;
    RscTypeMapEntry* t = rscMgr_findType(file, type, false);
    int rc = 0;
    RscDirRecord* rec = t ? rscMgr_findRecord(file, t, id, nullptr, true, nullptr, &rc) : nullptr;
    if (!rec) continue;
    FILE* stream = rscMgr_recordStream(file);
    if (!stream) return zelErrno;
    *result = RscEntryInfo{h, stream, rec->offset, rec->size};
    return 0;
  }
  return handle ? ZELERR_RSCNOTFOUND : ZELERR_RSCFILENOTFOUND;
}

int rscMgr_isFreeId(rfHandle handle, uint32_t type, int32_t id) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  RscTypeMapEntry* t = rscMgr_findType(slot->file, type, false);
  if (!t) return 1;
  int rc = 0;
  bool live = isLiveId(slot->file, t, id, &rc);
  return rc ? rc : (live ? 0 : 1);
}

int rscMgr_forEachResource(rfHandle handle, uint32_t type, RscResourceVisitor visit, void* user) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  if (!visit) return RMERR_BADARG;
  RscFileRecord* file = slot->file;
  std::vector<uint32_t> types = type ? std::vector<uint32_t>{type} : rscMgr_liveTypeIds(file, true);
  for (uint32_t id : types) {
    RscTypeMapEntry* t = rscMgr_findType(file, id, false);
    if (!t) continue;
    int rc = rscMgr_walkLive(file, t, [&](const RscLiveRecord& rec) {
      RscResourceInfo info{id, rec.id, rec.offset, rec.size, rec.hasAlias ? rec.alias.c_str() : nullptr};
      return visit(info, user);
    });
    if (rc) return rc;
  }
  return 0;
}
