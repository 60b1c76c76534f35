// Values as text, for rows and comparisons; and the value type codes of
// field types.
#include <cinttypes>
#include <cstdio>

#include "xbtable.h"

namespace dbserver {

// Writes typed values as text and maps field type letters to value type codes and back. The two
// mappings are not exact inverses: 'N' and 'F' fields share their codes, and both codes map back
// to 'N'.
bool xbValue_text(const TableState& s, const FieldValue& value, std::string& out) {
  char buf[32];
  switch (value.type) {
    case kValueText:
    case kValueDate:
    case kValueDecimal:
      out = value.text;
      return true;
    case kValueInteger:
      // The longest value, -9223372036854775808, takes 20 characters and a terminator, so it fits
      // in buf.
      std::snprintf(buf, sizeof buf, "%" PRId64, value.integer);
      out = buf;
      return true;
    case kValueLogical:
      out = value.logical ? "1" : "0";
      return true;
    default:
      s.debug("attempt to get string value for unsupported type\n");
      return false;
  }
}

int xbField_valueType(char typeLetter, int decimals) {
  switch (typeLetter) {
    case 'C': return kValueText;
    case 'D': return kValueDate;
    case 'N':
    // The decimals decide: 2 gives kValueDecimal, 0 gives kValueInteger.
    case 'F': return decimals > 0 ? kValueDecimal : kValueInteger;
    case 'L': return kValueLogical;
    case 'M': return kValueMemo;
    default: return 0;
  }
}

char xbField_typeLetter(int valueType) {
  switch (valueType) {
    case kValueText: return 'C';
    case kValueDate: return 'D';
    case kValueDecimal:
    case kValueInteger: return 'N';
    case kValueLogical: return 'L';
    case kValueMemo: return 'M';
    default: return 0;
  }
}

}  // namespace dbserver
