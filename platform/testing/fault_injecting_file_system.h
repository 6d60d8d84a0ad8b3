#pragma once
// A file system that passes every call to another one, except the calls it
// has been told to fail: for tests that prove no data is lost when a create,
// an open, a write, a commit, a rename or an erase goes wrong. Paths are matched
// without regard to letter case, as DOS matches them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system_wrapper.h"

namespace tessaryn::platform {

class FaultInjectingFileSystem final : public FileSystemWrapper {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner) : FileSystemWrapper(inner) {}

  // Creating `path` fails with `error`.
  void failCreate(std::string_view path, dos::DosError error);
  // The `nth` write from now (1 for the next) writes only half its bytes and
  // reports success with the shorter count, as DOS does on a full disk.
  void shortenWrite(int nth);
  // Every write from now fails with `error` and writes nothing, as on a
  // full disk or past the file-size limit.
  void failWrite(dos::DosError error) { writeError_ = error; }
  // Opening `path` fails with `error`.
  void failOpen(std::string_view path, dos::DosError error);
  void failCommit(dos::DosError error) { commitError_ = error; }
  // Every close reports `error`; the handle is closed all the same, as a
  // host close that fails to write back still releases it.
  void failClose(dos::DosError error) { closeError_ = error; }
  // Renaming `from` fails with `error`.
  void failRename(std::string_view from, dos::DosError error);
  void failErase(std::string_view path, dos::DosError error);
  // Every directory lock fails with `error` (kLockViolation: another holder
  // kept it all the while).
  void failLock(dos::DosError error) { lockError_ = error; }
  // `change` runs once a directory has been held, before the holder gets
  // it: the tree changing between a check and what follows it.
  void afterHolding(std::function<void(std::string_view path)> change) {
    afterHolding_ = std::move(change);
  }

  dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                     FileHandle& handle) override;
  dos::DosError openToRead(std::string_view path, FileHandle& handle) override;
  // Nothing is read ahead, so that every open of a message meets the faults
  // (those of the host's primitives too, in a held directory).
  std::unique_ptr<ReadAhead> startReadAhead(const ReadAheadExtent&) override { return nullptr; }
  dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                       std::string_view permissionsFrom = {}) override;
  dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                      std::size_t& bytesWritten) override;
  dos::DosError commit(FileHandle handle) override;
  dos::DosError close(FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  dos::DosError rename(std::string_view from, std::string_view to) override;
  dos::DosError holdDirectory(std::string_view path, HoldFor purpose,
                              std::unique_ptr<HeldDirectory>& held) override {
    const dos::DosError error = FileSystemWrapper::holdDirectory(path, purpose, held);
    if (afterHolding_) afterHolding_(path);
    return error;
  }
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                              std::unique_ptr<DirectoryLock>& lock) override {
    if (lockError_ != dos::kSuccess) return lockError_;
    return FileSystemWrapper::lockDirectory(path, wait, lock);
  }

 private:
  static std::string key(std::string_view path);
  // The error open() of `path` is told to fail with, or kSuccess.
  dos::DosError plannedOpenError(std::string_view path) const;

  std::function<void(std::string_view)> afterHolding_;
  std::map<std::string, dos::DosError> openErrors_, createErrors_, renameErrors_, eraseErrors_;
  int writesUntilShort_ = 0;  // 0: no short write planned
  dos::DosError writeError_ = dos::kSuccess;
  dos::DosError commitError_ = dos::kSuccess;
  dos::DosError lockError_ = dos::kSuccess;
  dos::DosError closeError_ = dos::kSuccess;
};

}  // namespace tessaryn::platform
