#pragma once
// A ProcessLauncher for tests that plays the query program: it records each
// start and, unless `startError` is set, leaves `answerBytes` at the start of
// the answer buffer, as far as they fit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_launcher.h"

namespace tessaryn::testing {

class FakeProcessLauncher : public platform::ProcessLauncher {
 public:
  struct Start {
    std::string program;
    std::string commandTail;
  };
  std::vector<Start> starts;
  std::vector<std::string>* events = nullptr;  // "run" goes here, when set
  dos::DosError startError = dos::kSuccess;
  dos::DosError bufferError = dos::kSuccess;  // not 0: no buffer can be made
  std::string answerBytes;
  std::int32_t bufferAddress = 0x12345678;

  std::unique_ptr<platform::AnswerBuffer> createAnswerBuffer(std::size_t size,
                                                             dos::DosError& error) override;
  dos::DosError run(std::string_view program, std::string_view commandTail,
                    const platform::AnswerBuffer& answer) override;
};

}  // namespace tessaryn::testing
