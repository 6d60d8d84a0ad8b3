#pragma once
// The services the message-file code is given, on the platform in memory:
// files, the national-language layer (United States, code page 437), the
// trace (off) and the console output on a 25-line console, with the
// English catalogue and an Options record a test sets as it needs.

#include <string>
#include <vector>

#include "nls/nls.h"
#include "platform/netware_shell.h"
#include "platform/platform.h"
#include "platform/testing/fake_console.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_process_launcher.h"
#include "platform/testing/fake_system.h"
#include "platform/testing/memory_file_system.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn::testing {

struct MessageServices {
  MessageServices() = default;
  MessageServices(const MessageServices&) = delete;
  MessageServices& operator=(const MessageServices&) = delete;

  // The whole lines written since the last take; a take removes them.
  std::vector<std::string> takeLines() {
    std::vector<std::string> lines;
    std::string& written = console.written;
    std::size_t start = 0;
    for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(written.substr(start, end - start));
    written.erase(0, start);
    return lines;
  }

  FakeSystem system;
  MemoryFileSystem files;
  FakeConsole console;
  FakeCountry country;
  FakeProcessLauncher launcher;
  platform::NoNetWareShell noShell;
  platform::Platform platform{system, files, console, country, launcher, noShell};
  Nls nls{country, system};
  ProgramOutput programOutput{platform};
  Trace trace{programOutput};
  Catalogue catalogue;
  Options options;
  ConsoleOutput out{platform, programOutput, nls, catalogue, options};
};

}  // namespace tessaryn::testing
