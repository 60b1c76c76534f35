// The names of the command classes printed in the comments of the header.
#include <array>

#include "cmdheader.h"

namespace {

constexpr std::array<const char*, 27> kClassNames = {
    "PLACEMENT", "VIEWING",    "FENCE",      "PARAMETERS",  "LOCKS",       "USERCOMMAND", "MANIPULATION",
    "SHOW",      "PLOT",       "NEWFILE",    "MEASURE",     "INPUT",       "CELLLIB",     "FILEDESIGN",
    "COMPRESS",  "REFERENCE",  "DATABASE",   "DIMENSION",   "LOCATE",      "TUTORIAL",    "WORKINGSET",
    "ELEMENTLIST", "UNDO",     "SUBPROCESS", "VIEWPARAM",   "VIEWIMMEDIATE", "WINDOWMAN",
};

}  // namespace

std::string cmdHdr_classText(uint32_t cmdClass) {
  if (cmdClass >= 1 && cmdClass <= kClassNames.size()) return kClassNames[cmdClass - 1];
  return "class " + std::to_string(cmdClass);
}
