#pragma once
// The program: start-up, the main sequence, and the exit code.

#include "platform/platform.h"

namespace tessaryn {

// Runs the program once on the given platform. Ends the process through
// exitWithCode; the return value is only reached by a platform whose exit
// returns (none does).
int runProgram(platform::Platform& platform);

}  // namespace tessaryn
