// The resource-file manager's own records: open-file table, owners, file
// records with their type maps, directory ranges, alias records, loaded
// resources and the manager-wide state, with the helpers the manager's
// source files share.
#pragma once
#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <new>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toollib/rscfile.h"

// ---------------------------------------------------------------------------
// Little-endian words and the alias table, in one place (rscfile_format.cpp).
// ---------------------------------------------------------------------------
inline uint32_t rscFile_getWord(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
void rscFile_putWord(uint8_t* bytes, uint32_t value);

struct RscAliasRecord {
  uint32_t hash = 0;
  uint32_t number = 0;
  int32_t id = 0;
  std::vector<int32_t> extra;
  std::string text;
};

// Decodes an 'Alia' resource (string-list form, 4 information words a
// member); RMERR_BADFILE when a count or length reaches beyond the bytes.
int rscFile_decodeAliasTable(const uint8_t* data, size_t size, std::vector<RscAliasRecord>* out);
std::vector<uint8_t> rscFile_encodeAliasTable(const std::vector<const RscAliasRecord*>& records);

// ---------------------------------------------------------------------------
// Positioned I/O on a stream (rscfile_stream.cpp): 0 or FILEERR_READ /
// FILEERR_WRITE; never reports through a hook.
// ---------------------------------------------------------------------------
int rscIo_readAt(FILE* stream, void* buffer, size_t count, uint64_t offset);
int rscIo_writeAt(FILE* stream, const void* buffer, size_t count, uint64_t offset);
// Appends at the end; *at receives where the bytes start. A file may not grow
// beyond the 32-bit offsets of the format (FILEERR_WRITE).
int rscIo_append(FILE* stream, const void* buffer, size_t count, uint32_t* at);
int rscIo_size(FILE* stream, uint64_t* size);
int rscIo_truncate(FILE* stream, uint64_t length);

// ---------------------------------------------------------------------------
// Directories.
// ---------------------------------------------------------------------------
constexpr uint32_t RSCREC_DELETED = 0x1;

struct RscDirRecord {
  int32_t id = 0;
  RscAliasRecord* alias = nullptr;
  uint32_t flags = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct RscFileRecord;
struct RscTypeMapEntry;

struct RscDirRange {
  int32_t first = INT32_MIN;
  int32_t last = INT32_MAX;
  bool changed = false;
  bool loaded = false;
  // The live count is known (counted) once the range has been loaded or the
  // type's counts were asked for; until then it is 0 and must not be used.
  bool counted = true;
  int32_t liveCount = 0;
  uint32_t fileOffset = 0;
  uint32_t diskCount = 0;
  // When loaded: the records in order of id, alias hash, alias text.
  std::vector<RscDirRecord> records;
  RscFileRecord* file = nullptr;
  RscTypeMapEntry* type = nullptr;
  // Place on the manager's list of unchanged loaded ranges.
  bool listed = false;
  std::list<RscDirRange*>::iterator listPos;
};

using RscAliasKey = std::pair<uint32_t, uint32_t>;  // hash, number
using RscAliasTree = std::multimap<RscAliasKey, std::unique_ptr<RscAliasRecord>>;

// Type flags.
constexpr uint32_t RSCTF_DELETED = 0x1;
constexpr uint32_t RSCTF_DIRTY = 0x2;
constexpr uint32_t RSCTF_ALIASES = 0x4;
constexpr uint32_t RSCTF_ALIASES_CHANGED = 0x8;

struct RscTypeMapEntry {
  uint32_t flags = 0;
  uint32_t typeId = 0;
  bool rangesBuilt = false;
  // In id order, covering every id. The array changes only as a whole (cut
  // anew) or while empty, so that loaded ranges may be pointed at.
  std::vector<RscDirRange> ranges;
  bool countsPending = false;  // some range is not counted yet
  RscAliasTree aliases;
  // Alias records taken out of the tree that a loaded record may still point
  // at (a damaged directory can name one alias from two entries); they go
  // when the ranges, and with them every record, go.
  std::vector<std::unique_ptr<RscAliasRecord>> retiredAliases;
  uint32_t nextAlias = 1;
  uint32_t dirOffset = 0;
  uint32_t entryCount = 0;
  uint32_t deletedCount = 0;
  // Conversion seam: the type's converter and whether the type owns it.
  void* converter = nullptr;
  bool ownsConverter = false;

  // With the counts known (rscMgr_ensureCounts).
  int32_t liveTotal() const;
};

// ---------------------------------------------------------------------------
// Open files.
// ---------------------------------------------------------------------------
constexpr uint32_t RSCFF_TABLE_DIRTY = 0x1;
constexpr uint32_t RSCFF_ALIAS_FORM = 0x2;

struct RscFreeRegion {
  uint32_t offset;
  uint32_t size;
};

struct RscFileRecord {
  uint32_t nameHash = 0;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  int pool = -1;  // stream pool entry while active or locked
  const char* mode = "r+b";
  int state = FH_NOT_IN_USE;
  int32_t platformId = 0;
  int32_t layoutFlag = 0;
  DataLayout layout{};
  std::vector<std::unique_ptr<RscTypeMapEntry>> types;
  uint32_t tableOffset = 0;
  uint32_t tableCount = 0;  // 0 once the old table is free space
  int32_t liveTypes = 0;
  uint32_t flags = 0;
  std::vector<RscFreeRegion> freeList;
  int openCount = 0;
  bool flushFailed = false;
  // The index of string-list parts read by key (strlist_keyed.cpp); it goes
  // with the record.
  std::shared_ptr<void> stringListParts;

  bool aliasForm() const { return (flags & RSCFF_ALIAS_FORM) != 0; }
};

// Slot flags.
constexpr uint32_t RSCSF_DENYWRITE = 0x1;
constexpr uint32_t RSCSF_WRITABLE = 0x2;
constexpr uint32_t RSCSF_COMPACT = 0x4;
constexpr uint32_t RSCSF_SEARCHABLE = 0x8;
constexpr uint32_t RSCSF_FIRST = 0x10;
constexpr uint32_t RSCSF_USED = 0x20;
constexpr uint32_t RSCSF_STUB = 0x40;
constexpr uint32_t RSCSF_MARKED = 0x80;
constexpr uint32_t RSCSF_FLUSHALWAYS = 0x100;

struct RscFileSlot {
  RscOwner* owner = nullptr;
  int openCount = 0;
  uint32_t flags = 0;
  RscFileRecord* file = nullptr;
};

struct RscOwner {
  std::string defaultName;
  bool hasDefault = false;
  // Newest at the back; a handle stands once per open.
  std::vector<rfHandle> files;
  std::vector<rfHandle> firstSearched;
};

// ---------------------------------------------------------------------------
// Loaded resources.
// ---------------------------------------------------------------------------
struct RscLoadedNode {
  void* data = nullptr;
  std::vector<rfHandle> handles;  // one entry per reference
  RscFileRecord* file = nullptr;
  uint32_t type = 0;
  int32_t id = 0;
  uint32_t offset = 0;
  uint32_t memSize = 0;
  uint32_t storedSize = 0;
  bool hasAlias = false;
  std::string alias;
  uint16_t refs = 0;
};
using RscLoadedKey = std::tuple<uint32_t, int32_t, const RscFileRecord*>;

// ---------------------------------------------------------------------------
// The read cache.
// ---------------------------------------------------------------------------
struct RscCacheSlot {
  FILE* stream = nullptr;
  uint64_t start = 0;
};

// ---------------------------------------------------------------------------
// The write in pieces.
// ---------------------------------------------------------------------------
struct RscPendingWrite {
  rfHandle handle = 0;
  uint32_t type = 0;
  int32_t id = 0;
  bool hasAlias = false;
  std::string alias;
  uint32_t start = 0;
};

// ---------------------------------------------------------------------------
// A work buffer that grows without filling its new bytes: what it is asked
// for is about to be overwritten by a read.
// ---------------------------------------------------------------------------
struct RscScratch {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;

  // At least n bytes (their old contents are lost when it grows); null when
  // no memory can be had.
  uint8_t* get(size_t n) {
    if (n > size) {
      bytes.reset();
      size = 0;
      bytes.reset(new (std::nothrow) uint8_t[n]);
      if (bytes) size = n;
    }
    return bytes.get();
  }
  void release() {
    bytes.reset();
    size = 0;
  }
  // A very large buffer is not kept once it has been used.
  void trim() {
    if (size > (size_t(16) << 20)) release();
  }
};

// ---------------------------------------------------------------------------
// The manager.
// ---------------------------------------------------------------------------
constexpr int RSCMGR_TRACE_BITS = 320;
constexpr int RSCMGR_MAX_LOADED_RANGES = 80;

struct RscManager {
  std::vector<RscFileSlot> slots;  // slot 0 unused
  int usedSlots = 0;
  int openFiles = 0;
  int lastDormant = 1;
  FILE* pool[RSCMGR_STREAMS] = {};
  RscFileRecord* poolFile[RSCMGR_STREAMS] = {};
  bool poolMade = false;
  std::list<RscDirRange*> loadedRanges;  // unchanged loaded ranges, oldest first
  std::multimap<RscLoadedKey, RscLoadedNode*> loaded;
  std::unordered_map<const void*, RscLoadedNode*> loadedByData;
  std::vector<uint8_t> cache;
  std::vector<RscCacheSlot> cacheSlots;
  std::list<int> cacheOrder;  // filled slots, oldest first
  std::bitset<RSCMGR_TRACE_BITS> traceMask;
  // Work buffer of the directory reader, kept between opens.
  RscScratch scratch;
  bool hasPending = false;
  RscPendingWrite pending;
  int pendingState = FH_ACTIVE;
};
RscManager& rscMgr_state();

// Trace bits.
constexpr int RSCTRACE_OPEN = 1, RSCTRACE_CLOSE = 2, RSCTRACE_FOPEN = 3, RSCTRACE_FCLOSE = 4, RSCTRACE_LOAD = 5,
              RSCTRACE_FREE = 6, RSCTRACE_ALIAS = 7, RSCTRACE_ADD = 8, RSCTRACE_DELETE = 9,
              RSCTRACE_COMPRESS = 10;

// ---------------------------------------------------------------------------
// Shared helpers.
// ---------------------------------------------------------------------------
// Table and streams (rscmgr_table.cpp).
RscFileSlot* rscMgr_slot(rfHandle handle);  // null for an invalid handle
int rscMgr_checkHandle(rfHandle handle, RscFileSlot** slot);
int rscMgr_checkWritable(rfHandle handle, RscFileSlot** slot);
FILE* rscMgr_recordStream(RscFileRecord* file);  // reactivates; null with zelErrno
int rscMgr_takePoolEntry(RscFileRecord* file);
void rscMgr_releasePoolEntry(RscFileRecord* file);
RscOwner* rscMgr_slotOwnerOrCurrent(RscOwner* owner);
// The owner's handles in search order: first-searched newest first, then the
// file list newest first.
std::vector<rfHandle> rscMgr_searchOrder(const RscOwner* owner, bool searchableOnly);
void rscMgr_removeFromOwner(RscOwner* owner, rfHandle handle);

// Types (rscmgr_types.cpp).
RscTypeMapEntry* rscMgr_findType(RscFileRecord* file, uint32_t type, bool includeDeleted);
RscTypeMapEntry* rscMgr_addType(RscFileRecord* file, uint32_t type);
std::vector<uint32_t> rscMgr_liveTypeIds(const RscFileRecord* file, bool withOwn);
void rscMgr_addFree(RscFileRecord* file, uint32_t offset, uint32_t size);
void rscMgr_freeOldTypeTable(RscFileRecord* file);
// First change of a type since the last flush: its old directory becomes
// free space; the type and the type table are dirty.
void rscMgr_touchType(RscFileRecord* file, RscTypeMapEntry* type);
int rscMgr_writeTypeTable(RscFileRecord* file, FILE* stream);

// Ranges (rscmgr_ranges.cpp).
int rscMgr_buildRanges(RscFileRecord* file, RscTypeMapEntry* type, bool makeAliases);
int rscMgr_ensureRanges(RscFileRecord* file, RscTypeMapEntry* type);
// Ranges built and every range's live count known (the counts of ranges not
// yet loaded are read from the directory on first need).
int rscMgr_ensureCounts(RscFileRecord* file, RscTypeMapEntry* type);
// The type's ranges become one loaded range without entries covering all ids.
void rscMgr_setEmptyRanges(RscFileRecord* file, RscTypeMapEntry* type);
RscDirRange* rscMgr_rangeFor(RscTypeMapEntry* type, int32_t id);
int rscMgr_loadRange(RscDirRange* range);
void rscMgr_unloadRange(RscDirRange* range);
void rscMgr_markRangeChanged(RscDirRange* range);
void rscMgr_freeTypeRanges(RscTypeMapEntry* type);
// Record look-ups; *error receives a code when a range cannot be loaded.
// alias null or empty: by id alone.
RscDirRecord* rscMgr_findRecord(RscFileRecord* file, RscTypeMapEntry* type, int32_t id, const char* alias,
                                bool liveOnly, RscDirRange** range, int* error);
RscDirRecord* rscMgr_findByAliasText(RscFileRecord* file, RscTypeMapEntry* type, const char* alias,
                                     RscDirRange** range, int* error);
RscDirRecord* rscMgr_findNth(RscFileRecord* file, RscTypeMapEntry* type, int32_t n, int* error);
// Inserts a record into its range in order; returns its place.
RscDirRecord* rscMgr_insertRecord(RscDirRange* range, const RscDirRecord& record);
void rscMgr_eraseRecord(RscDirRange* range, RscDirRecord* record);
// Calls visit for each live record of the type in id order, with copies of
// one range's records at a time (visit may load other ranges); a non-zero
// result of visit ends the walk and is returned.
struct RscLiveRecord {
  int32_t id;
  uint32_t offset;
  uint32_t size;
  bool hasAlias;
  std::string alias;
};
int rscMgr_walkLive(RscFileRecord* file, RscTypeMapEntry* type, const std::function<int(const RscLiveRecord&)>& visit);
// Cuts a directory (count 32-byte entries in order, as on disk at
// dirOffset) into ranges of at most 128 entries, counting the live entries
// of each range from the entries given. Used after a flush, whose new
// directory is in memory.
void rscMgr_cutRanges(RscFileRecord* file, RscTypeMapEntry* type, const uint8_t* entries, size_t count,
                      uint32_t dirOffset);

// Aliases (rscmgr_alias.cpp).
void rscMgr_readAliasTable(rfHandle handle, RscFileRecord* file, RscTypeMapEntry* type);
RscAliasRecord* rscMgr_newAlias(RscTypeMapEntry* type, int32_t id, const std::string& text, uint32_t number);
void rscMgr_removeAlias(RscTypeMapEntry* type, RscAliasRecord* alias);
RscAliasRecord* rscMgr_lookupAlias(RscTypeMapEntry* type, uint32_t hash, uint32_t number, const int32_t* id,
                                   const char* text, int* result);
int rscMgr_setAlias(RscFileRecord* file, RscTypeMapEntry* type, RscDirRecord* record, const char* text);
// Alias text that a record carries in this file (the 'rFil' form cuts it).
std::string rscMgr_aliasOnDisk(const RscFileRecord* file, const std::string& text);

// Files (rscmgr_open.cpp, rscmgr_close.cpp, rscmgr_compact.cpp).
void rscMgr_closeRecord(RscFileRecord* file, bool compact);
int rscMgr_compact(RscFileRecord* file);
void rscMgr_releaseHandleResources(rfHandle handle);
RscFileRecord* rscMgr_findOpenRecord(dev_t device, ino_t inode);

// The common add and delete without the handle checks (rscmgr_write.cpp).
int rscMgr_addToFile(rfHandle handle, RscFileRecord* file, uint32_t type, int32_t id, const void* data,
                     int32_t size, const char* alias, bool aliasOnly);
int rscMgr_deleteFromFile(rfHandle handle, RscFileRecord* file, uint32_t type, int32_t id, const char* alias);
int rscMgr_setEntry(RscFileRecord* file, uint32_t type, int32_t id, uint32_t size, const char* alias,
                    uint32_t offset, RscTypeMapEntry** typeOut, bool* created);
int rscMgr_checkAddable(RscFileRecord* file, uint32_t type, int32_t id, const char* alias);
void rscMgr_flushIfAlways(rfHandle handle);

// Loaded resources (rscmgr_load.cpp).
RscLoadedNode* rscMgr_nodeOf(const void* data);
RscLoadedNode* rscMgr_findLoaded(uint32_t type, int32_t id, const RscFileRecord* file, const char* alias);
rfHandle rscMgr_nodeHandle(const RscLoadedNode* node);
bool rscMgr_isLoadedIn(const RscFileRecord* file, uint32_t type, int32_t id);
// Reads a resource's stored bytes (checked against the file's length) and
// converts them to a new native tracked block.
int rscMgr_readRecordData(RscFileRecord* file, rfHandle handle, uint32_t type, RscTypeMapEntry* entry,
                          uint32_t offset, uint32_t size, void** native, uint32_t* memSize);

// Conversion seam (rscmgr_conversion.cpp): 1 convert (*converter set), 0 use
// the bytes as they are, or an error.
int rscMgr_getTypeConverter(void** converter, RscFileRecord* file, rfHandle handle, uint32_t type,
                            RscTypeMapEntry* entry);
// Platform bytes to a new native block (rscMem); *memSize its size.
int rscMgr_convertLoaded(void** native, uint32_t* memSize, void* converter, const void* platform,
                         uint32_t storedSize, uint32_t type);
// Native bytes to the file's layout into *out.
int rscMgr_convertForFile(std::vector<uint8_t>* out, void* converter, const void* native, uint32_t size,
                          uint32_t type);
void rscMgr_releaseConverter(RscTypeMapEntry* entry);

// Read cache on a stream (rscmgr_cache.cpp): 0 or FILEERR_READ.
int rscMgr_readCachedStream(FILE* stream, void* buffer, uint32_t length, uint64_t offset);

// Trace helper: formats only when the bit is on.
bool rscMgr_tracing(int bit);
