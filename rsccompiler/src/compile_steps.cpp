// The steps of a compilation beyond the front end. Until the language's top
// level and the resource writer take their places, the top level reads the
// input to its end (so that every preprocessor and scanner message is
// given) and the output file stays without resources.
#include "rsccompiler/compile_steps.h"

#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

void rscComp_runTopLevel() {
  while (rscScan_nextToken() != TOK_EOF) {
  }
}

void rscComp_writeIndex() {}
void rscComp_rewriteHeader() {}
void rscComp_addAliasTables() {}

int rscComp_generateHeader(const char* headerName) {
  int cmdHdr_generateForOutput(const char* headerName);  // the generator of the command-number header
  return cmdHdr_generateForOutput(headerName);
}
