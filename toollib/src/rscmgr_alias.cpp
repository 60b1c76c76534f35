// Aliases: the alias tree of a type (records ordered by hash and number),
// reading a type's 'Alia' table at open, giving a record an alias, and the
// alias look-ups.
#include <cstring>

#include "rscmgr_state.h"
#include "toollib/mem.h"

RscAliasRecord* rscMgr_newAlias(RscTypeMapEntry* type, int32_t id, const std::string& text, uint32_t number) {
  auto record = std::make_unique<RscAliasRecord>();
  record->hash = rscMgr_hashName(text.c_str(), 0);
  record->number = number;
  record->id = id;
  record->text = text;
  RscAliasRecord* p = record.get();
  type->aliases.emplace(RscAliasKey{p->hash, p->number}, std::move(record));
  type->flags |= RSCTF_ALIASES;
  return p;
}

void rscMgr_removeAlias(RscTypeMapEntry* type, RscAliasRecord* alias) {
  if (!alias) return;
  auto range = type->aliases.equal_range(RscAliasKey{alias->hash, alias->number});
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.get() == alias) {
      type->retiredAliases.push_back(std::move(it->second));
      type->aliases.erase(it);
      return;
    }
}

RscAliasRecord* rscMgr_lookupAlias(RscTypeMapEntry* type, uint32_t hash, uint32_t number, const int32_t* id,
                                   const char* text, int* result) {
  auto lo = type->aliases.lower_bound(RscAliasKey{hash, number});
  auto hi = number ? type->aliases.upper_bound(RscAliasKey{hash, number})
                   : type->aliases.upper_bound(RscAliasKey{hash, UINT32_MAX});
  RscAliasRecord* accepted = nullptr;
  for (auto it = lo; it != hi; ++it) {
    RscAliasRecord* a = it->second.get();
    if (id && a->id != *id) continue;
    if (text && a->text != text) continue;
    if (accepted) {
      *result = RMERR_ALIASAMBIGUOUS;
      return nullptr;
    }
    accepted = a;
  }
  *result = accepted ? 0 : ZELERR_RSCNOTFOUND;
  return accepted;
}

std::string rscMgr_aliasOnDisk(const RscFileRecord* file, const std::string& text) {
  if (file->aliasForm() || text.size() <= size_t(RSCFILE_ALIAS_FIELD)) return text;
  return text.substr(0, RSCFILE_ALIAS_FIELD);
}

int rscMgr_setAlias(RscFileRecord* file, RscTypeMapEntry* type, RscDirRecord* record, const char* text) {
  rscMgr_touchType(file, type);
  if (!text || !*text) {
    record->alias = nullptr;
    return 0;
  }
  record->alias = rscMgr_newAlias(type, record->id, text, type->nextAlias++);
  type->flags |= RSCTF_ALIASES_CHANGED | RSCTF_ALIASES | RSCTF_DIRTY;
  return 0;
}

void rscMgr_readAliasTable(rfHandle handle, RscFileRecord* file, RscTypeMapEntry* type) {
  rscMgr_trace(RSCTRACE_ALIAS, "Processing aliases for typeid 0x%08X...\n", type->typeId);
  type->nextAlias = 1;
  RscTypeMapEntry* aliaType = rscMgr_findType(file, RSCTYPE_ALIA, false);
  if (!aliaType) return;
  int rc = 0;
  RscDirRecord* rec = rscMgr_findRecord(file, aliaType, int32_t(type->typeId), nullptr, true, nullptr, &rc);
  if (!rec) return;
  uint32_t offset = rec->offset, size = rec->size;
  void* data = nullptr;
  uint32_t memSize = 0;
  if (rscMgr_readRecordData(file, handle, RSCTYPE_ALIA, aliaType, offset, size, &data, &memSize)) return;
  std::vector<RscAliasRecord> records;
  rscFile_decodeAliasTable(static_cast<const uint8_t*>(data), memSize, &records);
  rscMem_free(data, 1);
  for (auto& r : records) {
    rscMgr_trace(RSCTRACE_ALIAS, "RSCID = 0x%08X, alias = (%s)\n", uint32_t(r.id), r.text.c_str());
    if (type->nextAlias <= r.number) type->nextAlias = r.number + 1;
    auto record = std::make_unique<RscAliasRecord>(std::move(r));
    RscAliasKey key{record->hash, record->number};
    type->aliases.emplace(key, std::move(record));
    type->flags |= RSCTF_ALIASES;
  }
  // Reading the table of 'Alia' itself loaded one of its ranges before its
  // aliases were known: let it resolve them again.
  for (RscDirRange& r : type->ranges)
    if (r.loaded && !r.changed && r.diskCount > 0) rscMgr_unloadRange(&r);
}

const char* rscMgr_getAlias(rfHandle handle, uint32_t type, int32_t id, uint32_t hash, uint32_t number) {
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) return nullptr;
  RscTypeMapEntry* t = rscMgr_findType(slot->file, type, false);
  if (!t) return nullptr;
  int rc = 0;
  RscDirRange* range = nullptr;
  if (!rscMgr_findRecord(slot->file, t, id, nullptr, false, &range, &rc) || !range) return nullptr;
  for (auto& r : range->records) {
    if (r.id != id || !r.alias || (r.flags & RSCREC_DELETED)) continue;
    if (number == 0 || (r.alias->hash == hash && r.alias->number == number)) return r.alias->text.c_str();
  }
  return nullptr;
}
