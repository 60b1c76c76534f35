// Dates: day numbers against known Julian day numbers, and picture texts.
#include <gtest/gtest.h>

#include "xbase/date.h"
#include "xbase/status.h"

using namespace xbase;

namespace {

TEST(XbaseDates, DayNumbersMatchKnownJulianDays) {
  // Julian day numbers: the first two are well known, the rest from
  // Python's proleptic Gregorian ordinals (+ 1721425).
  const struct {
    const char* date;
    int64_t day;
  } cases[] = {{"19700101", 2440588}, {"20000101", 2451545}, {"19000101", 2415021},
               {"16000301", 2305508}, {"20000229", 2451604}, {"19991231", 2451544},
               {"00010101", 1721426}, {"99991231", 5373484}, {"20260101", 2461042},
               {"18581117", 2400001}};
  for (const auto& c : cases) {
    int64_t day = 0;
    ASSERT_EQ(dateToDays(c.date, day), kOk) << c.date;
    EXPECT_EQ(day, c.day) << c.date;
    EXPECT_EQ(daysToDate(c.day), c.date);
  }
  int64_t day = -1;
  EXPECT_EQ(dateToDays("        ", day), kOk);
  EXPECT_EQ(day, 0);
  EXPECT_EQ(daysToDate(0), "        ");
  for (const char* bad : {"19990230", "19991301", "1999120", "19991200", "abcdefgh", "2000-1-1"})
    EXPECT_EQ(dateToDays(bad, day), kErrDate) << bad;
}

TEST(XbaseDates, EveryDayOfFourCenturiesRoundTrips) {
  int64_t first = 0, last = 0;
  ASSERT_EQ(dateToDays("19000101", first), kOk);
  ASSERT_EQ(dateToDays("23000101", last), kOk);
  for (int64_t d = first; d < last; ++d) {
    int64_t back = 0;
    ASSERT_EQ(dateToDays(daysToDate(d), back), kOk);
    ASSERT_EQ(back, d);
  }
  EXPECT_EQ(last - first, 146097);  // days in 400 Gregorian years
}

TEST(XbaseDates, PictureTextsBothWays) {
  const struct {
    const char* text;
    const char* picture;
    const char* date;
  } cases[] = {
      {"12/31/99", "MM/DD/YY", "19991231"},   {"01/02/05", "MM/DD/YY", "19050102"},
      {"20240229", "CCYYMMDD", "20240229"},   {"29.02.2024", "DD.MM.CCYY", "20240229"},
      {"2024-07-04", "CCYY-MM-DD", "20240704"}, {"1999", "CCYY", "19990101"},
      {"07/04/2024", "MM/DD/YYYY", "20240704"},
  };
  for (const auto& c : cases) {
    std::string d;
    ASSERT_EQ(dateFromPicture(c.text, c.picture, d), kOk) << c.text;
    EXPECT_EQ(d, c.date) << c.text;
    std::string back;
    ASSERT_EQ(dateToPicture(c.date, c.picture, back), kOk);
    if (std::string(c.picture) != "CCYY") {
      EXPECT_EQ(back, c.text);
    }
  }
  std::string d;
  EXPECT_EQ(dateFromPicture("        ", "MM/DD/YY", d), kOk);
  EXPECT_EQ(d, "        ");
  EXPECT_EQ(dateToPicture("        ", "MM/DD/YY", d), kOk);
  EXPECT_EQ(d, "  /  /  ");
  for (const char* bad : {"13/01/99", "02/30/99", "ab/01/99", "12/3", "00/10/99"})
    EXPECT_EQ(dateFromPicture(bad, "MM/DD/YY", d), kErrDate) << bad;
  EXPECT_EQ(dateToPicture("19991331", "MM/DD/YY", d), kErrDate);
}

}  // namespace
