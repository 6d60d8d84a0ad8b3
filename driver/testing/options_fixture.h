#pragma once
// A test fixture that runs readOptions on the in-memory platform, as the
// program started under a given path with given parameters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/options_reader.h"
#include "noticeboards/selection.h"
#include "testsupport/fake_run.h"

namespace tessaryn::testing {

class OptionsTest : public ::testing::Test {
 protected:
  explicit OptionsTest(platform::NetWareShell* shell = nullptr) : fake(shell) {
    fake.system.variables["PMUSER"] = "pmuser";
  }

  // Reads the options; the exit status when the run ended there.
  std::optional<int> readAs(std::string_view programPath, std::vector<std::string> parameters = {}) {
    fake.startAs(programPath, std::move(parameters));
    try {
      readOptions(fake.run, selection);
    } catch (const ProcessExit& exit) {
      return exit.status;
    }
    return std::nullopt;
  }

  const Options& options() const { return fake.options; }

  FakeRun fake;
  Selection selection{fake.nls, fake.trace};
};

inline constexpr std::string_view kTessaryn = "C:\\PM\\TESSARYN.EXE";
inline constexpr std::string_view kSkelmor = "C:\\PM\\SKELMOR.EXE";
inline constexpr std::string_view kQuelp = "C:\\PM\\QUELP.EXE";
inline constexpr std::string_view kVorlund = "C:\\PM\\VORLUND.EXE";

}  // namespace tessaryn::testing
