#include "platform/linux/alsa_device.h"

#ifdef TESSARYN_HAVE_ALSA

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <alloca.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sound/square_wave.h"

namespace tessaryn::platform {

namespace {

using Clock = std::chrono::steady_clock;

// libasound, loaded when a device is opened, so that a run that plays no tune
// through ALSA never loads it nor reads its configuration.
class AlsaLibrary {
  void* handle_;  // first: the functions below are found through it

 public:
  // Null when libasound is not installed or lacks a function used here.
  static std::unique_ptr<AlsaLibrary> load() {
    // Never unloaded: ALSA keeps what it read of its configuration in the
    // library's own globals to the end of the process.
    void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) return nullptr;
    std::unique_ptr<AlsaLibrary> library(new AlsaLibrary(handle));
    return library->complete() ? std::move(library) : nullptr;
  }
  ~AlsaLibrary() { ::dlclose(handle_); }  // the library stays (RTLD_NODELETE)
  AlsaLibrary(const AlsaLibrary&) = delete;
  AlsaLibrary& operator=(const AlsaLibrary&) = delete;

// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name, not an expression
#define TESSARYN_ALSA_FUNCTION(name) decltype(&::name) name = find<decltype(&::name)>(#name)
  TESSARYN_ALSA_FUNCTION(snd_lib_error_set_handler);
  TESSARYN_ALSA_FUNCTION(snd_pcm_open);
  TESSARYN_ALSA_FUNCTION(snd_pcm_set_params);
  TESSARYN_ALSA_FUNCTION(snd_pcm_sw_params_sizeof);
  TESSARYN_ALSA_FUNCTION(snd_pcm_sw_params_current);
  TESSARYN_ALSA_FUNCTION(snd_pcm_sw_params_set_start_threshold);
  TESSARYN_ALSA_FUNCTION(snd_pcm_sw_params);
  TESSARYN_ALSA_FUNCTION(snd_pcm_writei);
  TESSARYN_ALSA_FUNCTION(snd_pcm_recover);
  TESSARYN_ALSA_FUNCTION(snd_pcm_drop);
  TESSARYN_ALSA_FUNCTION(snd_pcm_close);
#undef TESSARYN_ALSA_FUNCTION

 private:
  explicit AlsaLibrary(void* handle) : handle_(handle) {}
  template <typename Function>
  Function find(const char* name) {
    return reinterpret_cast<Function>(::dlsym(handle_, name));
  }
  bool complete() const {
    return snd_lib_error_set_handler && snd_pcm_open && snd_pcm_set_params &&
           snd_pcm_sw_params_sizeof && snd_pcm_sw_params_current &&
           snd_pcm_sw_params_set_start_threshold && snd_pcm_sw_params && snd_pcm_writei &&
           snd_pcm_recover && snd_pcm_drop && snd_pcm_close;
  }
};

// The device's buffer: small, so that a tone ends within a tick of the
// tune's end (a tick is 54.9 ms).
constexpr unsigned kLatencyMicroseconds = 40'000;
// The writer keeps this much written ahead of the clock, and wakes this often.
constexpr std::chrono::milliseconds kLead{20};
constexpr std::chrono::milliseconds kWakeEvery{5};

void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

std::uint64_t framesIn(Clock::duration elapsed) {
  return static_cast<std::uint64_t>(
             std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) *
         kSampleRate / 1'000'000;
}

// A writer thread renders the current tone into the device, paced by the
// monotonic clock rather than by the device, so that a device that takes
// samples without limit (ALSA's file and null plugins) gets them in real
// time and a stalled one never holds up the tick.
class AlsaDevice final : public SoundDevice {
 public:
  AlsaDevice(std::unique_ptr<AlsaLibrary> alsa, snd_pcm_t* pcm, std::string name)
      : alsa_(std::move(alsa)), pcm_(pcm), name_(std::move(name)) {}
  ~AlsaDevice() override { close(); }

