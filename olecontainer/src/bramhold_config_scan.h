// Reading numbers out of configuration texts, as the C library's scanf
// reads them (leading blanks skipped, trailing text ignored), except that a
// number out of range does not read.
#pragma once

#include <cstdint>

namespace bramhold {

// "%d": an optional sign and decimal digits.
bool scanDecimal(const char* text, int32_t& value);
// "%08x": up to 8 hexadecimal digits (an optional 0x counts among the 8).
bool scanHex(const char* text, int32_t& value);
// A finite floating number.
bool scanDouble(const char* text, double& value);

}  // namespace bramhold
