#pragma once
// A System for tests whose environment is a map and whose DOS version is
// settable; everything else answers with plain defaults.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace tessaryn::platform::testing {

class EnvironmentSystem : public System {
 public:
  EnvironmentSystem() = default;
  explicit EnvironmentSystem(std::map<std::string, std::string, std::less<>> variables)
      : variables(std::move(variables)) {}

  std::map<std::string, std::string, std::less<>> variables;
  std::uint16_t version = 0x0700;

  std::optional<std::string> environment(std::string_view name) const override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  std::string programPath() const override { return "C:\\TESSARYN.EXE"; }
  const std::vector<std::string>& parameters() const override { return parameters_; }
  LocalDateTime now() const override { return {}; }
  std::uint16_t dosVersion() const override { return version; }
  [[noreturn]] void exitProcess(int status) override { std::exit(status); }

 private:
  std::vector<std::string> parameters_;
};

}  // namespace tessaryn::platform::testing
