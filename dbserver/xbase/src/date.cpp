// Date conversion between picture texts, "CCYYMMDD" texts and Julian day
// numbers (proleptic Gregorian calendar).
#include "xbase/date.h"

#include <cctype>

#include "xbase/status.h"

namespace xbase {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool allBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// Digits of a text, or -1 when a character is not a digit (blanks lead).
int number(const std::string& s) {
  int v = 0;
  bool any = false;
  for (char c : s) {
    if (c == ' ' && !any) continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    v = v * 10 + (c - '0');
    any = true;
  }
  return any ? v : -1;
}

std::string civilText(int64_t y, int64_t m, int64_t d) {
  const int64_t parts[8] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, d / 10, d % 10};
  std::string s(8, '0');
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>('0' + parts[i]);
  return s;
}

bool isPictureLetter(char c) { return c == 'C' || c == 'Y' || c == 'M' || c == 'D'; }

int civilFromText(std::string_view t, int& y, int& m, int& d) {
  if (t.size() < 8) return kErrDate;
  std::string s(t.substr(0, 8));
  y = number(s.substr(0, 4));
  m = number(s.substr(4, 2));
  d = number(s.substr(6, 2));
  if (y < 0 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return kErrDate;
  return kOk;
}

}  // namespace

int dateFromPicture(std::string_view text, std::string_view picture, std::string& ccyymmdd) {
  if (allBlank(text)) {
    ccyymmdd.assign(8, ' ');
    return kOk;
  }
  std::string cent, year, month, day;
  for (size_t i = 0; i < picture.size(); ++i) {
    char p = picture[i];
    if (!isPictureLetter(p)) continue;
    char c = i < text.size() ? text[i] : ' ';
    (p == 'C' ? cent : p == 'Y' ? year : p == 'M' ? month : day).push_back(c);
  }
  if (year.empty()) return kErrDate;
  int y = number(year);
  if (y < 0) return kErrDate;
  if (year.size() <= 2) {
    int c = cent.empty() ? 19 : number(cent);
    if (c < 0) return kErrDate;
    y += c * 100;
  }
  int m = month.empty() ? 1 : number(month);
  int d = day.empty() ? 1 : number(day);
  if (y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return kErrDate;
  ccyymmdd = civilText(y, m, d);
  return kOk;
}

int dateToPicture(std::string_view ccyymmdd, std::string_view picture, std::string& out) {
  out.clear();
  if (allBlank(ccyymmdd)) {
    out.assign(picture.size(), ' ');
    for (size_t i = 0; i < picture.size(); ++i)
      if (!isPictureLetter(picture[i])) out[i] = picture[i];
    return kOk;
  }
  int y = 0, m = 0, d = 0;
  if (civilFromText(ccyymmdd, y, m, d) != kOk) return kErrDate;
  size_t years = 0;
  bool hasCentury = false;
  for (char p : picture) {
    if (p == 'Y') ++years;
    if (p == 'C') hasCentury = true;
  }
  std::string full(ccyymmdd.substr(0, 8));
  std::string cent = full.substr(0, 2);
  std::string year = (years >= 4 && !hasCentury) ? full.substr(0, 4) : full.substr(2, 2);
  std::string month = full.substr(4, 2);
  std::string day = full.substr(6, 2);
  size_t ci = 0, yi = 0, mi = 0, di = 0;
  for (char p : picture) {
    auto next = [](const std::string& s, size_t& i) { return i < s.size() ? s[i++] : ' '; };
    switch (p) {
      case 'C': out.push_back(next(cent, ci)); break;
      case 'Y': out.push_back(next(year, yi)); break;
      case 'M': out.push_back(next(month, mi)); break;
      case 'D': out.push_back(next(day, di)); break;
      default: out.push_back(p);
    }
  }
  return kOk;
}

int dateToDays(std::string_view ccyymmdd, int64_t& days) {
  if (allBlank(ccyymmdd)) {
    days = 0;
    return kOk;
  }
  int y = 0, m = 0, d = 0;
  if (civilFromText(ccyymmdd, y, m, d) != kOk) return kErrDate;
  int64_t a = (14 - m) / 12;
  int64_t yy = y + 4800 - a;
  int64_t mm = m + 12 * a - 3;
  days = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return kOk;
}

std::string daysToDate(int64_t days) {
  if (days <= 0) return std::string(8, ' ');
  int64_t a = days + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t d = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * d / 4;
  int64_t m = (5 * e + 2) / 153;
  int64_t day = e - (153 * m + 2) / 5 + 1;
  int64_t month = m + 3 - 12 * (m / 10);
  int64_t year = 100 * b + d - 4800 + m / 10;
  if (year < 0 || year > 9999) return std::string(8, ' ');
  return civilText(year, month, day);
}

}  // namespace xbase
