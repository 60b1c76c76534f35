// Directory ranges: a type's directory cut into ranges of at most 128
// entries that are read on demand, their live counts (taken when first
// needed), the bounded list of unchanged loaded ranges, and the look-ups of
// records by id, by alias text and by position.
#include <algorithm>
#include <cstring>

#include "rscmgr_state.h"

static constexpr uint32_t RANGE_BLOCK = 128;

static bool recordLess(const RscDirRecord& a, const RscDirRecord& b) {
  if (a.id != b.id) return a.id < b.id;
  if (!a.alias || !b.alias) return !a.alias && b.alias;
  if (a.alias->hash != b.alias->hash) return a.alias->hash < b.alias->hash;
  return a.alias->text.compare(b.alias->text) < 0;
}

static int32_t entryId(const uint8_t* entries, size_t i) {
  return int32_t(rscFile_getWord(entries + i * RSCFILE_DIR_ENTRY_SIZE + 4));
}

namespace {

// Entries read for one window of the directory at a time: few enough that
// the bytes a read brings stay in the processor's cache while they are
// looked at, and the next read overwrites cached bytes.
constexpr size_t WINDOW_ENTRIES = 4096;

void setCount(RscDirRange& range, int32_t live) {
  range.liveCount = live;
  range.counted = true;
  range.type->deletedCount += range.diskCount - uint32_t(live);
}

int32_t liveEntries(const uint8_t* entries, size_t count) {
  int32_t live = 0;
  for (size_t i = 0; i < count; ++i)
    if (rscFile_getWord(entries + i * RSCFILE_DIR_ENTRY_SIZE) == 0) ++live;
  return live;
}

// The cut itself. source(first, count) gives the entries [first, first +
// count) of the directory, valid until its next call, or null when they
// cannot be had (the cut then stops with that result). With count set, each
// range's live entries are counted from them; else the ranges are counted
// when first needed.
template <typename Source>
bool cut(RscFileRecord* file, RscTypeMapEntry* type, size_t n, uint32_t dirOffset, bool count, Source&& source) {
  rscMgr_freeTypeRanges(type);
  type->deletedCount = 0;
  type->countsPending = false;
  if (n == 0) {
    rscMgr_setEmptyRanges(file, type);
    return true;
  }
  // One allocation for a directory in order: distinct ids make ranges of one
  // entry less than a block.
  type->ranges.reserve(n / (RANGE_BLOCK - 1) + 1);
  int32_t next = INT32_MIN;
  size_t pos = 0;
  size_t capacity = RANGE_BLOCK;
  while (pos < n) {
    size_t k = std::min(capacity, n - pos);
    const uint8_t* e = source(pos, k);
    if (!e) return false;
    if (pos + k < n) {
      int32_t lastId = entryId(e, k - 1);
      size_t j = k - 1;
      while (j > 0 && entryId(e, j - 1) == lastId) --j;
      if (j == 0) {
        capacity *= 2;
        continue;
      }
      k = j;
    }
    int32_t last = (pos + k == n) ? INT32_MAX : entryId(e, k - 1);
    // A range ending at the highest id (only in an unordered directory)
    // takes the rest of the entries: the ranges must not overlap.
    if (last == INT32_MAX || (next == INT32_MAX && pos > 0)) k = n - pos;
    if (pos + k == n) last = INT32_MAX;
    RscDirRange& r = type->ranges.emplace_back();
    r.file = file;
    r.type = type;
    r.first = next;
    r.last = std::max(last, next);
    r.fileOffset = dirOffset + uint32_t(pos) * RSCFILE_DIR_ENTRY_SIZE;
    r.diskCount = uint32_t(k);
    r.counted = false;
    if (count) {
      const uint8_t* all = source(pos, k);
      if (!all) return false;
      setCount(r, liveEntries(all, k));
    } else {
      type->countsPending = true;
    }
    next = r.last == INT32_MAX ? INT32_MAX : r.last + 1;
    pos += k;
    capacity = RANGE_BLOCK;
  }
  type->rangesBuilt = true;
  return true;
}

}  // namespace

void rscMgr_setEmptyRanges(RscFileRecord* file, RscTypeMapEntry* type) {
  rscMgr_freeTypeRanges(type);
  RscDirRange& r = type->ranges.emplace_back();
  r.file = file;
  r.type = type;
  r.loaded = true;
  type->rangesBuilt = true;
}

