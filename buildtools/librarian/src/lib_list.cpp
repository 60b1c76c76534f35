// The table-of-contents command: every member name in member-table order,
// with v also each object member's public symbols from the directory.
#include <cstdio>

#include "lib_session.h"

int lib_listContents(LibSession* s) {
  if (lib_openExistingArchive(s, false) != LIB_EXIT_OK) return LIB_EXIT_ERROR;
  ArchiveReader* r = &s->reader;
  archiveReader_rewind(r);
  int32_t block = archiveReader_nextMember(r);
  int32_t i = 0;
  for (ListNode* n = s->members.head; n; n = n->next, ++i) {
    auto* m = reinterpret_cast<LibMember*>(n);
    if (s->verbose) std::fputs("File ", stdout);
    std::fputs(m->name, stdout);
    std::fputc('\n', stdout);
    if (s->verbose && i == block) {
      while (const char* name = archiveReader_nextName(r)) {
        std::fputs(name, stdout);
        std::fputc('\n', stdout);
      }
      block = archiveReader_nextMember(r);
    }
  }
  return LIB_EXIT_OK;
}
