// The check that keeps doubles inside a range: negative zero and values
// with a zero exponent become zero, infinities and not-a-numbers and values
// below the range take the value for below, values above the range the value
// for above. KV_DisableValidateDoubleAndClampToRange beginning with '1'
// turns it off.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toollib/dataconv.h"

namespace {

bool validationDisabled() {
  static const bool disabled = [] {
    const char* v = std::getenv("KV_DisableValidateDoubleAndClampToRange");
    return v && v[0] == '1';
  }();
  return disabled;
}

}  // namespace

int dataConv_validateDouble(double* value, double upper, double lower, double aboveValue, double belowValue) {
  if (!value || validationDisabled()) return 0;
  uint64_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  if (((bits >> 52) & 0x7FF) == 0) {  // zeros of either sign and denormals
    *value = 0.0;
    return 0;
  }
  if (!std::isfinite(*value)) {
    *value = belowValue;
    return 2;
  }
  if (*value > upper) {
    *value = aboveValue;
    return 1;
  }
  if (*value < lower) {
    *value = belowValue;
    return 2;
  }
  return 0;
}
