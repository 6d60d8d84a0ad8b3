#pragma once
// An open file of a FileSystem that closes itself, so no path through the
// code leaves a file open. A writer closes it with close(), which hands back
// the result: only a file whose close succeeded holds what was written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

class OpenFile {
 public:
  OpenFile() = default;
  // Takes over `handle`, open on `files`.
  OpenFile(FileSystem& files, FileHandle handle) : files_(&files), handle_(handle) {}
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Closes a file still open. Its result is not wanted here: a file only
  // read loses nothing when its close fails, and a writer has closed its
  // file with close() already.
  ~OpenFile();

  bool isOpen() const { return files_ != nullptr; }

  dos::DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead);
  dos::DosError write(std::span<const std::uint8_t> data, std::size_t& bytesWritten);
  dos::DosError seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position);
  dos::DosError commit();
  // Closes the file now; kSuccess when it is not open.
  dos::DosError close();

 private:
  FileSystem* files_ = nullptr;
  FileHandle handle_ = -1;
};

// FileSystem::open into `file`, which is left closed on failure.
dos::DosError openFile(FileSystem& files, std::string_view path, FileAccess access,
                       FileSharing sharing, OpenFile& file);
// FileSystem::create into `file`, which is left closed on failure.
dos::DosError createFile(FileSystem& files, std::string_view path, FileSharing sharing,
                         OpenFile& file, std::string_view permissionsFrom = {});

}  // namespace tessaryn::platform
