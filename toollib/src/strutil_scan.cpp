// Moving through texts: skipping blanks and white space, the end, splitting
// and cutting at a character, copying up to a position.
#include <cctype>
#include <cstring>

#include "toollib/strutil.h"

char* strUtil_skipBlanks(const char* text) {
  while (strUtil_isBlank(static_cast<unsigned char>(*text))) ++text;
  return const_cast<char*>(text);
}

char* strUtil_skipSpace(const char* text) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  return const_cast<char*>(text);
}

char* strUtil_end(const char* text) { return const_cast<char*>(text + std::strlen(text)); }

void strUtil_splitAt(char** word, char** cursor, char character) {
  *word = *cursor;
  *cursor = strUtil_cutAt(*cursor, character);
}

char* strUtil_cutAt(char* text, char character) {
  char* at = character ? std::strchr(text, character) : nullptr;
  if (!at) return strUtil_end(text);
  *at = 0;
  return at + 1;
}

void strUtil_copyUpTo(char* result, const char** cursor, const char* end) {
  if (end < *cursor) {
    result[0] = 0;
    return;
  }
  size_t n = static_cast<size_t>(end - *cursor);
  std::memcpy(result, *cursor, n);
  result[n] = 0;
  *cursor = *end ? end + 1 : end;  // never past the terminating NUL
}
