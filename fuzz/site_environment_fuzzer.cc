// site.env: its lines read into the site variables' values and the problems
// of the lines that give none; then the values as the environment fills
// them in. Every value must be one of a site variable, one line's, and
// each line gives a value, a problem or nothing (a comment, a blank line).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/site_environment.h"
#include "platform/site_environment_system.h"
#include "platform/testing/fake_system.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::SiteEnvironment site = platform::parseSiteEnvironment(text);
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (site.values.size() + site.problems.size() > lines) __builtin_trap();
  for (const auto& [name, value] : site.values) {
    if (!platform::isSiteVariable(name)) __builtin_trap();
    if (value.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) __builtin_trap();
  }
  // The environment's own value wins, and the file fills in the rest.
  testing::FakeSystem host(testing::FakeSystem::Variables{{"NB", "C:\\MINE"}});
  const platform::SiteEnvironmentSystem system(host, site);
  if (system.environment("NB") != "C:\\MINE") __builtin_trap();
  for (const auto& [name, value] : site.values)
    if (name != "NB" && system.environment(name) != value) __builtin_trap();
  return 0;
}
