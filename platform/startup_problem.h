#pragma once
// A problem the platform met while it was being built, before the program's
// diagnostics exist: handed to the program, which reports it in the one
// format every standard-error line has.

#include <string>

#include "platform/failure_reasons.h"

namespace tessaryn::platform {

struct StartupProblem {
  std::string what;     // the thing that failed, with its path
  HostFailure failure;  // why
};

}  // namespace tessaryn::platform
