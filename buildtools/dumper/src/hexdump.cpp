// The hex dump: lines are assembled in a block buffer from digit tables and
// written a block at a time, with no formatted print per byte.
#include "hexdump.h"

#include <array>
#include <cstring>

namespace {

constexpr size_t kBytesPerLine = 16;
constexpr size_t kMaxLine = 16 + 2 + 3 * kBytesPerLine + 2 + kBytesPerLine + 1;
constexpr size_t kBlock = 1 << 16;
constexpr char kDigits[] = "0123456789abcdef";

bool printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

struct Tables {
  std::array<char, 256 * 3> hex;  // "xx " per byte value
  std::array<char, 256> shown;    // the byte or '.'
};

const Tables& tables() {
  static const Tables t = [] {
    Tables r{};
    for (int b = 0; b < 256; ++b) {
      r.hex[3 * b] = kDigits[b >> 4];
      r.hex[3 * b + 1] = kDigits[b & 15];
      r.hex[3 * b + 2] = ' ';
      r.shown[b] = printable(uint8_t(b)) ? char(b) : '.';
    }
    return r;
  }();
  return t;
}

// "%.6x  ": at least six digits, more when the offset needs them.
char* putOffset(char* p, size_t offset) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = kDigits[offset & 15];
    offset >>= 4;
  } while (offset);
  for (int i = n; i < 6; ++i) *p++ = '0';
  while (n) *p++ = digits[--n];
  *p++ = ' ';
  *p++ = ' ';
  return p;
}

}  // namespace

void dumpHex(FILE* out, const uint8_t* data, size_t size) {
  const Tables& t = tables();
  static thread_local std::array<char, kBlock + kMaxLine> block;
  char* p = block.data();
  for (size_t line = 0; line < size; line += kBytesPerLine) {
    const size_t n = size - line < kBytesPerLine ? size - line : kBytesPerLine;
    p = putOffset(p, line);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(p, &t.hex[3 * data[line + i]], 3);
      p += 3;
    }
    for (size_t i = n; i < kBytesPerLine; ++i) {
      std::memcpy(p, "   ", 3);
      p += 3;
    }
    *p++ = '|';
    *p++ = ' ';
    for (size_t i = 0; i < n; ++i) *p++ = t.shown[data[line + i]];
    *p++ = '\n';
    if (size_t(p - block.data()) >= kBlock) {
      std::fwrite(block.data(), 1, size_t(p - block.data()), out);
      p = block.data();
    }
  }
  std::fwrite(block.data(), 1, size_t(p - block.data()), out);
}
