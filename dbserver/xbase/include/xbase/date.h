// Dates: text in a picture to "CCYYMMDD" and back, and "CCYYMMDD" to a
// Julian day number and back (19700101 is day 2440588).
//
// Picture letters: C century, Y year, M month, D day; any other character
// stands for itself. Two-digit years without C take century 19.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

// Reads text laid out by picture. An all-blank text gives 8 blanks. Answers
// 0 or kErrDate (a character not a digit, month or day out of range).
int dateFromPicture(std::string_view text, std::string_view picture, std::string& ccyymmdd);
// Lays out a "CCYYMMDD" text (or 8 blanks: all blanks) by the picture.
int dateToPicture(std::string_view ccyymmdd, std::string_view picture, std::string& out);
// Day number of a "CCYYMMDD" text; blank gives 0. Answers 0 or kErrDate.
int dateToDays(std::string_view ccyymmdd, int64_t& days);
// "CCYYMMDD" of a day number; 0 or less gives 8 blanks.
std::string daysToDate(int64_t days);

}  // namespace xbase
