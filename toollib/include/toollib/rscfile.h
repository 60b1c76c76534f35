// The resource-file manager: open resource files and their owners, creating
// and closing (with compaction), directories and aliases, loaded resources,
// queries and the write side, plus the raw readers the tools use.
//
// Every call returns 0 or a negative error code unless said otherwise;
// calls that return pointers leave their code in zelErrno. Resource data is
// held in memory in the native layout (platform id 10); a loaded resource is
// released with rscMgr_free, never with the heap's release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toollib/errors.h"
#include "toollib/platform.h"

// ---------------------------------------------------------------------------
// Handles, open modes, file states.
// ---------------------------------------------------------------------------
// Small positive index into the open-file table; 0 means no file (and, where
// a call accepts it, all the owner's files).
using rfHandle = int32_t;

// Open-mode bits.
constexpr int RSCOPEN_WRITE = 0x1;          // writable: add, write, rename, delete
constexpr int RSCOPEN_NOCOMPACT = 0x2;      // no flush and no compaction at close
constexpr int RSCOPEN_FIRSTSEARCHED = 0x4;  // kept in the owner's first-searched list
constexpr int RSCOPEN_NOTSEARCHED = 0x8;    // left out of owner-wide look-ups
constexpr int RSCOPEN_DENYWRITE = 0x10;     // no other owner may open it for writing
constexpr int RSCOPEN_STUB = 0x20;          // kept open by the close-many calls
constexpr int RSCOPEN_MARKED = 0x40;        // closed by rscMgr_closeMarked
constexpr int RSCOPEN_FLUSHALWAYS = 0x80;   // flushed after every add, write, delete

// File states.
constexpr int FH_NOT_IN_USE = 0;
constexpr int FH_ACTIVE = 1;   // stream open
constexpr int FH_DORMANT = 2;  // stream closed to free a pool entry
constexpr int FH_LOCKED = 3;   // stream open and never made dormant

// Table and pool sizes.
constexpr int RSCMGR_INITIAL_SLOTS = 11;  // handles 1 to 10
constexpr int RSCMGR_SLOT_GROWTH = 10;
constexpr int RSCMGR_STREAMS = 12;
constexpr int RSCMGR_MAX_NAME = 128;      // longest full name, NUL included

// ---------------------------------------------------------------------------
// Error codes of the manager (FILEERR_*, ZELERR_INSFMEMORY, RMERR_BADARG and
// ZELERR_DATADEFNOTFOUND are in errors.h).
// ---------------------------------------------------------------------------
constexpr int RMERR_READONLY = -108;
constexpr int RMERR_ALIASAMBIGUOUS = -124;  // two aliases match: treated as not found
constexpr int RMERR_NULLRESULT = -509;
constexpr int RMERR_GENERAL = -900;
constexpr int RMERR_BADFILE = -901;
constexpr int ZELERR_RSCFILENOTFOUND = -903;
constexpr int RMERR_NOMEMORY = -904;
constexpr int RMERR_NOTWRITABLE = -906;
constexpr int RMERR_NOTLOADED = -907;
constexpr int RMERR_TYPENOTFOUND = -908;
constexpr int RMERR_EXISTS = -909;
constexpr int RMERR_INUSE = -911;
constexpr int ZELERR_RSCNOTFOUND = -912;
constexpr int RMERR_BADQUERY = -914;
constexpr int RMERR_WRITEPENDING = -915;
constexpr int RMERR_NORANGE = -916;
constexpr int RMERR_NOTOPEN = -917;
constexpr int RMERR_ZEROSIZE = -918;
constexpr int RMERR_BADHANDLE = -919;
constexpr int RMERR_NOALIAS = -920;
constexpr int RMERR_OPENFAILED = -922;
constexpr int RMERR_NOSLOT = -923;
constexpr int RMERR_BADPLATFORM = -1106;

// The manager's last-error word.
extern int zelErrno;

