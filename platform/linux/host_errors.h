#pragma once
// Host errors (errno values) as the DOS error codes a DOS program would have
// seen for the same failure. Each error mapped is kept as the thread's latest
// host failure, which LinuxFailureReasons words for a diagnostic.

#include "dos/dos_error.h"
#include "platform/failure_reasons.h"

namespace tessaryn::platform {

// What was being done: a missing name means "file not found" when it is the
// file asked for, "path not found" when it is a directory on the way.
enum class HostOperation { OpenFile, OpenDirectory, Read, Write };

// The DOS error for `error`; a failure (not 0) becomes this thread's latest
// host failure.
dos::DosError dosErrorFromErrno(int error, HostOperation operation);

// Keeps `error` as this thread's latest host failure, for a caller that
// turns it into `given` its own way; returns `given`.
dos::DosError keepHostFailure(int error, dos::DosError given);

// Keeps `failure` as this thread's latest host failure, as it is.
void keepHostFailure(const HostFailure& failure);

// Keeps "drive `letter` is not mapped" (unmappedDriveFailure) as this
// thread's latest host failure; returns kPathNotFound.
dos::DosError keepUnmappedDrive(char letter);
// Drops a kept unmapped drive, so that a later failure the platform decides
// itself is not told as the drive's; any other host failure stays.
void forgetUnmappedDrive();

// The latest failure dosErrorFromErrno mapped on this thread; hostCode 0
// before any.
HostFailure lastHostFailure();

}  // namespace tessaryn::platform
