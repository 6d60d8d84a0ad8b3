#pragma once
// FailureReasons for tests: the latest failure is whatever the test sets,
// and a failure is worded by its numbers, "host error 13 (DOS error 5)", or
// "DOS error 5" without a host error, so a test sees which one was told.

#include <string>

#include "platform/failure_reasons.h"

namespace tessaryn::testing {

class FakeFailureReasons : public platform::FailureReasons {
 public:
  platform::HostFailure latest;

  platform::HostFailure lastFailure() const override { return latest; }
  std::string describe(const platform::HostFailure& failure) const override {
    std::string dos = "DOS error " + std::to_string(failure.dosError);
    if (failure.hostCode == 0) return dos;
    return "host error " + std::to_string(failure.hostCode) + " (" + dos + ")";
  }
};

}  // namespace tessaryn::testing