// ---------------------------------------------------------------------------
// The file format.
// ---------------------------------------------------------------------------
constexpr uint32_t rscMgr_fourChar(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}
constexpr uint32_t RSCTYPE_ALIA = 0x416C6961;  // 'Alia' alias table of one type
constexpr uint32_t RSCTYPE_DDEF = 0x64446566;  // 'dDef' data definition of one type
constexpr uint32_t RSCTYPE_STRL = 0x7374724C;  // 'strL' string list
constexpr uint32_t RSCTYPE_RTCF = 0x72744366;  // 'rtCf' multi-byte text configuration
constexpr uint32_t RSCTYPE_ZELI = 0x5A656C49;  // 'ZelI' linked application program
constexpr uint32_t RSCFILE_SIG_RFL5 = 0x72466C35;  // 'rFl5'
constexpr uint32_t RSCFILE_SIG_RFIL = 0x7246696C;  // 'rFil'
constexpr int32_t RSCFILE_VERSION_RFL5 = 0x500;
constexpr int32_t RSCFILE_VERSION_RFIL = 0x400;

constexpr int RSCFILE_HEADER_SIZE = 340;
constexpr int RSCFILE_HEADER_READ = 128;  // the part an open reads
constexpr int RSCFILE_TITLE_FIELD = 64;
constexpr int RSCFILE_TITLE_MAX = 63;
constexpr int RSCFILE_TYPE_ENTRY_SIZE = 24;
constexpr int RSCFILE_DIR_ENTRY_SIZE = 32;
constexpr int RSCFILE_ALIAS_FIELD = 16;
constexpr const char* RSCFILE_DEFAULT_TITLE = "Tavromesquin Resource File - Version 5.0";

// Offsets of the header's words.
constexpr int RSCHDR_VERSION = 64;
constexpr int RSCHDR_CALLER_VERSION = 68;
constexpr int RSCHDR_SIGNATURE = 72;
constexpr int RSCHDR_TYPE_TABLE = 76;  // offset, then count at 80
constexpr int RSCHDR_TYPE_COUNT = 80;
constexpr int RSCHDR_PLATFORM = 84;
constexpr int RSCHDR_LAYOUT_FLAG = 88;
constexpr int RSCHDR_LAYOUT = 92;

// The header, decoded.
struct RscFileHeader {
  char title[RSCFILE_TITLE_FIELD + 1];  // the title without its 0x1A, NUL-terminated
  int32_t version;
  int32_t callerVersion;
  uint32_t signature;
  uint32_t typeTableOffset;
  uint32_t typeCount;
  int32_t platformId;
  int32_t layoutFlag;
  DataLayout layout;
};

// One type-table entry, decoded.
struct RscTypeEntry {
  uint32_t flags;  // bit 0: deleted
  uint32_t typeId;
  uint32_t count;
  uint32_t dirOffset;
};

// One directory entry, decoded. aliasForm tells which alias field is valid.
struct RscDirEntry {
  uint32_t flags;  // non-zero: deleted
  int32_t id;
  uint32_t offset;
  uint32_t size;
  // 'rFil' form: the text (at most 16 characters, NUL-terminated here).
  char aliasText[RSCFILE_ALIAS_FIELD + 1];
  // 'rFl5' form.
  uint32_t aliasHash;
  uint32_t aliasNumber;
  uint32_t aliasLength;  // 0: no alias
};

// The alias hash: h = 2h + c and x ^= c over the signed bytes, result
// h ^ (x << 24); foldCase lower-cases 'A'..'Z' first (used for file names).
uint32_t rscMgr_hashName(const char* text, int foldCase);

// Decoders and encoders of the on-disk records (little-endian words).
int rscFile_decodeHeader(RscFileHeader* header, const uint8_t* bytes, size_t length);
void rscFile_encodeHeader(uint8_t bytes[RSCFILE_HEADER_SIZE], const char* title, int32_t callerVersion,
                          int32_t platformId, const DataLayout* layout);
