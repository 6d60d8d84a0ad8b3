// The log and WAV devices, ticked by hand.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sound/square_wave.h"
#include "platform/sound/tick_log_device.h"
#include "platform/sound/wav_device.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

// Little-endian read from the highest byte down: each step moves the value up by eight bits, so
// the bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(TickLogDevice, OneLinePerTickFromTheFirstSound) {
  testing::TempDir dir;
  auto log = TickLogDevice::create(dir / "tune.log");
  ASSERT_TRUE(log);
  log->afterTick(0);  // nothing sounds yet: not written
  log->sound(4554);
  log->afterTick(1);
  // No sound() call comes in between: a tone holds until it is changed, so tick 2 repeats 4554.
  log->afterTick(2);
  log->silence();
  log->afterTick(3);
  log->sound(1339);
  log->afterTick(4);
  EXPECT_EQ(dir.read("tune.log"), "1 4554\n2 4554\n3 off\n4 1339\n");  // each line at its tick
  log->close();
}

TEST(WavDevice, AValidFileAfterEveryTick) {
  testing::TempDir dir;
  auto wav = WavDevice::create(dir / "tune.wav");
  ASSERT_TRUE(wav);
  std::string bytes = dir.read("tune.wav");
  // create() alone leaves a complete header with a data size of zero.
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(bytes, 24), kSampleRate);
  EXPECT_EQ(le32(bytes, 40), 0u);

  wav->afterTick(0);  // nothing sounds yet: nothing written
  wav->sound(1339);
  wav->afterTick(1);
  wav->silence();
  wav->afterTick(2);
  bytes = dir.read("tune.wav");
  TickFrames ticks;
  const std::size_t frames = ticks.next() + ticks.next();
  EXPECT_EQ(le32(bytes, 40), frames * 2);
  // The RIFF size leaves out the first eight bytes of the file, hence 44 - 8 = 36 besides the
  // samples.
  EXPECT_EQ(le32(bytes, 4), 36 + frames * 2);
  ASSERT_EQ(bytes.size(), 44 + frames * 2);
  // The first tick sounds, the second is silent.
  std::int16_t first = 0, last = 1;
  // Both variables start at values the checks below would refuse, so a pass comes from the file's
  // bytes.
  std::memcpy(&first, bytes.data() + 44, 2);
  std::memcpy(&last, bytes.data() + bytes.size() - 2, 2);
  EXPECT_EQ(first, kSquareAmplitude);
  EXPECT_EQ(last, 0);
  wav->close();
}

}  // namespace
}  // namespace tessaryn::platform
