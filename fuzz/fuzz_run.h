#pragma once
// The in-memory platform a harness runs a step on, wired as the driver wires
// the real one: a fresh one for every input, so no input sees what an earlier
// one left. Only the catalogue is built once and shared (building its texts
// costs more than most steps, and no step changes it). The user is JOHN; his
// new-mail directory and home mailbox C:\PMAIL\JOHN exist. There is no
// keyboard, so every wait for a key ends at once.

#include <string_view>

#include "mailbox/mailbox_settings.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/netware_shell.h"
#include "platform/testing/fake_console.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_process_launcher.h"
#include "platform/testing/fake_system.h"
#include "platform/testing/memory_file_system.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn::fuzz {

inline constexpr const char* kMailbox = "C:\\PMAIL\\JOHN";
inline constexpr const char* kProgram = "C:\\PM\\TESSARYN.EXE";

inline Catalogue& sharedCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

struct FuzzRun {
  explicit FuzzRun(bool traceOn, platform::NetWareShell* shell = nullptr)
      : platform{system, files, console, country, launcher, shell ? *shell : noShell},
        nls(country, system),
        netware(platform.netwareShell, files),
        programOutput(platform),
        trace(programOutput),
        out(platform, programOutput, nls, sharedCatalogue(), options) {
    startAs(kProgram);
    files.addDirectory(location.programDirectory);
    trace.setOn(traceOn);
    console.keyboard = false;
    user.name = "JOHN";
    mailbox.inboxDir = kMailbox;
    mailbox.homeMailbox = kMailbox;
    files.addDirectory(kMailbox);
  }
  FuzzRun(const FuzzRun&) = delete;
  FuzzRun& operator=(const FuzzRun&) = delete;

  // The program's path and its parameters.
  void startAs(std::string_view programPath, std::vector<std::string> parameters = {}) {
    system.path = std::string(programPath);
    location = locateProgram(system.path);
    system.commandLine = std::move(parameters);
  }

  testing::FakeSystem system;
  testing::MemoryFileSystem files;
  testing::FakeConsole console;
  testing::FakeCountry country;
  testing::FakeProcessLauncher launcher;
  platform::NoNetWareShell noShell;
  platform::Platform platform;
  Nls nls;
  NetWare netware;
  ProgramOutput programOutput;
  Trace trace;
  Options options;
  ProgramLocation location;
  MailboxSettings mailbox;
  User user;
  ConsoleOutput out;
};


}  // namespace tessaryn::fuzz
