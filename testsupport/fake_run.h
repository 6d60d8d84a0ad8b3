#pragma once
// The fake services with a Run on them, for the unit tests of the steps that
// still take a Run.

#include "driver/run.h"
#include "mailbox/mailbox_settings.h"
#include "services/testing/fake_services.h"

namespace tessaryn::testing {

struct FakeRun : FakeServices {
  explicit FakeRun(platform::NetWareShell* shell = nullptr)
      : FakeServices(shell),
        run{platform, nls,     netware, programOutput, trace,  out,
            catalogue, options, state,   location,      mailbox} {}

  RunState state;
  MailboxSettings mailbox;
  Run run;
};

// A FakeRun with the trace on, for tests that read what a step traced.
struct TracedRun : FakeRun {
  explicit TracedRun(platform::NetWareShell* shell = nullptr) : FakeRun(shell) { trace.setOn(true); }
};

}  // namespace tessaryn::testing