void rscMgr_cutRanges(RscFileRecord* file, RscTypeMapEntry* type, const uint8_t* entries, size_t count,
                      uint32_t dirOffset) {
  cut(file, type, count, dirOffset, true,
      [entries](size_t first, size_t) { return entries + first * RSCFILE_DIR_ENTRY_SIZE; });
}

// At open the directory is read window by window and cut on the way; only
// the ids where ranges end are looked at, and in an 'rFil' file the alias
// texts. The live counts wait until they are needed.
int rscMgr_buildRanges(RscFileRecord* file, RscTypeMapEntry* type, bool makeAliases) {
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  uint64_t fileSize = 0;
  if (rscIo_size(stream, &fileSize)) return RMERR_BADFILE;
  const size_t n = type->entryCount;
  if (n > 0 && uint64_t(type->dirOffset) + uint64_t(n) * RSCFILE_DIR_ENTRY_SIZE > fileSize) return RMERR_BADFILE;
  RscScratch& buffer = rscMgr_state().scratch;
  size_t windowFirst = 0, windowCount = 0;
  size_t seen = 0;  // entries before this one have been read and looked at
  int error = 0;
  auto source = [&](size_t first, size_t count) -> const uint8_t* {
    if (first < windowFirst || first + count > windowFirst + windowCount) {
      windowFirst = first;
      windowCount = std::max(count, std::min(WINDOW_ENTRIES, n - first));
      uint8_t* bytes = buffer.get(windowCount * RSCFILE_DIR_ENTRY_SIZE);
      if (!bytes) {
        windowCount = 0;
        error = RMERR_NOMEMORY;
        return nullptr;
      }
      if (rscIo_readAt(stream, bytes, windowCount * RSCFILE_DIR_ENTRY_SIZE,
                       uint64_t(type->dirOffset) + uint64_t(first) * RSCFILE_DIR_ENTRY_SIZE)) {
        windowCount = 0;
        error = RMERR_BADFILE;
        return nullptr;
      }
      for (size_t i = std::max(seen, first); makeAliases && i < first + windowCount; ++i) {
        const uint8_t* e = bytes + (i - first) * RSCFILE_DIR_ENTRY_SIZE;
        if (e[16] == 0) continue;
        RscDirEntry entry;
        rscFile_decodeDirEntry(&entry, e, 0);
        rscMgr_newAlias(type, entry.id, entry.aliasText, 0);
      }
      seen = std::max(seen, first + windowCount);
    }
    return buffer.bytes.get() + (first - windowFirst) * RSCFILE_DIR_ENTRY_SIZE;
  };
  bool ok = cut(file, type, n, type->dirOffset, false, source);
  // A last range that took the rest of an unordered directory: the rest is
  // read too.
  while (ok && seen < n) ok = source(seen, std::min(WINDOW_ENTRIES, n - seen)) != nullptr;
  buffer.trim();
  if (ok) return 0;
  rscMgr_freeTypeRanges(type);
  if (makeAliases) {
    type->aliases.clear();
    type->flags &= ~RSCTF_ALIASES;
  }
  return error;
}

int rscMgr_ensureRanges(RscFileRecord* file, RscTypeMapEntry* type) {
  if (type->rangesBuilt) return 0;
  int rc = rscMgr_buildRanges(file, type, !file->aliasForm());
  if (rc) return rc;
  if (file->aliasForm()) rscMgr_readAliasTable(0, file, type);
  return 0;
}

// Ranges not counted yet are unloaded and, until a flush cuts the type
// anew, lie one after the other in the directory read at open: they are
// counted from reads of a window each.
int rscMgr_ensureCounts(RscFileRecord* file, RscTypeMapEntry* type) {
  if (int rc = rscMgr_ensureRanges(file, type)) return rc;
  if (!type->countsPending) return 0;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  RscScratch& buffer = rscMgr_state().scratch;
  auto& rs = type->ranges;
  constexpr size_t windowBytes = WINDOW_ENTRIES * RSCFILE_DIR_ENTRY_SIZE;
  for (size_t i = 0; i < rs.size();) {
    if (rs[i].counted) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t bytes = size_t(rs[i].diskCount) * RSCFILE_DIR_ENTRY_SIZE;
    while (j < rs.size() && !rs[j].counted && rs[j].fileOffset == rs[i].fileOffset + bytes &&
           bytes + size_t(rs[j].diskCount) * RSCFILE_DIR_ENTRY_SIZE <= windowBytes)
      bytes += size_t(rs[j++].diskCount) * RSCFILE_DIR_ENTRY_SIZE;
    uint8_t* read = buffer.get(bytes);
    if (!read) return RMERR_NOMEMORY;
    if (rscIo_readAt(stream, read, bytes, rs[i].fileOffset)) return RMERR_BADFILE;
    const uint8_t* e = read;
    for (; i < j; ++i) {
      setCount(rs[i], liveEntries(e, rs[i].diskCount));
      e += size_t(rs[i].diskCount) * RSCFILE_DIR_ENTRY_SIZE;
    }
  }
  buffer.trim();
  type->countsPending = false;
  return 0;
}

