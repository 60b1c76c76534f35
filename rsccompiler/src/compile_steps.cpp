// The steps of a compilation beyond the front end: the language's top level
// over the output stream, then the index, the header rewrite and the alias
// tables of a platform file.
#include "rsccompiler/compile_steps.h"

#include <string>

#include "data_props.h"
#include "output_writer.h"
#include "pragma_state.h"
#include "resource_class.h"
#include "resource_index.h"
#include "rsccompiler/output_file.h"

void rscComp_runTopLevel() {
  rscPragma_reset();
  rscIndex_reset();
  rscComp_dataProps.pushed = false;
  rscOut_createFile(rscOut_outputName().c_str());
  rscDef_topLevel();
}

void rscComp_writeIndex() {
  if (!rscOut_dumpStream()) return;
  rscOut_writeIndex();
  rscOut_flush();
}

void rscComp_rewriteHeader() { rscOut_rewriteHeader(); }

void rscComp_addAliasTables() {
  rscOut_addAliasTables(rscOut_workName());
  rscIndex_reset();
}

int rscComp_generateHeader(const char* headerName) {
  int cmdHdr_generateForOutput(const char* headerName);  // the generator of the command-number header
  return cmdHdr_generateForOutput(headerName);
}
