// Doubles between IEEE 754 and VAX D floating point. A VAX D double is four
// 16-bit words, each stored little-endian, most significant word first: the
// sign, an 8-bit exponent (bias 128, hidden bit at 0.5) and 55 fraction bits.
// Read as two little-endian 32-bit words with their halves exchanged, the 64
// bits are sign, exponent and fraction in the same places as an IEEE double
// with a 3-bit shorter exponent field.
#include <cstring>

#include "toollib/dataconv.h"

namespace {

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr int kExponentShift = 894;  // IEEE bias 1023 minus VAX bias 129

inline uint32_t exchangeHalves(uint32_t v) { return (v << 16) | (v >> 16); }

inline uint32_t load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

void dataConv_vaxDToIeee(uint8_t ieee[8], const uint8_t vax[8]) {
  uint64_t v = uint64_t(exchangeHalves(load32(vax))) << 32 | exchangeHalves(load32(vax + 4));
  uint64_t result = 0;
  uint32_t exponent = uint32_t(v >> 55) & 0xFF;
  if (exponent != 0) result = (v & kSign) | (((v & ~kSign) >> 3) + (uint64_t(kExponentShift) << 52));
  store32(ieee, uint32_t(result));
  store32(ieee + 4, uint32_t(result >> 32));
}

void dataConv_ieeeToVaxD(uint8_t vax[8], const uint8_t ieee[8]) {
  uint64_t v = uint64_t(load32(ieee + 4)) << 32 | load32(ieee);
  int exponent = int(v >> 52) & 0x7FF;
  uint64_t result = 0;
  if (exponent != 0) {
    int vaxExponent = exponent - kExponentShift;
    if (vaxExponent > 255)
      // Beyond the VAX D range (infinities and not-a-numbers too): the
      // largest VAX D magnitude with the value's sign.
      result = (v & kSign) | ~kSign;
    else if (vaxExponent > 0)
      result = (v & kSign) | uint64_t(vaxExponent) << 55 | (v & 0x000FFFFFFFFFFFFFull) << 3;
  }
  store32(vax, exchangeHalves(uint32_t(result >> 32)));
  store32(vax + 4, exchangeHalves(uint32_t(result)));
}
