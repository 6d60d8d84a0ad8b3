/*
 * Answers environment lookups from the map, telling an unset variable (nullopt) from an empty one,
 * and throws from exitProcess, which therefore never returns.
 */
#include "platform/testing/fake_system.h"

namespace tessaryn::testing {

std::optional<std::string> FakeSystem::environment(std::string_view name) const {
  auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

void FakeSystem::exitProcess(int status) { throw ProcessExit{status}; }

}  // namespace tessaryn::testing
