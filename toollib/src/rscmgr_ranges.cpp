// Directory ranges: a type's directory cut into ranges of at most 128
// entries that are read on demand, the bounded list of unchanged loaded
// ranges, and the look-ups of records by id, by alias text and by position.
#include <emmintrin.h>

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

void rscMgr_cutRanges(RscFileRecord* file, RscTypeMapEntry* type, const uint8_t* entries, size_t n,
                      uint32_t dirOffset, bool anyDeleted) {
  rscMgr_freeTypeRanges(type);
  int32_t next = INT32_MIN;
  auto addRange = [&](size_t pos, size_t k, int32_t last) {
    auto r = std::make_unique<RscDirRange>();
    r->file = file;
    r->type = type;
    r->first = next;
    r->last = std::max(last, next);
    r->fileOffset = dirOffset + uint32_t(pos) * RSCFILE_DIR_ENTRY_SIZE;
    r->diskCount = uint32_t(k);
    if (!anyDeleted) {
      r->liveCount = int32_t(k);
    } else {
      for (size_t i = pos; i < pos + k; ++i)
        if (rscFile_getWord(entries + i * RSCFILE_DIR_ENTRY_SIZE) == 0) ++r->liveCount;
    }
    r->loaded = (k == 0);
    next = r->last == INT32_MAX ? INT32_MAX : r->last + 1;
    type->ranges.push_back(std::move(r));
  };
  if (n == 0) addRange(0, 0, INT32_MAX);
  type->ranges.reserve(n / RANGE_BLOCK + 1);  // one allocation, not one per doubling
  size_t pos = 0;
  size_t capacity = RANGE_BLOCK;
  while (pos < n) {
    size_t k = std::min(capacity, n - pos);
    if (pos + k < n) {
      int32_t lastId = entryId(entries, pos + k - 1);
      size_t j = pos + k - 1;
      while (j > pos && entryId(entries, j - 1) == lastId) --j;
      if (j == pos) {
        capacity *= 2;
        continue;
      }
      k = j - pos;
    }
    int32_t last = (pos + k == n) ? INT32_MAX : entryId(entries, pos + k - 1);
    // A range ending at the highest id (only in an unordered directory)
    // takes the rest of the entries: the ranges must not overlap.
    if (last == INT32_MAX || (next == INT32_MAX && pos > 0)) k = n - pos;
    if (pos + k == n) last = INT32_MAX;
    addRange(pos, k, last);
    pos += k;
    capacity = RANGE_BLOCK;
  }
  type->rangesBuilt = true;
}

namespace {

struct FlagScan {
  uint32_t deleted = 0;   // entries whose flag word is not 0
  bool anyAlias = false;  // some entry's alias text is not empty
};

// The flag words (bytes 0-3) and first alias characters (byte 16) of count
// directory entries, four entries to a step.
FlagScan scanFlags(const uint8_t* entries, size_t count) {
  FlagScan out;
  const auto at = [&](size_t entry, size_t half) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + entry * RSCFILE_DIR_ENTRY_SIZE + 16 * half));
  };
  const __m128i zero = _mm_setzero_si128();
  __m128i clear = zero;  // minus the number of entries with a zero flag word, per lane
  __m128i aliases = zero;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i flags = _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(i, 0), at(i + 1, 0)),
                                             _mm_unpacklo_epi32(at(i + 2, 0), at(i + 3, 0)));
    clear = _mm_add_epi32(clear, _mm_cmpeq_epi32(flags, zero));
    aliases = _mm_or_si128(aliases, _mm_or_si128(_mm_or_si128(at(i, 1), at(i + 1, 1)),
                                                 _mm_or_si128(at(i + 2, 1), at(i + 3, 1))));
  }
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clear);
  out.deleted = uint32_t(i) + uint32_t(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
  out.anyAlias = (_mm_cvtsi128_si32(aliases) & 0xFF) != 0;  // byte 16 of each entry lands in byte 0
  for (; i < count; ++i) {
    const uint8_t* e = entries + i * RSCFILE_DIR_ENTRY_SIZE;
    if (rscFile_getWord(e) != 0) ++out.deleted;
    if (e[16] != 0) out.anyAlias = true;
  }
  return out;
}

}  // namespace

