#pragma once
// DOS files and directories on the Linux host. DOS paths are found through
// the drive mappings and a case-insensitive lookup (see HostPathResolver);
// sharing modes hold between instances of the program (see share_locks.h);
// host errors come back as DOS error codes (see host_errors.h). A path on a
// drive or volume that no source maps cannot be opened: kPathNotFound.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_mappings.h"
#include "platform/file_system.h"
#include "platform/linux/host_path_resolver.h"
#include "platform/linux/local_date_time.h"

namespace tessaryn::platform {

class LinuxFileSystem final : public FileSystem {
 public:
  // `drives` are asked in order, and must outlive the file system.
  // `mountTable` is read for the network names of CIFS directories.
  // `names` converts between DOS names and host names (bytes by default).
  explicit LinuxFileSystem(std::vector<const DriveMappings*> drives,
                           std::string mountTable = "/proc/self/mounts", HostNames names = {});
  ~LinuxFileSystem() override;

  dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                FileHandle& handle) override;
  dos::DosError openMessage(std::string_view path, FileHandle& handle) override;
  // Four worker threads (see ThreadedReadAhead); they must end before the
  // file system does.
  std::unique_ptr<ReadAhead> startReadAhead(const ReadAheadExtent& extent) override;
  dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                  std::string_view permissionsFrom = {}) override;
  dos::DosError read(FileHandle handle, std::span<std::uint8_t> buffer,
                std::size_t& bytesRead) override;
  dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                 std::size_t& bytesWritten) override;
  dos::DosError seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                std::int64_t& position) override;
  dos::DosError commit(FileHandle handle) override;
  dos::DosError close(FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  dos::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view path) override;
  // On purpose when the file has no write permission bit at all (chmod a-w);
  // a file with write bits that this user may not write is not.
  bool readOnlyOnPurpose(std::string_view path) override;
  dos::DosError identify(std::string_view path, FileIdentity& identity) override;
  // The directory held as a descriptor, its place found by walking up its
  // ".." (see held_host_directory.h).
  dos::DosError holdDirectory(std::string_view path, std::unique_ptr<HeldDirectory>& held) override;
  dos::DosError fileVersion(std::string_view path, FileVersion& version) override;
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                         std::unique_ptr<DirectoryLock>& lock) override;

 private:
  friend class HeldHostDirectory;
  // A handle for `fd`, open for reading, which the file system now owns.
  FileHandle adoptReadOnly(int fd);

  struct OpenFile {
    int fd = -1;
    FileAccess access = FileAccess::Read;
  };
  // The descriptor of a handle open for `access`; nullptr when there is none.
  const OpenFile* file(FileHandle handle) const;
  // Finds `path` and opens it with `openAt(directoryFd, hostPath)`: the name
  // as given first, then as the case-insensitive lookup finds it.
  template <typename OpenAt>
  dos::DosError openFound(std::string_view path, OpenAt openAt);

  HostPathResolver resolver_;
  HostNames names_;
  LocalTimes times_;  // the last-write times of the listings
  std::string mountTable_;
  std::map<FileHandle, OpenFile> files_;
};

}  // namespace tessaryn::platform
