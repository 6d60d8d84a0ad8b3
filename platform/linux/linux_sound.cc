#include "platform/linux/linux_sound.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/sound/deferred_sound_device.h"
#include "platform/linux/speaker_choice.h"

namespace tessaryn::platform {

namespace {

// The signals whose default action ends the process.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP,  SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
constexpr int kSignalSlots = 65;

// The exit and signal handlers are plain functions; they find the sound
// through this one pointer, set while a LinuxSound with a device lives.
std::atomic<LinuxSound*> activeSound{nullptr};
std::atomic<SoundDevice*> signalDevice{nullptr};
struct sigaction previousActions[kSignalSlots];

void shutDownAtExit() {
  if (LinuxSound* sound = activeSound.exchange(nullptr)) sound->shutDown();
}

void silenceOnSignal(int signal) {
  if (SoundDevice* device = signalDevice.exchange(nullptr)) device->silenceFromSignal();
  // What the signal did before: run again once this handler returns.
  sigaction(signal, &previousActions[signal], nullptr);
  raise(signal);
}

void installSignalHandlers(SoundDevice& device) {
  signalDevice.store(&device);
  struct sigaction action = {};
  action.sa_handler = silenceOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) {
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    previousActions[signal] = previous;
    sigaction(signal, &action, nullptr);
  }
}

// A device found by probing (the PC speaker, ALSA) is opened when a tune is
// about to play, not at the start: probing ALSA takes milliseconds that a
// run without a tune never needs.
std::unique_ptr<SoundDevice> speakerFor(const SpeakerChoice& choice, std::function<void()> opened) {
  using Kind = SpeakerChoice::Kind;
  // A file device is made at the start, so that it is there (empty) when no
  // tune plays.
  if (choice.kind == Kind::Auto || choice.kind == Kind::Alsa || choice.kind == Kind::PcSpeaker)
    return std::make_unique<DeferredSoundDevice>([choice] { return openSpeaker(choice); },
                                                 std::move(opened));
  return openSpeaker(choice);
}

}  // namespace

LinuxSound::LinuxSound(const System& system)
    : device_(speakerFor(parseSpeakerChoice(system.environment("DOS_SPEAKER")),
                         [this] { deviceOpened(); })),
      tick_(*device_) {
  if (!dynamic_cast<DeferredSoundDevice*>(device_.get())) deviceOpened();
}

void LinuxSound::deviceOpened() {
  if (!device_ || !device_->audible()) return;
  static const bool exitHandlerRegistered = std::atexit(shutDownAtExit) == 0;
  (void)exitHandlerRegistered;
  activeSound.store(this);
  installSignalHandlers(*device_);
}

LinuxSound::~LinuxSound() {
  LinuxSound* self = this;
  activeSound.compare_exchange_strong(self, nullptr);
  shutDown();
}

void LinuxSound::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  tick_.stop();
  device_->silence();
  SoundDevice* device = device_.get();
  signalDevice.compare_exchange_strong(device, nullptr);
  device_->close();
}

}  // namespace tessaryn::platform
