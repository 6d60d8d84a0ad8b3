#pragma once
// The packed date-time of a DOS directory entry: the date in the high word
// (bits 15-9 year - 1980, 8-5 month, 4-0 day), the time in the low word
// (bits 15-11 hour, 10-5 minute, 4-0 seconds / 2).

#include <cstdint>

namespace tessaryn::dos {

// A local date and time as DOS reports them.
struct LocalDateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int dayOfWeek = 0;  // 0 Sunday
};

// Dates before 1980 become 1 January 1980 00:00:00, dates after 2107 the last
// second DOS can hold.
std::uint32_t packDosDateTime(const LocalDateTime& time);

}  // namespace tessaryn::dos
