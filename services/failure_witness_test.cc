/*
 * Checks which failure the witness names as the cause, and that it forwards calls unchanged. The
 * fixture stacks the witness on a fault injector over a file system in memory, and each test sets
 * reasons.latest by hand to play the host's error at that moment. The forwarding test uses a
 * recording file system instead.
 */
#include "services/failure_witness.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_failure_reasons.h"
#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/memory_file_system.h"
#include "platform/testing/recording_file_system.h"

namespace tessaryn {
namespace {

class FailureWitnessTest : public ::testing::Test {
 protected:
  // The one file that exists at the start; the tests' other names are missing until a rename makes
  // them.
  FailureWitnessTest() { memory.addFile("C:\\MAIL\\NB.PM#", "old"); }
  testing::MemoryFileSystem memory;
  platform::FaultInjectingFileSystem faults{memory};
  testing::FakeFailureReasons reasons;
  FailureWitness witness{faults, reasons};
};

TEST_F(FailureWitnessTest, TheCauseIsTheFirstFailureThatIsNoMissingName) {
  EXPECT_EQ(witness.rename("C:\\MAIL\\NB.PM#", "C:\\MAIL\\nb.~pm"), dos::kSuccess);
  EXPECT_FALSE(witness.cause());

  EXPECT_EQ(witness.erase("C:\\MAIL\\nb.###"), dos::kFileNotFound);  // asked on purpose
  faults.failRename("C:\\MAIL\\nb.~pm", dos::kAccessDenied);
  reasons.latest = {13, dos::kAccessDenied};  // the host's error of that rename
  EXPECT_EQ(witness.rename("C:\\MAIL\\nb.~pm", "C:\\MAIL\\NB.PM#"), dos::kAccessDenied);
  // Cleaning up after it fails too, with a host error of its own.
  faults.failErase("C:\\MAIL\\nb.~pm", dos::kWriteFault);
  // Replaces the host error of the rename, so code 13 below can only come from a reason fetched
  // when the rename failed.
  reasons.latest = {5, dos::kWriteFault};
  EXPECT_EQ(witness.erase("C:\\MAIL\\nb.~pm"), dos::kWriteFault);

  ASSERT_TRUE(witness.cause());
  EXPECT_EQ(witness.cause()->dosError, dos::kAccessDenied);
  EXPECT_EQ(witness.cause()->hostCode, 13u);
}

TEST_F(FailureWitnessTest, MissingNamesAloneGiveTheLatestWithoutAnOlderHostError) {
  reasons.latest = {13, dos::kAccessDenied};  // an older failure of the run
  EXPECT_EQ(witness.erase("C:\\MAIL\\nb.###"), dos::kFileNotFound);
  dos::DosError error = dos::kSuccess;
  EXPECT_FALSE(witness.findFirst("C:\\NONE\\*.*", platform::attribute::kAll, error));
  EXPECT_EQ(error, dos::kPathNotFound);
  ASSERT_TRUE(witness.cause());
  EXPECT_EQ(witness.cause()->dosError, dos::kPathNotFound);
  // The host error set above belongs to kAccessDenied, not to kPathNotFound, so the cause carries
  // no host code.
  EXPECT_EQ(witness.cause()->hostCode, 0u);
}

TEST(FailureWitnessForwardingTest, EveryCallReachesTheFileSystemWatched) {
  testing::RecordingFileSystem files;
  testing::FakeFailureReasons reasons;
  FailureWitness witness(files, reasons);
  for (const testing::FileSystemCall& call : testing::everyFileSystemCall()) {
    SCOPED_TRACE(call.method);
    files.clear();
    EXPECT_TRUE(call.call(witness));
    // Exactly one call of the same name must arrive: an override that forwarded to another method,
    // or twice, would fail here.
    EXPECT_EQ(files.calls(), std::vector<std::string>{call.method});
  }
}

}  // namespace
}  // namespace tessaryn