RscDirRange* rscMgr_rangeFor(RscTypeMapEntry* type, int32_t id) {
  auto& rs = type->ranges;
  auto it = std::upper_bound(rs.begin(), rs.end(), id,
                             [](int32_t v, const RscDirRange& r) { return v < r.first; });
  if (it == rs.begin()) return nullptr;
  RscDirRange* r = &*std::prev(it);
  return id <= r->last ? r : nullptr;
}

void rscMgr_unloadRange(RscDirRange* range) {
  RscManager& m = rscMgr_state();
  if (range->listed) {
    m.loadedRanges.erase(range->listPos);
    range->listed = false;
  }
  std::vector<RscDirRecord>().swap(range->records);
  range->loaded = range->diskCount == 0;
}

void rscMgr_markRangeChanged(RscDirRange* range) {
  RscManager& m = rscMgr_state();
  range->changed = true;
  if (range->listed) {
    m.loadedRanges.erase(range->listPos);
    range->listed = false;
  }
}

void rscMgr_freeTypeRanges(RscTypeMapEntry* type) {
  RscManager& m = rscMgr_state();
  for (RscDirRange& r : type->ranges)
    if (r.listed) m.loadedRanges.erase(r.listPos);
  type->ranges.clear();
  type->retiredAliases.clear();
  type->rangesBuilt = false;
}

static RscAliasRecord* resolveAlias(RscFileRecord* file, RscTypeMapEntry* type, const RscDirEntry& e) {
  if (!(type->flags & RSCTF_ALIASES)) return nullptr;
  int rc = 0;
  if (file->aliasForm()) {
    if (e.aliasLength == 0) return nullptr;
    return rscMgr_lookupAlias(type, e.aliasHash, e.aliasNumber, nullptr, nullptr, &rc);
  }
  if (e.aliasText[0] == 0) return nullptr;
  return rscMgr_lookupAlias(type, rscMgr_hashName(e.aliasText, 0), 0, &e.id, e.aliasText, &rc);
}

int rscMgr_loadRange(RscDirRange* range) {
  if (range->loaded) return 0;
  RscManager& m = rscMgr_state();
  RscFileRecord* file = range->file;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  const size_t size = size_t(range->diskCount) * RSCFILE_DIR_ENTRY_SIZE;
  uint8_t* bytes = m.scratch.get(size);
  if (!bytes) return RMERR_NOMEMORY;
  if (rscIo_readAt(stream, bytes, size, range->fileOffset)) return RMERR_BADFILE;
  range->records.resize(range->diskCount);
  for (uint32_t i = 0; i < range->diskCount; ++i) {
    RscDirEntry e;
    rscFile_decodeDirEntry(&e, bytes + size_t(i) * RSCFILE_DIR_ENTRY_SIZE, file->aliasForm());
    RscDirRecord& r = range->records[i];
    r.id = e.id;
    r.offset = e.offset;
    r.size = e.size;
    r.flags = e.flags ? RSCREC_DELETED : 0;
    r.alias = resolveAlias(file, range->type, e);
  }
  if (!range->counted) {
    int32_t live = 0;
    for (const RscDirRecord& r : range->records) live += (r.flags & RSCREC_DELETED) ? 0 : 1;
    setCount(*range, live);
  }
  m.scratch.trim();
  if (!std::is_sorted(range->records.begin(), range->records.end(), recordLess))
    std::stable_sort(range->records.begin(), range->records.end(), recordLess);
  if (m.loadedRanges.size() >= size_t(RSCMGR_MAX_LOADED_RANGES)) rscMgr_unloadRange(m.loadedRanges.front());
  range->loaded = true;
  range->listPos = m.loadedRanges.insert(m.loadedRanges.end(), range);
  range->listed = true;
  return 0;
}

