#pragma once
// Host errors (errno values) as the DOS error codes a DOS program would have
// seen for the same failure.

#include "dos/dos_error.h"

namespace tessaryn::platform {

// What was being done: a missing name means "file not found" when it is the
// file asked for, "path not found" when it is a directory on the way.
enum class HostOperation { OpenFile, OpenDirectory, Read, Write };

dos::DosError dosErrorFromErrno(int error, HostOperation operation);

}  // namespace tessaryn::platform
