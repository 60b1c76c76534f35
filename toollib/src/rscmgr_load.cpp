// Loaded resources: loading (shared by reference count, converted to the
// native layout), releasing, and the release of a closing handle's loads.
#include <algorithm>

#include "rscmgr_state.h"
#include "toollib/mem.h"

int rscMgr_loadedCount() { return int(rscMgr_state().loadedByData.size()); }

RscLoadedNode* rscMgr_nodeOf(const void* data) {
  if (!data) return nullptr;
  auto& byData = rscMgr_state().loadedByData;
  auto it = byData.find(data);
  return it == byData.end() ? nullptr : it->second;
}

RscLoadedNode* rscMgr_findLoaded(uint32_t type, int32_t id, const RscFileRecord* file, const char* alias) {
  auto range = rscMgr_state().loaded.equal_range(RscLoadedKey{type, id, file});
  for (auto it = range.first; it != range.second; ++it) {
    RscLoadedNode* n = it->second;
    if (alias && *alias && (!n->hasAlias || n->alias != alias)) continue;
    return n;
  }
  return nullptr;
}

bool rscMgr_isLoadedIn(const RscFileRecord* file, uint32_t type, int32_t id) {
  return rscMgr_findLoaded(type, id, file, nullptr) != nullptr;
}

rfHandle rscMgr_nodeHandle(const RscLoadedNode* node) {
  RscOwner* current = rscMgr_currentOwner();
  for (rfHandle h : node->handles) {
    RscFileSlot* s = rscMgr_slot(h);
    if (s && s->owner == current) return h;
  }
  return node->handles.empty() ? 0 : node->handles.front();
}

int rscMgr_readRecordData(RscFileRecord* file, rfHandle handle, uint32_t type, RscTypeMapEntry* entry,
                          uint32_t offset, uint32_t size, void** native, uint32_t* memSize) {
  *native = nullptr;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  uint64_t fileSize = 0;
  if (rscIo_size(stream, &fileSize) || uint64_t(offset) + size > fileSize) return RMERR_BADFILE;
  void* block = rscMem_malloc(size ? size : 1);
  if (!block) return ZELERR_INSFMEMORY;
  if (rscMgr_readCachedStream(stream, block, size, offset) != 0) {
    rscMem_free(block, 1);
    return RMERR_BADFILE;
  }
  void* converter = nullptr;
  int rc = rscMgr_getTypeConverter(&converter, file, handle, type, entry);
  if (rc < 0) {
    rscMem_free(block, 1);
    return rc;
  }
  if (rc == 1) {
    void* converted = nullptr;
    uint32_t convertedSize = 0;
    rc = rscMgr_convertLoaded(&converted, &convertedSize, converter, block, size, type);
    if (converted != block) rscMem_free(block, 1);
    if (rc < 0) {
      // Converted in place or into a new block: either way it goes.
      if (converted) rscMem_free(converted, 1);
      return rc;
    }
    *native = converted;
    *memSize = convertedSize;
    return 0;
  }
  *native = block;
  *memSize = size;
  return 0;
}

static rfHandle findInOwnerFiles(RscOwner* owner, uint32_t type, int32_t id, const char* alias) {
  for (rfHandle h : rscMgr_searchOrder(owner, true)) {
    RscFileRecord* file = rscMgr_slot(h)->file;
    RscTypeMapEntry* t = rscMgr_findType(file, type, false);
    if (!t) continue;
    int rc = 0;
    if (rscMgr_findRecord(file, t, id, alias, true, nullptr, &rc)) return h;
  }
  return 0;
}

