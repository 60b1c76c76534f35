// The resource index: the type list in the order of first use, each type's
// directory, and their writing after the last resource; the header rewrite
// of #pragma Version and Ident; the alias tables of platform files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IndexEntry {
  int32_t id;
  uint32_t offset;
  uint32_t size;
  uint32_t aliasHash;    // platform files
  uint32_t aliasNumber;
  uint32_t aliasLength;  // 0: no alias
  char aliasText[17];    // 4x files: at most 16 characters
};

struct IndexAlias {
  int32_t id;
  uint32_t number;
  uint32_t hash;
  std::string text;
};

struct TypeEntry {
  uint32_t flags = 0;
  uint32_t typeId = 0;
  std::vector<IndexEntry> directory;  // grows geometrically
  uint32_t dirOffset = 0;
  uint32_t nextAliasNumber = 1;
  std::vector<IndexAlias> aliases;   // the type's alias set
};

// A type id already in the list is the fatal "duplicate Type Identifier.
// Check \"resourceclass\".".
TypeEntry* addType(uint32_t typeId);
// The entry of a type id, or null.
TypeEntry* rscIndex_findType(uint32_t typeId);
// Enters a resource with the pending alias (which it clears, except for
// 'dDef').
void addTypeEntry(TypeEntry* entry, int32_t id, uint32_t offset, uint32_t size, std::string* pendingAlias);
// True when the file kind decided by the header carries alias hashes (every
// platform but 4x).
bool rscIndex_platformFile();

void rscOut_writeIndex();
void rscOut_rewriteHeader();
void rscOut_addAliasTables(const char* fileName);
// The type list in the order of first use.
const std::vector<std::unique_ptr<TypeEntry>>& rscIndex_types();
// Forgets the type list (a new compilation).
void rscIndex_reset();
// Orders two directory entries: signed id, then (platform files) the alias
// hash unsigned; never equal.
int rscOut_compareEntries(const void* a, const void* b, void* platformFile);
