// The librarian's working state: the options, the member list with its
// name table, the archive being changed and its header copy, and the calls
// between the command files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "toollib/containers.h"

constexpr int LIB_EXIT_OK = 0;
constexpr int LIB_EXIT_ERROR = 1;
constexpr uint32_t LIB_NAME_BUCKETS = 509;

enum class LibCommand { Add, Delete, List, Extract };

// Where a member's data comes from when the archive is written.
enum class LibSource { OldArchive, WorkFile };

struct LibMember {
  ListNode node;  // first: the member list's link
  char* name;
  ArchiveMember info;   // as in the archive; flags may carry ARCHMEM_NOT_STORED
  int32_t oldPosition;  // in the old member table, -1 for a new member
  const char* path;     // file that becomes the new data, or null
  LibSource source;
  uint64_t sourceOffset;  // of the data in its source
};

// Record of the name table: points back to its member.
struct LibNameEntry {
  HashEntry entry;
  LibMember* member;
};

struct LibSession {
  LibCommand command = LibCommand::List;
  bool quietCreate = false;  // modifier c
  bool verbose = false;      // modifier v
  const char* libraryName = nullptr;
  std::vector<const char*> files;
  HashTable* names = nullptr;
  ListHead members{nullptr, nullptr};
  bool archiveExists = false;
  FILE* archive = nullptr;  // the existing archive, read through reader
  ArchiveReader reader;
  ArchiveHeader header{};
  FILE* work = nullptr;     // data of new members
  int lockFd = -1;              // the library's advisory lock, or -1
  bool madePlaceholder = false;  // the add made the library as an empty file
};

// The member name of a path: its file name and extension joined by ".".
std::string lib_memberName(const char* path);

// Member list.
void lib_initMembers(LibSession* s);
LibMember* lib_findMember(LibSession* s, const std::string& name);
LibMember* lib_appendMember(LibSession* s, const std::string& name);
void lib_removeMember(LibSession* s, LibMember* member);
void lib_freeMembers(LibSession* s);

// Opens the archive (read-only unless forWriting) and reads its member list.
// LIB_OPEN_OK, LIB_OPEN_MISSING (no such file; nothing printed) or
// LIB_OPEN_FAILED (the message is printed).
constexpr int LIB_OPEN_OK = 0;
constexpr int LIB_OPEN_MISSING = 1;
constexpr int LIB_OPEN_FAILED = 2;
int lib_openArchive(LibSession* s, bool forWriting);
// The same for the commands that need an existing archive: missing is
// "File %s not found or not an archive file.". 0 or LIB_EXIT_ERROR.
int lib_openExistingArchive(LibSession* s, bool forWriting);
void lib_closeArchive(LibSession* s);

// Takes the library's lock (exclusive for a and d, shared for t and x),
// waiting a few seconds for another librarian; 0, or LIB_EXIT_ERROR with the
// message printed. A library that does not exist is not locked, except for
// an add, which makes it as an empty file first.
int lib_lockLibrary(LibSession* s);
// Releases the lock; an empty library the add made and did not fill goes.
void lib_unlockLibrary(LibSession* s);

// Writes the stored members to a new archive beside the old one and puts it
// in the old one's place. An exit code.
int lib_rewriteArchive(LibSession* s);

// The commands; each returns the exit code.
int lib_addMembers(LibSession* s);
int lib_deleteMembers(LibSession* s);
int lib_extractMembers(LibSession* s);
int lib_listContents(LibSession* s);

// Parses the command word and sets the options; prints the usage (and the
// unknown letter) and returns LIB_EXIT_ERROR on a usage error.
int lib_parseCommand(LibSession* s, int argc, char** argv);
void libUsage();

// Fatal-routine state: the library name for its message and the half-written
// archive it removes.
void libFatal_setLibraryName(const char* name);
void libFatal_setPendingFile(const char* path);
