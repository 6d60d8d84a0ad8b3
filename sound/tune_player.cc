#include "sound/tune_player.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "sound/nearest.h"

namespace tessaryn {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Ticks of a whole note at tempo 1: 18.2 ticks a second, 60 seconds, 4 quarters.
constexpr double kWholeNoteTicks = 4368.0;
constexpr std::uint16_t kLegato = 8;
// Numbers in a tune stop growing here: far out of every range, so they give
// the default, and never wrap around to a value in range.
constexpr int kNumberCeiling = 100'000;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int semitoneOf(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return 0;
  }
}

}  // namespace

TunePlayer::TunePlayer(platform::Speaker& speaker, platform::TimerTick& tick)
    : speaker_(speaker), tick_(tick), divisors_(buildDivisorTable()) {
  stopTune();
}

TunePlayer::~TunePlayer() { unhookTick(); }

void TunePlayer::hookTick() {
  // The tick itself starts with the first tune: a run that plays none
  // starts no tick and opens no speaker device.
  hooked_ = true;
}

void TunePlayer::unhookTick() {
  tick_.stop();
  hooked_ = false;
  ticking_ = false;
  stopTune();
}

void TunePlayer::stopTune() {
  position_.store(0, std::memory_order_release);
  soundTicks_.store(0, kRelaxed);
  silenceTicks_.store(0, kRelaxed);
  speaker_.silence();
  position_.notify_all();
}

void TunePlayer::startTune(std::string_view tune) {
  if (ticking_) waitUntilIdle();
  stopTune();
  tune = tune.substr(0, kMaxTuneLength);
  for (std::size_t i = 0; i < tune.size(); ++i) tune_[i].store(tune[i], kRelaxed);
  tuneLength_.store(static_cast<std::uint16_t>(tune.size()), kRelaxed);
  length_.store(4, kRelaxed);
  tempo_.store(120, kRelaxed);
  octave_.store(4, kRelaxed);
  articulation_.store(7, kRelaxed);
  position_.store(1, std::memory_order_release);  // hands the tune to the tick
}

void TunePlayer::playTune(std::string_view tune) {
  // The first tune starts the tick; a tick that could not start before may
  // start now.
  if (hooked_) ticking_ = tick_.start(*this);
  if (!ticking_) return;
  startTune(tune);
  waitUntilIdle();
}