RscDirRecord* rscMgr_insertRecord(RscDirRange* range, const RscDirRecord& record) {
  auto it = std::upper_bound(range->records.begin(), range->records.end(), record, recordLess);
  return &*range->records.insert(it, record);
}

void rscMgr_eraseRecord(RscDirRange* range, RscDirRecord* record) {
  range->records.erase(range->records.begin() + (record - range->records.data()));
}

static RscDirRange* loadedRangeFor(RscFileRecord* file, RscTypeMapEntry* type, int32_t id, int* error) {
  *error = rscMgr_ensureRanges(file, type);
  if (*error) return nullptr;
  RscDirRange* range = rscMgr_rangeFor(type, id);
  if (!range) {
    *error = RMERR_NORANGE;
    return nullptr;
  }
  *error = rscMgr_loadRange(range);
  return *error ? nullptr : range;
}

RscDirRecord* rscMgr_findRecord(RscFileRecord* file, RscTypeMapEntry* type, int32_t id, const char* alias,
                                bool liveOnly, RscDirRange** rangeOut, int* error) {
  int rc = 0;
  RscDirRange* range = loadedRangeFor(file, type, id, &rc);
  if (error) *error = rc;
  if (rangeOut) *rangeOut = range;
  if (!range) return nullptr;
  auto lo = std::lower_bound(range->records.begin(), range->records.end(), id,
                             [](const RscDirRecord& r, int32_t v) { return r.id < v; });
  RscDirRecord* found = nullptr;
  for (auto it = lo; it != range->records.end() && it->id == id; ++it) {
    if (alias && *alias && (!it->alias || it->alias->text != alias)) continue;
    if (!(it->flags & RSCREC_DELETED)) return &*it;
    if (!liveOnly && !found) found = &*it;
  }
  return found;
}

RscDirRecord* rscMgr_findByAliasText(RscFileRecord* file, RscTypeMapEntry* type, const char* alias,
                                     RscDirRange** rangeOut, int* error) {
  if (error) *error = 0;
  if (!alias || !*alias) return nullptr;
  if (int rc = rscMgr_ensureRanges(file, type)) {
    if (error) *error = rc;
    return nullptr;
  }
  if (!(type->flags & RSCTF_ALIASES)) return nullptr;
  int result = 0;
  RscAliasRecord* a = rscMgr_lookupAlias(type, rscMgr_hashName(alias, 0), 0, nullptr, alias, &result);
  if (!a) return nullptr;
  int rc = 0;
  RscDirRange* range = loadedRangeFor(file, type, a->id, &rc);
  if (error) *error = rc;
  if (rangeOut) *rangeOut = range;
  if (!range) return nullptr;
  for (auto& r : range->records)
    if (r.id == a->id && r.alias == a && !(r.flags & RSCREC_DELETED)) return &r;
  return nullptr;
}

RscDirRecord* rscMgr_findNth(RscFileRecord* file, RscTypeMapEntry* type, int32_t n, int* error) {
  *error = rscMgr_ensureCounts(file, type);
  if (*error || n < 0) return nullptr;
  for (RscDirRange& r : type->ranges) {
    if (n >= r.liveCount) {
      n -= r.liveCount;
      continue;
    }
    if ((*error = rscMgr_loadRange(&r))) return nullptr;
    for (auto& rec : r.records) {
      if (rec.flags & RSCREC_DELETED) continue;
      if (n-- == 0) return &rec;
    }
    return nullptr;
  }
  return nullptr;
}

int rscMgr_walkLive(RscFileRecord* file, RscTypeMapEntry* type, const std::function<int(const RscLiveRecord&)>& visit) {
  if (int rc = rscMgr_ensureRanges(file, type)) return rc;
  std::vector<RscLiveRecord> batch;
  for (size_t i = 0; i < type->ranges.size(); ++i) {
    RscDirRange* r = &type->ranges[i];
    if (r->counted && r->liveCount == 0) continue;
    if (int rc = rscMgr_loadRange(r)) return rc;
    batch.clear();
    for (const RscDirRecord& rec : r->records) {
      if (rec.flags & RSCREC_DELETED) continue;
      batch.push_back({rec.id, rec.offset, rec.size, rec.alias != nullptr, rec.alias ? rec.alias->text : std::string()});
    }
    for (const RscLiveRecord& rec : batch)
      if (int rc = visit(rec)) return rc;
  }
  return 0;
}
