#pragma once
// A process launcher that stops the timer tick while the child runs, so the
// program has one thread when it starts a child, and no tick comes while it
// waits.

#include "platform/linux/linux_sound.h"
#include "platform/process_launcher.h"

namespace tessaryn::platform {

class TickPausingLauncher final : public ProcessLauncher {
 public:
  TickPausingLauncher(ProcessLauncher& launcher, LinuxSound& sound)
      : launcher_(launcher), sound_(sound) {}

  std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t size, dos::DosError& error) override {
    return launcher_.createAnswerBuffer(size, error);
  }
  dos::DosError run(std::string_view program, std::string_view commandTail,
               const AnswerBuffer& answer) override {
    sound_.pauseTick();
    const dos::DosError result = launcher_.run(program, commandTail, answer);
    sound_.resumeTick();
    return result;
  }

 private:
  ProcessLauncher& launcher_;
  LinuxSound& sound_;
};

}  // namespace tessaryn::platform
