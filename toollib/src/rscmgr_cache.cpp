// The optional read cache for small reads of resource data: 2000-byte slots
// filled around each missed request, emptied oldest first, dropped where a
// write overlaps them and when their file is closed or made dormant.
#include <cstring>

#include "rscmgr_state.h"

int rscMgr_enableReadCache(int32_t totalBytes) {
  if (totalBytes < RSCCACHE_SLOT) return RMERR_GENERAL;
  RscManager& m = rscMgr_state();
  rscMgr_freeReadCache();
  try {
    size_t slots = size_t(totalBytes) / RSCCACHE_SLOT;
    m.cache.assign(slots * RSCCACHE_SLOT, 0);
    m.cacheSlots.assign(slots, RscCacheSlot{});
  } catch (const std::bad_alloc&) {
    rscMgr_freeReadCache();
    return RMERR_NOMEMORY;
  }
  return 0;
}

void rscMgr_freeReadCache() {
  RscManager& m = rscMgr_state();
  std::vector<uint8_t>().swap(m.cache);
  std::vector<RscCacheSlot>().swap(m.cacheSlots);
  m.cacheOrder.clear();
}

int rscMgr_readCachedStream(FILE* stream, void* buffer, uint32_t length, uint64_t offset) {
  RscManager& m = rscMgr_state();
  if (m.cacheSlots.empty() || length > uint32_t(RSCCACHE_SLOT)) return rscIo_readAt(stream, buffer, length, offset);
  for (int i : m.cacheOrder) {
    const RscCacheSlot& s = m.cacheSlots[size_t(i)];
    if (s.stream == stream && offset >= s.start && offset + length <= s.start + RSCCACHE_SLOT) {
      std::memcpy(buffer, m.cache.data() + size_t(i) * RSCCACHE_SLOT + (offset - s.start), length);
      return 0;
    }
  }
  int slot = -1;
  for (size_t i = 0; i < m.cacheSlots.size(); ++i)
    if (!m.cacheSlots[i].stream) {
      slot = int(i);
      break;
    }
  if (slot < 0) {
    slot = m.cacheOrder.front();
    m.cacheOrder.pop_front();
    m.cacheSlots[size_t(slot)].stream = nullptr;
  }
  uint64_t back = (RSCCACHE_SLOT - length) / 2;
  uint64_t start = offset > back ? offset - back : 0;
  if (start < uint64_t(RSCFILE_HEADER_SIZE)) start = RSCFILE_HEADER_SIZE;
  uint8_t* bytes = m.cache.data() + size_t(slot) * RSCCACHE_SLOT;
  if (offset < start || offset + length > start + RSCCACHE_SLOT ||
      rscIo_readAt(stream, bytes, RSCCACHE_SLOT, start) != 0)
    return rscIo_readAt(stream, buffer, length, offset);
  m.cacheSlots[size_t(slot)] = RscCacheSlot{stream, start};
  m.cacheOrder.push_back(slot);
  std::memcpy(buffer, bytes + (offset - start), length);
  return 0;
}

int rscMgr_readCached(void* buffer, int32_t length, rfHandle handle, int64_t offset) {
  if (!buffer || length < 0 || offset < 0) return RMERR_BADARG;
  FILE* stream = rscMgr_getStream(handle);
  if (!stream) return zelErrno;
  return rscMgr_readCachedStream(stream, buffer, uint32_t(length), uint64_t(offset));
}

void rscMgr_invalidateCache(FILE* stream, int64_t offset, int64_t length) {
  RscManager& m = rscMgr_state();
  for (auto it = m.cacheOrder.begin(); it != m.cacheOrder.end();) {
    RscCacheSlot& s = m.cacheSlots[size_t(*it)];
    bool overlaps = length < 0 || (uint64_t(offset) < s.start + RSCCACHE_SLOT &&
                                   s.start < uint64_t(offset) + uint64_t(length));
    if (s.stream == stream && overlaps) {
      s.stream = nullptr;
      it = m.cacheOrder.erase(it);
    } else {
      ++it;
    }
  }
}

void rscMgr_dropCacheSlots(rfHandle handle) {
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot || slot->file->pool < 0) return;
  rscMgr_invalidateCache(rscMgr_state().pool[slot->file->pool], 0, -1);
}
