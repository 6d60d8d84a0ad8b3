#pragma once
// Windows errors as DOS error codes. The low codes of GetLastError are the
// DOS codes themselves (a sharing violation is 32 on both); the later ones
// are mapped to the DOS code of the same meaning.

#include <cstdint>

#include "dos/dos_error.h"
#include "platform/failure_reasons.h"

namespace tessaryn::platform {

// Each error mapped is kept, per thread, as the latest host failure.
dos::DosError dosErrorFromWindows(std::uint32_t error);
// The same for GetLastError().
dos::DosError lastDosError();
HostFailure lastHostFailure();

// The host's reasons on Windows: the latest Windows error mapped, worded by
// FormatMessageW in the user's language, in the console's code page. A DOS
// error the platform decided itself is worded as the Windows error of the
// same number, which it is.
class WindowsFailureReasons final : public FailureReasons {
 public:
  // `codePage` is asked on each use: the program may adopt another.
  explicit WindowsFailureReasons(const std::uint16_t& codePage) : codePage_(codePage) {}
  HostFailure lastFailure() const override { return lastHostFailure(); }
  std::string describe(const HostFailure& failure) const override;

 private:
  const std::uint16_t& codePage_;
};

}  // namespace tessaryn::platform
