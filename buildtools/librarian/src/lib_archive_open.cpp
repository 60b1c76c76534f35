// Opening an existing archive: the checks of tag, version and structure, and
// the member list read from its member table.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "lib_session.h"
#include "toollib/args.h"

namespace {

int refuse(LibSession* s, int result) {
  const char* name = s->libraryName;
  const ArchiveHeader& h = s->reader.header;
  if (result == ARCHIVE_NOT_ARCHIVE || result == ARCHIVE_IO_ERROR)
    toolOut_printError("%s is not an archive file\n", name);
  else if (!archiveHeader_versionOk(h))
    toolOut_printError("%s has bad version number %d.%d.\n", name, h.majorVersion, h.minorVersion);
  else
    toolOut_printError("%s is a broken archive file\n", name);
  lib_closeArchive(s);
  return LIB_OPEN_FAILED;
}

}  // namespace

int lib_openArchive(LibSession* s, bool forWriting) {
  s->archive = std::fopen(s->libraryName, forWriting ? "r+b" : "rb");
  if (!s->archive) {
    if (errno == ENOENT) return LIB_OPEN_MISSING;
    toolOut_printError("File %s not found or not an archive file.\n", s->libraryName);
    return LIB_OPEN_FAILED;
  }
  struct stat st;
  if (fstat(fileno(s->archive), &st) != 0 || !S_ISREG(st.st_mode)) {
    toolOut_printError("File %s not found or not an archive file.\n", s->libraryName);
    lib_closeArchive(s);
    return LIB_OPEN_FAILED;
  }
  // An add takes an empty library (made by lib_lockLibrary) as a new one.
  if (forWriting && s->command == LibCommand::Add && st.st_size == 0) {
    lib_closeArchive(s);
    return LIB_OPEN_MISSING;
  }
  int result = archiveReader_open(&s->reader, s->archive);
  if (result != ARCHIVE_OK || !archiveHeader_versionOk(s->reader.header)) return refuse(s, result);
  s->archiveExists = true;
  s->header = s->reader.header;
  int32_t count = archiveReader_memberCount(&s->reader);
  for (int32_t i = 0; i < count; ++i) {
    archiveReader_readMember(&s->reader, i);
    LibMember* m = lib_appendMember(s, archiveReader_memberName(&s->reader));
    m->info = s->reader.member;
    m->info.flags &= ~ARCHMEM_NOT_STORED;
    m->oldPosition = i;
    m->source = LibSource::OldArchive;
    m->sourceOffset = static_cast<uint64_t>(s->header.dataOffset) + m->info.dataOffset;
  }
  return LIB_OPEN_OK;
}

int lib_openExistingArchive(LibSession* s, bool forWriting) {
  int result = lib_openArchive(s, forWriting);
  if (result == LIB_OPEN_MISSING)
    toolOut_printError("File %s not found or not an archive file.\n", s->libraryName);
  return result == LIB_OPEN_OK ? LIB_EXIT_OK : LIB_EXIT_ERROR;
}

void lib_closeArchive(LibSession* s) {
  if (s->archive) std::fclose(s->archive);
  s->archive = nullptr;
}
