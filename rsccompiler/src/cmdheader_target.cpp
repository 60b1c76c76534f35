// Where the header may not go: over the input file or the resource file
// just compiled, or, for the name derived from the input, over a file the
// compilation included (foo.r including foo.h would otherwise lose its
// include file).
#include <sys/stat.h>

#include "cmdheader.h"
#include "preproc_state.h"
#include "rsccompiler/options.h"

namespace {

// True when both names reach one existing file.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string cmdHdr_checkTarget(const std::string& headerName, const std::string& rscName, bool derivedName) {
  if (sameFile(headerName, rscComp_options.inputName))
    return "header file " + headerName + " would overwrite the input file";
  if (sameFile(headerName, rscName)) return "header file " + headerName + " would overwrite the resource file";
  if (!derivedName) return "";
  for (const std::string& included : rscPre_state.included)
    if (sameFile(headerName, included)) return "header file " + headerName + " would overwrite an included file";
  return "";
}
