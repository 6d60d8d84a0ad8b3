#pragma once
// The whole platform as the program's code sees it: one reference per
// service. The driver builds it once (the implementation of the OS it runs
// on, or a test's own) and hands it down.

#include "platform/console.h"
#include "platform/country.h"
#include "platform/failure_reasons.h"
#include "platform/file_system.h"
#include "platform/netware_shell.h"
#include "platform/process_launcher.h"
#include "platform/speaker.h"
#include "platform/startup_problem.h"
#include "platform/system.h"
#include "platform/timer_tick.h"

#include <vector>

namespace tessaryn::platform {

struct Platform {
  System& system;
  FileSystem& files;
  Console& console;
  Country& country;
  ProcessLauncher& processes;
  NetWareShell& netwareShell;
  // The host's words for the latest failure, for diagnostics.
  FailureReasons& reasons;
  // Tunes: a platform without sound leaves these as they are.
  Speaker& speaker = noSpeaker();
  TimerTick& tick = noTimerTick();
  // What went wrong while the platform was built, for the program to report.
  std::vector<StartupProblem> startupProblems = {};
};

}  // namespace tessaryn::platform
