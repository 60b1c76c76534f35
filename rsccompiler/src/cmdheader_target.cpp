// Where the header may not go: over the input file or the resource file
// just compiled, or, for the name derived from the input, over a file the
// compilation included (foo.r including foo.h would otherwise lose its
// include file).
#include "cmdheader.h"
#include "preproc_state.h"
#include "rsccompiler/options.h"
#include "rsccompiler/output_file.h"

std::string cmdHdr_checkTarget(const std::string& headerName, const std::string& rscName, bool derivedName) {
  if (rscOut_sameFile(headerName, rscComp_options.inputName))
    return "header file " + headerName + " would overwrite the input file";
  if (rscOut_sameFile(headerName, rscName)) return "header file " + headerName + " would overwrite the resource file";
  if (!derivedName) return "";
  for (const std::string& included : rscPre_state.included)
    if (rscOut_sameFile(headerName, included)) return "header file " + headerName + " would overwrite an included file";
  return "";
}
