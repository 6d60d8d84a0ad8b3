#include "services/diagnostics.h"

#include <string>

namespace tessaryn {

void Diagnostics::report(std::string_view what, std::string_view why) {
  std::string line = "tessaryn: ";
  line += what;
  line += ": ";
  line += why;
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

}  // namespace tessaryn
