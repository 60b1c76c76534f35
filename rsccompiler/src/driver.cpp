// The program: banner, argument vector, start-up, options, the input file,
// the signal handler, one compilation and its finishing in order.
#include "rsccompiler/driver.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "rsccompiler/compile_steps.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/output_file.h"
#include "rsccompiler/platform_choice.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/symbols.h"
#include "preproc_state.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"

namespace {

constexpr const char* kTitle = "Tavromesquin Resource Compiler";
constexpr const char* kVersion = "05.07.01.14 ";

// True when the output would overwrite the input (the same name, or the same
// file reached through another name).
bool outputIsInput(FILE* input, const std::string& outputName) {
  if (outputName == rscComp_options.inputName) return true;
  struct stat in{}, out{};
  if (fstat(fileno(input), &in) != 0 || stat(outputName.c_str(), &out) != 0) return false;
  return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// After the compile: refuses an output that is a file the compile included
// (the work file has left it untouched so far).
void refuseIncludedOutput() {
  const std::string outputName = rscOut_outputName();
  for (const std::string& included : rscPre_state.included)
    if (rscOut_sameFile(outputName, included)) {
      toolOut_printError("%s: the output file would overwrite an included file\n", outputName.c_str());
      rscComp_diag.errorFlag = true;
      return;
    }
}

void finish() {
  rscComp_writeIndex();
  rscComp_rewriteHeader();
  if (!rscOut_closeFile()) rscComp_fatalExit("unable to write output file.");
  rscComp_addAliasTables();
  if (!rscComp_diag.errorFlag) refuseIncludedOutput();
  if (rscComp_diag.errorFlag) {
    rscOut_deleteFile();
  } else if (rscOut_commitFile() && rscComp_options.headerWanted) {
    std::string header = rscComp_options.headerName;
    if (header.empty()) {
      const std::string& input = rscComp_options.inputName;
      header = input.substr(0, static_cast<size_t>(fileUtil_findExtension(input.c_str()) - input.c_str())) + ".h";
    }
    toolOut_print("   Generating header file (%s) ...", header.c_str());
    std::fflush(stdout);
    toolOut_print(rscComp_generateHeader(header.c_str()) == 0 ? " done.\n" : " aborted.\n");
  }
}

}  // namespace

void rscComp_startUp() {
  rscComp_resetDiagnostics();
  rscComp_options = CompilerOptions{};
  rscComp_position = SourcePosition{nullptr, 0};
  rscPools_create();
  rscScan_initSymbols();
  rscScan_init();
  rscPre_init();
  rscComp_selectPlatformByName("native");
}

int rscComp_main(int argc, char** argv) {
  toolArgs_printBanner(kTitle, kVersion);
  int count = 0;
  ArgVector words = toolArgs_build("RSC_COMP", argc, argv, &count);
  rscComp_startUp();
  const int parsed = rscOpt_parse(count, words);
  toolArgs_free(toolArgs_bufferList(words, count));
  if (parsed != RSCOPT_OK) rscComp_exit(1);
  if (rscComp_options.verbose) toolOut_print("%s\n", kVersion);

  const std::string& inputName = rscComp_options.inputName;
  FILE* input = std::fopen(inputName.c_str(), "r");
  if (!input) {
    toolOut_printError("%s: can't open\n", inputName.c_str());
    rscComp_exit(1);
  }
  rscPre_startInput(input, inputName.c_str());
  const std::string outputName = rscOut_outputName();
  if (outputName.size() > RSCOPT_NAME_MAX) {
    toolOut_printError("Output file name too long (at most %zu characters): %s\n", RSCOPT_NAME_MAX,
                       outputName.c_str());
    rscComp_exit(1);
  }
  if (outputIsInput(input, outputName)) {
    toolOut_printError("%s: the output file would overwrite the input file\n", outputName.c_str());
    rscComp_exit(1);
  }
  toolSignal_install(rscComp_signalFatal);

  rscOut_openFile(outputName.c_str());
  rscPre_defineMacro("resource", nullptr, "(1)");
  rscPre_defineUnitMacros();
  rscComp_runTopLevel();
  finish();
  const int code = rscComp_diag.errorFlag ? 1 : 0;
  rscComp_release();
  std::fflush(stdout);
  return code;
}
