#pragma once
// Windows' clock readings as the local date and time DOS reports: one
// conversion for the clock (GetLocalTime) and a file's times alike.

#include <windows.h>

#include "dos/dos_date_time.h"

namespace tessaryn::platform {

// The fields of `time` as they stand, to the hundredth, with its day of the
// week.
dos::LocalDateTime localDateTimeOf(const SYSTEMTIME& time);

}  // namespace tessaryn::platform