  void sound(std::uint16_t divisor) override {
    divisor_.store(divisor);
    if (divisor != 0) startWriter();
  }
  void silence() override { divisor_.store(0); }
  std::string description() const override { return "alsa " + name_; }

  void close() override {
    if (pcm_ == nullptr) return;
    divisor_.store(0);
    if (writer_.joinable()) {
      // What is already in the device's buffer plays out; then the stop.
      std::this_thread::sleep_for(kLead + std::chrono::microseconds(kLatencyMicroseconds));
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_all();
      writer_.join();
    }
    alsa_->snd_pcm_drop(pcm_);
    alsa_->snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }

 private:
  void startWriter() {
    if (writerStarted_.exchange(true)) return;
    try {
      writer_ = std::thread([this] { writeUntilStopped(); });
    } catch (const std::system_error&) {
      // No thread to be had: the tune stays silent.
    }
  }

  void writeUntilStopped() {
    SquareWave wave;
    std::vector<std::int16_t> samples;
    const Clock::time_point start = Clock::now();
    std::uint64_t written = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      const std::uint64_t due = framesIn(Clock::now() - start + kLead);
      if (due > written) {
        samples.clear();
        wave.render(divisor_.load(), static_cast<std::size_t>(due - written), samples);
        writeFrames(samples);
        written = due;
      }
      lock.lock();
      wake_.wait_for(lock, kWakeEvery, [this] { return stopping_; });
    }
  }

  // Writes what the device takes now; what does not fit is dropped (the
  // device is behind, and the tune goes on with the clock).
  void writeFrames(const std::vector<std::int16_t>& samples) {
    std::size_t offset = 0;
    for (int attempt = 0; offset < samples.size() && attempt < 4; ++attempt) {
      const snd_pcm_sframes_t done =
          alsa_->snd_pcm_writei(pcm_, samples.data() + offset, samples.size() - offset);
      if (done >= 0)
        offset += static_cast<std::size_t>(done);
      else if (done == -EAGAIN || alsa_->snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0)
        return;  // the device is full, or lost
    }
  }

  std::unique_ptr<AlsaLibrary> alsa_;  // outlives the device it opened
  snd_pcm_t* pcm_;
  std::string name_;
  std::atomic<std::uint16_t> divisor_{0};
  std::atomic<bool> writerStarted_{false};
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace

bool alsaBuiltIn() { return true; }

std::unique_ptr<SoundDevice> openAlsaDevice(const std::string& name) {
  std::unique_ptr<AlsaLibrary> alsa = AlsaLibrary::load();
  if (!alsa) return nullptr;
  alsa->snd_lib_error_set_handler(quietAlsaErrors);
  snd_pcm_t* pcm = nullptr;
  // Not waiting for a busy device: it is taken as missing.
  if (alsa->snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  if (alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               kSampleRate, 1, kLatencyMicroseconds) < 0) {
    alsa->snd_pcm_close(pcm);
    return nullptr;
  }
  // Playing starts as soon as the writer's first samples are in, not when
  // the whole buffer is.
  const std::size_t size = alsa->snd_pcm_sw_params_sizeof();
  auto* software = static_cast<snd_pcm_sw_params_t*>(alloca(size));
  std::memset(software, 0, size);
  if (alsa->snd_pcm_sw_params_current(pcm, software) == 0 &&
      alsa->snd_pcm_sw_params_set_start_threshold(pcm, software, kSampleRate / 100) == 0)
    alsa->snd_pcm_sw_params(pcm, software);
  return std::make_unique<AlsaDevice>(std::move(alsa), pcm, name);
}

}  // namespace tessaryn::platform

#else  // a build without ALSA

namespace tessaryn::platform {

bool alsaBuiltIn() { return false; }

std::unique_ptr<SoundDevice> openAlsaDevice(const std::string&) { return nullptr; }

}  // namespace tessaryn::platform

#endif
