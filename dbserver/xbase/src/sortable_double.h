// Numeric keys in sortable form: a double as eight big-endian bytes with the
// sign bit set for positive values and every bit inverted for negative ones,
// so that unsigned byte order is value order (-0 keys as +0).
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// Eight bytes that sort as unsigned bytes in the order of the doubles, and back.
std::string sortableDouble(double v);
double doubleFromSortable(std::string_view k);

}  // namespace xbase
