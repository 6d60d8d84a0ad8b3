#pragma once
// The in-memory platform a harness runs a step on, wired as the driver wires
// the real one: a fresh one for every input, so no input sees what an earlier
// one left. Only the catalogue is built once and shared (building its texts
// costs more than most steps, and no step changes it). The user is JOHN; his
// new-mail directory and home mailbox C:\PMAIL\JOHN exist. There is no
// keyboard, so every wait for a key ends at once.

#include "mailbox/mailbox_settings.h"
#include "platform/netware_shell.h"
#include "services/catalogue.h"
#include "services/testing/fake_services.h"
#include "services/user.h"

namespace tessaryn::fuzz {

inline constexpr const char* kMailbox = "C:\\PMAIL\\JOHN";

inline Catalogue& sharedCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

// The program is C:\PM\TESSARYN.EXE (see FakeServices).
struct FuzzRun : testing::FakeServices {
  explicit FuzzRun(bool traceOn, platform::NetWareShell* shell = nullptr)
      : FakeServices(shell, &sharedCatalogue()) {
    trace.setOn(traceOn);
    console.keyboard = false;
    user.name = "JOHN";
    mailbox.inboxDir = kMailbox;
    mailbox.homeMailbox = kMailbox;
    files.addDirectory(kMailbox);
  }

  MailboxSettings mailbox;
  User user;
};

}  // namespace tessaryn::fuzz
