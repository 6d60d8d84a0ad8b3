#pragma once
// Host clock readings as the local date and time DOS reports.

#include <ctime>
#include <optional>

#include "platform/system.h"

namespace tessaryn::platform {

// The local date and time of `seconds` since the epoch, hundredths 0;
// nullopt when the host cannot convert it.
std::optional<LocalDateTime> localDateTimeOf(std::time_t seconds);

}  // namespace tessaryn::platform
