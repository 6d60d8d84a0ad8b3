#pragma once
// A platform for the mailbox tests: files in memory (every open recorded with
// its access and sharing), a scripted environment, a console that keeps what
// is written, and a launcher that plays a query program's part. RunFixture
// bundles them with the rest of a Run.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/platform.h"

namespace tessaryn::testing {

struct OpenRecord {
  std::string path;
  platform::FileAccess access;
  platform::FileSharing sharing;
};

class MemoryFileSystem final : public platform::FileSystem {
 public:
  std::map<std::string, std::string> files;  // DOS path, exactly as opened -> bytes
  std::vector<OpenRecord> opens;
  int openHandles() const { return static_cast<int>(handles_.size()); }

  platform::DosError open(std::string_view path, platform::FileAccess access,
                          platform::FileSharing sharing, platform::FileHandle& handle) override;
  platform::DosError create(std::string_view, platform::FileSharing, platform::FileHandle&,
                            std::string_view) override;
  platform::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& bytesRead) override;
  platform::DosError write(platform::FileHandle, std::span<const std::uint8_t>,
                           std::size_t&) override;
  platform::DosError seek(platform::FileHandle handle, std::int64_t offset,
                          platform::SeekOrigin origin, std::int64_t& position) override;
  platform::DosError commit(platform::FileHandle) override { return platform::dos::kSuccess; }
  platform::DosError close(platform::FileHandle handle) override;
  platform::DosError erase(std::string_view) override { return platform::dos::kAccessDenied; }
  platform::DosError rename(std::string_view, std::string_view) override {
    return platform::dos::kAccessDenied;
  }
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view, std::uint8_t,
                                                       platform::DosError& error) override {
    error = platform::dos::kNoMoreFiles;
    return nullptr;
  }
  platform::DosError trueName(std::string_view path, std::string& canonical) override {
    canonical = std::string(path);
    return platform::dos::kSuccess;
  }
  std::optional<std::string> hostPath(std::string_view path) override { return std::string(path); }

 private:
  struct Open {
    std::string path;
    std::int64_t position = 0;
  };
  std::map<platform::FileHandle, Open> handles_;
  platform::FileHandle nextHandle_ = 5;
};

class FakeSystem final : public platform::System {
 public:
  std::map<std::string, std::string> variables;
  std::string path = "C:\\PM\\TESSARYN.EXE";
  std::vector<std::string> arguments;

  std::optional<std::string> environment(std::string_view name) const override;
  std::string programPath() const override { return path; }
  const std::vector<std::string>& parameters() const override { return arguments; }
  platform::LocalDateTime now() const override { return {}; }
  std::uint16_t dosVersion() const override { return 0x0700; }
  [[noreturn]] void exitProcess(int status) override;
};

class RecordingConsole final : public platform::Console {
 public:
  std::string written;              // everything written, in order
  std::vector<std::string>* events = nullptr;  // "release" and "reclaim", when set

  int lastRow() override { return 24; }
  void clearScreen() override {}
  bool keyPressed() override { return false; }
  int readKey() override { return 0; }
  void writeStandardOutput(std::string_view bytes) override { written += bytes; }
  void writeScreen(std::string_view bytes) override { written += bytes; }
  std::string encode(std::string_view bytes) const override { return std::string(bytes); }
  void releaseTerminal() override;
  void reclaimTerminal() override;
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

// Plays the query program: records each start and, when `startError` is 0,
// leaves `answerBytes` at the start of the buffer.
class ScriptedLauncher final : public platform::ProcessLauncher {
 public:
  struct Start {
    std::string program;
    std::string commandTail;
  };
  std::vector<Start> starts;
  std::vector<std::string>* events = nullptr;  // "run", when set
  platform::DosError startError = platform::dos::kSuccess;
  platform::DosError bufferError = platform::dos::kSuccess;  // not 0: no buffer can be made
  std::string answerBytes;
  std::int32_t bufferAddress = 0x12345678;

  std::unique_ptr<platform::AnswerBuffer> createAnswerBuffer(std::size_t size,
                                                             platform::DosError& error) override;
  platform::DosError run(std::string_view program, std::string_view commandTail,
                         const platform::AnswerBuffer& answer) override;
};

// A whole Run on the fakes: standalone (no NetWare shell), English, trace on,
// program directory C:\PM\.
struct RunFixture {
  MemoryFileSystem files;
  FakeSystem system;
  RecordingConsole console;
  FakeCountry country;
  ScriptedLauncher launcher;
  platform::NoNetWareShell shell;
  platform::Platform platform{system, files, console, country, launcher, shell};
  Nls nls{country, system};
  NetWare netware{shell, files};
  ProgramOutput programOutput{platform};
  Trace trace{programOutput};
  Catalogue catalogue;
  Options options;
  ConsoleOutput out{platform, programOutput, nls, catalogue, options};
  RunState state;
  ProgramLocation location{"C:\\PM\\", "TESSARYN"};
  MailboxSettings mailbox;
  Run run{platform, nls, netware, programOutput, trace, out, catalogue, options, state, location, mailbox};

  RunFixture() { trace.setOn(true); }
  // The lines written so far (trace and internal-error lines).
  std::vector<std::string> lines() const;
};

}  // namespace tessaryn::testing