void rscFile_decodeTypeEntry(RscTypeEntry* entry, const uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE]);
void rscFile_encodeTypeEntry(uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE], const RscTypeEntry& entry);
void rscFile_decodeDirEntry(RscDirEntry* entry, const uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE], int aliasForm);
void rscFile_encodeDirEntry(uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE], const RscDirEntry& entry, int aliasForm);
// 0 when every alignment of the layout is 1, 2, 4 or 8, else RMERR_BADFILE.
int rscFile_checkLayout(const DataLayout& layout);

// ---------------------------------------------------------------------------
// Owners.
// ---------------------------------------------------------------------------
struct RscOwner;
// The owner the manager works for: one static record.
RscOwner* rscMgr_currentOwner();
// Further owners (the console programs use only the current one). A new
// owner has the default file name given (may be null) and no files; destroy
// closes its files first.
RscOwner* rscMgr_createOwner(const char* defaultName);
void rscMgr_destroyOwner(RscOwner* owner);
// The name an open without a name uses (copied; null clears it).
void rscMgr_setDefaultFileName(RscOwner* owner, const char* name);

// ---------------------------------------------------------------------------
// Opening, creating, closing.
// ---------------------------------------------------------------------------
int rscMgr_openFile(rfHandle* handle, const char* name, int mode);
// wantedTypes (count entries, may be null) limits the directories read at
// open to those types and 'Alia' and 'dDef'; others are read when first used.
int rscMgr_openFileForOwner(rfHandle* handle, const char* name, int mode, RscOwner* owner,
                            const uint32_t* wantedTypes, int wantedCount);
int rscMgr_openFileTypes(rfHandle* handle, const char* name, const uint32_t* wantedTypes, int wantedCount);
// An invalid handle is ignored.
void rscMgr_closeFile(rfHandle handle);

// title may be null (the default title). The created file is closed again.
int rscMgr_createFileForPlatform(const char* name, const char* title, int32_t callerVersion, int32_t platformId);
int rscMgr_createFile(const char* name, const char* title, int32_t callerVersion);

void rscMgr_closeOwnerFiles(RscOwner* owner);
void rscMgr_closeFirstSearched();
void rscMgr_closeMarked();
// Closes everything and frees every table, cache and pool of the manager.
void rscMgr_closeAll();

int rscMgr_setSearchable(rfHandle handle, int on);
int rscMgr_lockFile(rfHandle handle);
// 1 when the file, found along KV_RSRCPATH, opens and carries a signature.
int rscMgr_isResourceFile(const char* name);
// A stream for the tools ("rb" lets others read and write); null with
// zelErrno RMERR_OPENFAILED.
FILE* rscMgr_fopen(const char* name, const char* mode);
// The state of a handle's file (FH_*), FH_NOT_IN_USE for an invalid one.
int rscMgr_fileState(rfHandle handle);
// Number of slots of the open-file table (0 before the first open).
int rscMgr_tableSize();

// ---------------------------------------------------------------------------
// Raw access.
// ---------------------------------------------------------------------------
// The handle's stream (a dormant file is reactivated); null with zelErrno.
FILE* rscMgr_getStream(rfHandle handle);
// Length of the file; 0 with zelErrno set on failure.
int64_t rscMgr_getFileSize(rfHandle handle);
// 0, -1 on a short read, or an error code.
int rscMgr_readRaw(void* buffer, int32_t length, rfHandle handle, int64_t offset);
// how 2 appends at the end and ignores offset; otherwise writes at offset and
// drops the read-cache slots it overlaps. 0 or -1 (or an error code).
constexpr int RSCWRITE_APPEND = 2;
int rscMgr_writeRaw(const void* buffer, int32_t length, rfHandle handle, int64_t offset, int how);
int rscMgr_truncateFile(rfHandle handle, int64_t length);
// count type entries at offset. RMERR_BADARG for a null result or stream.
int rscMgr_readTypeTable(RscTypeEntry* entries, int32_t count, int64_t offset, FILE* stream);
// count directory entries at offset into *buffer (a null *buffer gets a new
// array from new[]; release it with rscMgr_freeDirectory). RMERR_BADARG for a
// null buffer pointer, stream or a zero count; RMERR_BADFILE when the
// entries reach beyond the end of the file.
int rscMgr_readDirectory(RscDirEntry** buffer, FILE* stream, int64_t offset, int32_t count, int aliasForm);
int rscMgr_readDirectoryOfFile(RscDirEntry** buffer, rfHandle handle, int64_t offset, int32_t count);
void rscMgr_freeDirectory(RscDirEntry* buffer);

