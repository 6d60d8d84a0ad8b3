#pragma once
// The platform a site check runs the run's own steps on: the host's, with
// every file the steps open and every program they start noted for the
// report, and with nothing changed on the disk or the speaker. Erasing and
// renaming are refused (in a held directory too), directories are not
// locked (no lock file is made), and the speaker is silent. The check never
// asks for a save or a deletion; these make sure that nothing it runs can.

#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "platform/file_system_wrapper.h"
#include "platform/platform.h"
#include "platform/process_launcher.h"

namespace tessaryn {

// One open or start the steps asked for, and how it went.
struct Looked {
  std::string path;  // as the step gave it
  dos::DosError result = dos::kSuccess;
  platform::HostFailure failure;  // set when it failed
};

class SiteCheckRecorder {
 public:
  // `host` must outlive this.
  explicit SiteCheckRecorder(platform::Platform& host);

  // The platform the check runs on.
  platform::Platform& platform() { return platform_; }
  // The host's own, for what the check says of the speaker.
  const platform::Platform& host() const { return host_; }

  // The files opened for reading, in order.
  const std::vector<Looked>& filesOpened() const { return files_.opened; }
  // The programs started, in order.
  const std::vector<Looked>& programsStarted() const { return launcher_.started; }

 private:
  class Files final : public platform::FileSystemWrapper {
   public:
    Files(platform::FileSystem& target, const platform::FailureReasons& reasons)
        : FileSystemWrapper(target), reasons_(reasons) {}
    dos::DosError open(std::string_view path, platform::FileAccess access,
                       platform::FileSharing sharing, platform::FileHandle& handle) override;
    dos::DosError openToRead(std::string_view path, platform::FileHandle& handle) override;
    dos::DosError erase(std::string_view) override { return dos::kAccessDenied; }
    dos::DosError rename(std::string_view, std::string_view) override { return dos::kAccessDenied; }
    dos::DosError holdDirectory(std::string_view path, platform::HoldFor purpose,
                                std::unique_ptr<platform::HeldDirectory>& held) override;
    dos::DosError lockDirectory(std::string_view, std::chrono::milliseconds,
                                std::unique_ptr<platform::DirectoryLock>& lock) override {
      lock = std::make_unique<platform::DirectoryLock>();
      return dos::kSuccess;
    }
    std::vector<Looked> opened;

   private:
    const platform::FailureReasons& reasons_;
  };

  class Launcher final : public platform::ProcessLauncher {
   public:
    Launcher(platform::ProcessLauncher& target, const platform::FailureReasons& reasons)
        : target_(target), reasons_(reasons) {}
    std::unique_ptr<platform::AnswerBuffer> createAnswerBuffer(std::size_t size,
                                                               dos::DosError& error) override {
      return target_.createAnswerBuffer(size, error);
    }
    dos::DosError run(std::string_view program, std::string_view commandTail,
                      const platform::AnswerBuffer& answer) override;
    std::vector<Looked> started;

   private:
    platform::ProcessLauncher& target_;
    const platform::FailureReasons& reasons_;
  };

  platform::Platform& host_;
  Files files_;
  Launcher launcher_;
  platform::Platform platform_;
};

}  // namespace tessaryn
