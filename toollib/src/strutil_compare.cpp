// Comparisons and searches of texts: equality, common prefixes, case-folded
// comparison and the search of a pattern.
#include <cctype>
#include <cstring>

#include "toollib/strutil.h"

namespace {
int fold(char c) { return std::tolower(static_cast<unsigned char>(c)); }
}  // namespace

int strUtil_equal(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

int strUtil_commonPrefix(const char* a, const char* b) {
  if (!a || !b) return 0;
  int n = 0;
  while (a[n] && a[n] == b[n]) ++n;
  return n;
}

int strUtil_isPrefix(const char* a, const char* b) {
  if (!a || !b) return 0;
  return std::strncmp(a, b, std::strlen(a)) == 0;
}

int strUtil_compareNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int ca = fold(a[i]);
    int cb = fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}

char* strUtil_find(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  return const_cast<char*>(std::strstr(text, pattern));
}

char* strUtil_findNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  size_t n = std::strlen(pattern);
  for (const char* p = text;; ++p) {
    size_t i = 0;
    while (i < n && p[i] && fold(p[i]) == fold(pattern[i])) ++i;
    if (i == n) return const_cast<char*>(p);
    if (!*p) return nullptr;
  }
}
