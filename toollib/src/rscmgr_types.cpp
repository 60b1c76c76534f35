// The type map of an open file: finding and adding types, the free-region
// list, the first change of a type since the last flush, and writing the
// type table at the end of the file.
#include "rscmgr_state.h"

int32_t RscTypeMapEntry::liveTotal() const {
  if (!rangesBuilt) return int32_t(entryCount - deletedCount);
  int32_t total = 0;
  for (const RscDirRange& r : ranges) total += r.liveCount;
  return total;
}

RscTypeMapEntry* rscMgr_findType(RscFileRecord* file, uint32_t type, bool includeDeleted) {
  RscTypeMapEntry* deleted = nullptr;
  for (auto& t : file->types) {
    if (t->typeId != type) continue;
    if (!(t->flags & RSCTF_DELETED)) return t.get();
    if (!deleted) deleted = t.get();
  }
  return includeDeleted ? deleted : nullptr;
}

RscTypeMapEntry* rscMgr_addType(RscFileRecord* file, uint32_t type) {
  auto entry = std::make_unique<RscTypeMapEntry>();
  entry->typeId = type;
  rscMgr_setEmptyRanges(file, entry.get());
  file->types.push_back(std::move(entry));
  return file->types.back().get();
}

std::vector<uint32_t> rscMgr_liveTypeIds(const RscFileRecord* file, bool withOwn) {
  std::vector<uint32_t> ids;
  for (const auto& t : file->types) {
    if (t->flags & RSCTF_DELETED) continue;
    if (!withOwn && (t->typeId == RSCTYPE_ALIA || t->typeId == RSCTYPE_DDEF)) continue;
    ids.push_back(t->typeId);
  }
  return ids;
}

void rscMgr_addFree(RscFileRecord* file, uint32_t offset, uint32_t size) {
  if (offset == 0 || size == 0) return;
  rscMgr_trace(RSCTRACE_COMPRESS, "DBG10- compress (add rec) - fileOffset=%5d, size=%d\n", int(offset), int(size));
  file->freeList.push_back({offset, size});
}

void rscMgr_freeOldTypeTable(RscFileRecord* file) {
  if (file->tableCount > 0) rscMgr_addFree(file, file->tableOffset, file->tableCount * RSCFILE_TYPE_ENTRY_SIZE);
  file->tableCount = 0;
  file->flags |= RSCFF_TABLE_DIRTY;
}

void rscMgr_touchType(RscFileRecord* file, RscTypeMapEntry* type) {
  if (!(type->flags & RSCTF_DIRTY)) {
    rscMgr_addFree(file, type->dirOffset, type->entryCount * RSCFILE_DIR_ENTRY_SIZE);
    type->dirOffset = 0;
    type->flags |= RSCTF_DIRTY;
  }
  rscMgr_freeOldTypeTable(file);
}

int rscMgr_writeTypeTable(RscFileRecord* file, FILE* stream) {
  std::vector<uint8_t> table;
  uint32_t count = 0;
  for (const auto& t : file->types) {
    if (t->flags & RSCTF_DELETED) continue;
    uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE];
    rscFile_encodeTypeEntry(bytes, RscTypeEntry{0, t->typeId, t->entryCount, t->dirOffset});
    table.insert(table.end(), bytes, bytes + RSCFILE_TYPE_ENTRY_SIZE);
    ++count;
  }
  rscMgr_freeOldTypeTable(file);
  uint32_t at = 0;
  if (count > 0) {
    if (int rc = rscIo_append(stream, table.data(), table.size(), &at)) return rc;
  }
  uint8_t words[8];
  rscFile_putWord(words, at);
  rscFile_putWord(words + 4, count);
  if (int rc = rscIo_writeAt(stream, words, 8, RSCHDR_TYPE_TABLE)) return rc;
  file->tableOffset = at;
  file->tableCount = count;
  file->flags &= ~RSCFF_TABLE_DIRTY;
  return 0;
}