// ---------------------------------------------------------------------------
// Traces and the read cache.
// ---------------------------------------------------------------------------
// 0 prints the file table; 1 to 319 toggles that trace bit.
void rscMgr_debug(const char* text);
void rscMgr_dumpFileTable();
void rscMgr_trace(int bit, const char* format, ...) __attribute__((format(printf, 2, 3)));

constexpr int RSCCACHE_SLOT = 2000;
int rscMgr_enableReadCache(int32_t totalBytes);
int rscMgr_readCached(void* buffer, int32_t length, rfHandle handle, int64_t offset);
void rscMgr_invalidateCache(FILE* stream, int64_t offset, int64_t length);
void rscMgr_dropCacheSlots(rfHandle handle);
void rscMgr_freeReadCache();

// ---------------------------------------------------------------------------
// Flush.
// ---------------------------------------------------------------------------
int rscMgr_flushFile(rfHandle handle);
int rscMgr_flushType(rfHandle handle, uint32_t type);

// ---------------------------------------------------------------------------
// Loaded resources.
// ---------------------------------------------------------------------------
// The data, or null with zelErrno. Handle 0 searches the owner's files.
void* rscMgr_load(rfHandle handle, uint32_t type, int32_t id);
// With an alias both the alias and the id must match.
void* rscMgr_loadByAlias(rfHandle handle, uint32_t type, int32_t id, const char* alias);
void* rscMgr_loadForOwner(rfHandle handle, uint32_t type, int32_t id, const char* alias, RscOwner* owner);
int rscMgr_free(void* data);
// Number of loaded resources.
int rscMgr_loadedCount();

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------
// Codes of rscMgr_queryResource; result points at an int32_t, or at a
// pointer for the pointer codes.
constexpr int RSCQ_SIZE = 1, RSCQ_TYPE = 2, RSCQ_ID = 3, RSCQ_HANDLE = 4, RSCQ_FILENAME = 5, RSCQ_ALIAS = 7,
              RSCQ_STORED = 16, RSCQ_PLATFORM = 17, RSCQ_LAYOUT = 18;
int rscMgr_queryResource(void* result, const void* data, int code);

// Codes of rscMgr_queryType; arg is the position n or an id.
constexpr int RSCQT_NTH_ID = 3, RSCQT_NTH_HANDLE = 4, RSCQT_NTH_FILENAME = 5, RSCQT_COUNT = 6,
              RSCQT_NTH_ALIAS = 7, RSCQT_FREE_FROM_ZERO = 13, RSCQT_FREE_ABOVE = 14, RSCQT_FREE_BELOW = 20,
              RSCQT_HAS_RECORD = 21, RSCQT_HIGHEST = 22, RSCQT_LOWEST = 23;
// resultSize is the size of the result buffer in bytes (word codes need 4;
// the texts of codes 5 and 7 must fit).
int rscMgr_queryType(void* result, size_t resultSize, rfHandle handle, uint32_t type, int code, int32_t arg);
int rscMgr_queryTypeByAlias(void* result, size_t resultSize, rfHandle handle, uint32_t type, int code,
                            int32_t arg, const char* alias);
int rscMgr_getIdByAlias(int32_t* result, rfHandle handle, uint32_t type, const char* alias);

// Codes of rscMgr_queryFile.
constexpr int RSCQF_HANDLES = 4, RSCQF_NAME = 5, RSCQF_HANDLE_COUNT = 6, RSCQF_TYPE_COUNT = 8,
              RSCQF_CALLER_VERSION = 9, RSCQF_VERSION = 10, RSCQF_TITLE = 11, RSCQF_ZELI = 12, RSCQF_TYPES = 15,
              RSCQF_PLATFORM = 17, RSCQF_LAYOUT = 18, RSCQF_MODE = 19, RSCQF_OWNER = 25,
              RSCQF_ALL_TYPE_COUNT = 26, RSCQF_ALL_TYPES = 27;
