#pragma once
// The program: start-up, the main sequence, and the exit status.

#include "platform/platform.h"

namespace tessaryn {

// Runs the program once on the given platform and returns the exit status
// the process is to end with.
int runProgram(platform::Platform& platform);

}  // namespace tessaryn
