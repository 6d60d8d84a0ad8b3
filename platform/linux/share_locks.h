#pragma once
// DOS sharing modes between instances of the program, kept with open file
// description locks (Linux OFD fcntl locks) on marker bytes far beyond any
// data. Every open handle holds shared locks on the markers of what it does
// (reads, writes) and of what it denies (reading, writing); an open fails
// when another handle's markers clash with its own. Other programs take no
// such locks and are not held back. The locks go with the descriptor, so
// closing it releases them, and a second open in the same process is a
// separate holder, as on DOS.

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

// Takes the markers for `fd` (open for reading), then looks for clashing
// holders: kSharingViolation when there is one (the markers are dropped
// again). On a file system without such locks the sharing mode is not
// enforced and the result is kSuccess. Two clashing opens racing each other
// may both fail, never both succeed.
dos::DosError acquireSharing(int fd, FileAccess access, FileSharing sharing);

}  // namespace tessaryn::platform
