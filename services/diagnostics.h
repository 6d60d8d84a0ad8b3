#pragma once
// Faults that the program output cannot show (a read status that could not
// be saved, a message that could not be deleted, a root that does not exist,
// a trace file or sound device that could not be opened) get one line each
// on the standard error: "tessaryn: <what>: <why>". The standard output and
// the exit code stay as they are. Texts are in the console's code page; the
// paths and names in them come from outside, so the line shows their control
// characters as shownText does (services/text.h).

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "platform/console.h"
#include "platform/failure_reasons.h"
#include "platform/file_system.h"

namespace tessaryn {

class Diagnostics {
 public:
  // Both must outlive this.
  Diagnostics(platform::Console& console, const platform::FailureReasons& reasons)
      : console_(console), reasons_(reasons) {}

  // `what` names the thing that failed (with its path), `why` the reason.
  void report(std::string_view what, std::string_view why);
  // For a platform call that has just failed with `error`: the reason is
  // the host's own (FailureReasons::reasonFor).
  void reportFailure(std::string_view what, dos::DosError error);
  // For a failure the platform kept from earlier.
  void reportFailure(std::string_view what, const platform::HostFailure& failure);
  // The words for `failure`: for a path on a drive that nothing maps,
  // "drive C: is not mapped (set DOS_DRIVE_C)"; else the host's reason.
  std::string reasonFor(const platform::HostFailure& failure) const;
  int reported() const { return reported_; }
  // What failures are worded by.
  const platform::FailureReasons& reasons() const { return reasons_; }

 private:
  platform::Console& console_;
  const platform::FailureReasons& reasons_;
  int reported_ = 0;
};

// When the directory is there but cannot be listed (no right to read it, a
// file of that name), or lies on a drive that nothing maps, reports "<what>
// <directory>" with the reason and returns true. A directory that is not
// there, or is empty, is no fault.
bool reportUnlistableDirectory(platform::FileSystem& files, Diagnostics& diagnostics,
                               std::string_view what, std::string_view directory);

}  // namespace tessaryn
