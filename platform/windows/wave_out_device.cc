/*
 * Plays a square wave through waveOut from a ring of buffers. sound and silence only store a
 * divisor; afterTick reads it, renders one tick's samples and queues them. Closing lets the queue
 * play out within a time limit, then takes the buffers back and closes the device.
 */
#include "platform/windows/wave_out_device.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <vector>

#include "platform/sound/square_wave.h"

namespace tessaryn::platform {

namespace {

// Buffers in flight: a few ticks queued keep the sound from breaking up
// when a tick comes late.
constexpr std::size_t kBuffers = 8;
// One limit for the whole queue, not for each buffer.
constexpr DWORD kDrainMilliseconds = 2000;

class WaveOutDevice final : public SoundDevice {
 public:
  explicit WaveOutDevice(HWAVEOUT device) : device_(device) {}
  ~WaveOutDevice() override { close(); }
  WaveOutDevice(const WaveOutDevice&) = delete;
  WaveOutDevice& operator=(const WaveOutDevice&) = delete;

  // Atomic, so the divisor can be set from a thread other than the one that runs the ticks.
  void sound(std::uint16_t divisor) override { divisor_.store(divisor); }
  void silence() override { divisor_.store(0); }
  std::string description() const override { return "waveout"; }

  void afterTick(std::uint64_t) override {
    const std::uint16_t divisor = divisor_.load();
    // Nothing is queued before the first tone. After it, ticks with divisor 0 are queued as well,
    // so pauses keep their length.
    if (!device_ || (!started_ && divisor == 0)) return;
    started_ = true;
    Buffer& buffer = buffers_[next_];
    if (buffer.header.dwFlags & WHDR_PREPARED) {
      // Still playing: the device has fallen behind; this tick is dropped.
      if (!(buffer.header.dwFlags & WHDR_DONE)) return;
      waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
    }
    // Reached only once the device is done with this buffer, as it reads the samples in place.
    buffer.samples.clear();
    wave_.render(divisor, frames_.next(), buffer.samples);
    buffer.header = {};
    // Taken after rendering, since a growing vector may move its samples.
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
    buffer.header.dwBufferLength = static_cast<DWORD>(buffer.samples.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR)
      return;
    waveOutWrite(device_, &buffer.header, sizeof buffer.header);
    // Moves on only after the header was prepared; if that failed, the next tick tries the same
    // buffer.
    next_ = (next_ + 1) % kBuffers;
  }

  // Does nothing the second time, so the destructor may follow an explicit close.
  void close() override {
    if (!device_) return;
    // What is queued plays out, for a while at most.
    const DWORD until = GetTickCount() + kDrainMilliseconds;
    for (Buffer& buffer : buffers_) {
      while ((buffer.header.dwFlags & WHDR_PREPARED) && !(buffer.header.dwFlags & WHDR_DONE) &&
             GetTickCount() < until)
        Sleep(5);
    }
    // Stops playback and marks what is left as done; a header still in the queue cannot be
    // unprepared.
    waveOutReset(device_);
    for (Buffer& buffer : buffers_)
      if (buffer.header.dwFlags & WHDR_PREPARED)
        waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
    waveOutClose(device_);
    device_ = nullptr;
  }

 private:
  struct Buffer {
    WAVEHDR header = {};
    std::vector<std::int16_t> samples;
  };

  HWAVEOUT device_;
  std::atomic<std::uint16_t> divisor_{0};
  // Tick thread only.
  bool started_ = false;
  // A fixed array, because the device holds the headers' addresses while they are queued.
  std::array<Buffer, kBuffers> buffers_;
  std::size_t next_ = 0;
  SquareWave wave_;
  TickFrames frames_;
};

}  // namespace

std::unique_ptr<SoundDevice> openWaveOutDevice() {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.wBitsPerSample = 16;
  // One channel of 16 bits makes 2 bytes a frame, hence also the factor 2 below.
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kSampleRate * 2;
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    return nullptr;
  return std::make_unique<WaveOutDevice>(device);
}

}  // namespace tessaryn::platform
