/*
 * Passes calls on to another file system and fails those a test has planned to fail. The fail
 * methods store the errors, by path for create, open, rename and erase, and for whatever handle
 * comes for write, commit and close. The overrides consult these plans before they forward, except
 * close, which forwards first. A planned error stays in force for later calls, while a short write
 * happens once.
 */
#include "platform/testing/fault_injecting_file_system.h"

#include <algorithm>

#include "dos/dos_path.h"

namespace tessaryn::platform {

// Makes "c:/mail/a.msg" and "C:\MAIL\A.MSG" one key. Plans and lookups both go through here, or
// they would miss each other.
std::string FaultInjectingFileSystem::key(std::string_view path) {
  std::string result = dos::upperAscii(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

void FaultInjectingFileSystem::failCreate(std::string_view path, dos::DosError error) {
  createErrors_[key(path)] = error;
}

void FaultInjectingFileSystem::shortenWrite(int nth) { writesUntilShort_ = nth; }

void FaultInjectingFileSystem::failRename(std::string_view from, dos::DosError error) {
  renameErrors_[key(from)] = error;
}

void FaultInjectingFileSystem::failErase(std::string_view path, dos::DosError error) {
  eraseErrors_[key(path)] = error;
}

void FaultInjectingFileSystem::failOpen(std::string_view path, dos::DosError error) {
  openErrors_[key(path)] = error;
}

// Shared by open and openToRead, so one failOpen covers both.
dos::DosError FaultInjectingFileSystem::plannedOpenError(std::string_view path) const {
  auto planned = openErrors_.find(key(path));
  return planned != openErrors_.end() ? planned->second : dos::kSuccess;
}

dos::DosError FaultInjectingFileSystem::open(std::string_view path, FileAccess access,
                                             FileSharing sharing, FileHandle& handle) {
  if (const dos::DosError error = plannedOpenError(path); error != dos::kSuccess) return error;
  return FileSystemWrapper::open(path, access, sharing, handle);
}

dos::DosError FaultInjectingFileSystem::openToRead(std::string_view path, FileHandle& handle) {
  if (const dos::DosError error = plannedOpenError(path); error != dos::kSuccess) return error;
  return FileSystemWrapper::openToRead(path, handle);
}

dos::DosError FaultInjectingFileSystem::create(std::string_view path, FileSharing sharing,
                                               FileHandle& handle,
                                               std::string_view permissionsFrom) {
  if (auto planned = createErrors_.find(key(path)); planned != createErrors_.end())
    return planned->second;
  return target().create(path, sharing, handle, permissionsFrom);
}

dos::DosError FaultInjectingFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data,
                                              std::size_t& bytesWritten) {
  // Comes before the countdown below, so writes failed here do not count towards the nth.
  if (writeError_ != dos::kSuccess) {
    bytesWritten = 0;
    return writeError_;
  }
  // After shortenWrite(2) the first write lowers the count to 1 and goes through whole; the second
  // reaches 0 and passes on half, 3 bytes of 7. At 0 the countdown rests.
  if (writesUntilShort_ > 0 && --writesUntilShort_ == 0)
    return target().write(handle, data.first(data.size() / 2), bytesWritten);
  return target().write(handle, data, bytesWritten);
}

dos::DosError FaultInjectingFileSystem::commit(FileHandle handle) {
  if (commitError_ != dos::kSuccess) return commitError_;
  return target().commit(handle);
}

dos::DosError FaultInjectingFileSystem::close(FileHandle handle) {
  // Closed beneath whatever is planned, so no handle is left open there.
  const dos::DosError error = target().close(handle);
  return closeError_ != dos::kSuccess ? closeError_ : error;
}

dos::DosError FaultInjectingFileSystem::erase(std::string_view path) {
  if (auto planned = eraseErrors_.find(key(path)); planned != eraseErrors_.end())
    return planned->second;
  return target().erase(path);
}

dos::DosError FaultInjectingFileSystem::rename(std::string_view from, std::string_view to) {
  // Only the source path is looked up; a plan for the target's name has no effect.
  if (auto planned = renameErrors_.find(key(from)); planned != renameErrors_.end())
    return planned->second;
  return target().rename(from, to);
}

}  // namespace tessaryn::platform
