/*
 * Lets a test script one path translation: it sets the answer and the result code, runs the code
 * under test, and then reads back the path that was asked for. The remaining operations fail at
 * once and keep no state.
 */
#pragma once
// A file system for NetWare tests: only the true name (DOS function 60h)
// answers, with whatever the test put in `canonical`.

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tessaryn::testing {

class TrueNameFiles : public platform::FileSystem {
 public:
  std::string lastPath;
  std::string canonical;
  platform::DosError result = platform::dos::kSuccess;

  platform::DosError trueName(std::string_view path, std::string& out) override {
    lastPath = path;
    // The text is handed over even when result is an error, so a test can check that the caller
    // goes by the code and not by the text.
    out = canonical;
    return result;
  }
  // Neither open nor create succeeds or touches the handle, so no valid handle comes from here,
  // and the calls that take one answer accordingly.
  platform::DosError open(std::string_view, platform::FileAccess, platform::FileSharing,
                          platform::FileHandle&) override {
    return platform::dos::kFileNotFound;
  }
  platform::DosError create(std::string_view, platform::FileSharing, platform::FileHandle&,
                            std::string_view) override {
    return platform::dos::kAccessDenied;
  }
  platform::DosError read(platform::FileHandle, std::span<std::uint8_t>, std::size_t&) override {
    return platform::dos::kInvalidHandle;
  }
  platform::DosError write(platform::FileHandle, std::span<const std::uint8_t>,
                           std::size_t&) override {
    return platform::dos::kInvalidHandle;
  }
  platform::DosError seek(platform::FileHandle, std::int64_t, platform::SeekOrigin,
                          std::int64_t&) override {
    return platform::dos::kInvalidHandle;
  }
  platform::DosError commit(platform::FileHandle) override { return platform::dos::kInvalidHandle; }
  platform::DosError close(platform::FileHandle) override { return platform::dos::kInvalidHandle; }
  platform::DosError erase(std::string_view) override { return platform::dos::kFileNotFound; }
  platform::DosError rename(std::string_view, std::string_view) override {
    return platform::dos::kFileNotFound;
  }
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view, std::uint8_t,
                                                       platform::DosError& error) override {
    // The null search comes with an error code, so a caller that looks at either one sees the
    // failure.
    error = platform::dos::kPathNotFound;
    return nullptr;
  }
  std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }
};

}  // namespace tessaryn::testing
