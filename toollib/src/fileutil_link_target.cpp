// The file a symbolic link names, for outputs that replace it (see
// toollib/link_target.h).
#include "toollib/link_target.h"

#include <sys/stat.h>

#include <cstdlib>

std::string fileUtil_linkTarget(const std::string& name) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char* real = realpath(name.c_str(), nullptr);
  if (!real) return name;
  std::string resolved = real;
  std::free(real);
  return resolved;
}
