// The librarian's start: the banner, the multi-byte line, the argument
// vector, the command word, and the run of the command.
#include <cstdio>

#include "librarian/librarian.h"
#include "lib_session.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"

namespace {
constexpr const char* LIB_TITLE = "Tavromesquin Development Language Librarian";
constexpr const char* LIB_VERSION = "05.07.01.09 ";

int runCommand(LibSession* s) {
  switch (s->command) {
    case LibCommand::Add: return lib_addMembers(s);
    case LibCommand::Delete: return lib_deleteMembers(s);
    case LibCommand::Extract: return lib_extractMembers(s);
    case LibCommand::List: return lib_listContents(s);
  }
  return LIB_EXIT_ERROR;
}
// Names the platform cannot open for their length are refused up front.
int refuseLongNames(const LibSession& s) {
  std::vector<const char*> names = s.files;
  names.insert(names.begin(), s.libraryName);
  for (const char* name : names)
    if (fileUtil_nameTooLong(name)) {
      // Written whole: the console wrappers cut their texts.
      std::fflush(stdout);
      std::fprintf(stderr, "File name too long: %s\n", name);
      return LIB_EXIT_ERROR;
    }
  return LIB_EXIT_OK;
}

}  // namespace

int libMain(int argc, char** argv) {
  LibSession session;
  lib_initMembers(&session);
  FileErrorHook previous = fileUtil_setErrorHook(libFatalError);
  toolArgs_printBanner(LIB_TITLE, LIB_VERSION);
  if (librarian_multiByteEnabled()) toolOut_print("Multi-byte character processing enabled\n");
  int count = 0;
  ArgVector args = toolArgs_build(nullptr, argc, argv, &count);
  int result = lib_parseCommand(&session, count, args);
  if (result == LIB_EXIT_OK) result = refuseLongNames(session);
  if (result == LIB_EXIT_OK) {
    libFatal_setLibraryName(session.libraryName);
    if (session.verbose) toolOut_print("%s\n", LIB_VERSION);
    std::fflush(stdout);
    result = lib_lockLibrary(&session);
    if (result == LIB_EXIT_OK) result = runCommand(&session);
  }
  std::fflush(stdout);
  lib_closeArchive(&session);
  lib_unlockLibrary(&session);
  if (session.work) std::fclose(session.work);
  lib_freeMembers(&session);
  toolArgs_free(toolArgs_bufferList(args, count));
  libFatal_setLibraryName(nullptr);
  fileUtil_setErrorHook(previous);
  return result;
}
