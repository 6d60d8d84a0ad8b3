#pragma once
// A whole Run for the noticeboard tests: files in memory, a console that
// keeps what is written, English texts, no NetWare shell, and the user JOHN
// whose home mailbox is C:\PMAIL\JOHN.

#include <map>
#include <string>
#include <vector>

#include "driver/run.h"
#include "noticeboards/testing/memory_file_system.h"
#include "platform/platform.h"

namespace tessaryn::testing {

class FakeSystem final : public platform::System {
 public:
  // parameters() returns a reference to this vector, so a test can change it after the fixture is
  // built.
  std::vector<std::string> arguments;
  std::optional<std::string> environment(std::string_view) const override { return std::nullopt; }
  std::string programPath() const override { return "C:\\PM\\TESSARYN.EXE"; }
  const std::vector<std::string>& parameters() const override { return arguments; }
  platform::LocalDateTime now() const override { return {}; }
  std::uint16_t dosVersion() const override { return 0x0616; }
  [[noreturn]] void exitProcess(int status) override;
};

class RecordingConsole final : public platform::Console {
 public:
  // Standard output and screen output share this string, which keeps the order in which they were
  // written but not which of the two a piece came from.
  std::string written;
  int lastRow() override { return 24; }
  void clearScreen() override {}
  bool keyPressed() override { return false; }
  int readKey() override { return 0; }
  void writeStandardOutput(std::string_view bytes) override { written += bytes; }
  void writeScreen(std::string_view bytes) override { written += bytes; }
  // Bytes pass through unchanged, so expected text can be compared without a code page conversion.
  std::string encode(std::string_view bytes) const override { return std::string(bytes); }
  void releaseTerminal() override {}
  void reclaimTerminal() override {}
};

class FakeCountry final : public platform::Country {
 public:
  platform::CountryInfo countryInfo() const override { return {}; }
  std::uint16_t codePage() const override { return 437; }
  std::string keyboardLayout() const override { return {}; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override {
    return std::nullopt;
  }
};

// Starting a program fails at either step: no answer buffer is handed out, and a run reports that
// the file was not found.
class NoLauncher final : public platform::ProcessLauncher {
 public:
  std::unique_ptr<platform::AnswerBuffer> createAnswerBuffer(std::size_t,
                                                             platform::DosError& error) override {
    error = platform::dos::kNotEnoughMemory;
    return nullptr;
  }
  platform::DosError run(std::string_view, std::string_view, const platform::AnswerBuffer&) override {
    return platform::dos::kFileNotFound;
  }
};

// Members are built in the order declared and destroyed in reverse. The fakes come first, then the
// platform made from them, then the services made from those, and the Run last, since it takes
// nearly all of them; moving a member above one it is built from would hand it an object not yet
// constructed.
struct RunFixture {
  MemoryFileSystem memoryFiles;
  FakeSystem system;
  RecordingConsole console;
  FakeCountry country;
  NoLauncher launcher;
  platform::NoNetWareShell shell;
  platform::Platform platform{system, memoryFiles, console, country, launcher, shell};
  Nls nls{country, system};
  NetWare netware{shell, memoryFiles};
  ProgramOutput programOutput{platform};
  Trace trace{programOutput};
  Catalogue catalogue;
  Options options;
  ConsoleOutput out{platform, programOutput, nls, catalogue, options};
  RunState state;
  ProgramLocation location{"C:\\PM\\", "TESSARYN"};
  MailboxSettings mailbox;
  Run run{platform, nls, netware, programOutput, trace, out, catalogue, options, state, location, mailbox};

  RunFixture();
  // What was written since the last call, split into lines.
  std::vector<std::string> takeLines();
  // The lines written since the last call that begin with `prefix`.
  std::vector<std::string> takeLinesStartingWith(std::string_view prefix);
};

}  // namespace tessaryn::testing
