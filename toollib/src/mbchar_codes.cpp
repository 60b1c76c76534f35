// Multi-byte characters as codes: a character's code and length, the bytes
// of a code, runs of text to codes and back, and 16-bit code strings with
// two-byte characters given as JIS X 0208 when the configuration says so.
#include <cstring>

#include "mbchar_state.h"

int mbChar_charCode(uint32_t* code, const char* text, int limit) {
  if (code) *code = 0;
  int n = mbChar_charLengthLimited(text, limit);
  if (n < 0) return -1;
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | uint8_t(text[i]);
  if (code) *code = v;
  return n;
}

int mbChar_codeToBytes(char* text, uint32_t code) {
  int n = 0;
  char bytes[5] = {};
  for (int shift = 24; shift >= 0; shift -= 8)
    if (uint8_t b = uint8_t(code >> shift); b || n) bytes[n++] = char(b);
  if (text) std::memcpy(text, bytes, size_t(n) + 1);
  if (n == 0) return 0;
  if (!mbChar_isValidChar(bytes) || mbChar_charLength(bytes) != n) {
    if (text) text[0] = 0;
    return -1;
  }
  return n;
}

int mbChar_toCodes(uint32_t* codes, const char* text, int n) {
  int count = 0;
  while (text && *text && count < n) {
    uint32_t code = 0;
    int len = mbChar_charCode(&code, text, 8);
    if (len < 0) len = 1, code = uint8_t(*text);  // a broken character as its byte
    codes[count++] = code;
    text += len;
  }
  return count;
}

int mbChar_fromCodes(char* text, const uint32_t* codes, int byteLimit) {
  if (!text || byteLimit < 1) return 0;
  int at = 0;
  for (; codes && *codes; ++codes) {
    char bytes[5];
    int n = mbChar_codeToBytes(bytes, *codes);
    if (n < 0) {
      text[at] = 0;
      return -1;
    }
    if (at + n + 1 > byteLimit) break;
    std::memcpy(text + at, bytes, size_t(n));
    at += n;
  }
  text[at] = 0;
  return at;
}

int mbChar_toWide(uint16_t* codes, int codeLimit, const char* text, int byteCount) {
  int count = 0, at = 0;
  const MbConfig& c = mbChar_config();
  while (text && at < byteCount && text[at] && count < codeLimit) {
    int n = mbChar_charLength(text + at);
    if (at + n > byteCount || n > 2 || !mbChar_isValidChar(text + at)) n = 1;
    uint8_t first = uint8_t(text[at]), second = n == 2 ? uint8_t(text[at + 1]) : 0;
    if (n == 2 && c.jis) mbChar_sjisToJis(&first, &second);
    codes[count++] = n == 2 ? uint16_t(first << 8 | second) : first;
    at += n;
  }
  if (count < codeLimit) codes[count] = 0;
  return count;
}

void mbChar_limitWide(uint16_t* codes) {
  if (!codes) return;
  for (int i = 0; i < MBCHAR_WIDE_LIMIT; ++i)
    if (codes[i] == 0) return;
  codes[MBCHAR_WIDE_LIMIT] = 0;
}
