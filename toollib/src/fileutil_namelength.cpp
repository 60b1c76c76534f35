// Whether a file name is beyond what the platform can open: the whole name
// at its path limit or one component beyond its name limit.
#include <climits>
#include <cstring>

#include "toollib/fileutil.h"

bool fileUtil_nameTooLong(const char* name) {
  if (!name) return false;
  if (strnlen(name, PATH_MAX) >= PATH_MAX) return true;
  size_t component = 0;
  for (const char* p = name; *p; ++p) {
    component = *p == '/' ? 0 : component + 1;
    if (component > NAME_MAX) return true;
  }
  return false;
}
