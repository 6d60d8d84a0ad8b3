#pragma once
// The Run the noticeboard tests start from: the shared in-memory platform
// with the trace on, and the user JOHN, whose home mailbox C:\PMAIL\JOHN
// exists and is empty.

#include "testsupport/fake_run.h"

namespace tessaryn::testing {

struct NoticeboardRun : TracedRun {
  NoticeboardRun() {
    options.userName = "JOHN";
    mailbox.homeMailbox = "C:\\PMAIL\\JOHN";
    files.addDirectory(mailbox.homeMailbox);
  }
};

}  // namespace tessaryn::testing
