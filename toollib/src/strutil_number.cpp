// Number texts: thousands commas in and out, incrementing the last number
// of a text, and stripping the trailing zeros of a fraction.
#include <cstdio>
#include <cstring>

#include "toollib/errors.h"
#include "toollib/strutil.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr size_t LONGEST_RUN = 18;  // digits that fit a 64-bit value with room for the step
}  // namespace

int strUtil_insertCommas(char* result, size_t resultSize, const char* numberText) {
  if (!result || resultSize == 0 || !numberText) return TOOL_EMPTY;
  size_t n = std::strlen(numberText);
  size_t sign = (n > 0 && (numberText[0] == '-' || numberText[0] == '+')) ? 1 : 0;
  size_t digits = n - sign;
  size_t commas = digits > 0 ? (digits - 1) / 3 : 0;
  if (n + commas >= resultSize) {
    result[0] = 0;
    return TOOL_EMPTY;
  }
  char* out = result;
  for (size_t i = 0; i < n; ++i) {
    *out++ = numberText[i];
    size_t following = n - 1 - i;
    if (i >= sign && following > 0 && following % 3 == 0) *out++ = ',';
  }
  *out = 0;
  return 0;
}

void strUtil_removeCommas(char* result, const char* text) {
  if (!result || !text) return;
  char* out = result;
  for (const char* p = text; *p; ++p)
    if (*p != ',') *out++ = *p;
  *out = 0;
}

int strUtil_incrementNumber(char* result, size_t resultSize, const char* text, int32_t step) {
  if (!result || resultSize == 0 || !text) return TOOL_EMPTY;
  size_t n = std::strlen(text);
  size_t end = n;
  while (end > 0 && !isDigit(text[end - 1])) --end;
  size_t start = end;
  while (start > 0 && isDigit(text[start - 1])) --start;
  if (start == end || end - start > LONGEST_RUN) {
    if (n >= resultSize) {
      result[0] = 0;
    } else {
      std::memcpy(result, text, n + 1);
    }
    return TOOL_EMPTY;
  }
  long long value = 0;
  for (size_t i = start; i < end; ++i) value = value * 10 + (text[i] - '0');
  value += step;
  char number[32];
  int width = static_cast<int>(end - start);
  int written = std::snprintf(number, sizeof number, "%0*lld", width, value);
  size_t total = start + static_cast<size_t>(written) + (n - end);
  if (written < 0 || total >= resultSize) {
    result[0] = 0;
    return TOOL_EMPTY;
  }
  // result may be text itself: the tail moves first, the number only grows.
  std::memmove(result + start + written, text + end, n - end + 1);
  std::memmove(result, text, start);
  std::memcpy(result + start, number, static_cast<size_t>(written));
  return 0;
}

void strUtil_stripZeros(char* numberText) {
  if (!numberText) return;
  // Only the zeros of a fraction go: "100" keeps its zeros, and so does an
  // exponent ("1.5e100").
  char* dot = std::strchr(numberText, '.');
  if (!dot || std::strpbrk(numberText, "eE")) return;
  size_t n = std::strlen(numberText);
  while (n > 1 && numberText[n - 1] == '0' && numberText + n - 1 > dot) --n;
  if (n > 1 && numberText[n - 1] == '.') --n;
  numberText[n] = 0;
}
