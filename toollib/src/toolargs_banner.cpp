// The banner line every console program prints at start.
#include <cstring>

#include "toollib/args.h"

namespace {
constexpr size_t kVersionMax = 79;
}

void toolArgs_printBanner(const char* title, const char* versionText) {
  char version[kVersionMax + 1];
  size_t n = versionText ? strnlen(versionText, kVersionMax) : 0;
  std::memcpy(version, versionText ? versionText : "", n);
  version[n] = '\0';
  if (char* paren = std::strchr(version, '(')) *paren = '\0';
  if (char* dot = std::strrchr(version, '.')) *dot = '\0';
  toolOut_print("%s %s\n", title ? title : "", version);
}
