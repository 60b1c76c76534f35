// Opening resource files: the search along KV_RSRCPATH, duplicate opens by
// one or more owners (a file is the same file when device and inode match),
// reading the header and type table into a new file record, and the raw
// readers of type tables and directories that the tools use.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "rscmgr_state.h"
#include "toollib/fileutil.h"

static uint32_t slotFlagsFor(int mode) {
  uint32_t f = RSCSF_USED;
  if (mode & RSCOPEN_DENYWRITE) f |= RSCSF_DENYWRITE;
  if (mode & RSCOPEN_WRITE) f |= RSCSF_WRITABLE;
  if (!(mode & RSCOPEN_NOCOMPACT)) f |= RSCSF_COMPACT;
  if (!(mode & RSCOPEN_NOTSEARCHED)) f |= RSCSF_SEARCHABLE;
  if (mode & RSCOPEN_FIRSTSEARCHED) f |= RSCSF_FIRST;
  if (mode & RSCOPEN_STUB) f |= RSCSF_STUB;
  if (mode & RSCOPEN_MARKED) f |= RSCSF_MARKED;
  if (mode & RSCOPEN_FLUSHALWAYS) f |= RSCSF_FLUSHALWAYS;
  return f;
}

RscFileRecord* rscMgr_findOpenRecord(dev_t device, ino_t inode) {
  for (auto& s : rscMgr_state().slots)
    if (s.file && s.file->state != FH_NOT_IN_USE && s.file->device == device && s.file->inode == inode)
      return s.file;
  return nullptr;
}

static rfHandle freeSlot(bool grow) {
  RscManager& m = rscMgr_state();
  if (m.slots.empty()) m.slots.resize(RSCMGR_INITIAL_SLOTS);
  for (size_t h = 1; h < m.slots.size(); ++h)
    if (!m.slots[h].file) return rfHandle(h);
  if (!grow) return 0;
  size_t old = m.slots.size();
  m.slots.resize(old + RSCMGR_SLOT_GROWTH);
  return rfHandle(old);
}

static void addToOwner(RscOwner* owner, rfHandle handle, const RscFileSlot& slot) {
  (slot.flags & RSCSF_FIRST ? owner->firstSearched : owner->files).push_back(handle);
}

int rscMgr_readTypeTable(RscTypeEntry* entries, int32_t count, int64_t offset, FILE* stream) {
  if (count == 0) return 0;
  if (!entries || !stream || count < 0 || offset < 0) return RMERR_BADARG;
  uint64_t size = 0;
  uint64_t bytes = uint64_t(count) * RSCFILE_TYPE_ENTRY_SIZE;
  if (rscIo_size(stream, &size) || uint64_t(offset) + bytes > size) return RMERR_BADFILE;
  std::vector<uint8_t> buffer(bytes);
  if (int rc = rscIo_readAt(stream, buffer.data(), buffer.size(), uint64_t(offset))) return rc;
  for (int32_t i = 0; i < count; ++i) rscFile_decodeTypeEntry(&entries[i], buffer.data() + size_t(i) * 24);
  return 0;
}

int rscMgr_readDirectory(RscDirEntry** buffer, FILE* stream, int64_t offset, int32_t count, int aliasForm) {
  if (!buffer || !stream || count <= 0 || offset < 0) return RMERR_BADARG;
  uint64_t size = 0;
  uint64_t bytes = uint64_t(count) * RSCFILE_DIR_ENTRY_SIZE;
  if (rscIo_size(stream, &size) || uint64_t(offset) + bytes > size) return RMERR_BADFILE;
  std::vector<uint8_t> raw(bytes);
  if (int rc = rscIo_readAt(stream, raw.data(), raw.size(), uint64_t(offset))) return rc;
  if (!*buffer) {
    *buffer = new (std::nothrow) RscDirEntry[size_t(count)];
    if (!*buffer) return RMERR_NOMEMORY;
  }
  for (int32_t i = 0; i < count; ++i)
    rscFile_decodeDirEntry(&(*buffer)[i], raw.data() + size_t(i) * RSCFILE_DIR_ENTRY_SIZE, aliasForm);
  return 0;
}

int rscMgr_readDirectoryOfFile(RscDirEntry** buffer, rfHandle handle, int64_t offset, int32_t count) {
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  FILE* stream = rscMgr_recordStream(slot->file);
  if (!stream) return zelErrno;
  return rscMgr_readDirectory(buffer, stream, offset, count, slot->file->aliasForm() ? 1 : 0);
}

void rscMgr_freeDirectory(RscDirEntry* buffer) { delete[] buffer; }

