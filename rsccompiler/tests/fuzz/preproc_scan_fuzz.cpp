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

#include "fuzz_session.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

namespace {

// Once: the shared set-up and an include folder with one file.
const std::string& prepare() {
  static bool done = false;
  const std::string& folder = quarcFuzz_prepare("quarc_fuzz");
  if (!done) std::ofstream(folder + "/h.h") << "#define H 1\nh\n";
  done = true;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& includeDir = prepare();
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
  } catch (const QuarcFuzzFatal&) {
  }
  return 0;
}
