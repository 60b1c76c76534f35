// The extract command: each named member is copied into a file under the
// path as written; the archive itself is never an output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "lib_session.h"
#include "toollib/args.h"

namespace {

// Opens path for writing, emptied, unless it is the archive itself; null
// when it cannot be created or is the archive.
FILE* createOutput(const LibSession* s, const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return nullptr;
  struct stat out, archive;
  if (fstat(fd, &out) != 0 || fstat(fileno(s->archive), &archive) != 0 ||
      (out.st_dev == archive.st_dev && out.st_ino == archive.st_ino) || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, "wb");
  if (!stream) close(fd);
  return stream;
}

}  // namespace

int lib_extractMembers(LibSession* s) {
  if (lib_openExistingArchive(s, false) != LIB_EXIT_OK) return LIB_EXIT_ERROR;
  for (const char* file : s->files) {
    LibMember* m = lib_findMember(s, lib_memberName(file));
    if (!m) {
      toolOut_printError("%s is not in the archive file.\n", file);
      continue;
    }
    FILE* out = createOutput(s, file);
    if (!out) {
      toolOut_printError("Unable to create %s\n", file);
      continue;
    }
    archiveReader_readMember(&s->reader, m->oldPosition);
    int result = archiveReader_copyMember(&s->reader, out);
    if (std::fclose(out) != 0 && result == ARCHCOPY_OK) result = ARCHCOPY_WRITE_SHORT;
    if (result == ARCHCOPY_READ_FAILED) {
      toolOut_printError("Error reading from archive file.\n");
      return LIB_EXIT_ERROR;
    }
    if (result == ARCHCOPY_WRITE_SHORT) {
      toolOut_printError("Error writing to archive file.\n");
      return LIB_EXIT_ERROR;
    }
  }
  return LIB_EXIT_OK;
}
