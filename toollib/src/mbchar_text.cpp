// Multi-byte characters in text: byte validity per position, character
// length and validity, stepping over characters, counting them, changing the
// case of single-byte letters and comparing without regard to case.
#include <cstring>

#include "mbchar_state.h"

int mbChar_isValidByte(uint8_t byte, int position) {
  const MbConfig& c = mbChar_config();
  if (position < 0 || position >= c.positions) return 0;
  return mbChar_inRanges(c.ranges[size_t(position)], byte) ? 1 : 0;
}

int mbChar_charLength(const char* text) {
  if (!text || !*text) return 0;
  const MbConfig& c = mbChar_config();
  int n = 0;
  while (n < c.positions && text[n] && mbChar_isValidByte(uint8_t(text[n]), n)) ++n;
  return n < 1 ? 1 : n;
}

int mbChar_isValidChar(const char* text) {
  const MbConfig& c = mbChar_config();
  if (!text || c.positions < 2 || !mbChar_isValidByte(uint8_t(text[0]), 0)) return 1;
  for (int p = 1; p < c.positions; ++p)
    if (!text[p] || !mbChar_isValidByte(uint8_t(text[p]), p)) return 0;
  return 1;
}

int mbChar_charLengthLimited(const char* text, int limit) {
  if (!mbChar_isValidChar(text)) return -1;
  int n = mbChar_charLength(text);
  return n < limit ? n : limit;
}

const char* mbChar_advance(const char* text, int n) {
  if (!text) return text;
  for (int i = 0; i < n && *text; ++i) text += mbChar_charLength(text);
  return text;
}

int mbChar_strlen(const char* text) {
  int n = 0;
  for (; text && *text; ++n) text += mbChar_charLength(text);
  return n;
}

namespace {

template <class F>
void eachSingleByte(char* text, F change) {
  while (text && *text) {
    int n = mbChar_charLength(text);
    if (n == 1) *text = change(*text);
    text += n;
  }
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

void mbChar_lower(char* text) { eachSingleByte(text, lowerAscii); }
void mbChar_upper(char* text) { eachSingleByte(text, upperAscii); }

int mbChar_compareNoCase(const char* a, const char* b) {
  char x[MBCHAR_COMPARE_LIMIT], y[MBCHAR_COMPARE_LIMIT];
  size_t la = a ? strnlen(a, sizeof x - 1) : 0, lb = b ? strnlen(b, sizeof y - 1) : 0;
  if (la) std::memcpy(x, a, la);
  if (lb) std::memcpy(y, b, lb);
  x[la] = 0;
  y[lb] = 0;
  mbChar_upper(x);
  mbChar_upper(y);
  int r = std::strcmp(x, y);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
