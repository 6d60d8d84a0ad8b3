#pragma once
// A test fixture that runs readOptions on the in-memory platform, as the
// program started under a given path with given parameters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/exit.h"
#include "driver/options_reader.h"
#include "noticeboards/selection.h"
#include "services/testing/fake_services.h"
#include "services/user.h"

namespace tessaryn::testing {

class OptionsTest : public ::testing::Test {
 protected:
  explicit OptionsTest(platform::NetWareShell* shell = nullptr) : fake(shell) {
    fake.system.variables["PMUSER"] = "pmuser";
  }

  // Reads the options; the exit status when the run ended there.
  std::optional<int> readAs(std::string_view programPath,
                            std::vector<std::string> parameters = {}) {
    fake.startAs(programPath, std::move(parameters));
    OptionsRead read = readOptions(fake.services(), fake.screen(), fake.location, queryUserName,
                                   fake.options, selection);
    user_ = std::move(read.user);
    if (read.end) return exitStatus(*read.end, fake.options, fake.out, fake.trace);
    return std::nullopt;
  }

  const Options& options() const { return fake.options; }
  // The user the options established.
  const User& user() const { return user_; }

  FakeServices fake;
  Selection selection{fake.nls, fake.trace};
  std::string queryUserName;  // the user-name query program's answer

 private:
  User user_;
};

inline constexpr std::string_view kTessaryn = "C:\\PM\\TESSARYN.EXE";
inline constexpr std::string_view kSkelmor = "C:\\PM\\SKELMOR.EXE";
inline constexpr std::string_view kQuelp = "C:\\PM\\QUELP.EXE";
inline constexpr std::string_view kVorlund = "C:\\PM\\VORLUND.EXE";

}  // namespace tessaryn::testing
