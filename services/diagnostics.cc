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

}  // namespace tessaryn
