// Character classes of the multi-byte configuration (the standard tests
// when no configuration with classes is loaded).
#include <cctype>
#include <initializer_list>

#include "mbchar_state.h"

namespace {

// The byte belongs to one of the classes; without classes the standard test.
int test(int c, std::initializer_list<int> classes, int (*standard)(int)) {
  if (c < 0 || c > 255) return 0;
  if (!mbChar_config().hasClasses) return standard(c) ? 1 : 0;
  for (int k : classes)
    if (mbChar_inClass(k, uint8_t(c))) return 1;
  return 0;
}

}  // namespace

int mbChar_isAlnum(int c) { return test(c, {5, 6, 8, 3}, isalnum); }
int mbChar_isAlpha(int c) { return test(c, {5, 6, 8}, isalpha); }
int mbChar_isCntrl(int c) { return test(c, {2}, iscntrl); }
int mbChar_isDigit(int c) { return test(c, {3}, isdigit); }
int mbChar_isGraph(int c) { return test(c, {5, 6, 8, 3, 7}, isgraph); }
int mbChar_isLower(int c) { return test(c, {5}, islower); }
int mbChar_isPrint(int c) { return test(c, {5, 6, 8, 3, 7, 0}, isprint); }
int mbChar_isPunct(int c) { return test(c, {7}, ispunct); }
int mbChar_isSpace(int c) { return test(c, {0, 1, 9}, isspace); }
int mbChar_isUpper(int c) { return test(c, {6}, isupper); }
int mbChar_isXdigit(int c) { return test(c, {4}, isxdigit); }
