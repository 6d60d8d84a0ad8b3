#include "messages/day_number.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

struct KnownDate {
  std::uint16_t year, month, day;
  std::int32_t expected;
};

TEST(DayNumberTest, KnownDatesOnBothSidesOf1970) {
  const KnownDate dates[] = {
      {0, 1, 1, 1},            // the first day
      {0, 3, 1, 61},           // year 0 is a leap year
      {1969, 1, 1, 719164},    // counted from year 0
      {1969, 12, 31, 719528},  // the day before the shortcut starts
      {1970, 1, 1, 719529},   {1997, 3, 12, 729461}, {2000, 2, 29, 730545},  // 2000 is a leap year
      {2000, 3, 1, 730546},   {0, 0, 0, 0},                                  // no date
      {1997, 0, 12, 0},
  };
  for (const auto& d : dates)
    EXPECT_EQ(dayNumber(d.year, d.month, d.day), d.expected)
        << d.year << "-" << d.month << "-" << d.day;
}

TEST(DayNumberTest, CenturyLeapYearRule) {
  EXPECT_EQ(daysInMonth(2, 1900), 28);
  EXPECT_EQ(daysInMonth(2, 2100), 28);
  EXPECT_EQ(daysInMonth(2, 2000), 29);
  EXPECT_EQ(daysInMonth(2, 1996), 29);
  EXPECT_EQ(daysInMonth(13, 2000), 0);
  EXPECT_EQ(daysInYear(1900), 365);
  EXPECT_EQ(daysInYear(2000), 366);
  EXPECT_EQ(dayNumber(1901, 1, 1) - dayNumber(1900, 1, 1), 365);
}

}  // namespace
}  // namespace tessaryn
