#include "mailbox/mailbox_location.h"

#include <string>

#include <gtest/gtest.h>

#include "services/text.h"
#include "mailbox/testing/mailbox_fixture.h"

namespace tessaryn {
namespace {

class MailboxLocationTest : public ::testing::Test {
 protected:
  MailboxLocationTest() {
    f.user.name = "JOHN";
    f.user.objectId = 0x1A0002F;  // found earlier; a standalone PC has none
  }
  testing::MailboxFixture f;
};

TEST_F(MailboxLocationTest, StandaloneWithoutPmailCfgUsesTheDefault) {
  f.user.objectId = locateMailbox(f.files, f.system, f.netware, f.nls, f.trace, f.location, f.user, "", f.mailbox);
  EXPECT_EQ(f.mailbox.inboxDir, "C:\\PMAIL\\JOHN");
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\JOHN");
  EXPECT_EQ(f.user.objectId, 0u);
}

TEST_F(MailboxLocationTest, PmailCfgTemplatesAreUpperCasedBeforeExpansion) {
  std::string cfg(132, '\0');
  cfg.replace(0, 15, "c:\\pmail\\new\\~8");
  cfg.replace(66, 16, "c:\\pmail\\home\\~n");
  f.files.addFile("C:\\PM\\pmail.cfg", cfg);
  f.user.name = "John";
  f.user.objectId = locateMailbox(f.files, f.system, f.netware, f.nls, f.trace, f.location, f.user, "", f.mailbox);
  EXPECT_EQ(f.mailbox.inboxDir, "C:\\PMAIL\\NEW\\John");  // the inserted name keeps its case
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\HOME\\John");
}

TEST_F(MailboxLocationTest, StaticDirectoryServesBothAndIsCutTo67) {
  f.system.variables["MAILROOT"] = std::string(70, 'm');
  f.mailbox.staticInboxDir = "h:\\~%mailroot%\\~8";
  f.files.addFile("C:\\PM\\pmail.cfg", std::string(132, 'x'));  // not consulted
  f.user.objectId = locateMailbox(f.files, f.system, f.netware, f.nls, f.trace, f.location, f.user, "", f.mailbox);
  EXPECT_EQ(f.mailbox.inboxDir, cutTo("H:\\" + std::string(70, 'm'), 67));
  EXPECT_EQ(f.mailbox.homeMailbox, f.mailbox.inboxDir);
  EXPECT_TRUE(f.files.opens().empty());
}

}  // namespace
}  // namespace tessaryn
