#pragma once
// The country of the OS the build is for (LinuxCountry, WindowsCountry),
// read from `system`'s environment as the program reads it; each OS's room
// defines it.

#include <memory>

#include "platform/country.h"
#include "platform/system.h"

namespace tessaryn::platform {

std::unique_ptr<Country> hostCountry(const System& system);

}  // namespace tessaryn::platform
