#include "platform/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/recording_file_system.h"

namespace tessaryn::platform {
namespace {

using testing::RecordingFileSystem;

// Each call through `wrapper` reaches `target` once and brings its answer
// back, except the calls in `keptBack`, which the wrapper answers itself.
void expectEveryCallForwarded(FileSystem& wrapper, RecordingFileSystem& target,
                              const std::set<std::string>& keptBack = {}) {
  for (const testing::FileSystemCall& call : testing::everyFileSystemCall()) {
    SCOPED_TRACE(call.method);
    target.clear();
    const bool answered = call.call(wrapper);
    if (keptBack.contains(call.method)) {
      EXPECT_TRUE(target.calls().empty());
      continue;
    }
    EXPECT_TRUE(answered);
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

}  // namespace
}  // namespace tessaryn::platform
