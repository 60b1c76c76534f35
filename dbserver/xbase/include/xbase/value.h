// The value of an xBase expression or key: text, number, date or logical,
// with the fixed length and decimals an index key of that value takes.
#pragma once

#include <cstdint>
#include <string>

namespace xbase {

enum class ValueType : char { Text = 'C', Number = 'N', Date = 'D', Logical = 'L' };

struct Value {
  ValueType type = ValueType::Text;
  std::string text;      // Text: the characters; Date: "CCYYMMDD" or 8 blanks
  double number = 0.0;   // Number: the value; Date: the day number (0 = blank)
  bool logical = false;  // Logical: the value
  int length = 0;        // fixed length of the value as key text
  int decimals = 0;      // Number: decimals of the key text
};

}  // namespace xbase
