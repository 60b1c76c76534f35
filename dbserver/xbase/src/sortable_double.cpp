// Numeric keys in sortable form, and back.
#include "sortable_double.h"

#include <cstdint>
#include <cstring>

#include "xbase/bytes.h"

namespace xbase {

std::string sortableDouble(double v) {
  if (v == 0.0) v = 0.0;  // -0 and +0 are one key
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  uint8_t b[8];
  putBe32(b, static_cast<uint32_t>(bits >> 32));
  putBe32(b + 4, static_cast<uint32_t>(bits));
  return std::string(reinterpret_cast<char*>(b), 8);
}

double doubleFromSortable(std::string_view k) {
  if (k.size() < 8) return 0.0;
  const auto* p = reinterpret_cast<const uint8_t*>(k.data());
  uint64_t bits = (uint64_t(getBe32(p)) << 32) | getBe32(p + 4);
  bits = (bits >> 63) ? bits & ~(uint64_t(1) << 63) : ~bits;
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace xbase