void* rscMgr_loadForOwner(rfHandle handle, uint32_t type, int32_t id, const char* alias, RscOwner* owner) {
  zelErrno = 0;
  RscManager& m = rscMgr_state();
  owner = rscMgr_slotOwnerOrCurrent(owner);
  if (handle == 0) {
    handle = findInOwnerFiles(owner, type, id, alias);
    if (handle == 0) {
      zelErrno = ZELERR_RSCFILENOTFOUND;
      return nullptr;
    }
  }
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) {
    zelErrno = RMERR_BADHANDLE;
    return nullptr;
  }
  RscFileRecord* file = slot->file;
  RscTypeMapEntry* t = rscMgr_findType(file, type, false);
  if (!t) {
    zelErrno = RMERR_TYPENOTFOUND;
    return nullptr;
  }
  if (RscLoadedNode* node = rscMgr_findLoaded(type, id, file, alias)) {
    if (node->refs == UINT16_MAX) {
      zelErrno = ZELERR_INSFMEMORY;
      return nullptr;
    }
    node->handles.push_back(handle);
    ++node->refs;
    return node->data;
  }
  int rc = 0;
  RscDirRecord* rec = rscMgr_findRecord(file, t, id, alias, true, nullptr, &rc);
  if (!rec || (rec->flags & RSCREC_DELETED)) {
    zelErrno = rc ? rc : ZELERR_RSCNOTFOUND;
    return nullptr;
  }
  auto node = std::make_unique<RscLoadedNode>();
  node->file = file;
  node->type = type;
  node->id = id;
  node->offset = rec->offset;
  node->storedSize = rec->size;
  if (rec->alias) {
    node->hasAlias = true;
    node->alias = rec->alias->text;
  }
  void* data = nullptr;
  rc = rscMgr_readRecordData(file, handle, type, t, node->offset, node->storedSize, &data, &node->memSize);
  if (rc) {
    zelErrno = rc;
    return nullptr;
  }
  node->data = data;
  node->handles.push_back(handle);
  node->refs = 1;
  rscMem_setOwner(data, node.get());
  RscLoadedNode* n = node.release();
  m.loaded.emplace(RscLoadedKey{type, id, file}, n);
  m.loadedByData.emplace(data, n);
  rscMgr_trace(RSCTRACE_LOAD, "DBG5 - load               - fH = %3d, t = 0x%08X, id = %d, alias = (%s)\n", handle,
               type, id, n->hasAlias ? n->alias.c_str() : "NULL");
  return data;
}

void* rscMgr_load(rfHandle handle, uint32_t type, int32_t id) {
  return rscMgr_loadForOwner(handle, type, id, nullptr, nullptr);
}

void* rscMgr_loadByAlias(rfHandle handle, uint32_t type, int32_t id, const char* alias) {
  return rscMgr_loadForOwner(handle, type, id, alias, nullptr);
}

static void destroyNode(RscLoadedNode* node) {
  RscManager& m = rscMgr_state();
  auto range = m.loaded.equal_range(RscLoadedKey{node->type, node->id, node->file});
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == node) {
      m.loaded.erase(it);
      break;
    }
  m.loadedByData.erase(node->data);
  rscMem_free(node->data, 1);
  delete node;
}

// Drops one reference; the handle entry dropped is `prefer` when given,
// else one of the current owner's.
static int releaseOne(RscLoadedNode* node, rfHandle prefer) {
  if (node->refs == 0) return 0;
  --node->refs;
  rscMgr_trace(RSCTRACE_FREE, "DBG6 - free               - fH = %3d, t = 0x%08X, id = %d, remaining = %d\n",
               rscMgr_nodeHandle(node), node->type, node->id, int(node->refs));
  if (node->refs == 0) {
    destroyNode(node);
    return 0;
  }
  rfHandle drop = prefer ? prefer : rscMgr_nodeHandle(node);
  auto it = std::find(node->handles.begin(), node->handles.end(), drop);
  if (it == node->handles.end()) it = node->handles.begin();
  if (it != node->handles.end()) node->handles.erase(it);
  return 0;
}

int rscMgr_free(void* data) {
  RscLoadedNode* node = rscMgr_nodeOf(data);
  if (!node) return RMERR_NOTLOADED;
  return releaseOne(node, 0);
}

void rscMgr_releaseHandleResources(rfHandle handle) {
  RscManager& m = rscMgr_state();
  std::vector<RscLoadedNode*> nodes;
  for (auto& [data, node] : m.loadedByData)
    if (std::find(node->handles.begin(), node->handles.end(), handle) != node->handles.end()) nodes.push_back(node);
  for (RscLoadedNode* node : nodes) {
    // Keep one entry of the closing handle, then release it.
    bool kept = false;
    for (auto it = node->handles.begin(); it != node->handles.end();) {
      if (*it == handle && kept) {
        it = node->handles.erase(it);
        --node->refs;
      } else {
        if (*it == handle) kept = true;
        ++it;
      }
    }
    releaseOne(node, handle);
  }
}