int rscMgr_buildRanges(RscFileRecord* file, RscTypeMapEntry* type, bool makeAliases) {
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  uint64_t fileSize = 0;
  if (rscIo_size(stream, &fileSize)) return RMERR_BADFILE;
  uint64_t count = type->entryCount;
  uint64_t bytes = count * RSCFILE_DIR_ENTRY_SIZE;
  if (count > 0 && uint64_t(type->dirOffset) + bytes > fileSize) return RMERR_BADFILE;
  std::vector<uint8_t>& dir = rscMgr_state().scratchBytes;
  dir.resize(size_t(bytes));
  // Read in pieces that stay in the cache while their flags are counted;
  // only a piece with some alias text is walked entry by entry.
  constexpr size_t piece = 16384 * RSCFILE_DIR_ENTRY_SIZE;
  uint32_t deleted = 0;
  for (size_t at = 0; at < dir.size(); at += piece) {
    size_t n = std::min(piece, dir.size() - at);
    if (rscIo_readAt(stream, dir.data() + at, n, uint64_t(type->dirOffset) + at)) return RMERR_BADFILE;
    const FlagScan scan = scanFlags(dir.data() + at, n / RSCFILE_DIR_ENTRY_SIZE);
    deleted += scan.deleted;
    if (!makeAliases || !scan.anyAlias) continue;
    for (size_t i = at; i < at + n; i += RSCFILE_DIR_ENTRY_SIZE) {
      const uint8_t* e = dir.data() + i;
      if (e[16] != 0) {
        RscDirEntry entry;
        rscFile_decodeDirEntry(&entry, e, 0);
        rscMgr_newAlias(type, entry.id, entry.aliasText, 0);
      }
    }
  }
  rscMgr_cutRanges(file, type, dir.data(), size_t(count), type->dirOffset, deleted != 0);
  type->deletedCount = deleted;
  // A very large directory does not keep its buffer.
  if (dir.capacity() > (size_t(16) << 20)) std::vector<uint8_t>().swap(dir);
  return 0;
}

int rscMgr_ensureRanges(RscFileRecord* file, RscTypeMapEntry* type) {
  if (type->rangesBuilt) return 0;
  int rc = rscMgr_buildRanges(file, type, !file->aliasForm());
  if (rc) return rc;
  if (file->aliasForm()) rscMgr_readAliasTable(0, file, type);
  return 0;
}

RscDirRange* rscMgr_rangeFor(RscTypeMapEntry* type, int32_t id) {
  auto& rs = type->ranges;
  auto it = std::upper_bound(rs.begin(), rs.end(), id,
                             [](int32_t v, const std::unique_ptr<RscDirRange>& r) { return v < r->first; });
  if (it == rs.begin()) return nullptr;
  RscDirRange* r = std::prev(it)->get();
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
  for (auto& r : type->ranges) rscMgr_unloadRange(r.get());
  type->ranges.clear();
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
  std::vector<uint8_t> bytes(size_t(range->diskCount) * RSCFILE_DIR_ENTRY_SIZE);
  if (rscIo_readAt(stream, bytes.data(), bytes.size(), range->fileOffset)) return RMERR_BADFILE;
  range->records.resize(range->diskCount);
  for (uint32_t i = 0; i < range->diskCount; ++i) {
    RscDirEntry e;
    rscFile_decodeDirEntry(&e, bytes.data() + size_t(i) * RSCFILE_DIR_ENTRY_SIZE, file->aliasForm());
    RscDirRecord& r = range->records[i];
    r.id = e.id;
    r.offset = e.offset;
    r.size = e.size;
    r.flags = e.flags ? RSCREC_DELETED : 0;
    r.alias = resolveAlias(file, range->type, e);
  }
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
  *error = rscMgr_ensureRanges(file, type);
  if (*error || n < 0) return nullptr;
  for (auto& r : type->ranges) {
    if (n >= r->liveCount) {
      n -= r->liveCount;
      continue;
    }
    if ((*error = rscMgr_loadRange(r.get()))) return nullptr;
    for (auto& rec : r->records) {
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
    RscDirRange* r = type->ranges[i].get();
    if (r->liveCount == 0) continue;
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
