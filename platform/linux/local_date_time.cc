/*
 * Turns seconds since the epoch into DOS date fields, either through localtime_r or by adding a
 * cached UTC offset and doing the calendar arithmetic here. LocalTimes::of looks up the offset of
 * the UTC day, has offsetThroughout work it out on a miss, and falls back to the library when
 * there is none. The mutex guards the map; usable_ is atomic because it is read before the lock is
 * taken.
 */
#include "platform/linux/local_date_time.h"

#include <cstdint>

namespace tessaryn::platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::optional<dos::LocalDateTime> fromLibrary(std::time_t seconds, long* offset = nullptr) {
  std::tm local = {};
  if (!localtime_r(&seconds, &local)) return std::nullopt;
  if (offset) *offset = local.tm_gmtoff;
  dos::LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.dayOfWeek = local.tm_wday;
  return result;
}

// Division rounding down, where C++ rounds toward zero: -1 / 86400 is 0, but the second before the
// epoch belongs to day -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The calendar fields of a count of seconds taken as local time.
dos::LocalDateTime civilOf(std::int64_t localSeconds) {
  const std::int64_t days = floorDiv(localSeconds, kSecondsPerDay);
  const std::int64_t inDay = localSeconds - days * kSecondsPerDay;
  // Days to year, month, day in the proleptic Gregorian calendar.
  const std::int64_t z = days + 719468;
  // Years are counted from 1 March, which puts the leap day last, in eras of 400 years. Day 0
  // gives z 719468, era 4, yearOfEra 369, dayOfYear 306 and monthIndex 10, hence day 1, month 1
  // and, with the one added for January and February, year 1970.
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  dos::LocalDateTime result;
  result.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  result.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2));
  result.hour = static_cast<int>(inDay / 3600);
  result.minute = static_cast<int>(inDay / 60 % 60);
  result.second = static_cast<int>(inDay % 60);
  result.dayOfWeek =
      static_cast<int>(floorDiv(days + 4, 7) * -7 + days + 4);  // 1 Jan 1970 was a Thursday
  return result;
}

bool sameFields(const dos::LocalDateTime& a, const dos::LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.dayOfWeek == b.dayOfWeek;
}

}  // namespace

std::optional<dos::LocalDateTime> localDateTimeOf(std::time_t seconds) {
  return fromLibrary(seconds);
}

std::optional<dos::LocalDateTime> LocalTimes::of(std::time_t seconds) {
  if (!usable_) return fromLibrary(seconds);
  const std::int64_t day = floorDiv(static_cast<std::int64_t>(seconds), kSecondsPerDay);
  std::optional<long> offset;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    auto known = offsets_.find(day);
    // A day without a single offset is stored too, as nullopt, so it is probed only once.
    if (known == offsets_.end()) known = offsets_.emplace(day, offsetThroughout(day)).first;
    offset = known->second;
  }
  if (!offset) return fromLibrary(seconds);
  return civilOf(static_cast<std::int64_t>(seconds) + *offset);
}

std::optional<long> LocalTimes::offsetThroughout(std::int64_t day) {
  long first = 0, last = 0;
  const std::int64_t start = day * kSecondsPerDay;
  std::optional<dos::LocalDateTime> atStart = fromLibrary(static_cast<std::time_t>(start), &first);
  if (!atStart || !fromLibrary(static_cast<std::time_t>(start + kSecondsPerDay - 1), &last) ||
      first != last)
    return std::nullopt;
  // Tries the arithmetic against the library on each new day. In a zone that counts leap seconds
  // the fields differ, and this object then uses the library for all later calls.
  if (!sameFields(*atStart, civilOf(start + first))) {
    usable_ = false;
    return std::nullopt;
  }
  return first;
}

}  // namespace tessaryn::platform
