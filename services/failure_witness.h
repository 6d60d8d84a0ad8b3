#pragma once
// A file system that passes every call on to another and keeps why a work
// of several calls failed (a save through a temporary file and renames),
// with the host's error as it was at that call: the first call that failed
// for another reason than a missing name, since later calls are often the
// work cleaning up after it; or, when every failure was a missing name, the
// latest. A missing name is often asked for on purpose, so it is the cause
// only when nothing else failed.

#include <optional>

#include "platform/failure_reasons.h"
#include "platform/file_system_wrapper.h"

namespace tessaryn {

// The calls that only ask (hostPath, readOnlyOnPurpose, fileVersion) and
// the scan's startReadAhead are passed on unwitnessed, as are the calls of a
// held directory.
class FailureWitness final : public platform::FileSystemWrapper {
 public:
  // Both must outlive this.
  FailureWitness(platform::FileSystem& files, const platform::FailureReasons& reasons)
      : FileSystemWrapper(files), reasons_(reasons) {}

  // The cause, as above; none when no call failed.
  std::optional<platform::HostFailure> cause() const;

  dos::DosError open(std::string_view path, platform::FileAccess access,
                     platform::FileSharing sharing, platform::FileHandle& handle) override;
  dos::DosError openToRead(std::string_view path, platform::FileHandle& handle) override;
  dos::DosError create(std::string_view path, platform::FileSharing sharing,
                       platform::FileHandle& handle,
                       std::string_view permissionsFrom = {}) override;
  dos::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override;
  dos::DosError write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                      std::size_t& bytesWritten) override;
  dos::DosError seek(platform::FileHandle handle, std::int64_t offset, platform::SeekOrigin origin,
                     std::int64_t& position) override;
  dos::DosError commit(platform::FileHandle handle) override;
  dos::DosError close(platform::FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  dos::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       dos::DosError& error) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  dos::DosError identify(std::string_view path, platform::FileIdentity& identity) override;
  // What the held directory does is not witnessed.
  dos::DosError holdDirectory(std::string_view path, platform::HoldFor purpose,
                              std::unique_ptr<platform::HeldDirectory>& held) override;
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                              std::unique_ptr<platform::DirectoryLock>& lock) override;

 private:
  // Notes the result of a call; returns it.
  dos::DosError witness(dos::DosError error);

  const platform::FailureReasons& reasons_;
  std::optional<platform::HostFailure> first_;   // the first failure not a missing name
  std::optional<platform::HostFailure> latest_;  // the latest failure
};

}  // namespace tessaryn
