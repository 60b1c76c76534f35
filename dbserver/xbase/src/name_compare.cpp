// Case-insensitive name comparison.
#include "xbase/name_compare.h"

#include <algorithm>
#include <cctype>

namespace xbase {

bool sameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace xbase
