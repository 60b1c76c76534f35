// The names of the application file and the load map, and the check that
// neither of them is one of the inputs (deleting it would destroy an input).
#include <sys/stat.h>

#include <cstdio>

#include "link_state.h"
#include "linker/linker.h"
#include "toollib/fileutil.h"

namespace {
constexpr size_t kNameMax = 4096;

std::string withExtension(const std::string& name, const char* extension, bool keepGiven) {
  char result[kNameMax];
  int rc = keepGiven ? fileUtil_replaceExtension(result, sizeof result, name.c_str(), nullptr, extension)
                     : fileUtil_replaceExtension(result, sizeof result, nullptr, name.c_str(), extension);
  return rc == 0 ? std::string(result) : name + extension;
}

bool sameFile(const std::string& name, const struct stat& out) {
  struct stat in;
  return stat(name.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// The input (the export specification counts as one) that is the same file
// as path, or null.
const std::string* sameFileInput(const LinkState& s, const std::string& path) {
  struct stat out;
  if (stat(path.c_str(), &out) != 0) return nullptr;
  for (const std::string& input : s.options.inputs)
    if (sameFile(input, out)) return &input;
  if (!s.options.exportSpec.empty() && sameFile(s.options.exportSpec, out)) return &s.options.exportSpec;
  return nullptr;
}
}  // namespace

void linkBuildOutputNames(LinkState& s) {
  if (!s.options.appName.empty())
    s.appFile = withExtension(s.options.appName, ".za", true);
  else
    s.appFile = withExtension(s.options.inputs.front(), ".za", false);
  s.mapFile = withExtension(s.appFile, ".zm", false);
}

void linkCheckOutputsAreNotInputs(const LinkState& s) {
  for (const std::string* name : {&s.appFile, &s.mapFile})
    if (fileUtil_nameTooLong(name->c_str())) {
      linkSetCurrent(*name, *name);
      linkFatalError("File name too long.");
    }
  if (const std::string* input = sameFileInput(s, s.appFile)) {
    linkSetCurrent(*input, *input);
    linkFatalError("Application file is also an input file");
  }
  if (s.options.mapBits) {
    if (const std::string* input = sameFileInput(s, s.mapFile)) {
      linkSetCurrent(*input, *input);
      linkFatalError("Map file is also an input file");
    }
  }
}
