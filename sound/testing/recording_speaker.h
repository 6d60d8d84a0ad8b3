#pragma once
// A speaker for tests: remembers every divisor it was told to sound, in
// order, and whether it is silent now.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/speaker.h"

namespace tessaryn::testing {

class RecordingSpeaker final : public platform::Speaker {
 public:
  void sound(std::uint16_t divisor) override;
  void silence() override { sounding = 0; }
  std::string description() const override { return "recording"; }

  std::vector<std::uint16_t> sounded() const;
  std::atomic<std::uint16_t> sounding{0};  // 0 when silent

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint16_t> sounded_;
};

}  // namespace tessaryn::testing
