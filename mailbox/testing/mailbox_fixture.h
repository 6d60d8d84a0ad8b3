#pragma once
// What the mailbox tests start from: the in-memory services with the trace
// on, empty mailbox settings and a user not yet named.

#include "mailbox/mailbox_settings.h"
#include "mailbox/query_program.h"
#include "mailbox/site.h"
#include "services/testing/fake_services.h"
#include "services/user.h"

namespace tessaryn::testing {

struct MailboxFixture : TracedServices {
  MailboxSettings mailbox;
  User user;
  // The query programs run on the fake launcher.
  QueryProgramServices queries() {
    return QueryProgramServices{launcher, console, programOutput, trace, diagnostics};
  }
  Site site() { return Site{location, mailbox}; }
};

}  // namespace tessaryn::testing
