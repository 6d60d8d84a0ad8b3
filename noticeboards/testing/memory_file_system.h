#pragma once
// Files and directories in memory with DOS path rules ("\" or "/", letter
// case ignored, names kept as written), for the noticeboard tests. Renames
// onto an existing name fail as on DOS. A directory lists "." and "..",
// then its subdirectories, then its files, each in name order.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tessaryn::testing {

class MemoryFileSystem final : public platform::FileSystem {
 public:
  // Adds a file and the directories above it.
  void addFile(std::string_view path, std::string_view contents);
  void addDirectory(std::string_view path);
  // A file's contents; nullopt when there is none.
  std::optional<std::string> contents(std::string_view path) const;
  bool exists(std::string_view path) const { return contents(path).has_value(); }
  int openHandles() const { return static_cast<int>(handles_.size()); }

  platform::DosError open(std::string_view path, platform::FileAccess access,
                          platform::FileSharing sharing, platform::FileHandle& handle) override;
  platform::DosError create(std::string_view path, platform::FileSharing sharing,
                            platform::FileHandle& handle,
                            std::string_view permissionsFrom = {}) override;
  platform::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& bytesRead) override;
  platform::DosError write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                           std::size_t& bytesWritten) override;
  platform::DosError seek(platform::FileHandle handle, std::int64_t offset,
                          platform::SeekOrigin origin, std::int64_t& position) override;
  platform::DosError commit(platform::FileHandle) override { return platform::dos::kSuccess; }
  platform::DosError close(platform::FileHandle handle) override;
  platform::DosError erase(std::string_view path) override;
  platform::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       platform::DosError& error) override;
  platform::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view path) override { return std::string(path); }

 private:
  struct File {
    std::string name;  // the last component as written
    std::string data;
  };
  struct Open {
    std::string key;
    std::size_t position = 0;
  };
  static std::string key(std::string_view path);
  static std::string parentOf(const std::string& key);

  std::map<std::string, File> files_;                    // by key
  std::map<std::string, std::string> directories_;       // key -> name as written
  std::map<platform::FileHandle, Open> handles_;
  platform::FileHandle nextHandle_ = 5;
};

}  // namespace tessaryn::testing
