/*
 * Renders the tone of each tick into samples, appends them behind the header and then rewrites the
 * header with the new size. Samples go first, so the header does not count bytes that are not yet
 * written. sound() and silence() only set an atomic divisor, which afterTick() reads once per
 * tick. A failed write closes the file and ends the recording.
 */
#include "platform/sound/wav_device.h"

#include <string_view>

namespace tessaryn::platform {

namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kChannels = 1;
// The sizes in the header are 32-bit: the recording stops short of that.
constexpr std::uint32_t kMaxDataBytes = 0xFFFF0000u;

// Storing byte by byte gives the little-endian order WAV asks for, whatever the host's own order
// is.
void put16(unsigned char* at, std::uint16_t value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>(value >> 8);
}
void put32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

std::string_view asText(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

std::unique_ptr<WavDevice> WavDevice::create(const std::string& path) {
  std::unique_ptr<RecordingFile> file = openRecordingFile(path);
  if (!file) return nullptr;
  std::unique_ptr<WavDevice> device(new WavDevice(std::move(file), path));
  if (!device->writeHeader()) return nullptr;
  return device;
}

WavDevice::~WavDevice() { close(); }

// The RIFF header of 16-bit mono PCM with `dataBytes_` bytes of samples.
bool WavDevice::writeHeader() {
  unsigned char header[kHeaderSize] = {
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0,   0,   0, 0, 0, 0,
      0,   0,   0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  const std::uint16_t blockAlign = kChannels * kBitsPerSample / 8;
  put32(header + 4, static_cast<std::uint32_t>(kHeaderSize - 8) + dataBytes_);
  put32(header + 16, 16);  // size of the format chunk
  put16(header + 20, 1);   // PCM
  put16(header + 22, kChannels);
  put32(header + 24, kSampleRate);
  put32(header + 28, kSampleRate * blockAlign);
  put16(header + 32, blockAlign);
  put16(header + 34, kBitsPerSample);
  put32(header + 40, dataBytes_);
  return file_ && file_->writeAt(asText(header, kHeaderSize), 0);
}

void WavDevice::afterTick(std::uint64_t) {
  const std::uint16_t divisor = divisor_.load();
  if (!started_ && divisor == 0) return;
  started_ = true;
  // The limit is tested before a tick is added, so the size can pass it by less than one tick,
  // about 4846 bytes; the 65535 left below the 32-bit maximum cover that and the 36 header bytes.
  if (!file_ || dataBytes_ >= kMaxDataBytes) return;
  samples_.clear();
  wave_.render(divisor, tickFrames_.next(), samples_);
  bytes_.resize(samples_.size() * 2);
  // The cast keeps the two's complement bits: -8000 becomes 0xE0C0 and is stored as C0 E0.
  for (std::size_t i = 0; i < samples_.size(); ++i)
    put16(bytes_.data() + 2 * i, static_cast<std::uint16_t>(samples_[i]));
  if (!file_->writeAt(asText(bytes_.data(), bytes_.size()), kHeaderSize + dataBytes_)) {
    close();
    return;
  }
  dataBytes_ += static_cast<std::uint32_t>(bytes_.size());
  if (!writeHeader()) close();
}

void WavDevice::close() { file_.reset(); }

}  // namespace tessaryn::platform
