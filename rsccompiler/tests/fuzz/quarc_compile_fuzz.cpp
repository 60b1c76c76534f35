// Fuzz target: any bytes as a resource description, compiled to the end with
// every finishing step (index, header rewrite, alias tables, deletion after
// errors); fatal errors end the one input, not the run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_session.h"
#include "rsccompiler/compile_steps.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/output_file.h"
#include "rsccompiler/platform_choice.h"
#include "rsccompiler/preproc.h"

namespace {

// Platforms the inputs are compiled for, by the first byte.
const char* const kPlatforms[] = {"native", "4x", "sparc", "vaxData", "mac", "pc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& workDir = quarcFuzz_prepare("quarc_compile_fuzz");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FILE* input = fmemopen(bytes.data(), bytes.size(), "r");
  if (!input) return 0;
  const std::string output = workDir + "/out.rsc";
  try {
    rscComp_startUp();
    rscComp_selectPlatformByName(kPlatforms[size ? data[0] % 6 : 0]);
    rscComp_options.inputName = "fuzz.r";
    rscComp_options.outputName = output;
    rscComp_options.dataDefPerClass = size > 1 && data[1] % 5 == 0;
    rscPre_startInput(input, "fuzz.r");
    rscOut_openFile(output.c_str());
    rscPre_defineMacro("resource", nullptr, "(1)");
    rscPre_defineUnitMacros();
    rscComp_runTopLevel();
    rscComp_writeIndex();
    rscComp_rewriteHeader();
    rscOut_closeFile();
    rscComp_addAliasTables();
    rscOut_deleteFile();  // the work file, kept or not
    rscComp_release();
  } catch (const QuarcFuzzFatal&) {
  }
  return 0;
}
