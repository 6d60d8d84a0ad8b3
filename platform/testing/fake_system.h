#pragma once
// A System for tests: the environment is a map, the program path, the
// parameters, the clock and the DOS version are whatever the test sets, and
// ending the process throws ProcessExit so that a test can watch the one end
// that ends it directly, the heap error.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace tessaryn::testing {

// Thrown by FakeSystem::exitProcess: the status the process would end with.
struct ProcessExit {
  int status;
};

class FakeSystem : public platform::System {
 public:
  using Variables = std::map<std::string, std::string, std::less<>>;

  FakeSystem() = default;
  explicit FakeSystem(Variables variables) : variables(std::move(variables)) {}

  Variables variables;  // the environment, by exact name
  std::string path = "C:\\PM\\TESSARYN.EXE";
  std::vector<std::string> commandLine;
  dos::LocalDateTime clock{1997, 3, 12, 10, 20, 30, 0, 3};  // stands still
  std::uint16_t version = 0x0700;

  std::optional<std::string> environment(std::string_view name) const override;
  std::string programPath() const override { return path; }
  const std::vector<std::string>& parameters() const override { return commandLine; }
  dos::LocalDateTime now() const override { return clock; }
  std::uint16_t dosVersion() const override { return version; }
  [[noreturn]] void exitProcess(int status) override;
};

}  // namespace tessaryn::testing
