#include "platform/linux/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tessaryn::platform {
namespace {

// A refusal that is over in a moment is a sharing violation, which a save
// waits out (a file server's for a file another client has open: smbnetfs
// answers EBUSY); a refusal that stays is access denied.
TEST(HostErrors, AreTheDosErrorsOfTheSameFailure) {
  struct Case {
    int error;
    HostOperation operation;
    dos::DosError expected;
  } cases[] = {
      {ENOENT, HostOperation::OpenFile, dos::kFileNotFound},
      {ENOENT, HostOperation::OpenDirectory, dos::kPathNotFound},
      {EACCES, HostOperation::OpenFile, dos::kAccessDenied},
      {EEXIST, HostOperation::OpenFile, dos::kAccessDenied},
      {EBUSY, HostOperation::OpenFile, dos::kSharingViolation},
      {ETXTBSY, HostOperation::OpenFile, dos::kSharingViolation},
      {EIO, HostOperation::Read, dos::kReadFault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosErrorFromErrno(c.error, c.operation), c.expected) << c.error;
    EXPECT_EQ(lastHostFailure().hostCode, static_cast<std::uint32_t>(c.error));
  }
}

}  // namespace
}  // namespace tessaryn::platform
