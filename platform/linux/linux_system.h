#pragma once
// The process on Linux: its environment, command line, clock and exit.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace tessaryn::platform {

class LinuxSystem final : public System {
 public:
  // Reads argv and works out the program path once.
  LinuxSystem(int argc, char** argv);

  std::optional<std::string> environment(std::string_view name) const override;
  // argv[0] as an absolute path: a name without a directory is looked for
  // along PATH as the shell did, a relative path is taken from the current
  // directory. Symbolic links are not followed, so the name (and directory)
  // the program was started under stay. argv[0] itself when it is found
  // nowhere.
  std::string programPath() const override { return programPath_; }
  const std::vector<std::string>& parameters() const override { return parameters_; }
  dos::LocalDateTime now() const override;
  // MS-DOS 6.22.
  std::uint16_t dosVersion() const override { return 0x0616; }
  // Runs the action given here (the console's output still collected), flushes
  // the standard output (C and C++ streams), then exits.
  [[noreturn]] void exitProcess(int status) override;
  void runBeforeExit(std::function<void()> action) { beforeExit_ = std::move(action); }

 private:
  std::function<void()> beforeExit_;
  std::string programPath_;
  std::vector<std::string> parameters_;
};

}  // namespace tessaryn::platform
