// Key forms of a compound index: character keys as their bytes, numeric
// and date keys (dates as day numbers) as big-endian doubles with the sign
// bit set for positive values and every bit inverted for negative ones, so
// that unsigned byte order is value order; and seek texts in those forms.
#include <cstdlib>
#include <cstring>

#include "cdx_format.h"
#include "sortable_double.h"
#include "xbase/bytes.h"
#include "xbase/date.h"
#include "xbase/status.h"

namespace xbase {

uint8_t cdxFill(ValueType type) { return type == ValueType::Text ? ' ' : 0; }

std::string cdxKeyBytes(const Value& v, int keyLength) {
  if (v.type != ValueType::Text) return sortableDouble(v.number);
  std::string k = v.text;
  k.resize(static_cast<size_t>(keyLength), ' ');
  return k;
}

int cdxSeekBytes(ValueType type, int keyLength, std::string_view text, std::string& out) {
  if (type == ValueType::Text) {
    out.assign(text.substr(0, static_cast<size_t>(keyLength)));
    return kOk;
  }
  std::string s(text);
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(' ');
  s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  double number = 0.0;
  if (type == ValueType::Date) {
    int64_t days = 0;
    if (dateToDays(s.empty() ? std::string(8, ' ') : s, days) != kOk) return kErrParam;
    number = static_cast<double>(days);
  } else {
    if (s.empty()) return kErrParam;
    char* end = nullptr;
    number = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return kErrParam;
  }
  out = sortableDouble(number);
  return kOk;
}

}  // namespace xbase
