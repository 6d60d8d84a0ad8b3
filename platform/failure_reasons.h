#pragma once
// Why the host refused a call, in its own words. The program's code is told
// a DosError, which is what a DOS program would have seen; the host's own
// error says more (a read-only file system, a quota, a drive that is not
// there) and the host words it in the user's language. A platform keeps the
// host error of its latest failed call, so that a fault the program output
// cannot show can be reported with it (services/diagnostics.h).

#include <cstdint>
#include <string>

#include "dos/dos_error.h"

namespace tessaryn::platform {

// One failure as the host reported it.
struct HostFailure {
  // The host's error: errno on Linux, the Win32 error code on Windows; 0
  // when the host gave none (the platform decided the failure itself).
  std::uint32_t hostCode = 0;
  // The DosError the program's code was given for it.
  dos::DosError dosError = dos::kSuccess;
  // The drive letter ('A' to 'Z') of a DOS path on a drive that no drive
  // mapping knows, when that is the failure (hostCode 0, kPathNotFound);
  // 0 for any other failure.
  char unmappedDrive = 0;
};

// The failure of a path on drive `letter`, which nothing maps.
inline HostFailure unmappedDriveFailure(char letter) {
  return HostFailure{0, dos::kPathNotFound, letter};
}

class FailureReasons {
 public:
  virtual ~FailureReasons() = default;

  // The latest failure of a platform call on this thread that came with a
  // host error; hostCode 0 before any.
  virtual HostFailure lastFailure() const = 0;

  // The host's words for `failure`, in the user's language (on Linux the
  // C library's message under the user's LC_MESSAGES) and in the console's
  // code page; with hostCode 0, its words for the host error nearest
  // dosError. Never empty.
  virtual std::string describe(const HostFailure& failure) const = 0;

  // The failure of a call that has just failed with `error`: the latest host
  // failure when that is the one that gave `error`, `error` alone otherwise
  // (a failure the platform decided without the host, or an older one).
  HostFailure failureFor(dos::DosError error) const {
    const HostFailure failure = lastFailure();
    return failure.dosError == error ? failure : HostFailure{0, error};
  }
  // Its reason.
  std::string reasonFor(dos::DosError error) const { return describe(failureFor(error)); }
};

}  // namespace tessaryn::platform