// owner null means the current owner.
int rscMgr_queryFile(void* result, size_t resultSize, rfHandle handle, int code, RscOwner* owner);
int rscMgr_queryFileByName(void* result, size_t resultSize, const char* name, int code);

// Full name of a handle's file (pointer valid while it is open).
int rscMgr_getFileName(const char** result, rfHandle handle);
struct RscEntryInfo {
  rfHandle handle;
  FILE* stream;
  uint32_t offset;
  uint32_t size;
};
int rscMgr_getEntryInfo(rfHandle handle, uint32_t type, int32_t id, RscEntryInfo* result);
// 1 when no live resource of the type has the id, 0 when one has, or an error.
int rscMgr_isFreeId(rfHandle handle, uint32_t type, int32_t id);
int rscMgr_countOwnerFiles(RscOwner* owner);
// Up to capacity handles of the owner (file list, then first-searched); the
// number written.
int rscMgr_listOwnerFiles(RscOwner* owner, rfHandle* handles, int capacity);
// Alias text of the live record (type, id) whose alias has (hash, number);
// number 0 takes any alias of the id. Null when none; valid until the alias
// changes or the file closes.
const char* rscMgr_getAlias(rfHandle handle, uint32_t type, int32_t id, uint32_t hash, uint32_t number);

// One live resource as the visitor sees it.
struct RscResourceInfo {
  uint32_t type;
  int32_t id;
  uint32_t offset;
  uint32_t size;
  const char* alias;  // null when none
};
// Calls visit for every live resource of the type (every type when type is
// 0, in type-table order) in id order; a non-zero result of visit ends the
// walk and is returned.
using RscResourceVisitor = int (*)(const RscResourceInfo& info, void* user);
int rscMgr_forEachResource(rfHandle handle, uint32_t type, RscResourceVisitor visit, void* user);

// ---------------------------------------------------------------------------
// Changing files (the handle must be valid and writable).
// ---------------------------------------------------------------------------
int rscMgr_add(rfHandle handle, uint32_t type, int32_t id, const void* data, int32_t size, const char* alias);
int rscMgr_addWithAlias(rfHandle handle, uint32_t type, int32_t id, const void* data, int32_t size,
                        const char* alias);
// The new data pointer, or null with zelErrno.
void* rscMgr_resize(void* data, int32_t newSize);
int rscMgr_write(void* data);
int rscMgr_renameAlias(rfHandle handle, uint32_t type, int32_t id, const char* newAlias);
int rscMgr_delete(rfHandle handle, uint32_t type, int32_t id, const char* alias);

// Write in pieces (the linker): the caller appends the bytes to the stream.
struct RscWriteStart {
  FILE* stream;
  int64_t start;
};
int rscMgr_beginWrite(rfHandle handle, uint32_t type, int32_t id, const char* alias, RscWriteStart* result);
int rscMgr_endWrite();

// Resource map (the dump tool): each type with its whole directory.
struct RscMapType {
  uint32_t flags;
  uint32_t typeId;
  uint32_t count;
  RscDirEntry* entries;  // count entries
};
// The number of types (>= 0) or an error; *platformId and *map receive the
// file's platform id and the map.
int rscMgr_getResourceMap(rfHandle handle, int32_t* platformId, RscMapType** map);
void rscMgr_freeResourceMap(RscMapType* map, int count);

// ---------------------------------------------------------------------------
// Conversion seam: what the manager asks on load, add and write.
// ---------------------------------------------------------------------------
// 1 when the type's data in this file is in another layout than the native
// one, else 0.
int rscMgr_needsConversion(rfHandle handle, uint32_t type);
// Adds the type's data definition to the file when the type first occurs.
int rscMgr_addDataDef(rfHandle handle, uint32_t type);