// Polled, not waited on: a tune that never ended under Wine pointed at a
// wake-up that the atomic wait of MinGW's library missed. A tune moves on in
// ticks of 55 ms, so a poll each millisecond ends the wait as soon and costs
// nothing worth saving.
void TunePlayer::waitUntilIdle() const {
  while (position_.load(std::memory_order_acquire) != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TunePlayer::State TunePlayer::load() const {
  State state;
  state.position =
      position_.load(std::memory_order_acquire);  // first: see the rest of the hand-over
  state.soundTicks = soundTicks_.load(kRelaxed);
  state.silenceTicks = silenceTicks_.load(kRelaxed);
  state.length = length_.load(kRelaxed);
  state.tempo = tempo_.load(kRelaxed);
  state.octave = octave_.load(kRelaxed);
  state.articulation = articulation_.load(kRelaxed);
  return state;
}

void TunePlayer::store(const State& state) {
  soundTicks_.store(state.soundTicks, kRelaxed);
  silenceTicks_.store(state.silenceTicks, kRelaxed);
  length_.store(state.length, kRelaxed);
  tempo_.store(state.tempo, kRelaxed);
  octave_.store(state.octave, kRelaxed);
  articulation_.store(state.articulation, kRelaxed);
  position_.store(state.position, std::memory_order_release);
  if (state.position == 0) position_.notify_all();
}

void TunePlayer::tuneTick() {
  State state = load();
  if (state.position == 0 && state.soundTicks == 0 && state.silenceTicks == 0) return;  // idle
  if (state.soundTicks > 0 && --state.soundTicks > 0) {
    soundTicks_.store(state.soundTicks, kRelaxed);
    return;
  }
  if (state.silenceTicks > 0) {
    state.soundTicks = state.silenceTicks;
    state.silenceTicks = 0;
    speaker_.silence();
  } else if (state.position > tuneLength_.load(kRelaxed)) {
    state.position = 0;  // the tune has ended
    speaker_.silence();
  } else {
    interpret(state);
  }
  store(state);
}

char TunePlayer::characterAt(std::uint32_t position) const {
  if (position == 0 || position > tuneLength_.load(kRelaxed)) return '\0';
  return tune_[position - 1].load(kRelaxed);
}

// Reads commands until one starts a note or a pause, or the tune runs out
// (the next tick then ends it).
void TunePlayer::interpret(State& state) {
  const std::uint32_t end = tuneLength_.load(kRelaxed);
  while (state.position <= end) {
    const char command = upper(characterAt(state.position++));
    switch (command) {
      case 'O': state.octave = static_cast<std::uint16_t>(number(state, 0, 7, 4)); break;
      case 'L': state.length = static_cast<std::uint16_t>(number(state, 1, 64, 4)); break;
      case 'T': state.tempo = static_cast<std::uint16_t>(number(state, 32, 255, 120)); break;
      case 'M':
        if (state.position <= end) {
          switch (upper(characterAt(state.position++))) {
            case 'L': state.articulation = kLegato; break;
            case 'N': state.articulation = 7; break;
            case 'S': state.articulation = 6; break;
            default: break;  // taken, and changes nothing
          }
        }
        break;
      case 'P':
        speaker_.silence();
        setDuration(state);
        return;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
      case '<':
      case '>': playNote(state, command); return;
      case 'N': {
        const int note = number(state, 1, kNoteCount, 0);
        speaker_.silence();
        if (note > 0) speaker_.sound(divisors_[static_cast<std::size_t>(note - 1)]);
        setDuration(state);
        return;
      }
      case 'X': skipPast(state, ';'); break;
      default: break;  // blanks, stray digits, ";"
    }
  }
}

// A number at the position, or `fallback` when there is none in range; "="
// up to the next ";" stands for the fallback.
int TunePlayer::number(State& state, int min, int max, int fallback) const {
  if (characterAt(state.position) == '=') {
    ++state.position;
    skipPast(state, ';');
    return fallback;
  }
  int value = 0;
  for (char c = characterAt(state.position); isDigit(c); c = characterAt(++state.position))
    value = std::min(value * 10 + (c - '0'), kNumberCeiling);
  return (value < min || value > max) ? fallback : value;
}

void TunePlayer::skipPast(State& state, char end) const {
  const std::uint32_t length = tuneLength_.load(kRelaxed);
  while (state.position <= length && characterAt(state.position) != end) ++state.position;
  if (state.position <= length) ++state.position;
}

void TunePlayer::playNote(State& state, char command) {
  int note = state.octave * 12;
  // "<" and ">" move this one note an octave, and take the next character,
  // whatever it is, as the note letter.
  if (command == '>') {
    command = upper(characterAt(state.position++));
    if (note <= 71) note += 12;
  }
  if (command == '<') {
    command = upper(characterAt(state.position++));
    if (note >= 12) note -= 12;
  }
  note += semitoneOf(command);
  const char sign = characterAt(state.position);
  if (sign == '+' || sign == '#') {
    ++state.position;
    if (note < kNoteCount - 1) ++note;
  }
  if (characterAt(state.position) == '-') {
    ++state.position;
    if (note > 0) --note;
  }
  // Octave 7 reaches past the table's top note: such a note is a rest.
  speaker_.silence();
  if (note < kNoteCount) speaker_.sound(divisors_[static_cast<std::size_t>(note)]);
  setDuration(state);
}

// The ticks of the note or pause just started: its length from the tune (or
// the default length), shortened by dots; articulation takes its share of
// them as silence after the sound.
void TunePlayer::setDuration(State& state) const {
  double length = number(state, 1, 64, state.length);
  while (characterAt(state.position) == '.') {
    ++state.position;
    length *= 0.75;
  }
  const long ticks = nearestWhole(kWholeNoteTicks / (state.tempo * length));
  const int sound = static_cast<int>(std::clamp(ticks, 0L, 65535L));
  const int silence = state.articulation < kLegato ? sound * (kLegato - state.articulation) / 8 : 0;
  state.soundTicks = static_cast<std::uint16_t>(sound - silence);
  state.silenceTicks = static_cast<std::uint16_t>(silence);
}

}  // namespace tessaryn
