/*
 * Checks that wrappers pass calls on without losing, doubling or changing them. For file systems,
 * one helper runs a shared table of calls against a wrapper over a recording target and compares
 * the target's log with the expected name; the plain wrapper and the fault injector both go
 * through it. For held directories, a small recorder writes into a log that the test owns, and the
 * same test checks that unwrapped() finds the innermost directory.
 */
#include "platform/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/held_directory_wrapper.h"
#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/recording_file_system.h"

namespace tessaryn::platform {
namespace {

using testing::RecordingFileSystem;

// Each call through `wrapper` reaches `target` once and brings its answer
// back, except the calls in `keptBack`, which the wrapper answers itself.
void expectEveryCallForwarded(FileSystem& wrapper, RecordingFileSystem& target,
                              const std::set<std::string>& keptBack = {}) {
  // The loop covers what the table lists, so a method without an entry there goes unchecked.
  for (const testing::FileSystemCall& call : testing::everyFileSystemCall()) {
    SCOPED_TRACE(call.method);
    // Without this the second entry would be compared with a log that still holds the first.
    target.clear();
    const bool answered = call.call(wrapper);
    if (keptBack.contains(call.method)) {
      EXPECT_TRUE(target.calls().empty());
      continue;
    }
    EXPECT_TRUE(answered);
    // Comparing the whole log, not just looking for the name, also catches a call forwarded twice
    // or to a neighbouring method as well.
    EXPECT_EQ(target.calls(), std::vector<std::string>{call.method});
  }
}

TEST(FileSystemWrapperTest, EveryCallReachesTheTarget) {
  RecordingFileSystem target;
  FileSystemWrapper wrapper(target);
  expectEveryCallForwarded(wrapper, target);
}

TEST(FileSystemWrapperTest, TheFaultInjectorPassesOnEveryCallItIsNotToldToFail) {
  RecordingFileSystem target;
  FaultInjectingFileSystem faults(target);
  // It reads nothing ahead, so that the faults meet every open of a message.
  expectEveryCallForwarded(faults, target, {"startReadAhead"});
}

// A held directory that records each call it gets and answers it with the
// recording target's answer.
class RecordingHeldDirectory final : public HeldDirectory {
 public:
  // `calls` must outlive the recorder. It belongs to the test, so it can still be read after the
  // recorder has been moved into a wrapper.
  explicit RecordingHeldDirectory(std::vector<std::string>& calls) : calls_(calls) {}
  std::unique_ptr<DirectorySearch> findFirst(std::string_view, std::uint8_t,
                                             dos::DosError& error) override {
    error = note("findFirst");
    return nullptr;
  }
  dos::DosError openListed(const DirEntry&, FileHandle&) override { return note("openListed"); }
  dos::DosError open(std::string_view, FileHandle&, FileIdentity&) override { return note("open"); }
  dos::DosError liesInside(const HeldDirectory&, bool&) override { return note("liesInside"); }
  dos::DosError erase(std::string_view, const FileIdentity&) override { return note("erase"); }

 private:
  dos::DosError note(const char* call) {
    calls_.emplace_back(call);
    return testing::kRecordedAnswer;
  }
  std::vector<std::string>& calls_;
};

TEST(HeldDirectoryWrapperTest, EveryCallReachesTheTargetAndTheTargetIsSeenThrough) {
  std::vector<std::string> calls;
  auto target = std::make_unique<RecordingHeldDirectory>(calls);
  // Taken before the move, which leaves `target` null. The pointer stays good because `inner` then
  // owns the recorder.
  const HeldDirectory* recording = target.get();
  HeldDirectoryWrapper inner(std::move(target));
  // Two wrappers deep, so a call has to pass both and still appear once in `calls`.
  HeldDirectoryWrapper wrapper(
      std::make_unique<HeldDirectoryWrapper>(std::make_unique<RecordingHeldDirectory>(calls)));
  EXPECT_EQ(&unwrapped(inner), recording);
  // A directory that is no wrapper is its own answer: the loop in unwrapped() ends before its
  // first step.
  EXPECT_EQ(&unwrapped(*recording), recording);
  dos::DosError error = dos::kSuccess;
  FileHandle handle = -1;
  FileIdentity identity;
  bool inside = false;
  EXPECT_FALSE(wrapper.findFirst("*.*", attribute::kAll, error));
  EXPECT_EQ(error, testing::kRecordedAnswer);
  EXPECT_EQ(wrapper.openListed(DirEntry{}, handle), testing::kRecordedAnswer);
  EXPECT_EQ(wrapper.open("A", handle, identity), testing::kRecordedAnswer);
  EXPECT_EQ(wrapper.liesInside(inner, inside), testing::kRecordedAnswer);
  EXPECT_EQ(wrapper.erase("A", identity), testing::kRecordedAnswer);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"findFirst", "openListed", "open", "liesInside", "erase"}));
}

}  // namespace
}  // namespace tessaryn::platform
