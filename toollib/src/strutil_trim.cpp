// Trimming of texts in place: trailing blanks, leading and trailing blanks or
// white space, and the removal of every white-space character.
#include <cctype>
#include <cstring>

#include "toollib/strutil.h"

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isBlank(char c) { return strUtil_isBlank(static_cast<unsigned char>(c)) != 0; }

template <typename Test>
void trimBoth(char* text, Test test) {
  if (!text) return;
  char* start = text;
  while (*start && test(*start)) ++start;
  size_t n = std::strlen(start);
  while (n > 0 && test(start[n - 1])) --n;
  std::memmove(text, start, n);
  text[n] = 0;
}

}  // namespace

void strUtil_trimRight(char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  while (n > 0 && isBlank(text[n - 1])) --n;
  text[n] = 0;
}

void strUtil_trimBlanks(char* text) { trimBoth(text, isBlank); }

void strUtil_trim(char* text) { trimBoth(text, isSpace); }

void strUtil_removeWhiteSpace(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') *out++ = *p;
  *out = 0;
}
