#pragma once
// Windows errors as DOS error codes. The low codes of GetLastError are the
// DOS codes themselves (a sharing violation is 32 on both); the later ones
// are mapped to the DOS code of the same meaning.

#include <cstdint>

#include "dos/dos_error.h"

namespace tessaryn::platform {

dos::DosError dosErrorFromWindows(std::uint32_t error);
// The same for GetLastError().
dos::DosError lastDosError();

}  // namespace tessaryn::platform
