#include "services/diagnostics.h"

#include <string>

#include "services/text.h"

namespace tessaryn {

void Diagnostics::report(std::string_view what, std::string_view why) {
  std::string line = "tessaryn: ";
  line += shownText(what);
  line += ": ";
  line += shownText(why);
  line += '\n';
  console_.writeStandardError(line);
  ++reported_;
}

void Diagnostics::reportFailure(std::string_view what, dos::DosError error) {
  reportFailure(what, reasons_.failureFor(error));
}

void Diagnostics::reportFailure(std::string_view what, const platform::HostFailure& failure) {
  report(what, reasonFor(failure));
}

std::string Diagnostics::reasonFor(const platform::HostFailure& failure) const {
  if (failure.unmappedDrive == 0) return reasons_.describe(failure);
  const std::string drive(1, failure.unmappedDrive);
  return "drive " + drive + ": is not mapped (set DOS_DRIVE_" + drive + ")";
}

bool reportUnlistableDirectory(platform::FileSystem& files, Diagnostics& diagnostics,
                               std::string_view what, std::string_view directory) {
  std::string path(directory);
  if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
  dos::DosError error = dos::kSuccess;
  // A search for names of one character reads the directory as "*.*" would,
  // without the status of each of its files (a mailbox may hold thousands).
  if (files.findFirst(path + "\\?", platform::attribute::kAll, error) || error == dos::kNoMoreFiles)
    return false;
  const platform::HostFailure failure = diagnostics.reasons().failureFor(error);
  // A directory not found is not there, unless its drive is not mapped or
  // its name is there as something else (a file).
  platform::FileIdentity identity;
  if ((error == dos::kFileNotFound || error == dos::kPathNotFound) && failure.unmappedDrive == 0 &&
      files.identify(path, identity) != dos::kSuccess)
    return false;
  diagnostics.reportFailure(std::string(what) + " " + path, failure);
  return true;
}

}  // namespace tessaryn
