// The type list and the directories: entering types and resources, sorting
// and writing the index, reporting duplicates.
#include "resource_index.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "output_writer.h"
#include "rsccompiler/diagnostics.h"
#include "toollib/args.h"
#include "toollib/containers.h"
#include "toollib/rscfile.h"

namespace {

std::vector<std::unique_ptr<TypeEntry>> typeList;

void putWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

const char* aliasTextOf(const TypeEntry& t, const IndexEntry& e) {
  if (!rscIndex_platformFile()) return e.aliasText[0] ? e.aliasText : nullptr;
  if (!e.aliasLength) return nullptr;
  for (const IndexAlias& a : t.aliases)
    if (a.id == e.id && a.number == e.aliasNumber) return a.text.c_str();
  return nullptr;
}

bool duplicates(const TypeEntry& t, const IndexEntry& a, const IndexEntry& b) {
  if (a.id != b.id) return false;
  if (!rscIndex_platformFile()) return std::memcmp(a.aliasText, b.aliasText, 16) == 0;
  if (!a.aliasLength && !b.aliasLength) return true;
  if (a.aliasHash != b.aliasHash || !a.aliasLength || !b.aliasLength) return false;
  const char* x = aliasTextOf(t, a);
  const char* y = aliasTextOf(t, b);
  return x && y && std::strcmp(x, y) == 0;
}

void reportDuplicates(const TypeEntry& t) {
  const std::vector<IndexEntry>& d = t.directory;
  for (size_t i = d.size(); i-- > 1;) {
    if (!duplicates(t, d[i - 1], d[i])) continue;
    const uint32_t id = t.typeId;
    const char* alias = aliasTextOf(t, d[i]);
    toolOut_printError("### Duplicate-> TypeId ('%c%c%c%c'), RscId (%ld, 0x%08X), alias=(%s) \n",
                       static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                       static_cast<char>(id), static_cast<long>(d[i].id), static_cast<unsigned>(d[i].id),
                       alias ? alias : "NULL");
  }
}

void writeDirectory(TypeEntry& t) {
  t.dirOffset = static_cast<uint32_t>(rscOut_position());
  const int form = rscIndex_platformFile() ? 1 : 0;
  for (const IndexEntry& e : t.directory) {
    RscDirEntry d{};
    d.id = e.id;
    d.offset = e.offset;
    d.size = e.size;
    std::memcpy(d.aliasText, e.aliasText, sizeof d.aliasText);
    d.aliasHash = e.aliasHash;
    d.aliasNumber = e.aliasNumber;
    d.aliasLength = e.aliasLength;
    uint8_t bytes[RSCFILE_DIR_ENTRY_SIZE];
    rscFile_encodeDirEntry(bytes, d, form);
    rscOut_writeBytes(bytes, RSCFILE_DIR_ENTRY_SIZE);
  }
}

}  // namespace

bool rscIndex_platformFile() { return rscOut_headerPlatform() != PLATFORM_4X; }

TypeEntry* rscIndex_findType(uint32_t typeId) {
  for (auto& t : typeList)
    if (t->typeId == typeId) return t.get();
  return nullptr;
}

TypeEntry* addType(uint32_t typeId) {
  if (rscIndex_findType(typeId)) rscComp_fatalExit("duplicate Type Identifier. Check \"resourceclass\".");
  typeList.push_back(std::make_unique<TypeEntry>());
  TypeEntry* t = typeList.back().get();
  t->typeId = typeId;
  t->directory.reserve(35);
  return t;
}

void addTypeEntry(TypeEntry* t, int32_t id, uint32_t offset, uint32_t size, std::string* pendingAlias) {
  if (!t) rscComp_fatalExit("Bad pointer passed in to addTypeEntry.");
  IndexEntry e{};
  e.id = id;
  e.offset = offset;
  e.size = size;
  if (t->typeId != RSCTYPE_DDEF && pendingAlias && !pendingAlias->empty()) {
    const std::string& alias = *pendingAlias;
    if (rscIndex_platformFile()) {
      e.aliasHash = rscMgr_hashName(alias.c_str(), 0);
      e.aliasNumber = t->nextAliasNumber++;
      e.aliasLength = static_cast<uint32_t>(alias.size());
      t->aliases.push_back({id, e.aliasNumber, e.aliasHash, alias});
    } else {
      std::strncpy(e.aliasText, alias.c_str(), 16);
    }
    pendingAlias->clear();
  }
  t->directory.push_back(e);
}

int rscOut_compareEntries(const void* a, const void* b, void* platformFile) {
  const auto* x = static_cast<const IndexEntry*>(a);
  const auto* y = static_cast<const IndexEntry*>(b);
  if (x->id != y->id) return x->id < y->id ? -1 : 1;
  if (platformFile && x->aliasHash < y->aliasHash) return -1;
  return 1;
}

void rscOut_writeIndex() {
  if (typeList.empty()) {
    toolOut_printError("There must be at least 1 resource defined. Aborted.\n");
    rscComp_diag.errorFlag = true;
    return;
  }
  void* platformFile = rscIndex_platformFile() ? &typeList : nullptr;
  for (auto& t : typeList) {
    std::vector<IndexEntry>& d = t->directory;
    if (d.size() > 1) sortUtil_quickSort(&d.front(), &d.back(), sizeof(IndexEntry), rscOut_compareEntries, platformFile);
    reportDuplicates(*t);
    if (!rscComp_diag.errorFlag) writeDirectory(*t);
  }
  const uint32_t tableOffset = static_cast<uint32_t>(rscOut_position());
  for (auto& t : typeList) {
    RscTypeEntry e{};
    e.typeId = t->typeId;
    e.count = static_cast<uint32_t>(t->directory.size());
    e.dirOffset = t->dirOffset;
    uint8_t bytes[RSCFILE_TYPE_ENTRY_SIZE];
    rscFile_encodeTypeEntry(bytes, e);
    rscOut_writeBytes(bytes, RSCFILE_TYPE_ENTRY_SIZE);
  }
  const int32_t end = rscOut_position();
  rscOut_seek(SEEK_SET, RSCHDR_TYPE_TABLE);
  uint8_t words[8];
  putWord(words, tableOffset);
  putWord(words + 4, static_cast<uint32_t>(typeList.size()));
  rscOut_writeBytes(words, 8);
  rscOut_seek(SEEK_SET, end);
}

void rscIndex_reset() { typeList.clear(); }

const std::vector<std::unique_ptr<TypeEntry>>& rscIndex_types() { return typeList; }
