/*
 * Wraps a host platform so that the steps run on it leave a record of what they read and started.
 * File and process calls go on to the host first; the outcome is then noted, with the host's
 * failure reason if there was one, and returned unchanged. The notes pile up in call order for the
 * report to read afterwards. Directories are handed out in a wrapper that refuses to erase.
 */
#include "driver/site_check_recorder.h"

#include "platform/held_directory_wrapper.h"

namespace tessaryn {
namespace {

// A held directory that lists and opens as the target's does, and erases nothing.
class UnerasingDirectory final : public platform::HeldDirectoryWrapper {
 public:
  using HeldDirectoryWrapper::HeldDirectoryWrapper;
  dos::DosError erase(std::string_view, const platform::FileIdentity&) override {
    return dos::kAccessDenied;
  }
};

}  // namespace

// The wrappers are declared before platform_ in the class, so they are already constructed when it
// is built from them. The speaker and timer tick are replaced by ones that do nothing.
SiteCheckRecorder::SiteCheckRecorder(platform::Platform& host)
    : host_(host),
      files_(host.files, host.reasons),
      launcher_(host.processes, host.reasons),
      platform_{
          host.system,       files_,       host.console,          host.country,           launcher_,
          host.netwareShell, host.reasons, platform::noSpeaker(), platform::noTimerTick()} {}

dos::DosError SiteCheckRecorder::Files::open(std::string_view path, platform::FileAccess access,
                                             platform::FileSharing sharing,
                                             platform::FileHandle& handle) {
  // The qualified name calls the base class; a plain open would call this override again without
  // end.
  const dos::DosError result = FileSystemWrapper::open(path, access, sharing, handle);
  // Opens with another access are passed on too, but not noted.
  if (access == platform::FileAccess::Read)
    opened.push_back(
        {std::string(path), result,
         result == dos::kSuccess ? platform::HostFailure{} : reasons_.failureFor(result)});
  return result;
}

dos::DosError SiteCheckRecorder::Files::openToRead(std::string_view path,
                                                   platform::FileHandle& handle) {
  const dos::DosError result = FileSystemWrapper::openToRead(path, handle);
  opened.push_back(
      {std::string(path), result,
       result == dos::kSuccess ? platform::HostFailure{} : reasons_.failureFor(result)});
  return result;
}

dos::DosError SiteCheckRecorder::Files::holdDirectory(
    std::string_view path, platform::HoldFor purpose,
    std::unique_ptr<platform::HeldDirectory>& held) {
  std::unique_ptr<platform::HeldDirectory> target;
  const dos::DosError result = FileSystemWrapper::holdDirectory(path, purpose, target);
  // On failure without a directory, `held` is left as the caller passed it.
  if (target) held = std::make_unique<UnerasingDirectory>(std::move(target));
  return result;
}

dos::DosError SiteCheckRecorder::Launcher::run(std::string_view program,
                                               std::string_view commandTail,
                                               const platform::AnswerBuffer& answer) {
  const dos::DosError result = target_.run(program, commandTail, answer);
  // The name is copied into a string, since the view may not outlive the call.
  started.push_back(
      {std::string(program), result,
       result == dos::kSuccess ? platform::HostFailure{} : reasons_.failureFor(result)});
  return result;
}

}  // namespace tessaryn
