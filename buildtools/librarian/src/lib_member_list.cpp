// The member list in archive order with its table of member names, and the
// member name a path gives.
#include <cstdlib>
#include <cstring>

#include "librarian/librarian.h"
#include "lib_session.h"
#include "toollib/fileutil.h"
#include "toollib/mem.h"

namespace {

HashEntry* newNameEntry(const char* key, void* member) {
  auto* e = static_cast<LibNameEntry*>(std::calloc(1, sizeof(LibNameEntry)));
  if (!e) libFatalError("Unable to allocate memory for symbol table entry.");
  e->entry.key = toolMem_strdup(key);
  e->member = static_cast<LibMember*>(member);
  return &e->entry;
}

void* tableBlock(size_t size) { return std::calloc(1, size); }

// The file-name part of a path: what follows its last '/', '\' or ':'.
const char* fileNamePart(const char* path) {
  const char* start = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
  return start;
}

}  // namespace

std::string lib_memberName(const char* path) {
  const char* file = fileNamePart(path);
  FileSpecParts parts;
  if (fileUtil_parseSpecParts(file, &parts) == 0) return std::string(parts.name) + "." + parts.extension;
  // Too long for the file-name work buffers: split it here the same way.
  std::string name(file);
  name = name.substr(0, name.find(';'));
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + ".";
  return name;
}

void lib_initMembers(LibSession* s) {
  s->names = hashTable_create(LIB_NAME_BUCKETS, newNameEntry, tableBlock);
  if (!s->names) libFatalError("Could not allocate memory for the hash table");
  s->members = {nullptr, nullptr};
}

LibMember* lib_findMember(LibSession* s, const std::string& name) {
  HashEntry* e = hashTable_find(s->names, name.c_str(), 0, nullptr);
  return e ? reinterpret_cast<LibNameEntry*>(e)->member : nullptr;
}

LibMember* lib_appendMember(LibSession* s, const std::string& name) {
  auto* m = static_cast<LibMember*>(std::calloc(1, sizeof(LibMember)));
  if (!m) libFatalError("Unable to allocate memory for symbol table entry.");
  m->name = toolMem_strdup(name.c_str());
  m->oldPosition = -1;
  m->info.flags = ARCHMEM_NOT_STORED;
  listUtil_pushBack(&s->members, &m->node);
  // A name met twice in a (damaged) archive keeps its first member.
  if (!hashTable_find(s->names, name.c_str(), 0, nullptr)) hashTable_find(s->names, name.c_str(), 1, m);
  return m;
}

void lib_removeMember(LibSession* s, LibMember* m) {
  HashEntry* e = hashTable_find(s->names, m->name, 0, nullptr);
  if (e && reinterpret_cast<LibNameEntry*>(e)->member == m) {
    hashTable_unlink(s->names, nullptr, e);
    toolMem_free(const_cast<char*>(e->key));
    std::free(e);
  }
  listUtil_remove(&s->members, &m->node);
  toolMem_free(m->name);
  std::free(m);
}

void lib_freeMembers(LibSession* s) {
  while (s->members.head) lib_removeMember(s, reinterpret_cast<LibMember*>(s->members.head));
  std::free(s->names);
  s->names = nullptr;
}
