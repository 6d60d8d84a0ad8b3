/*
 * Keeps the list of divisors behind a mutex and returns a copy, so it can be read while another
 * thread sounds notes.
 */
#include "sound/testing/recording_speaker.h"

namespace tessaryn::testing {

void RecordingSpeaker::sound(std::uint16_t divisor) {
  sounding = divisor;
  std::lock_guard lock(mutex_);
  sounded_.push_back(divisor);
}

std::vector<std::uint16_t> RecordingSpeaker::sounded() const {
  std::lock_guard lock(mutex_);
  return sounded_;
}

}  // namespace tessaryn::testing
