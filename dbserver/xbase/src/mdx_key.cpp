// .mdx key forms: character keys as they are, date keys as little-endian
// doubles, numeric keys as 12-byte BCD numbers (exponent byte biased by
// 0x34, a byte of sign, digit count and a low bit dBase IV always sets,
// then up to 20 digits two a byte),
// and each to and from the sortable form the entry list keeps.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mdx_format.h"
#include "xbase/bytes.h"

namespace xbase {

namespace {

constexpr int kExponentBias = 0x34;
constexpr size_t kDigits = 20;
constexpr uint8_t kLowBit = 0x01;

}  // namespace

void mdxEncodeNumber(double v, uint8_t* out) {
  std::memset(out, 0, kMdxNumericKey);
  if (!std::isfinite(v) || v == 0.0) {
    out[0] = kExponentBias;
    out[1] = kLowBit;
    return;
  }
  bool negative = v < 0;
  // The shortest digits that read back as the same double.
  char text[40];
  auto done = std::to_chars(text, text + sizeof text - 1, std::fabs(v), std::chars_format::scientific);
  *done.ptr = '\0';
  std::string digits;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;  // value = 0.digits x 10^exponent
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  exponent = std::clamp(exponent, -kExponentBias, 255 - kExponentBias);
  out[0] = static_cast<uint8_t>(exponent + kExponentBias);
  out[1] = static_cast<uint8_t>((digits.size() << 2) | kLowBit | (negative ? 0x80 : 0));
  for (size_t i = 0; i < digits.size() && i < kDigits; ++i) {
    uint8_t d = static_cast<uint8_t>(digits[i] - '0');
    out[2 + i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? d << 4 : d);
  }
}

double mdxDecodeNumber(const uint8_t* in) {
  size_t count = std::min<size_t>((in[1] >> 2) & 0x1f, kDigits);
  char text[40] = "0.";
  size_t n = 2;
  for (size_t i = 0; i < count; ++i) {
    uint8_t d = (i % 2 == 0) ? in[2 + i / 2] >> 4 : in[2 + i / 2] & 0x0f;
    text[n++] = static_cast<char>('0' + std::min<uint8_t>(d, 9));
  }
  if (count == 0) text[n++] = '0';
  n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "e%d", int(in[0]) - kExponentBias));
  double v = 0.0;
  std::from_chars(text, text + n, v);
  return (in[1] & 0x80) ? -v : v;
}

std::string mdxSortableKey(const uint8_t* stored, const MdxTagHeader& h) {
  if (h.keyType == 'C') return std::string(reinterpret_cast<const char*>(stored), h.keyLength);
  if (h.keyType == 'N') return sortableDouble(mdxDecodeNumber(stored));
  uint64_t bits = uint64_t(getLe32(stored)) | (uint64_t(getLe32(stored + 4)) << 32);
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return sortableDouble(v);
}

void mdxStoredKey(std::string_view sortable, const MdxTagHeader& h, uint8_t* out) {
  if (h.keyType == 'C') {
    std::memset(out, ' ', h.keyLength);
    std::memcpy(out, sortable.data(), std::min<size_t>(sortable.size(), h.keyLength));
    return;
  }
  double v = doubleFromSortable(sortable);
  if (h.keyType == 'N') {
    mdxEncodeNumber(v, out);
    return;
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  putLe32(out, static_cast<uint32_t>(bits));
  putLe32(out + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace xbase
