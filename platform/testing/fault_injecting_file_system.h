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

#include "platform/file_system.h"

namespace tessaryn::platform {

class FaultInjectingFileSystem final : public FileSystem {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner) : inner_(inner) {}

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
  bool readOnlyOnPurpose(std::string_view path) override { return inner_.readOnlyOnPurpose(path); }
  dos::DosError identify(std::string_view path, FileIdentity& identity) override {
    return inner_.identify(path, identity);
  }
  dos::DosError holdDirectoryInside(std::string_view path, std::string_view root, bool& inside,
                                    std::unique_ptr<HeldDirectory>& held) override {
    const dos::DosError error = inner_.holdDirectoryInside(path, root, inside, held);
    if (afterHolding_) afterHolding_(path);
    return error;
  }
  dos::DosError fileVersion(std::string_view path, FileVersion& version) override {
    return inner_.fileVersion(path, version);
  }
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                         std::unique_ptr<DirectoryLock>& lock) override {
    if (lockError_ != dos::kSuccess) return lockError_;
    return inner_.lockDirectory(path, wait, lock);
  }

 private:
  static std::string key(std::string_view path);

  FileSystem& inner_;
  std::function<void(std::string_view)> afterHolding_;
  std::map<std::string, dos::DosError> openErrors_, createErrors_, renameErrors_, eraseErrors_;
  int writesUntilShort_ = 0;  // 0: no short write planned
  dos::DosError writeError_ = dos::kSuccess;
  dos::DosError commitError_ = dos::kSuccess;
  dos::DosError lockError_ = dos::kSuccess;
  dos::DosError closeError_ = dos::kSuccess;
};

}  // namespace tessaryn::platform
