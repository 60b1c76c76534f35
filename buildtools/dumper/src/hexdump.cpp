// The hex dump: whole lines are assembled in a large buffer (sixteen bytes
// at a time with byte shuffles where the processor has them, from digit
// tables otherwise) and written a block at a time, with no formatted print
// per byte or per line.
#include "hexdump.h"

#include <tmmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t kBytesPerLine = 16;
// Offset (at most 16 digits, stored as 16 characters), "  ", 16 x "xx ",
// "| ", the text, '\n'.
constexpr size_t kMaxLine = 16 + 2 + 3 * kBytesPerLine + 2 + kBytesPerLine + 1;
constexpr size_t kBlock = size_t(1) << 18;
constexpr size_t kBatchLines = 256;  // lines formatted between checks of the block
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

// One line of n bytes (1 to 16) from the tables.
char* putLineFromTables(char* p, size_t offset, const uint8_t* data, size_t n) {
  const Tables& t = tables();
  p = putOffset(p, offset);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(p, &t.hex[3 * data[i]], 3);
    p += 3;
  }
  for (size_t i = n; i < kBytesPerLine; ++i) {
    std::memcpy(p, "   ", 3);
    p += 3;
  }
  *p++ = '|';
  *p++ = ' ';
  for (size_t i = 0; i < n; ++i) *p++ = t.shown[data[i]];
  *p++ = '\n';
  return p;
}

// Where each of the 48 characters of "xx " x 16 comes from: the digit pairs
// of bytes 0-7 (first source) or 8-15 (second source), or a blank. A shuffle
// index of -128 gives 0, so the three parts can be or-ed together.
struct PairShuffles {
  alignas(16) int8_t fromLow[3][16];
  alignas(16) int8_t fromHigh[3][16];
  alignas(16) char blanks[3][16];
};

constexpr PairShuffles makePairShuffles() {
  PairShuffles s{};
  for (int part = 0; part < 3; ++part)
    for (int i = 0; i < 16; ++i) {
      const int at = 16 * part + i, byte = at / 3, digit = at % 3;
      s.fromLow[part][i] = -128;
      s.fromHigh[part][i] = -128;
      s.blanks[part][i] = digit == 2 ? ' ' : '\0';
      if (digit == 2) continue;
      if (byte < 8) {
        s.fromLow[part][i] = int8_t(2 * byte + digit);
      } else {
        s.fromHigh[part][i] = int8_t(2 * (byte - 8) + digit);
      }
    }
  return s;
}

constexpr PairShuffles kPairShuffles = makePairShuffles();

// The shuffle that moves the last n of 16 characters to the front.
struct TailShuffles {
  alignas(16) int8_t last[17][16];
};

constexpr TailShuffles makeTailShuffles() {
  TailShuffles s{};
  for (int n = 0; n <= 16; ++n)
    for (int i = 0; i < 16; ++i) s.last[n][i] = int8_t(i + 16 - n < 16 ? i + 16 - n : -128);
  return s;
}

constexpr TailShuffles kTailShuffles = makeTailShuffles();

// How many digits "%.6x" gives the offset.
size_t offsetDigits(size_t offset) {
  size_t n = 1;
  while (n < 16 && offset >> (4 * n)) ++n;
  return n < 6 ? 6 : n;
}

inline __m128i loadVector(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// The hexadecimal digits of the 16 nibbles of v's bytes, high nibble first.
__attribute__((target("ssse3"))) inline void hexPairs(__m128i v, __m128i* low8, __m128i* high8) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i digits = loadVector(kDigits);
  const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
  const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, nibble));
  *low8 = _mm_unpacklo_epi8(high, low);
  *high8 = _mm_unpackhi_epi8(high, low);
}

// One full line of 16 bytes with byte shuffles; digits is the offset's width.
__attribute__((target("ssse3"))) inline char* putLineShuffled(char* p, size_t offset, size_t digits,
                                                              const uint8_t* data) {
  // The offset: its 16 digits (most significant byte first), of which the
  // last ones are kept.
  __m128i offsetText, unused;
  hexPairs(_mm_cvtsi64_si128(int64_t(__builtin_bswap64(offset))), &offsetText, &unused);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(offsetText, loadVector(kTailShuffles.last[digits])));
  p += digits;
  *p++ = ' ';
  *p++ = ' ';
  const __m128i bytes = loadVector(data);
  __m128i pairsLow, pairsHigh;  // "xx" of bytes 0-7 and of bytes 8-15
  hexPairs(bytes, &pairsLow, &pairsHigh);
  for (int part = 0; part < 3; ++part) {
    const __m128i text = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(pairsLow, loadVector(kPairShuffles.fromLow[part])),
                     _mm_shuffle_epi8(pairsHigh, loadVector(kPairShuffles.fromHigh[part]))),
        loadVector(kPairShuffles.blanks[part]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * part), text);
  }
  p += 3 * kBytesPerLine;
  *p++ = '|';
  *p++ = ' ';
  // Printable when c - 0x20 is at most 0x5E, unsigned.
  const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(0x20));
  const __m128i keep = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(0x5E)), shifted);
  const __m128i shown = _mm_or_si128(_mm_and_si128(keep, bytes), _mm_andnot_si128(keep, _mm_set1_epi8('.')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), shown);
  p += kBytesPerLine;
  *p++ = '\n';
  return p;
}

// count full lines from offset on, all with offsets of the same width.
__attribute__((target("ssse3"))) char* putLinesShuffled(char* p, size_t offset, size_t count, size_t digits,
                                                        const uint8_t* data) {
  for (size_t i = 0; i < count; ++i, offset += kBytesPerLine) p = putLineShuffled(p, offset, digits, data + offset);
  return p;
}

bool canShuffle() {
  static const bool yes = __builtin_cpu_supports("ssse3");
  return yes;
}

}  // namespace

void dumpHex(FILE* out, const uint8_t* data, size_t size, HexDumpPath path) {
  const bool shuffled = path == HexDumpPath::best && canShuffle();
  static thread_local std::array<char, kBlock + kBatchLines * kMaxLine> block;
  char* p = block.data();
  const size_t fullEnd = size / kBytesPerLine * kBytesPerLine;
  size_t digits = 6;
  size_t wider = size_t(1) << 24;  // the first offset of seven digits
  for (size_t line = 0; line < size;) {
    if (line >= wider) {
      digits = offsetDigits(line);
      wider = digits < 16 ? size_t(1) << (4 * digits) : SIZE_MAX;
    }
    if (shuffled && line < fullEnd) {
      const size_t stop = std::min({fullEnd, wider, line + kBatchLines * kBytesPerLine});
      p = putLinesShuffled(p, line, (stop - line) / kBytesPerLine, digits, data);
      line = stop;
    } else {
      const size_t n = std::min(size - line, kBytesPerLine);
      p = putLineFromTables(p, line, data + line, n);
      line += n;
    }
    if (size_t(p - block.data()) >= kBlock) {
      std::fwrite(block.data(), 1, size_t(p - block.data()), out);
      p = block.data();
    }
  }
  std::fwrite(block.data(), 1, size_t(p - block.data()), out);
}
