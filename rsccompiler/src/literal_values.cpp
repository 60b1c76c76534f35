// Values of integer and character constants: number bases, suffixes and
// escapes.
#include "literal_values.h"

#include "toollib/hooks.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

IntegerLiteral rscLit_integerValue(const char* text) {
  uint32_t value = 0;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    for (int d; (d = hexDigit(*p)) >= 0; ++p) value = value * 16u + static_cast<uint32_t>(d);
  } else if (p[0] == '0') {
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 8u + static_cast<uint32_t>(*p - '0');
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  bool unsignedSuffix = false;
  for (; *p; ++p)
    if (*p == 'u' || *p == 'U') unsignedSuffix = true;
  return {value, unsignedSuffix || static_cast<int32_t>(value) < 0};
}

int32_t rscLit_nextChar(const char* text, size_t length, size_t* i) {
  unsigned char c = static_cast<unsigned char>(text[(*i)++]);
  if (c != '\\' || *i >= length) return c;
  c = static_cast<unsigned char>(text[(*i)++]);
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x': {
      int value = 0, digits = 0;
      while (digits < 2 && *i < length && hexDigit(text[*i]) >= 0) {
        value = value * 16 + hexDigit(text[(*i)++]);
        ++digits;
      }
      return digits ? value : 'x';
    }
    default: break;
  }
  if (c >= '0' && c <= '9') {
    // One to three digits taken as octal (8 and 9 count with their value).
    int value = c - '0', digits = 1;
    while (digits < 3 && *i < length && text[*i] >= '0' && text[*i] <= '9') {
      value = value * 8 + (text[(*i)++] - '0');
      ++digits;
    }
    return value & 0xFF;
  }
  return c;
}

int32_t rscLit_charValue(const char* text, size_t length) {
  uint32_t value = 0;
  size_t i = 0;
  for (int count = 0; i < length; ++count) {
    const int32_t c = rscLit_nextChar(text, length, &i) & 0xFF;
    if (count == 4) {
      toolHook_reportError("too many characters in constant.");
      break;
    }
    if (count == 0) value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    else value = (value << 8) | static_cast<uint32_t>(c);
  }
  return static_cast<int32_t>(value);
}
