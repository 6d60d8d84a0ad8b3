/*
 * Breaks a time down with localtime_r, which fills the caller's own structure instead of a shared
 * static one.
 */
#include "platform/local_date_time.h"

namespace tessaryn::platform {

std::optional<LocalDateTime> localDateTimeOf(std::time_t seconds) {
  std::tm local = {};
  if (!localtime_r(&seconds, &local)) return std::nullopt;
  LocalDateTime result;
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.dayOfWeek = local.tm_wday;
  return result;
}

}  // namespace tessaryn::platform
