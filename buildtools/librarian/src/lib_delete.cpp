// The delete command: named members leave the list; the archive is written
// again only when at least one was removed.
#include "lib_session.h"
#include "toollib/args.h"

int lib_deleteMembers(LibSession* s) {
  if (lib_openExistingArchive(s, true) != LIB_EXIT_OK) return LIB_EXIT_ERROR;
  int removed = 0;
  for (const char* file : s->files) {
    LibMember* m = lib_findMember(s, lib_memberName(file));
    if (!m) {
      toolOut_printError("File %s not in archive.\n", file);
      continue;
    }
    lib_removeMember(s, m);
    ++removed;
  }
  if (removed == 0) return LIB_EXIT_ERROR;
  return lib_rewriteArchive(s);
}
