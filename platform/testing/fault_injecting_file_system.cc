/*
 * Forwards file calls to the wrapped file system unless a test has planned a failure for them.
 * Errors for open, create, rename and erase are kept per path and hold for every later call on
 * that path, while write, commit and close errors apply to whatever handle comes. An error planned
 * for anything but close is returned before the inner file system is called, so nothing changes
 * there.
 */
#include "platform/testing/fault_injecting_file_system.h"

#include <algorithm>

#include "dos/dos_path.h"

namespace tessaryn::platform {

// Plans and calls meet under this key, so c:/pm/a and C:\PM\A are one path. A dot or backslash at
// the end is kept and makes a different key.
std::string FaultInjectingFileSystem::key(std::string_view path) {
  std::string result = dos::upperAscii(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

// Planning again for the same path replaces the error.
void FaultInjectingFileSystem::failCreate(std::string_view path, dos::DosError error) {
  createErrors_[key(path)] = error;
}

// A new count replaces the one still running, and 0 cancels it.
void FaultInjectingFileSystem::shortenWrite(int nth) { writesUntilShort_ = nth; }

// Only the old name is looked up; where the file was to go plays no part.
void FaultInjectingFileSystem::failRename(std::string_view from, dos::DosError error) {
  renameErrors_[key(from)] = error;
}

void FaultInjectingFileSystem::failErase(std::string_view path, dos::DosError error) {
  eraseErrors_[key(path)] = error;
}

void FaultInjectingFileSystem::failOpen(std::string_view path, dos::DosError error) {
  openErrors_[key(path)] = error;
}

dos::DosError FaultInjectingFileSystem::open(std::string_view path, FileAccess access,
                                        FileSharing sharing, FileHandle& handle) {
  // A planned error leaves handle as the caller passed it.
  if (auto planned = openErrors_.find(key(path)); planned != openErrors_.end())
    return planned->second;
  return inner_.open(path, access, sharing, handle);
}

dos::DosError FaultInjectingFileSystem::create(std::string_view path, FileSharing sharing,
                                          FileHandle& handle, std::string_view permissionsFrom) {
  if (auto planned = createErrors_.find(key(path)); planned != createErrors_.end())
    return planned->second;
  return inner_.create(path, sharing, handle, permissionsFrom);
}

dos::DosError FaultInjectingFileSystem::read(FileHandle handle, std::span<std::uint8_t> buffer,
                                        std::size_t& bytesRead) {
  return inner_.read(handle, buffer, bytesRead);
}

dos::DosError FaultInjectingFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data,
                                         std::size_t& bytesWritten) {
  // Tested before the countdown below, so refused writes do not use up a planned short write.
  if (writeError_ != dos::kSuccess) {
    bytesWritten = 0;
    return writeError_;
  }
  // With shortenWrite(2) the first write takes the count from 2 to 1 and is whole; the second
  // takes it to 0 and is cut, 11 bytes to 5. The test for > 0 comes first so that a count of 0
  // stays 0 and later writes are whole again.
  if (writesUntilShort_ > 0 && --writesUntilShort_ == 0)
    return inner_.write(handle, data.first(data.size() / 2), bytesWritten);
  return inner_.write(handle, data, bytesWritten);
}

dos::DosError FaultInjectingFileSystem::seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                                        std::int64_t& position) {
  return inner_.seek(handle, offset, origin, position);
}

dos::DosError FaultInjectingFileSystem::commit(FileHandle handle) {
  if (commitError_ != dos::kSuccess) return commitError_;
  return inner_.commit(handle);
}

dos::DosError FaultInjectingFileSystem::close(FileHandle handle) {
  // The inner close has to run first, or a planned error would leave the real handle open. The
  // planned error then hides whatever the inner close reported.
  const dos::DosError error = inner_.close(handle);
  return closeError_ != dos::kSuccess ? closeError_ : error;
}

dos::DosError FaultInjectingFileSystem::erase(std::string_view path) {
  if (auto planned = eraseErrors_.find(key(path)); planned != eraseErrors_.end())
    return planned->second;
  return inner_.erase(path);
}

dos::DosError FaultInjectingFileSystem::rename(std::string_view from, std::string_view to) {
  if (auto planned = renameErrors_.find(key(from)); planned != renameErrors_.end())
    return planned->second;
  return inner_.rename(from, to);
}

std::unique_ptr<DirectorySearch> FaultInjectingFileSystem::findFirst(std::string_view pattern,
                                                                     std::uint8_t attributes,
                                                                     dos::DosError& error) {
  return inner_.findFirst(pattern, attributes, error);
}

dos::DosError FaultInjectingFileSystem::trueName(std::string_view path, std::string& canonical) {
  return inner_.trueName(path, canonical);
}

std::optional<std::string> FaultInjectingFileSystem::hostPath(std::string_view path) {
  return inner_.hostPath(path);
}

}  // namespace tessaryn::platform
