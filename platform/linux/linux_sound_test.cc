/*
 * Counts the threads of the process to check when the timer tick of a LinuxSound has its thread:
 * not while a child program runs, not after shutDown, and not when DOS_SPEAKER is "none". In place
 * of a child, a launcher records the thread and tick counts at the moment it is run; it sits
 * behind a TickPausingLauncher, which is given the sound to pause.
 */
#include "platform/linux/linux_sound.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>

#include "platform/testing/counting_tick_handler.h"
#include "platform/testing/fake_system.h"
#include "platform/tick_pausing_launcher.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using testing::CountingTickHandler;

// Linux keeps one directory per thread in /proc/self/task; the names starting with a dot are "."
// and "..". Gives -1 when the directory cannot be opened.
int threadsOfThisProcess() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

// Notes what the program looked like when a child would have started.
class ObservingLauncher final : public ProcessLauncher {
 public:
  explicit ObservingLauncher(const CountingTickHandler& handler) : handler_(handler) {}
  std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t, dos::DosError&) override {
    return nullptr;
  }
  dos::DosError run(std::string_view, std::string_view, const AnswerBuffer&) override {
    threadsWhileRunning = threadsOfThisProcess();
    ticksWhileRunning = handler_.ticks;
    return dos::kSuccess;
  }
  int threadsWhileRunning = 0;
  int ticksWhileRunning = 0;

 private:
  const CountingTickHandler& handler_;
};

class NoAnswer final : public AnswerBuffer {
 public:
  std::int32_t address() const override { return 0; }
  std::string contents() const override { return ""; }
};

// Threads are counted against those the process has while the tick runs (a
// sanitizer's runtime may keep one of its own).
TEST(LinuxSound, NoTickThreadWhileAChildRuns) {
  testing::TempDir dir;
  testing::FakeSystem system({{"DOS_SPEAKER", "log:" + (dir / "tune.log")}});
  LinuxSound sound(system);
  EXPECT_EQ(sound.speaker().description(), "log " + (dir / "tune.log"));
  CountingTickHandler handler;
  ASSERT_TRUE(sound.tick().start(handler));
  handler.waitFor(1);
  // Counted after the first tick, so the tick's thread is certainly among them.
  const int ticking = threadsOfThisProcess();

  ObservingLauncher child(handler);
  TickPausingLauncher launcher(child, sound);
  EXPECT_EQ(launcher.run("C:\\Q.EXE", "-u", NoAnswer()), dos::kSuccess);
  EXPECT_EQ(child.threadsWhileRunning, ticking - 1);

  // The earlier thread ended before the child ran, so one tick more than the child saw can come
  // only from a thread started again.
  handler.waitFor(child.ticksWhileRunning + 1);  // and the ticks come back
  sound.shutDown();
  EXPECT_EQ(threadsOfThisProcess(), ticking - 1);
}

TEST(LinuxSound, WithoutADeviceNoTickAtAll) {
  testing::FakeSystem system(testing::FakeSystem::Variables{{"DOS_SPEAKER", "none"}});
  LinuxSound sound(system);
  CountingTickHandler handler;
  const int before = threadsOfThisProcess();
  // An inaudible device makes start return false before it creates a thread.
  EXPECT_FALSE(sound.tick().start(handler));
  EXPECT_EQ(threadsOfThisProcess(), before);
}

}  // namespace
}  // namespace tessaryn::platform
