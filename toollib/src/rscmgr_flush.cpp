// Writing changes back: a changed type's alias table and directory are
// appended at the end of the file, then the type table, and the header's
// type-table words are rewritten in place.
#include <cstring>

#include "rscmgr_state.h"

// In an 'rFil' file an alias longer than the field is cut when written; the
// record takes the cut text so that it is found again after a reload.
static void cutAliasForField(RscTypeMapEntry* type, RscAliasRecord* alias) {
  if (alias->text.size() <= size_t(RSCFILE_ALIAS_FIELD)) return;
  auto range = type->aliases.equal_range(RscAliasKey{alias->hash, alias->number});
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.get() != alias) continue;
    std::unique_ptr<RscAliasRecord> owned = std::move(it->second);
    type->aliases.erase(it);
    owned->text.resize(RSCFILE_ALIAS_FIELD);
    owned->hash = rscMgr_hashName(owned->text.c_str(), 0);
    RscAliasKey key{owned->hash, owned->number};
    type->aliases.emplace(key, std::move(owned));
    return;
  }
}

static int writeAliasTable(rfHandle handle, RscFileRecord* file, RscTypeMapEntry* type) {
  uint32_t typeId = type->typeId;
  RscTypeMapEntry* alia = rscMgr_findType(file, RSCTYPE_ALIA, false);
  if (alia) {
    int rc = 0;
    if (rscMgr_findRecord(file, alia, int32_t(typeId), nullptr, true, nullptr, &rc)) {
      rc = rscMgr_deleteFromFile(handle, file, RSCTYPE_ALIA, int32_t(typeId), nullptr);
      if (rc) return rc;
    }
  }
  type->flags &= ~RSCTF_ALIASES_CHANGED;
  if (type->aliases.empty()) return 0;
  std::vector<const RscAliasRecord*> records;
  for (auto& [key, record] : type->aliases) records.push_back(record.get());
  std::vector<uint8_t> bytes = rscFile_encodeAliasTable(records);
  return rscMgr_addToFile(handle, file, RSCTYPE_ALIA, int32_t(typeId), bytes.data(), int32_t(bytes.size()), nullptr,
                          false);
}

static int flushTypeEntry(rfHandle handle, RscFileRecord* file, RscTypeMapEntry* type) {
  if (!(type->flags & RSCTF_DIRTY)) return 0;
  if (file->aliasForm() && (type->flags & RSCTF_ALIASES_CHANGED)) {
    if (int rc = writeAliasTable(handle, file, type)) return rc;
    // The alias table may have been written into this very type ('Alia').
  }
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  std::vector<uint8_t> out;
  for (RscDirRange& range : type->ranges) {
    RscDirRange* r = &range;
    if (r->counted && r->liveCount == 0) continue;
    if (r->loaded) {
      for (RscDirRecord& rec : r->records) {
        if (rec.flags & RSCREC_DELETED) continue;
        RscDirEntry e{};
        e.id = rec.id;
        e.offset = rec.offset;
        e.size = rec.size;
        if (rec.alias) {
          if (file->aliasForm()) {
            e.aliasHash = rec.alias->hash;
            e.aliasNumber = rec.alias->number;
            e.aliasLength = uint32_t(rec.alias->text.size());
          } else {
            cutAliasForField(type, rec.alias);
            std::memcpy(e.aliasText, rec.alias->text.c_str(), rec.alias->text.size());
          }
        }
        uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE];
        rscFile_encodeDirEntry(bytes, e, file->aliasForm());
        out.insert(out.end(), bytes, bytes + RSCFILE_DIR_ENTRY_SIZE);
      }
    } else {
      size_t at = out.size();
      out.resize(at + size_t(r->diskCount) * RSCFILE_DIR_ENTRY_SIZE);
      if (int rc = rscIo_readAt(stream, out.data() + at, size_t(r->diskCount) * RSCFILE_DIR_ENTRY_SIZE,
                                r->fileOffset))
        return rc;
      // A range never counted: one whose entries are all deleted writes
      // nothing.
      bool anyLive = r->counted;
      for (size_t i = at; !anyLive && i < out.size(); i += RSCFILE_DIR_ENTRY_SIZE)
        anyLive = rscFile_getWord(out.data() + i) == 0;
      if (!anyLive) out.resize(at);
    }
  }
  uint32_t dirOffset = 0;
  if (int rc = rscIo_append(stream, out.data(), out.size(), &dirOffset)) return rc;
  size_t count = out.size() / RSCFILE_DIR_ENTRY_SIZE;
  if (count == 0) dirOffset = 0;
  rscMgr_cutRanges(file, type, out.data(), count, dirOffset);
  type->entryCount = uint32_t(count);
  type->dirOffset = dirOffset;
  type->flags &= ~RSCTF_DIRTY;
  return 0;
}

int rscMgr_flushType(rfHandle handle, uint32_t type) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  RscTypeMapEntry* t = rscMgr_findType(slot->file, type, false);
  if (!t) return RMERR_TYPENOTFOUND;
  return flushTypeEntry(handle, slot->file, t);
}

int rscMgr_flushFile(rfHandle handle) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  RscFileRecord* file = slot->file;
  uint32_t always = slot->flags & RSCSF_FLUSHALWAYS;
  slot->flags &= ~RSCSF_FLUSHALWAYS;
  int rc = 0;
  std::vector<uint32_t> ids = rscMgr_liveTypeIds(file, true);
  ids.push_back(RSCTYPE_ALIA);
  ids.push_back(RSCTYPE_DDEF);
  for (uint32_t id : ids) {
    RscTypeMapEntry* t = rscMgr_findType(file, id, false);
    if (t && (rc = flushTypeEntry(handle, file, t))) break;
  }
  // A directory that another writer placed over the header's type-table
  // words would change with them: it is first written anew at the end.
  for (size_t i = 0; rc == 0 && (file->flags & RSCFF_TABLE_DIRTY) && i < file->types.size(); ++i) {
    RscTypeMapEntry* t = file->types[i].get();
    const uint64_t end = uint64_t(t->dirOffset) + uint64_t(t->entryCount) * RSCFILE_DIR_ENTRY_SIZE;
    if ((t->flags & (RSCTF_DELETED | RSCTF_DIRTY)) || t->entryCount == 0 ||
        t->dirOffset >= uint32_t(RSCHDR_TYPE_TABLE + 8) || end <= uint64_t(RSCHDR_TYPE_TABLE))
      continue;
    if ((rc = rscMgr_ensureRanges(file, t))) break;
    rscMgr_touchType(file, t);
    rc = flushTypeEntry(handle, file, t);
  }
  if (rc == 0 && (file->flags & RSCFF_TABLE_DIRTY)) {
    FILE* stream = rscMgr_recordStream(file);
    rc = stream ? rscMgr_writeTypeTable(file, stream) : zelErrno;
  }
  // The slot may have moved if the table grew meanwhile.
  if (RscFileSlot* s = rscMgr_slot(handle)) s->flags |= always;
  file->flushFailed = rc != 0;
  return rc;
}
