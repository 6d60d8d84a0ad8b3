#pragma once
// A whole platform in memory for driver tests, and a Run assembled on it.
// Files live in a map keyed by their DOS path (case does not matter), the
// console records what is written, and the process exit throws ProcessExit
// so a test can watch the run end.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/catalogue.h"
#include "driver/console_output.h"
#include "driver/options.h"
#include "driver/program_location.h"
#include "driver/program_output.h"
#include "driver/run.h"
#include "driver/trace.h"
#include "mailbox/mailbox_settings.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/platform.h"

namespace tessaryn::testing {

// Thrown by FakeSystem::exitProcess: the status the process would end with.
struct ProcessExit {
  int status;
};

class FakeSystem : public platform::System {
 public:
  std::map<std::string, std::string, std::less<>> environmentVariables;
  std::string path = "C:\\PM\\TESSARYN.EXE";
  std::vector<std::string> commandLine;
  platform::LocalDateTime clock{1997, 3, 12, 10, 20, 30, 0, 3};
  std::uint16_t version = 0x0700;

  std::optional<std::string> environment(std::string_view name) const override;
  std::string programPath() const override { return path; }
  const std::vector<std::string>& parameters() const override { return commandLine; }
  platform::LocalDateTime now() const override { return clock; }
  std::uint16_t dosVersion() const override { return version; }
  [[noreturn]] void exitProcess(int status) override;
};

// Files in memory. Directory searches find nothing.
class FakeFileSystem : public platform::FileSystem {
 public:
  struct OpenCall {
    std::string path;
    platform::FileAccess access;
    platform::FileSharing sharing;
  };

  void addFile(std::string_view path, std::string_view contents);
  // The file's bytes; nullopt when there is no such file.
  std::optional<std::string> contents(std::string_view path) const;
  // Every open() in order, successful or not.
  const std::vector<OpenCall>& opens() const { return opens_; }

  platform::DosError open(std::string_view path, platform::FileAccess access,
                          platform::FileSharing sharing, platform::FileHandle& handle) override;
  platform::DosError create(std::string_view path, platform::FileSharing sharing,
                            platform::FileHandle& handle,
                            std::string_view permissionsFrom = {}) override;
  platform::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& bytesRead) override;
  platform::DosError write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                           std::size_t& bytesWritten) override;
  platform::DosError seek(platform::FileHandle handle, std::int64_t offset,
                          platform::SeekOrigin origin, std::int64_t& position) override;
  platform::DosError commit(platform::FileHandle) override { return platform::dos::kSuccess; }
  platform::DosError close(platform::FileHandle handle) override;
  platform::DosError erase(std::string_view path) override;
  platform::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       platform::DosError& error) override;
  platform::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }

  // Handles still open; a test can check that nothing was left open.
  std::size_t openHandles() const { return handles_.size(); }

 private:
  struct Open {
    std::string key;
    std::size_t position = 0;
  };
  static std::string keyOf(std::string_view path);

  std::map<std::string, std::string> files_;
  std::map<platform::FileHandle, Open> handles_;
  std::vector<OpenCall> opens_;
  platform::FileHandle nextHandle_ = 5;
};

// With `keyboard` on, give the keys the test expects: the fake clock stands
// still, so a wait with no key would never run out. Without it every wait
// for a key ends at once.
class FakeConsole : public platform::Console {
 public:
  int lastRowNumber = 24;
  bool keyboard = true;
  std::deque<int> keys;
  std::string standardOutput;
  std::string screen;
  int clears = 0;

  int lastRow() override { return lastRowNumber; }
  void clearScreen() override { ++clears; }
  bool keyPressed() override { return !keys.empty(); }
  bool hasKeyboard() override { return keyboard; }
  int readKey() override;
  void writeStandardOutput(std::string_view bytes) override { standardOutput += bytes; }
  void writeScreen(std::string_view bytes) override { screen += bytes; }
  std::string encode(std::string_view bytes) const override { return std::string(bytes); }
  void releaseTerminal() override {}
  void reclaimTerminal() override {}
};

class FakeCountry : public platform::Country {
 public:
  platform::CountryInfo info;
  std::uint16_t activeCodePage = 437;
  std::string layout;

  platform::CountryInfo countryInfo() const override { return info; }
  std::uint16_t codePage() const override { return activeCodePage; }
  std::string keyboardLayout() const override { return layout; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override {
    return std::nullopt;
  }
};

// No program can be started.
class FakeProcessLauncher : public platform::ProcessLauncher {
 public:
  std::unique_ptr<platform::AnswerBuffer> createAnswerBuffer(std::size_t,
                                                             platform::DosError& error) override;
  platform::DosError run(std::string_view, std::string_view,
                         const platform::AnswerBuffer&) override {
    return platform::dos::kFileNotFound;
  }
};

// The platform and every run-wide object, wired as the driver wires them.
// Without a shell given, the workstation has no NetWare. The output goes to
// the console's standard output; the catalogue speaks English.
struct FakeRun {
  explicit FakeRun(platform::NetWareShell* shell = nullptr);
  FakeRun(const FakeRun&) = delete;
  FakeRun& operator=(const FakeRun&) = delete;

  // Sets the program path and the parameters, and locates the program.
  void startAs(std::string_view programPath, std::vector<std::string> parameters = {});
  const std::string& output() const { return console.standardOutput; }

  FakeSystem system;
  FakeFileSystem files;
  FakeConsole console;
  FakeCountry country;
  FakeProcessLauncher processes;
  platform::NoNetWareShell noShell;
  platform::Platform platform;
  Nls nls;
  NetWare netware;
  ProgramOutput programOutput;
  Trace trace;
  Catalogue catalogue;
  Options options;
  RunState state;
  ProgramLocation location;
  MailboxSettings mailbox;
  ConsoleOutput out;
  Run run;
};

}  // namespace tessaryn::testing