static bool wanted(uint32_t type, const uint32_t* types, int count) {
  if (!types || count <= 0) return true;
  if (type == RSCTYPE_ALIA || type == RSCTYPE_DDEF) return true;
  return std::find(types, types + count, type) != types + count;
}

// Reads header and type table; on failure the caller closes the stream.
static int readFileStructure(RscFileRecord* file, FILE* stream, const uint32_t* types, int count) {
  uint64_t size = 0;
  if (rscIo_size(stream, &size) || size < uint64_t(RSCFILE_HEADER_SIZE)) return RMERR_BADFILE;
  uint8_t bytes[RSCFILE_HEADER_READ];
  if (rscIo_readAt(stream, bytes, sizeof bytes, 0)) return RMERR_BADFILE;
  RscFileHeader header;
  if (rscFile_decodeHeader(&header, bytes, sizeof bytes)) return RMERR_BADFILE;
  if ((header.layoutFlag & 1) && rscFile_checkLayout(header.layout)) return RMERR_BADFILE;
  if (uint64_t(header.typeTableOffset) + uint64_t(header.typeCount) * RSCFILE_TYPE_ENTRY_SIZE > size)
    return RMERR_BADFILE;
  std::vector<RscTypeEntry> entries(header.typeCount);
  if (rscMgr_readTypeTable(entries.data(), int32_t(header.typeCount), header.typeTableOffset, stream))
    return RMERR_BADFILE;
  file->tableOffset = header.typeTableOffset;
  file->tableCount = header.typeCount;
  file->platformId = header.platformId;
  file->layoutFlag = header.layoutFlag;
  file->layout = header.layout;
  if (header.layoutFlag & 1) file->flags |= RSCFF_ALIAS_FORM;
  for (const RscTypeEntry& e : entries) {
    auto t = std::make_unique<RscTypeMapEntry>();
    t->flags = (e.flags & 1) ? RSCTF_DELETED : 0;
    t->typeId = e.typeId;
    t->entryCount = e.count;
    t->dirOffset = e.dirOffset;
    if (!(t->flags & RSCTF_DELETED)) ++file->liveTypes;
    file->types.push_back(std::move(t));
  }
  int remembered = 0;
  for (auto& t : file->types) {
    if ((t->flags & RSCTF_DELETED) || !wanted(t->typeId, types, count)) continue;
    if (int rc = rscMgr_ensureRanges(file, t.get())) remembered = rc;
  }
  return remembered ? RMERR_BADFILE : 0;
}

static int openNewRecord(RscFileRecord** out, const char* fullName, int mode, const uint32_t* types, int count) {
  auto file = std::make_unique<RscFileRecord>();
  file->name = fullName;
  file->nameHash = rscMgr_hashName(fullName, 1);
  int rc = rscMgr_takePoolEntry(file.get());
  if (rc < 0) return rc;
  FILE* stream = std::fopen(fullName, "r+b");
  file->mode = "r+b";
  if (!stream) {
    if (mode & RSCOPEN_WRITE) {
      rscMgr_releasePoolEntry(file.get());
      return RMERR_READONLY;
    }
    stream = std::fopen(fullName, "rb");
    file->mode = "rb";
    if (!stream) {
      rscMgr_releasePoolEntry(file.get());
      return RMERR_BADFILE;
    }
  }
  rscMgr_trace(RSCTRACE_FOPEN, "%s%s\n", "DBG3 - fopen              - filename = ", fullName);
  rscMgr_state().pool[file->pool] = stream;
  file->state = FH_ACTIVE;
  struct stat st;
  rc = fstat(fileno(stream), &st) == 0 ? readFileStructure(file.get(), stream, types, count) : RMERR_BADFILE;
  if (rc) {
    rscMgr_closeRecord(file.release(), false);
    return RMERR_BADFILE;
  }
  file->device = st.st_dev;
  file->inode = st.st_ino;
  *out = file.release();
  return 0;
}

