#pragma once
// The whole platform as the program's code sees it: one reference per
// service. The driver builds it once (the Linux implementation, or a test's
// own) and hands it down.

#include "platform/console.h"
#include "platform/country.h"
#include "platform/file_system.h"
#include "platform/netware_shell.h"
#include "platform/process_launcher.h"
#include "platform/system.h"

namespace tessaryn::platform {

struct Platform {
  System& system;
  FileSystem& files;
  Console& console;
  Country& country;
  ProcessLauncher& processes;
  NetWareShell& netwareShell;
};

}  // namespace tessaryn::platform
