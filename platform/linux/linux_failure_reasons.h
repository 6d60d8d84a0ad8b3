#pragma once
// The host's reasons on Linux: the latest errno the platform mapped (see
// host_errors.h), worded by the C library (strerror) in the locale the
// environment names (LC_ALL, LC_MESSAGES, LANG; LANGUAGE as gettext reads
// it), converted from that locale's character set to the console's code page.

#include <string>

#include "platform/failure_reasons.h"
#include "platform/linux/linux_console.h"

namespace tessaryn::platform {

class LinuxFailureReasons final : public FailureReasons {
 public:
  // `console` gives the code page of the words; it must outlive this.
  explicit LinuxFailureReasons(const LinuxConsole& console) : console_(console) {}

  HostFailure lastFailure() const override;
  std::string describe(const HostFailure& failure) const override;

 private:
  const LinuxConsole& console_;
};

// The errno that stands for a DOS error when the host gave none: what the
// host would have said for the same failure.
int errnoNearest(dos::DosError error);

// The C library's words for `error` in the user's locale, in that locale's
// character set, which `charset` receives.
std::string hostWordsFor(int error, std::string& charset);

}  // namespace tessaryn::platform
