/*
 * Turns dates into day counts by adding whole years, then whole months, then the day. The
 * leap-year rule sits in daysInMonth alone; daysInYear and dayNumber draw on it.
 */
#include "messages/day_number.h"

namespace tessaryn {

namespace {
constexpr std::uint16_t kEpochYear = 1970;
// 1970 * 365 = 719050, plus 478 leap days.
constexpr std::int32_t kDaysBeforeEpochYear = 719528;  // the years 0 to 1969
}  // namespace

std::uint8_t daysInMonth(std::uint16_t month, std::uint16_t year) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: {
      bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
      return leap ? 29 : 28;
    }
    default: return 0;
  }
}

std::uint16_t daysInYear(std::uint16_t year) { return daysInMonth(2, year) == 29 ? 366 : 365; }

std::int32_t dayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (month == 0) return 0;
  // Counting from 1970 keeps the loop short for every date a mail system meets.
  std::int32_t count = 0;
  std::uint16_t from = 0;
  if (year >= kEpochYear) {
    count = kDaysBeforeEpochYear;
    from = kEpochYear;
  }
  // For 12 March 1997 the 27 years add 9862 days, January and February 59: 719528 + 9862 + 59 + 12
  // = 729461.
  for (std::uint16_t y = from; y < year; ++y) count += daysInYear(y);
  // Months past 12 add 0, and the day is added unchecked.
  for (std::uint16_t m = 1; m < month; ++m) count += daysInMonth(m, year);
  return count + day;
}

std::int32_t dayNumber(const dos::LocalDateTime& date) {
  return dayNumber(static_cast<std::uint16_t>(date.year), static_cast<std::uint16_t>(date.month),
                   static_cast<std::uint16_t>(date.day));
}

}  // namespace tessaryn
