// Numbers formatted for numeric fields: blanks, the sign, the integer part
// and the fraction cut or filled to the field's decimals, without rounding.
// A number whose integer part does not fit, or a text that is no finite
// number, is refused rather than stored as asterisks.
#include <cctype>

#include "xbtable.h"

namespace dbserver {

namespace {

bool allDigits(const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

int xbField_formatNumber(int width, int decimals, const std::string& text, bool negative, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  size_t dot = text.find('.', i);
  if (dot == std::string::npos || dot > end) dot = end;
  size_t fracFrom = dot < end ? dot + 1 : end;
  // Digits only, at least one of them: "inf", "nan", exponents and any other
  // text are no number a field can hold.
  if (!allDigits(text, i, dot) || !allDigits(text, fracFrom, end) || (dot == i && fracFrom == end))
    return kErrAssignment;
  std::string integer = text.substr(i, dot - i);
  std::string fraction = text.substr(fracFrom, end - fracFrom);
  int room = width - (decimals > 0 ? decimals + 1 : 0) - (negative ? 1 : 0);
  if (room < 0 || integer.size() > static_cast<size_t>(room)) return kErrAssignment;
  out.assign(static_cast<size_t>(room) - integer.size(), ' ');
  if (negative) out += '-';
  out += integer;
  if (decimals > 0) {
    out += '.';
    fraction.resize(static_cast<size_t>(decimals), '0');
    out += fraction;
  }
  return 0;
}

int xbField_formatNumber(const xbase::Field& field, const std::string& text, bool negative, std::string& out) {
  return xbField_formatNumber(field.length(), field.decimals(), text, negative, out);
}

}  // namespace dbserver
