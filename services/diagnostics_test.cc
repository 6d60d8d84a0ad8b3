#include "services/diagnostics.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_console.h"

namespace tessaryn {
namespace {

TEST(Diagnostics, EachFaultIsOneLineOnTheStandardErrorOnly) {
  testing::FakeConsole console;
  Diagnostics diagnostics(console);
  diagnostics.report("cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#", "Permission denied");
  diagnostics.report("noticeboard root /srv/nb", "No such file or directory");
  EXPECT_EQ(console.standardError,
            "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: Permission denied\n"
            "tessaryn: noticeboard root /srv/nb: No such file or directory\n");
  EXPECT_EQ(console.written, "");
  EXPECT_EQ(diagnostics.reported(), 2);
}

}  // namespace
}  // namespace tessaryn
