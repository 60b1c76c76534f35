// The librarian's fatal routine and what it needs to know: the library being
// worked on, for its message, and a half-written archive to remove.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "librarian/librarian.h"
#include "lib_session.h"

namespace {
struct FatalState {
  std::string libraryName = "sarnel";
  std::string pendingFile;
};
FatalState& fatalState() {
  static FatalState state;
  return state;
}
}  // namespace

void libFatal_setLibraryName(const char* name) { fatalState().libraryName = name ? name : "sarnel"; }

void libFatal_setPendingFile(const char* path) { fatalState().pendingFile = path ? path : ""; }

void libFatalError(const char* text) {
  FatalState& state = fatalState();
  if (!state.pendingFile.empty()) unlink(state.pendingFile.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "### %s: %s\n", state.libraryName.c_str(), text ? text : "");
  std::fputs("Fatal error: aborting\n", stderr);
  std::exit(LIB_EXIT_ERROR);
}
