// File-name extensions: finding one, and replacing or adding one.
#include <cstring>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

const char* fileUtil_findExtension(const char* name) {
  const char* dot = nullptr;
  const char* p = name;
  for (; *p; ++p) {
    if (*p == '.')
      dot = p;
    else if (*p == '/' || *p == ':' || *p == '\\')
      dot = nullptr;
  }
  return dot ? dot : p;
}

char* fileUtil_findExtension(char* name) {
  return const_cast<char*>(fileUtil_findExtension(static_cast<const char*>(name)));
}

int fileUtil_replaceExtension(char* result, size_t resultSize, const char* name, const char* defaultName,
                              const char* extension) {
  if (!result || resultSize == 0) return TOOL_EMPTY;
  result[0] = 0;
  const char* source = name ? name : defaultName;
  if (!source) return TOOL_EMPTY;
  if (!extension) extension = "";
  const char* dot = fileUtil_findExtension(source);
  size_t stem = static_cast<size_t>(dot - source);
  bool keep = name && *dot == '.';
  size_t total = keep ? std::strlen(source) : stem + std::strlen(extension);
  if (total >= resultSize) return TOOL_EMPTY;
  if (keep) {
    std::memcpy(result, source, total + 1);
    return 0;
  }
  std::memcpy(result, source, stem);
  std::strcpy(result + stem, extension);
  return 0;
}
