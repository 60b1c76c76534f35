// The add command: new members go to the end of the list, existing ones are
// replaced in their place; the data of every named file is first copied into
// the work file.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "lib_session.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"

namespace {

constexpr size_t ADD_BLOCK = 8192;

// Copies the member's file into the work file. 0; 1 when the file cannot be
// read (the member keeps its old data); 2 on a failed write (fatal for the
// command).
int copyIntoWorkFile(LibSession* s, LibMember* m) {
  FILE* in = std::fopen(m->path, "rb");
  if (!in) return 1;
  if (fseeko(s->work, 0, SEEK_END) != 0) {
    std::fclose(in);
    return 2;
  }
  off_t start = ftello(s->work);
  uint64_t copied = 0;
  char block[ADD_BLOCK];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
    if (std::fwrite(block, 1, n, s->work) != n) {
      std::fclose(in);
      return 2;
    }
    copied += n;
  }
  bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  if (readFailed || copied > UINT32_MAX) return 1;
  m->source = LibSource::WorkFile;
  m->sourceOffset = static_cast<uint64_t>(start);
  m->info.dataSize = static_cast<uint32_t>(copied);
  m->info.flags &= ~ARCHMEM_NOT_STORED;
  return 0;
}

}  // namespace

int lib_addMembers(LibSession* s) {
  int opened = lib_openArchive(s, true);
  if (opened == LIB_OPEN_FAILED) return LIB_EXIT_ERROR;
  if (opened == LIB_OPEN_MISSING && !s->quietCreate)
    toolOut_printError("Creating archive file %s\n", s->libraryName);
  s->work = fileUtil_createTempFile();
  if (!s->work) {
    toolOut_printError("Unable to create temporary file.\n");
    return LIB_EXIT_ERROR;
  }
  for (const char* file : s->files) {
    std::string name = lib_memberName(file);
    LibMember* m = lib_findMember(s, name);
    if (!m) m = lib_appendMember(s, name);
    m->path = file;
  }
  for (ListNode* n = s->members.head; n; n = n->next) {
    auto* m = reinterpret_cast<LibMember*>(n);
    if (!m->path) continue;
    int result = copyIntoWorkFile(s, m);
    if (result == 1) toolOut_printError("Unable to open %s\n", m->path);
    if (result == 2) {
      toolOut_printError("Error writing to temporary file.\n");
      return LIB_EXIT_ERROR;
    }
    m->path = nullptr;
  }
  return lib_rewriteArchive(s);
}
