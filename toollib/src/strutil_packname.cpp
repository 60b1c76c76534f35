// Packing names into 16-bit words, three characters a word in base 40, and
// unpacking them again.
#include "toollib/strutil.h"

namespace {

constexpr char CODE_CHARS[41] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789";

int codeOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c == '$') return 27;
  if (c == '.') return 28;
  if (c == '_') return 29;
  if (c >= '0' && c <= '9') return c - '0' + 30;
  return 0;
}

char charOf(int code) { return code > 0 && code < 40 ? CODE_CHARS[code] : ' '; }

}  // namespace

int strUtil_packName(int count, const char* text, uint16_t* words) {
  if (count <= 0 || !text || !words) return 0;
  int wordCount = (count + 2) / 3;
  bool ended = false;  // a text shorter than count gives code 0 for the rest
  for (int w = 0; w < wordCount; ++w) {
    int value = 0;
    for (int k = 0; k < 3; ++k) {
      int i = w * 3 + k;
      int code = 0;
      if (i < count && !ended) {
        if (!text[i])
          ended = true;
        else
          code = codeOf(text[i]);
      }
      value = value * 40 + code;
    }
    words[w] = static_cast<uint16_t>(value);
  }
  return wordCount;
}

int strUtil_unpackName(int count, const uint16_t* words, char* result) {
  if (!result) return 0;
  int written = 0;
  if (count > 0 && words) {
    int wordCount = (count + 2) / 3;
    for (int w = 0; w < wordCount; ++w) {
      int value = words[w];
      result[written++] = charOf(value / 1600);
      result[written++] = charOf(value / 40 % 40);
      result[written++] = charOf(value % 40);
    }
  }
  result[written] = 0;
  return written;
}