static int openDuplicate(rfHandle* handle, rfHandle found, int mode, RscOwner* owner) {
  RscManager& m = rscMgr_state();
  RscFileSlot& f = m.slots[size_t(found)];
  bool readOnlyStream = std::strcmp(f.file->mode, "rb") == 0;
  if (f.owner == owner) {
    if ((mode & RSCOPEN_WRITE) && readOnlyStream) return RMERR_READONLY;
    if ((mode & RSCOPEN_WRITE) && !(f.flags & RSCSF_WRITABLE)) f.flags |= RSCSF_WRITABLE | RSCSF_COMPACT;
    if (mode & RSCOPEN_STUB) f.flags |= RSCSF_STUB;
    ++f.openCount;
    *handle = found;
    return 0;
  }
  if ((mode & RSCOPEN_WRITE) && (readOnlyStream || (f.flags & RSCSF_DENYWRITE))) return RMERR_READONLY;
  rfHandle h = freeSlot(false);
  if (h == 0) return RMERR_NOSLOT;
  RscFileSlot& s = m.slots[size_t(h)];
  s.file = f.file;
  s.owner = owner;
  s.flags = slotFlagsFor(mode);
  s.openCount = 1;
  ++s.file->openCount;
  ++m.usedSlots;
  *handle = h;
  return 0;
}

int rscMgr_openFileForOwner(rfHandle* handle, const char* name, int mode, RscOwner* owner,
                            const uint32_t* wantedTypes, int wantedCount) {
  RscManager& m = rscMgr_state();
  if (!handle) return RMERR_BADARG;
  *handle = 0;
  owner = rscMgr_slotOwnerOrCurrent(owner);
  if (!name) {
    if (!owner->hasDefault) return ZELERR_RSCFILENOTFOUND;
    name = owner->defaultName.c_str();
  }
  char fullName[FILESPEC_BUILD_SIZE] = {0};
  int rc = fileUtil_findOnPath(nullptr, fullName, sizeof fullName, name, "KV_RSRCPATH", nullptr, 0);
  if (rc != 0) return rc;
  struct stat st;
  if (stat(fullName, &st) != 0) return -1;
  if (m.slots.empty()) m.slots.resize(RSCMGR_INITIAL_SLOTS);
  rfHandle found = 0;
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (size_t h = 1; h < m.slots.size(); ++h) {
      const RscFileSlot& s = m.slots[h];
      if (!s.file || s.file->state == FH_NOT_IN_USE) continue;
      if (pass == 0 && s.owner != owner) continue;
      if (s.file->device == st.st_dev && s.file->inode == st.st_ino) {
        found = rfHandle(h);
        break;
      }
    }
  rfHandle h = 0;
  if (found) {
    const RscFileSlot& f = m.slots[size_t(found)];
    if ((mode & RSCOPEN_FIRSTSEARCHED) && (f.flags & RSCSF_FIRST) && f.owner == owner) return RMERR_EXISTS;
    if ((rc = openDuplicate(&h, found, mode, owner))) return rc;
    rscMgr_trace(RSCTRACE_OPEN, "DBG1 - openFile (dup %3d) - rfHandle = %3d, mode = 0x%08X\n", found, h,
                 uint32_t(mode));
  } else {
    RscFileRecord* file = nullptr;
    if ((rc = openNewRecord(&file, fullName, mode, wantedTypes, wantedCount))) return rc;
    h = freeSlot(true);
    RscFileSlot& s = m.slots[size_t(h)];
    s.file = file;
    s.owner = owner;
    s.flags = slotFlagsFor(mode);
    s.openCount = 1;
    file->openCount = 1;
    ++m.openFiles;
    ++m.usedSlots;
    rscMgr_trace(RSCTRACE_OPEN, "DBG1 - openFile           - rfHandle = %3d, mode = 0x%08X\n", h, uint32_t(mode));
  }
  addToOwner(owner, h, m.slots[size_t(h)]);
  *handle = h;
  return 0;
}

int rscMgr_openFile(rfHandle* handle, const char* name, int mode) {
  return rscMgr_openFileForOwner(handle, name, mode, nullptr, nullptr, 0);
}

int rscMgr_openFileTypes(rfHandle* handle, const char* name, const uint32_t* wantedTypes, int wantedCount) {
  return rscMgr_openFileForOwner(handle, name, 0, nullptr, wantedTypes, wantedCount);
}

int rscMgr_isResourceFile(const char* name) {
  if (!name) return 0;
  char fullName[FILESPEC_BUILD_SIZE] = {0};
  if (fileUtil_findOnPath(nullptr, fullName, sizeof fullName, name, "KV_RSRCPATH", nullptr, 0) != 0) return 0;
  FILE* stream = std::fopen(fullName, "rb");
  if (!stream) return 0;
  uint8_t header[RSCFILE_HEADER_SIZE];
  bool ok = std::fread(header, 1, sizeof header, stream) == sizeof header;
  std::fclose(stream);
  if (!ok) return 0;
  uint32_t sig = rscFile_getWord(header + RSCHDR_SIGNATURE);
  return sig == RSCFILE_SIG_RFL5 || sig == RSCFILE_SIG_RFIL;
}
