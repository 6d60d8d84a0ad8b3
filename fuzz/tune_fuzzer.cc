// Tunes: any text, played tick by tick on a virtual tick, ends, and every
// divisor it sounds is one of the note table's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/speaker.h"
#include "platform/timer_tick.h"
#include "sound/divisor_table.h"
#include "sound/tune_player.h"

using namespace tessaryn;

namespace {

class CheckingSpeaker final : public platform::Speaker {
 public:
  void sound(std::uint16_t divisor) override {
    for (std::uint16_t known : table_)
      if (known == divisor) return;
    std::abort();  // a divisor that is no note
  }
  void silence() override {}
  std::string description() const override { return "fuzz"; }

 private:
  const DivisorTable table_ = buildDivisorTable();
};

// The longest tune of 255 characters lasts well under this many ticks
// (notes of at most 65 535 ticks, each dot taking a character).
constexpr long kMostTicks = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingSpeaker speaker;
  platform::NoTimerTick noTick;
  TunePlayer player(speaker, noTick);
  player.startTune(std::string_view(reinterpret_cast<const char*>(data), size));
  long ticks = 0;
  while (player.playing() && ticks < kMostTicks) {
    player.tuneTick();
    ++ticks;
  }
  if (player.playing()) std::abort();  // a tune that never ends
  return 0;
}
