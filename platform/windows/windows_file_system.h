#pragma once
// DOS files and directories on Windows, where most of DOS is native: drive
// letters, mapped network drives and UNC paths are used as they are (a drive
// letter that a source maps, DOS_DRIVE_X or the NetWare station's, stands for
// its directory), names compare without case, a directory search is
// FindFirstFileExW, the sharing modes are CreateFileW's own (so a sharing
// violation is the file server's), and the errors are Windows' codes, whose
// low numbers are DOS's. Names are converted between the active code page and
// UTF-16 (HostNames, through UTF-8); a name with a character the code page
// lacks is known under its substitute ("__.TXT"), which still finds it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_mappings.h"
#include "platform/file_system.h"
#include "platform/host_names.h"

namespace tessaryn::platform {

class WindowsFileSystem final : public FileSystem {
 public:
  // `drives` are asked in order, and must outlive the file system.
  WindowsFileSystem(std::vector<const DriveMappings*> drives, HostNames names);
  ~WindowsFileSystem() override;

  dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                     FileHandle& handle) override;
  dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                       std::string_view permissionsFrom = {}) override;
  dos::DosError read(FileHandle handle, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override;
  dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                      std::size_t& bytesWritten) override;
  dos::DosError seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                     std::int64_t& position) override;
  // FlushFileBuffers.
  dos::DosError commit(FileHandle handle) override;
  dos::DosError close(FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  // MoveFileExW with write-through, never over an existing name.
  dos::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view path) override;
  // The volume serial number and file index (GetFileInformationByHandle).
  dos::DosError identify(std::string_view path, FileIdentity& identity) override;
  // Held open without sharing for deleting; inside by the final paths
  // (GetFinalPathNameByHandleW), letter case aside; a file erased through
  // its own handle.
  dos::DosError holdDirectory(std::string_view path, std::unique_ptr<HeldDirectory>& held) override;
  // A lock file in the directory ("TESSARYN.LCK"), opened with no sharing
  // and deleted when closed, also when the holder is killed.
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                              std::unique_ptr<DirectoryLock>& lock) override;

 private:
  struct Location;
  class Held;
  // Where a DOS path lies: the Windows path (UTF-8) as written, and as found
  // when a name in it is only a substitute. kPathNotFound for text that is
  // no path and for an unmapped NetWare volume.
  dos::DosError locate(std::string_view dosPath, Location& location) const;
  // The host name in `hostDirectory` whose DOS name is `dosName`, letter case
  // aside; nullopt when there is none.
  std::optional<std::string> findByDosName(const std::string& hostDirectory,
                                           const std::string& dosName) const;
  // The Windows path of an existing file or directory at `dosPath`, looking
  // names up by their DOS form when the path as written is not there.
  dos::DosError existingPath(std::string_view dosPath, std::string& path) const;
  // The entries of the Windows directory `hostDirectory` that match the DOS
  // wildcard `name`, as findFirst gives them; with `identities` each with
  // its identity (an open of each, so only where it is wanted).
  std::unique_ptr<DirectorySearch> listHost(const std::string& hostDirectory, std::string_view name,
                                            std::uint8_t attributes, bool identities,
                                            dos::DosError& error) const;
  // The Windows path at which to make `dosPath` (its directory looked up).
  dos::DosError pathToMake(std::string_view dosPath, std::string& path) const;

  struct OpenHandle {
    void* handle;
    FileAccess access;
  };
  const OpenHandle* file(FileHandle handle) const;
  FileHandle adopt(void* handle, FileAccess access);

  std::vector<const DriveMappings*> drives_;
  HostNames names_;
  std::map<FileHandle, OpenHandle> files_;
  FileHandle nextHandle_ = 5;  // after DOS's five standard handles
};

}  // namespace tessaryn::platform
