#pragma once
// The platform in memory and the program's services on it, wired as the
// driver wires them, for unit tests. Without a shell given, the workstation
// has no NetWare. The program is C:\PM\TESSARYN.EXE, and its
// directory exists; the catalogue speaks English (its own, unless one to
// share is given: building the texts costs more than most steps); the trace
// is off.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/netware_shell.h"
#include "platform/platform.h"
#include "platform/testing/fake_console.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_failure_reasons.h"
#include "platform/testing/fake_process_launcher.h"
#include "platform/testing/fake_system.h"
#include "platform/testing/memory_file_system.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/diagnostics.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/run_services.h"
#include "services/trace.h"

namespace tessaryn::testing {

struct FakeServices {
  explicit FakeServices(platform::NetWareShell* shell = nullptr,
                        Catalogue* sharedCatalogue = nullptr);
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  // Sets the program path and the parameters, and locates the program.
  void startAs(std::string_view programPath, std::vector<std::string> parameters = {});

  // The services as a step of the run takes them.
  RunServices services() {
    return RunServices{platform, nls, netware, programOutput, trace, diagnostics};
  }
  Screen screen() { return Screen{out, catalogue}; }

  // What reached the standard output.
  const std::string& output() const { return console.standardOutput; }
  // Every line in console.written: all written to either stream, less what
  // the takes removed.
  std::vector<std::string> lines() const;
  // The whole lines written since the last take, split at their line ends;
  // a take removes them from console.written.
  std::vector<std::string> takeLines();
  // The lines written since the last take that begin with `prefix`.
  std::vector<std::string> takeLinesStartingWith(std::string_view prefix);

  FakeSystem system;
  MemoryFileSystem files;
  FakeConsole console;
  FakeCountry country;
  FakeProcessLauncher launcher;
  platform::NoNetWareShell noShell;
  FakeFailureReasons reasons;
  platform::Platform platform;
  Nls nls;
  NetWare netware;
  ProgramOutput programOutput;
  Trace trace;
  Diagnostics diagnostics;

 private:
  std::unique_ptr<Catalogue> ownCatalogue_;  // null when one is shared

 public:
  Catalogue& catalogue;
  Options options;
  ProgramLocation location;
  ConsoleOutput out;
};

// A FakeServices with the trace on, for tests that read what a step traced.
struct TracedServices : FakeServices {
  explicit TracedServices(platform::NetWareShell* shell = nullptr) : FakeServices(shell) {
    trace.setOn(true);
  }
};

}  // namespace tessaryn::testing
