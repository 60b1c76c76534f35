// The fatal-error routine: the error line, "Fatal error: aborting", the
// application file closed through the resource-file manager and deleted,
// exit code 1. A failure while closing (which comes back here through the
// file utilities' hook) does not start the closing again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "link_state.h"
#include "linker/linker.h"
#include "toollib/rscfile.h"

namespace {
bool inFatal = false;

void printFatalLine(const char* text) {
  const LinkState& s = linkState();
  std::string label = linkInputLabel(s.currentDisplay.substr(0, 256), s.currentFile.substr(0, 256));
  std::fflush(stdout);
  std::fprintf(stderr, "### %s: %s\n", label.c_str(), text);
}
}  // namespace

void linkFatalError(const char* text) {
  LinkState& s = linkState();
  if (inFatal) {
    if (text) printFatalLine(text);
  } else {
    inFatal = true;
    if (text) printFatalLine(text);
    std::fputs("Fatal error: aborting\n", stderr);
    if (s.output) {
      int32_t handle = s.output;
      s.output = 0;
      rscMgr_closeFile(handle);
    }
  }
  std::fflush(stderr);
  linkSignal_removeOutput();
  std::exit(1);
}
