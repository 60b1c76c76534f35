// Fuzz target: any bytes as a source, preprocessed and scanned to the end
// (fatal errors end the one input, not the run).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

namespace {

struct FatalEnd {};

[[noreturn]] void endInput(int) { throw FatalEnd{}; }

std::string includeDir;

void removeIncludeDir() {
  std::error_code ec;
  std::filesystem::remove_all(includeDir, ec);
}

// Once: quiet output, an include folder of its own with one file.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  includeDir = std::filesystem::temp_directory_path() / ("quarc_fuzz." + std::to_string(getpid()));
  std::filesystem::create_directories(includeDir);
  std::ofstream(includeDir + "/h.h") << "#define H 1\nh\n";
  std::atexit(removeIncludeDir);
  // Messages go to standard output, fatal lines to standard error: both
  // are dropped (the fuzzer's own report goes to standard error first).
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  if (!std::getenv("QUARC_FUZZ_STDERR")) dup2(null, 2);
  rscComp_setExitHandler(endInput);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FILE* input = fmemopen(bytes.data(), bytes.size(), "r");
  if (!input) return 0;
  try {
    rscComp_startUp();
    rscComp_options.includeAgain = size % 2 == 0;
    rscComp_options.includeDirs = {includeDir};
    rscPre_startInput(input, "fuzz.r");
    rscPre_defineMacro("resource", nullptr, "(1)");
    rscPre_defineUnitMacros();
    while (rscScan_nextToken() != TOK_EOF) {
    }
    rscComp_release();
  } catch (const FatalEnd&) {
  }
  return 0;
}
