/*
 * Keeps one file system handle with one owner at a time. A null files_ marks the closed state, in
 * which reads, writes, seeks and commits are refused and a close succeeds with nothing done.
 * Opening or creating first gives up the target's old file, then moves a new owner in only on
 * success.
 */
#include "platform/open_file.h"

#include <utility>

namespace tessaryn::platform {

OpenFile::OpenFile(OpenFile&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)), handle_(std::exchange(other.handle_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  // A self-move would otherwise close the file.
  if (this != &other) {
    static_cast<void>(close());  // the file given up is one only read, as in the destructor
    files_ = std::exchange(other.files_, nullptr);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

OpenFile::~OpenFile() { static_cast<void>(close()); }

dos::DosError OpenFile::read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
  bytesRead = 0;
  if (!files_) return dos::kInvalidHandle;
  return files_->read(handle_, buffer, bytesRead);
}

dos::DosError OpenFile::write(std::span<const std::uint8_t> data, std::size_t& bytesWritten) {
  bytesWritten = 0;
  if (!files_) return dos::kInvalidHandle;
  return files_->write(handle_, data, bytesWritten);
}

dos::DosError OpenFile::seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) {
  // position keeps the caller's value here, while read and write zero their counts.
  if (!files_) return dos::kInvalidHandle;
  return files_->seek(handle_, offset, origin, position);
}

dos::DosError OpenFile::commit() {
  if (!files_) return dos::kInvalidHandle;
  return files_->commit(handle_);
}

dos::DosError OpenFile::close() {
  if (!files_) return dos::kSuccess;
  // Both members are cleared before the result is known, so a failed close is not repeated: the
  // next call returns kSuccess.
  FileSystem* files = std::exchange(files_, nullptr);
  return files->close(std::exchange(handle_, -1));
}

dos::DosError openFile(FileSystem& files, std::string_view path, FileAccess access,
                       FileSharing sharing, OpenFile& file) {
  // Closing first keeps a file held here from denying its own reopening; the old file is gone even
  // if the open fails.
  static_cast<void>(file.close());
  FileHandle handle = -1;
  const dos::DosError error = files.open(path, access, sharing, handle);
  if (error == dos::kSuccess) file = OpenFile(files, handle);
  return error;
}

dos::DosError createFile(FileSystem& files, std::string_view path, FileSharing sharing,
                         OpenFile& file, std::string_view permissionsFrom) {
  static_cast<void>(file.close());
  FileHandle handle = -1;
  const dos::DosError error = files.create(path, sharing, handle, permissionsFrom);
  if (error == dos::kSuccess) file = OpenFile(files, handle);
  return error;
}

}  // namespace tessaryn::platform
