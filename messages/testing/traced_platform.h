#pragma once
// The platform in memory with the trace on, for the tests of decoding: what
// was traced can be taken line by line.

#include <string>
#include <vector>

#include "platform/netware_shell.h"
#include "platform/platform.h"
#include "platform/testing/fake_console.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_process_launcher.h"
#include "platform/testing/fake_system.h"
#include "platform/testing/memory_file_system.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn::testing {

struct TracedPlatform {
  TracedPlatform() { trace.setOn(true); }
  TracedPlatform(const TracedPlatform&) = delete;
  TracedPlatform& operator=(const TracedPlatform&) = delete;

  // The lines traced since the last take; a last piece without its line end
  // stays for the next take.
  std::vector<std::string> takeTrace();

  FakeSystem system;
  MemoryFileSystem files;
  FakeConsole console;
  FakeCountry country;
  FakeProcessLauncher launcher;
  platform::NoNetWareShell shell;
  platform::Platform platform{system, files, console, country, launcher, shell};
  ProgramOutput output{platform};
  Trace trace{output};
};

}  // namespace tessaryn::testing
