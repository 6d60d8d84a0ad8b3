#pragma once
// The tune player: plays a tune written in the compact music language on the
// speaker, one step per timer tick, so that its timing is the tick's and not
// the processor's.
//
// The language: O octave (0-7), L default length (1-64, 4 a quarter), T tempo
// (32-255 quarters a minute), ML/MN/MS legato/normal/staccato, A-G notes with
// "+"/"#" (sharp), "-" (flat) and dots, "<"/">" an octave down/up for one
// note, Nk note k of the table (N0 a rest), P a pause, X...; skipped. A number
// out of range, or written "=...;", gives the default.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/speaker.h"
#include "platform/timer_tick.h"
#include "sound/divisor_table.h"

namespace tessaryn {

inline constexpr std::size_t kMaxTuneLength = 255;

class TunePlayer final : public platform::TickHandler {
 public:
  // Builds the divisor table; the player is idle and the speaker silent. The
  // tick is not hooked yet.
  TunePlayer(platform::Speaker& speaker, platform::TimerTick& tick);
  // Unhooks the tick and silences the speaker.
  ~TunePlayer() override;
  TunePlayer(const TunePlayer&) = delete;
  TunePlayer& operator=(const TunePlayer&) = delete;

  // Lets playTune start the tick, with tuneTick as its handler, when a tune
  // plays. Without a tick on the platform (or before hookTick), playTune
  // returns at once and nothing sounds.
  void hookTick();
  // Stops the tick, then stopTune.
  void unhookTick();

  // Starts `tune` (cut to kMaxTuneLength characters) with length 4, tempo
  // 120, octave 4 and normal articulation; the next tick plays its first
  // note. A tune still playing is first waited for while the tick is
  // hooked, or stopped when it is not.
  void startTune(std::string_view tune);
  // Makes the player idle and the speaker silent. Only while no tick runs
  // (before hookTick, after unhookTick), or while idle.
  void stopTune();
  // startTune, then waits, without spinning, until the tune has ended,
  // including the silence after its last note.
  void playTune(std::string_view tune);
  // True from startTune until the tick that ends the tune.
  bool playing() const { return position_.load(std::memory_order_acquire) != 0; }

  // One timer tick: counts down the current note or pause, or reads the tune
  // up to its next note or pause. Touches only the player's atomic state and
  // the speaker.
  void tuneTick();
  void onTick() override { tuneTick(); }

 private:
  // The shared words, copied for the duration of one tick.
  struct State {
    std::uint32_t position = 0;  // 1-based index of the next character; 0 idle
    std::uint16_t soundTicks = 0;
    std::uint16_t silenceTicks = 0;
    std::uint16_t length = 4;
    std::uint16_t tempo = 120;
    std::uint16_t octave = 4;
    std::uint16_t articulation = 7;
  };

  State load() const;
  void store(const State& state);
  char characterAt(std::uint32_t position) const;
  void interpret(State& state);
  int number(State& state, int min, int max, int fallback) const;
  void skipPast(State& state, char end) const;
  void playNote(State& state, char command);
  void setDuration(State& state) const;
  void waitUntilIdle() const;

  platform::Speaker& speaker_;
  platform::TimerTick& tick_;
  const DivisorTable divisors_;
  // Foreground only: between hookTick and unhookTick; whether ticks come.
  bool hooked_ = false;
  bool ticking_ = false;

  // Shared with the tick. The foreground writes them only while the player
  // is idle (or no tick runs) and hands the tune over by writing `position_`
  // last; the tick reads `position_` first.
  std::atomic<std::uint32_t> position_{0};
  std::atomic<std::uint16_t> soundTicks_{0};
  std::atomic<std::uint16_t> silenceTicks_{0};
  std::atomic<std::uint16_t> length_{4};
  std::atomic<std::uint16_t> tempo_{120};
  std::atomic<std::uint16_t> octave_{4};
  std::atomic<std::uint16_t> articulation_{7};
  std::atomic<std::uint16_t> tuneLength_{0};
  std::array<std::atomic<char>, kMaxTuneLength> tune_{};
};

}  // namespace tessaryn
