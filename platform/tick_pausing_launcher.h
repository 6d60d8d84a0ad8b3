#pragma once
// A process launcher that stops the timer tick while the child runs, so the
// program has one thread when it starts a child, and no tick comes while it
// waits. `Sound` is the OS's sound (LinuxSound, WindowsSound): anything with
// pauseTick() and resumeTick().

#include "platform/process_launcher.h"

namespace tessaryn::platform {

template <typename Sound>
class TickPausingLauncher final : public ProcessLauncher {
 public:
  TickPausingLauncher(ProcessLauncher& launcher, Sound& sound)
      : launcher_(launcher), sound_(sound) {}

  std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t size,
                                                   dos::DosError& error) override {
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
  Sound& sound_;
};

}  // namespace tessaryn::platform
