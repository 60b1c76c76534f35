// Character classes of the string helpers and the capitalisation of words.
#include <cctype>

#include "toollib/strutil.h"

namespace {
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
}  // namespace

int strUtil_isBlank(int character) { return character == ' ' || character == '\t'; }

int strUtil_isIdentChar(int character) { return isLetter(character) || isDigit(character) || character == '_'; }

int strUtil_isIdentStart(int character) { return isLetter(character) || character == '_'; }

void strUtil_capitalizeWords(char* text) {
  if (!text) return;
  bool wordStart = true;
  for (char* p = text; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (strUtil_isBlank(c)) {
      wordStart = true;
      continue;
    }
    *p = static_cast<char>(wordStart ? std::toupper(c) : std::tolower(c));
    wordStart = false;
  }
}
