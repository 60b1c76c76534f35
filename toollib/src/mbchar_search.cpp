// Searching multi-byte text by character: a character by its code, the
// spans of characters in or out of a set, and tokens between delimiters,
// all at character boundaries only.
#include <cstring>

#include "mbchar_state.h"

namespace {

// The code of the character at text and its length (at least 1).
uint32_t codeAt(const char* text, int* length) {
  int n = mbChar_charLength(text);
  uint32_t code = 0;
  for (int i = 0; i < n; ++i) code = code << 8 | uint8_t(text[i]);
  *length = n < 1 ? 1 : n;
  return code;
}

bool inSet(uint32_t code, const char* set) {
  for (const char* s = set; s && *s;) {
    int n = 0;
    if (codeAt(s, &n) == code) return true;
    s += n;
  }
  return false;
}

char* tokenPosition = nullptr;  // where mbChar_strtok goes on

}  // namespace

const char* mbChar_strchr(const char* text, uint32_t code) {
  if (!text) return nullptr;
  for (;;) {
    if (!*text) return code == 0 ? text : nullptr;
    int n = 0;
    if (codeAt(text, &n) == code) return text;
    text += n;
  }
}

const char* mbChar_strrchr(const char* text, uint32_t code) {
  if (!text) return nullptr;
  const char* found = nullptr;
  for (;;) {
    if (!*text) return code == 0 ? text : found;
    int n = 0;
    if (codeAt(text, &n) == code) found = text;
    text += n;
  }
}

size_t mbChar_strcspn(const char* text, const char* set) {
  const char* t = text;
  while (t && *t) {
    int n = 0;
    if (inSet(codeAt(t, &n), set)) break;
    t += n;
  }
  return size_t(t - text);
}

size_t mbChar_strspn(const char* text, const char* set) {
  const char* t = text;
  while (t && *t) {
    int n = 0;
    if (!inSet(codeAt(t, &n), set)) break;
    t += n;
  }
  return size_t(t - text);
}

const char* mbChar_strpbrk(const char* text, const char* set) {
  if (!text) return nullptr;
  const char* t = text + mbChar_strcspn(text, set);
  return *t ? t : nullptr;
}

char* mbChar_strtok(char* text, const char* delimiters) {
  char* t = text ? text : tokenPosition;
  if (!t) return nullptr;
  t += mbChar_strspn(t, delimiters);
  if (!*t) {
    tokenPosition = nullptr;
    return nullptr;
  }
  char* end = t + mbChar_strcspn(t, delimiters);
  if (*end) {
    int n = 0;
    codeAt(end, &n);
    std::memset(end, 0, size_t(n));
    tokenPosition = end + n;
  } else {
    tokenPosition = nullptr;
  }
  return t;
}
