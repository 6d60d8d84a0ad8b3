/*
 * Checks which new-mail directory and home mailbox locateMailbox settles on, and whether each
 * counts as the user's own. The fixture tests set up fake files and variables in f, call
 * locateMailbox, store the object ID it returns in f.user and read the rest from f.mailbox. The
 * NetWare test runs a table of paths through a simulated shell. A static template wins over
 * pmail.cfg, which wins over the default.
 */
#include "mailbox/mailbox_location.h"

#include <string>

#include <gtest/gtest.h>

#include "mailbox/profile_settings.h"
#include "mailbox/testing/mailbox_fixture.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "services/text.h"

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
  // The returned ID replaces the nonzero one from the constructor, so the zero below shows that a
  // stale ID does not survive.
  f.user.objectId = locateMailbox(f.services(), f.site(), f.user, "");
  EXPECT_EQ(f.mailbox.inboxDir, "C:\\PMAIL\\JOHN");
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\JOHN");
  EXPECT_EQ(f.user.objectId, 0u);
}

TEST_F(MailboxLocationTest, PmailCfgTemplatesAreUpperCasedBeforeExpansion) {
  // Two 66-byte fields: the new-mail template at 0, the home template at 66. The zero bytes left
  // after a text end it.
  std::string cfg(132, '\0');
  cfg.replace(0, 15, "c:\\pmail\\new\\~8");
  // The lower-case ~n works because upper-casing comes first; expandTildeCodes itself would drop
  // it.
  cfg.replace(66, 16, "c:\\pmail\\home\\~n");
  f.files.addFile("C:\\PM\\pmail.cfg", cfg);
  f.user.name = "John";
  f.user.objectId = locateMailbox(f.services(), f.site(), f.user, "");
  EXPECT_EQ(f.mailbox.inboxDir, "C:\\PMAIL\\NEW\\John");  // the inserted name keeps its case
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\HOME\\John");
}

TEST_F(MailboxLocationTest, StaticDirectoryServesBothAndIsCutTo67) {
  f.system.variables["MAILROOT"] = std::string(70, 'm');
  f.mailbox.staticInboxDir = "h:\\~%mailroot%\\~8";
  f.files.addFile("C:\\PM\\pmail.cfg", std::string(132, 'x'));  // not consulted
  f.user.objectId = locateMailbox(f.services(), f.site(), f.user, "");
  EXPECT_EQ(f.mailbox.inboxDir, cutTo("H:\\" + std::string(70, 'm'), 67));
  EXPECT_EQ(f.mailbox.homeMailbox, f.mailbox.inboxDir);
  EXPECT_TRUE(f.files.opens().empty());
}

TEST_F(MailboxLocationTest, AnEmptyDirectoryNamesNoMailboxUnlessTheProfileGivesOne) {
  f.user.objectId = locateMailbox(f.services(), f.site(), f.user, "");
  EXPECT_TRUE(f.mailbox.inboxIsMailbox);
  EXPECT_TRUE(f.mailbox.homeIsMailbox);

  std::string cfg(132, '\0');
  cfg.replace(0, 11, "C:\\pmail\\~8");  // and no home template
  f.files.addFile("C:\\PM\\pmail.cfg", cfg);
  // Reuses the settings of the first call, so homeIsMailbox starts out true and has to be cleared.
  f.user.objectId = locateMailbox(f.services(), f.site(), f.user, "");
  EXPECT_EQ(f.mailbox.homeMailbox, "");
  EXPECT_TRUE(f.mailbox.inboxIsMailbox);
  EXPECT_FALSE(f.mailbox.homeIsMailbox);

  // The profile lies in the new-mail directory just found, so the location has to run before it is
  // read.
  f.files.addFile("C:\\PMAIL\\JOHN\\pmail.ini", "Home mailbox location = D:\\home\r\n");
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.homeMailbox, "D:\\home");
  EXPECT_TRUE(f.mailbox.homeIsMailbox);
}

// JOHN has a bindery entry and NOBODY has none, which decides whether ~B finds an ID.
constexpr std::string_view kStation = R"([workstation]
connection number = 300
default connection = 1

[connection 1]
server = FS1
login = JOHN

[bindery FS1]
user JOHN = 1A0002F
)";

TEST(MailboxLocationOnNetWareTest, ATemplateWhoseObjectIdIsNotFoundNamesNoMailbox) {
  platform::NetWareStation station = platform::NetWareStation::parse(kStation, "/srv");
  platform::SimulatedNetWareShell shell{station};
  struct Case {
    const char* userName;
    std::string staticPath;
    std::string inboxDir;
    bool isMailbox;
  } cases[] = {
      {"JOHN", "", "FS1\\SYS:\\MAIL\\1A0002F", true},
      {"NOBODY", "", "FS1\\SYS:\\MAIL\\", false},  // SYS:MAIL itself
      {"NOBODY", "FS1\\SYS:\\MAIL\\~B\\IN", "FS1\\SYS:\\MAIL\\\\IN", false},
      {"NOBODY", "H:\\MAIL\\~8", "H:\\MAIL\\NOBODY", true},  // no object ID needed
      {"NOBODY", "H:\\MAIL\\~~B", "H:\\MAIL\\~B", true},
  };
  for (const Case& c : cases) {
    testing::TracedServices f(&shell);
    f.netware.detectPresence();
    MailboxSettings mailbox;
    mailbox.staticInboxDir = c.staticPath;
    User user;
    user.name = c.userName;
    user.serverName = "FS1";
    locateMailbox(f.services(), Site{f.location, mailbox}, user, "FS1");
    EXPECT_EQ(mailbox.inboxDir, c.inboxDir);
    EXPECT_EQ(mailbox.inboxIsMailbox, c.isMailbox) << c.inboxDir;
    EXPECT_EQ(mailbox.homeIsMailbox, c.isMailbox) << c.inboxDir;
  }
}

}  // namespace
}  // namespace tessaryn
