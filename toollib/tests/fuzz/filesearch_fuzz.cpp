// Fuzz target: the path search over arbitrary names, variable lists, values
// and default specifications (existence tests only, so nothing is created).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toollib/fileutil.h"

namespace {

std::string variableValue;

int anyIsSet(const char* name) { return name[0] && (name[0] & 1); }
char* valueOf(const char*) { return strdup(variableValue.c_str()); }
void release(char* value) { std::free(value); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fields separated by NUL: name, list, value, default specification.
  std::string fields[4];
  size_t field = 0;
  for (size_t i = 0; i < size && field < 4; ++i) {
    if (data[i] == 0)
      ++field;
    else
      fields[field] += static_cast<char>(data[i]);
  }
  variableValue = fields[2];
  fileUtil_setVariableHooks(anyIsSet, valueOf, release);
  char result[FILESPEC_BUILD_SIZE];
  int flags = size > 0 && (data[size - 1] & 1) ? FILEFIND_PREFIXED : 0;
  int code = fileUtil_findOnPath(nullptr, result, sizeof result, fields[0].c_str(), fields[1].c_str(),
                                 fields[3].empty() ? nullptr : fields[3].c_str(), flags);
  if (std::strlen(result) >= sizeof result) std::abort();
  (void)code;
  fileUtil_setVariableHooks(nullptr, nullptr, nullptr);
  return 0;
}
