#pragma once
// What the noticeboard tests start from: the in-memory services with the
// trace on, and the viewer JOHN, whose home mailbox C:\PMAIL\JOHN exists and
// is empty and who is in no group.

#include <string>

#include "noticeboards/descriptor.h"
#include "services/testing/fake_services.h"

namespace tessaryn::testing {

struct NoticeboardFixture : TracedServices {
  NoticeboardFixture() { files.addDirectory(homeMailbox); }

  std::string homeMailbox = "C:\\PMAIL\\JOHN";
  NoticeboardViewer viewer{"JOHN", false, [](std::string_view) { return false; }};
};

}  // namespace tessaryn::testing
