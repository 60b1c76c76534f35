// fennic, the resource-file dump and integrity checker: prints the banner,
// builds the argument words (RSC_COMP first, @file response files), runs the
// dump and turns its result into the exit status. It also defines the tool
// library's hooks for this program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dumper/dumper.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

// Nothing in this program should need the fatal hook; should the tool
// library call it, it reports and ends the run.
void toolHook_fatalError(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text);
  std::exit(1);
}

void toolHook_reportError(const char*) {}

int toolHook_selectPlatform(const char*, const PlatformDescriptor*) { return 0; }

int main(int argc, char** argv) {
  static char stdoutBuffer[1 << 16];
  std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
  dumpPrintBanner();
  std::fflush(stdout);
  int count = 0;
  ArgVector vector = toolArgs_build("RSC_COMP", argc, argv, &count);
  std::vector<std::string> words(vector, vector + count);
  toolArgs_free(toolArgs_bufferList(vector, count));
  const int result = dumpMain(words, DumpStreams{stdout, stderr});
  // A negative error code of the tool library becomes its low 8 bits.
  return toolOut_finishStdout(result & 0xFF);
}
