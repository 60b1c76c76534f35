// JIS X 0208 and Shift-JIS byte pairs converted into each other in place,
// and the EUC-JP conversions, which copy while the EUC mode is off.
#include <cstring>

#include "toollib/mbchar.h"

void mbChar_jisToSjis(uint8_t* first, uint8_t* second) {
  int j1 = *first, j2 = *second;
  int rowOffset = j1 < 0x5F ? 0x70 : 0xB0;
  int cellOffset = (j1 & 1) ? (j2 > 0x5F ? 0x20 : 0x1F) : 0x7E;
  *first = uint8_t(((j1 + 1) >> 1) + rowOffset);
  *second = uint8_t(j2 + cellOffset);
}

void mbChar_sjisToJis(uint8_t* first, uint8_t* second) {
  int s1 = *first, s2 = *second;
  int adjust = s2 < 0x9F ? 1 : 0;
  int rowOffset = s1 < 0xA0 ? 0x70 : 0xB0;
  int cellOffset = adjust ? (s2 > 0x7F ? 0x20 : 0x1F) : 0x7E;
  *first = uint8_t(((s1 - rowOffset) << 1) - adjust);
  *second = uint8_t(s2 - cellOffset);
}

namespace {

int copyText(char* result, const char* text, size_t size) {
  if (!result || size == 0) return 0;
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(result, text, n);
  result[n] = 0;
  return int(n);
}

}  // namespace

// Nothing in the library turns the EUC mode on: both directions copy.
int mbChar_eucToSjis(char* result, const char* text, size_t size) { return copyText(result, text, size); }

int mbChar_sjisToEuc(char* result, const char* text, size_t size) { return copyText(result, text, size); }
