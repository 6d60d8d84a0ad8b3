/*
 * Copies a Windows time field by field into the DOS form, without any time zone conversion.
 */
#include "platform/windows/system_time.h"

namespace tessaryn::platform {

dos::LocalDateTime localDateTimeOf(const SYSTEMTIME& time) {
  dos::LocalDateTime local;
  local.year = time.wYear;
  local.month = time.wMonth;
  local.day = time.wDay;
  local.hour = time.wHour;
  local.minute = time.wMinute;
  local.second = time.wSecond;
  // Rounded down: 987 milliseconds give 98, never 100.
  local.hundredths = time.wMilliseconds / 10;
  local.dayOfWeek = time.wDayOfWeek;
  return local;
}

}  // namespace tessaryn::platform
