// The command word (command letter and modifiers) and the usage text.
#include <cctype>

#include "lib_session.h"
#include "toollib/args.h"

void libUsage() {
  toolOut_printError("\nUsage:      sarnel command[modifiers] library-name [file] ...\n\n");
  toolOut_printError("command     a - add, d - delete, t - table of contents\n");
  toolOut_printError("            x - extract\n");
  toolOut_printError("modifiers   v or c\n");
}

int lib_parseCommand(LibSession* s, int argc, char** argv) {
  if (argc < 3) {
    libUsage();
    return LIB_EXIT_ERROR;
  }
  const char* word = argv[1];
  if (*word == '-') ++word;
  switch (std::tolower(static_cast<unsigned char>(*word))) {
    case 'a': s->command = LibCommand::Add; break;
    case 'd': s->command = LibCommand::Delete; break;
    case 't': s->command = LibCommand::List; break;
    case 'x': s->command = LibCommand::Extract; break;
    default:
      toolOut_printError("Unknown switch %c\n", *word);
      libUsage();
      return LIB_EXIT_ERROR;
  }
  for (const char* m = word + 1; *m; ++m) {
    if (*m == 'c') {
      s->quietCreate = true;
    } else if (*m == 'v') {
      s->verbose = true;
    } else {
      toolOut_printError("Unknown modifier %c\n", *m);
      libUsage();
      return LIB_EXIT_ERROR;
    }
  }
  s->libraryName = argv[2];
  s->files.assign(argv + 3, argv + argc);
  return LIB_EXIT_OK;
}
