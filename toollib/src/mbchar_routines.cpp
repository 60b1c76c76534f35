// The librarian's table of 20 text routines and the forwarders it is called
// through: the multi-byte routines when selected, the standard ones
// otherwise.
#include <cctype>
#include <cstring>

#include "toollib/mbchar.h"

namespace {

struct RoutineTable {
  const char* (*strchr)(const char*, int);
  int (*compareNoCase)(const char*, const char*);
  size_t (*strcspn)(const char*, const char*);
  void (*lower)(char*);
  const char* (*strpbrk)(const char*, const char*);
  const char* (*strrchr)(const char*, int);
  size_t (*strspn)(const char*, const char*);
  char* (*strtok)(char*, const char*);
  void (*upper)(char*);
  int (*isalnum)(int);
  int (*isalpha)(int);
  int (*iscntrl)(int);
  int (*isdigit)(int);
  int (*isgraph)(int);
  int (*islower)(int);
  int (*isprint)(int);
  int (*ispunct)(int);
  int (*isspace)(int);
  int (*isupper)(int);
  int (*isxdigit)(int);
};
static_assert(sizeof(RoutineTable) == 20 * sizeof(void*));

int compareAsciiNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = uint8_t(*a), y = uint8_t(*b);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

void lowerAscii(char* t) {
  for (; t && *t; ++t)
    if (*t >= 'A' && *t <= 'Z') *t = char(*t - 'A' + 'a');
}
void upperAscii(char* t) {
  for (; t && *t; ++t)
    if (*t >= 'a' && *t <= 'z') *t = char(*t - 'a' + 'A');
}

const RoutineTable kStandard = {
    [](const char* t, int c) -> const char* { return std::strchr(t, c); },
    compareAsciiNoCase,
    [](const char* t, const char* s) { return std::strcspn(t, s); },
    lowerAscii,
    [](const char* t, const char* s) -> const char* { return std::strpbrk(t, s); },
    [](const char* t, int c) -> const char* { return std::strrchr(t, c); },
    [](const char* t, const char* s) { return std::strspn(t, s); },
    [](char* t, const char* d) { return std::strtok(t, d); },
    upperAscii,
    [](int c) { return c >= 0 && c < 256 && ::isalnum(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isalpha(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::iscntrl(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isdigit(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isgraph(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::islower(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isprint(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::ispunct(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isspace(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isupper(c) ? 1 : 0; },
    [](int c) { return c >= 0 && c < 256 && ::isxdigit(c) ? 1 : 0; },
};

const RoutineTable kMultiByte = {
    [](const char* t, int c) { return mbChar_strchr(t, uint32_t(c)); },
    mbChar_compareNoCase,
    mbChar_strcspn,
    mbChar_lower,
    mbChar_strpbrk,
    [](const char* t, int c) { return mbChar_strrchr(t, uint32_t(c)); },
    mbChar_strspn,
    mbChar_strtok,
    mbChar_upper,
    mbChar_isAlnum,
    mbChar_isAlpha,
    mbChar_isCntrl,
    mbChar_isDigit,
    mbChar_isGraph,
    mbChar_isLower,
    mbChar_isPrint,
    mbChar_isPunct,
    mbChar_isSpace,
    mbChar_isUpper,
    mbChar_isXdigit,
};

const RoutineTable* routines = &kStandard;

}  // namespace

void mbChar_selectRoutines(int flag) { routines = flag ? &kMultiByte : &kStandard; }

const char* mbRoutine_strchr(const char* text, int c) { return routines->strchr(text, c); }
int mbRoutine_compareNoCase(const char* a, const char* b) { return routines->compareNoCase(a, b); }
size_t mbRoutine_strcspn(const char* text, const char* set) { return routines->strcspn(text, set); }
void mbRoutine_lower(char* text) { routines->lower(text); }
const char* mbRoutine_strpbrk(const char* text, const char* set) { return routines->strpbrk(text, set); }
const char* mbRoutine_strrchr(const char* text, int c) { return routines->strrchr(text, c); }
size_t mbRoutine_strspn(const char* text, const char* set) { return routines->strspn(text, set); }
char* mbRoutine_strtok(char* text, const char* delimiters) { return routines->strtok(text, delimiters); }
void mbRoutine_upper(char* text) { routines->upper(text); }
int mbRoutine_isalnum(int c) { return routines->isalnum(c); }
int mbRoutine_isalpha(int c) { return routines->isalpha(c); }
int mbRoutine_iscntrl(int c) { return routines->iscntrl(c); }
int mbRoutine_isdigit(int c) { return routines->isdigit(c); }
int mbRoutine_isgraph(int c) { return routines->isgraph(c); }
int mbRoutine_islower(int c) { return routines->islower(c); }
int mbRoutine_isprint(int c) { return routines->isprint(c); }
int mbRoutine_ispunct(int c) { return routines->ispunct(c); }
int mbRoutine_isspace(int c) { return routines->isspace(c); }
int mbRoutine_isupper(int c) { return routines->isupper(c); }
int mbRoutine_isxdigit(int c) { return routines->isxdigit(c); }
