#pragma once
// Day numbers: whole days counted in the proleptic Gregorian calendar, in
// which 1 January of year 0 is day 1 and year 0 is a leap year. Expiry is
// decided by comparing them; 0 means no date.

#include <cstdint>

#include "platform/system.h"

namespace tessaryn {

// 29 for February of a leap year; 0 for a month outside 1 to 12.
std::uint8_t daysInMonth(std::uint16_t month, std::uint16_t year);
std::uint16_t daysInYear(std::uint16_t year);

// The day number of a date; 0 when the month is 0. Only whole days count.
std::int32_t dayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day);
// The day number of a local date, such as today's from System::now().
std::int32_t dayNumber(const dos::LocalDateTime& date);

}  // namespace tessaryn
