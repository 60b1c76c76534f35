// Matching a text against an abbreviation word by word, without regard to
// case.
#include <cctype>
#include <cstring>

#include "toollib/strutil.h"

namespace {

// Trims and upper-cases text and cuts it into words at its blanks; returns
// the next word (null when none is left) and moves *cursor behind it.
char* nextWord(char** cursor) {
  char* p = strUtil_skipBlanks(*cursor);
  if (!*p) return nullptr;
  char* word = p;
  while (*p && !strUtil_isBlank(static_cast<unsigned char>(*p))) {
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    ++p;
  }
  if (*p) *p++ = 0;
  *cursor = p;
  return word;
}

}  // namespace

int strUtil_matchAbbreviation(char* text, char* abbreviation) {
  if (!text || !abbreviation) return 0;
  strUtil_trimBlanks(text);
  strUtil_trimBlanks(abbreviation);
  char* textCursor = text;
  char* abbreviationCursor = abbreviation;
  while (char* part = nextWord(&abbreviationCursor)) {
    char* word = nextWord(&textCursor);
    if (!word || !strUtil_isPrefix(part, word)) return 0;
  }
  return 1;
}
