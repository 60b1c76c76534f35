// The resource map for the dump tool: every type of a file with its whole
// directory. Unchanged types come from the disk as they are; a type with
// unwritten changes is given its live records.
#include <cstdlib>
#include <cstring>

#include "rscmgr_state.h"

[[noreturn]] static void mapOutOfMemory() {
  std::fputs("Error allocating memory for resource map. Aborted.\n", stderr);
  std::exit(1);
}

int rscMgr_getResourceMap(rfHandle handle, int32_t* platformId, RscMapType** map) {
  if (!platformId || !map) return RMERR_BADARG;
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  RscFileRecord* file = slot->file;
  FILE* stream = rscMgr_recordStream(file);
  if (!stream) return zelErrno;
  size_t count = file->types.size();
  auto* out = new (std::nothrow) RscMapType[count ? count : 1]();
  if (!out) mapOutOfMemory();
  for (size_t i = 0; i < count; ++i) {
    RscTypeMapEntry* t = file->types[i].get();
    RscMapType& m = out[i];
    m.flags = (t->flags & RSCTF_DELETED) ? 1 : 0;
    m.typeId = t->typeId;
    int rc = 0;
    if ((t->flags & RSCTF_DIRTY) && !(t->flags & RSCTF_DELETED)) {
      std::vector<RscDirEntry> live;
      rc = rscMgr_walkLive(file, t, [&](const RscLiveRecord& rec) {
        RscDirEntry e{};
        e.id = rec.id;
        e.offset = rec.offset;
        e.size = rec.size;
        std::string onDisk = rscMgr_aliasOnDisk(file, rec.alias);
        std::memcpy(e.aliasText, onDisk.c_str(), std::min<size_t>(onDisk.size(), RSCFILE_ALIAS_FIELD));
        e.aliasLength = uint32_t(rec.alias.size());
        if (rec.hasAlias) e.aliasHash = rscMgr_hashName(rec.alias.c_str(), 0);
        live.push_back(e);
        return 0;
      });
      if (rc == 0 && !live.empty()) {
        m.entries = new (std::nothrow) RscDirEntry[live.size()];
        if (!m.entries) mapOutOfMemory();
        std::copy(live.begin(), live.end(), m.entries);
        m.count = uint32_t(live.size());
      }
    } else if (t->entryCount > 0) {
      rc = rscMgr_readDirectory(&m.entries, stream, t->dirOffset, int32_t(t->entryCount), file->aliasForm() ? 1 : 0);
      if (rc == 0) m.count = t->entryCount;
    }
    if (rc) {
      rscMgr_freeResourceMap(out, int(i) + 1);
      return rc;
    }
  }
  *platformId = file->platformId;
  *map = out;
  return int(count);
}

void rscMgr_freeResourceMap(RscMapType* map, int count) {
  if (!map) return;
  for (int i = 0; i < count; ++i) delete[] map[i].entries;
  delete[] map;
}
