#pragma once
// An exclusive lock on a host directory between instances of the program,
// kept with flock() on the directory itself, so no file is added to it. The
// kernel drops the lock with the descriptor, also when the holder is killed.

#include <chrono>
#include <memory>
#include <string>

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

// Takes the lock on the directory at `hostPath`, waiting up to `wait` while
// another holder has it: kLockViolation when it stayed held. On a file system
// without such locks the lock holds nothing and the result is kSuccess.
dos::DosError lockHostDirectory(const std::string& hostPath, std::chrono::milliseconds wait,
                           std::unique_ptr<DirectoryLock>& lock);

}  // namespace tessaryn::platform
