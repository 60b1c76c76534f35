// Fatal errors and the single way out of the program: release everything,
// delete a partial output, end with the exit code. Also the fatal routine
// of the signal handler, which does only async-signal-safe work.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/output_file.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/symbols.h"
#include "toollib/args.h"
#include "toollib/dumpstream.h"
#include "toollib/hooks.h"
#include "toollib/mem.h"

namespace {

const char* nameOrProgram() { return rscComp_position.fileName ? rscComp_position.fileName : "quarc"; }

// Async-signal-safe output helpers.
void writeAll(const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDERR_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}
void writeText(const char* text) { writeAll(text, std::strlen(text)); }
void writeNumber(int32_t value) {
  char digits[16];
  size_t n = 0;
  uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < sizeof digits - 1);
  if (value < 0) digits[sizeof digits - 1 - n++] = '-';
  writeAll(digits + sizeof digits - n, n);
}

}  // namespace

void rscComp_release() {
  // The signal path reads the file name: it must not outlive the pools.
  rscComp_position.fileName = nullptr;
  rscPre_closeInput();
  rscPre_release();
  rscOut_closeFile();
  toolMem_arenaFreeAll();
  rscScan_freeSymbols();
  rscPools_destroy();
  dumpStream_releaseAll();
  rscScan_freeBuffers();
}

namespace {
RscExitHandler exitHandler = nullptr;
}

void rscComp_setExitHandler(RscExitHandler handler) { exitHandler = handler; }

void rscComp_exit(int code) {
  rscComp_release();
  std::fflush(stdout);
  if (exitHandler) exitHandler(code);
  std::exit(code);
}

void rscComp_fatalExit(const char* text) {
  rscComp_diag.errorFlag = true;
  std::fflush(stdout);
  if (rscComp_options.verbose && rscComp_diag.progressMarks) toolOut_printError("\n");
  toolOut_printError("%s(%d): %s\n", nameOrProgram(), static_cast<int>(rscComp_position.line), text);
  rscOut_deleteFile();
  rscComp_exit(1);
}

void toolHook_fatalError(const char* text) { rscComp_fatalExit(text); }

void rscComp_signalFatal(const char* text) {
  if (rscComp_options.verbose && rscComp_diag.progressMarks) writeText("\n");
  writeText(nameOrProgram());
  writeText("(");
  writeNumber(rscComp_position.line);
  writeText("): ");
  writeText(text);
  writeText("\n");
  if (const char* name = rscOut_nameForSignal()) ::unlink(name);
  ::_exit(1);
}
