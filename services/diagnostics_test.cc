#include "services/diagnostics.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_console.h"
#include "platform/testing/fake_failure_reasons.h"

namespace tessaryn {
namespace {

TEST(Diagnostics, EachFaultIsOneLineOnTheStandardErrorOnly) {
  testing::FakeConsole console;
  testing::FakeFailureReasons reasons;
  Diagnostics diagnostics(console, reasons);
  diagnostics.report("cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#", "Permission denied");
  diagnostics.report("noticeboard root /srv/nb", "No such file or directory");
  EXPECT_EQ(console.standardError,
            "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: Permission denied\n"
            "tessaryn: noticeboard root /srv/nb: No such file or directory\n");
  EXPECT_EQ(console.written, "");
  EXPECT_EQ(diagnostics.reported(), 2);
}

// The host's reason is told only for the failure it belongs to: a failure
// the platform decided itself, after an older host failure, gets the words
// for its own DOS error.
TEST(Diagnostics, AFailureIsToldTheHostsReasonOnlyWhenItIsTheLatest) {
  testing::FakeConsole console;
  testing::FakeFailureReasons reasons;
  Diagnostics diagnostics(console, reasons);
  reasons.latest = {13, dos::kAccessDenied};
  diagnostics.reportFailure("a", dos::kAccessDenied);
  diagnostics.reportFailure("b", dos::kPathNotFound);
  diagnostics.reportFailure("c", platform::HostFailure{30, dos::kWriteFault});
  EXPECT_EQ(console.standardError,
            "tessaryn: a: host error 13 (DOS error 5)\n"
            "tessaryn: b: DOS error 3\n"
            "tessaryn: c: host error 30 (DOS error 29)\n");
}

}  // namespace
}  // namespace tessaryn
