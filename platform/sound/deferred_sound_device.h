#pragma once
// A sound device opened when a tune is about to play, not at the start:
// opening a system's sound output takes time (and on Windows may wake the
// audio service) that a run without a tune never needs. Asking what it is
// (the trace before a tune), whether it sounds (the tick's start) or
// sounding a tone opens it; silencing or closing one never opened does
// nothing. Opened on the thread that asks first: the tick's thread starts
// only once it is open.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/sound_device.h"

namespace tessaryn::platform {

class DeferredSoundDevice final : public SoundDevice {
 public:
  // `open` gives the device, never null; `opened` is told once it is open.
  DeferredSoundDevice(
      std::function<std::unique_ptr<SoundDevice>()> open, std::function<void()> opened = [] {})
      : open_(std::move(open)), opened_(std::move(opened)) {}
  bool audible() const override { return device().audible(); }
  void sound(std::uint16_t divisor) override { device().sound(divisor); }
  void silence() override {
    if (device_) device_->silence();
  }
  std::string description() const override { return device().description(); }
  void afterTick(std::uint64_t tick) override { device().afterTick(tick); }
  void silenceFromSignal() noexcept override {
    if (SoundDevice* device = openDevice_.load()) device->silenceFromSignal();
  }
  void close() override {
    if (device_) device_->close();
  }

 private:
  SoundDevice& device() const {
    if (!device_) {
      device_ = open_();
      openDevice_.store(device_.get());
      opened_();
    }
    return *device_;
  }

  std::function<std::unique_ptr<SoundDevice>()> open_;
  std::function<void()> opened_;
  mutable std::unique_ptr<SoundDevice> device_;
  mutable std::atomic<SoundDevice*> openDevice_{nullptr};  // for a signal handler
};

}  // namespace tessaryn::platform
