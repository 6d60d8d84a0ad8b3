#pragma once
// The primitives of host_files.h on Linux: each directory held as an O_PATH
// descriptor and everything done relative to it (openat, fstatat, unlinkat,
// renameat2), the sharing modes kept with open file description locks
// (share_locks.h), host errors as DOS codes (host_errors.h).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/host_files.h"
#include "platform/linux/local_date_time.h"

namespace tessaryn::platform {

// The process's current directory; "/" when it cannot be read.
std::string currentHostDirectory();

// Which volumes are mounted read-only, asked of the host (fstatvfs) once a
// volume, not once a directory: on a share each asking is a round trip.
class ReadOnlyVolumes {
 public:
  // Whether the volume `device` is mounted read-only; `directoryFd` is a
  // directory on it, asked when the volume is new.
  bool of(std::uint64_t device, int directoryFd);

 private:
  std::mutex mutex_;  // the read-ahead's threads list directories too
  std::map<std::uint64_t, bool> known_;
};

// The host's own mount table.
inline constexpr const char* kHostMountTable = "/proc/self/mounts";

class LinuxHost final : public Host {
 public:
  // `mountTable` is read for the network names of CIFS directories; the
  // host's own only for a directory on no block device.
  explicit LinuxHost(std::string mountTable = kHostMountTable);

  dos::DosError openDirectory(const std::string& path,
                              std::unique_ptr<HostDirectory>& directory) override;
  std::string currentDirectory() override;
  char separator() const override { return '/'; }
  std::string rootPath() override { return "/"; }
  std::optional<std::string> driveRoot(char) override { return std::nullopt; }
  std::optional<std::string> volumeRoot(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  // Kept as the thread's latest host failure (host_errors.h).
  void noteUnmappedDrive(char letter) override;
  // The thread's latest host failure (host_errors.h).
  HostFailure latestFailure() const override;
  void keepFailure(const HostFailure& failure) override;
  std::optional<std::string> networkName(const std::string& finalPath) override;

 private:
  std::string mountTable_;
  LocalTimes times_;  // the last-write times of the listings
  ReadOnlyVolumes volumes_;
};

}  // namespace tessaryn::platform
