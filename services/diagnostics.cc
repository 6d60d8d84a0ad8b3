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
  report(what, reasons_.reasonFor(error));
}

void Diagnostics::reportFailure(std::string_view what, const platform::HostFailure& failure) {
  report(what, reasons_.describe(failure));
}

bool reportUnlistableDirectory(platform::FileSystem& files, Diagnostics& diagnostics,
                               std::string_view what, std::string_view directory) {
  std::string path(directory);
  if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
  dos::DosError error = dos::kSuccess;
  // A search for names of one character reads the directory as "*.*" would,
  // without the status of each of its files (a mailbox may hold thousands).
  if (files.findFirst(path + "\\?", platform::attribute::kAll, error) ||
      error == dos::kNoMoreFiles || error == dos::kFileNotFound || error == dos::kPathNotFound)
    return false;
  diagnostics.reportFailure(std::string(what) + " " + path, error);
  return true;
}

}  // namespace tessaryn
