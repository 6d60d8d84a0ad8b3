#pragma once
// The process on Windows: its environment and command line (UTF-16, held
// here as UTF-8), the program's own file, the local clock and the exit.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace tessaryn::platform {

class WindowsSystem final : public System {
 public:
  // Reads the command line (GetCommandLineW, split as the C runtime splits
  // it) and the program's own file once.
  WindowsSystem();

  std::optional<std::string> environment(std::string_view name) const override;
  // The program's own file (GetModuleFileNameW): a copy named skelmor.exe
  // runs as skelmor wherever it was started from.
  std::string programPath() const override { return programPath_; }
  // %ProgramData%\tessaryn\; empty when ProgramData is not set.
  std::string configurationDirectory() const override;
  const std::vector<std::string>& parameters() const override { return parameters_; }
  dos::LocalDateTime now() const override;
  // MS-DOS 6.22, as on Linux: the program's texts and checks know no later DOS.
  std::uint16_t dosVersion() const override { return 0x0616; }
  [[noreturn]] void exitProcess(int status) override;
  void runBeforeExit(std::function<void()> action) { beforeExit_ = std::move(action); }

 private:
  std::function<void()> beforeExit_;
  std::string programPath_;
  std::vector<std::string> parameters_;
};

}  // namespace tessaryn::platform
