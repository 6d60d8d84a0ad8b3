#pragma once
// The primitives of host_files.h on Windows: a directory held open by a
// handle that shares no deleting, so it cannot be renamed, moved or removed
// while held, and addressed by its final path (links and junctions resolved,
// in the "\\?\" form that takes every name as it is); the sharing modes are
// CreateFileW's own (so a sharing violation is the file server's), the
// directory lock a lock file, the errors Windows' codes, whose low numbers
// are DOS's. Paths are UTF-8.

#include <memory>
#include <optional>
#include <string>

#include "platform/host_files.h"

namespace tessaryn::platform {

class WindowsHost final : public Host {
 public:
  dos::DosError openDirectory(const std::string& path,
                              std::unique_ptr<HostDirectory>& directory) override;
  std::string currentDirectory() override;
  char separator() const override { return '\\'; }
  // The current drive's root.
  std::string rootPath() override { return "\\"; }
  // A letter is the host's own drive, a network name its share.
  std::optional<std::string> driveRoot(char letter) override;
  std::optional<std::string> volumeRoot(std::string_view server, std::string_view volume) override;
  // A path on a drive mapped to a share is the share's network name.
  std::optional<std::string> networkName(const std::string& finalPath) override;
};

}  // namespace tessaryn::platform
