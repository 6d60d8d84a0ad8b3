/*
 * Checks findUserMailbox with and without a server in the new-mail directory, using the scripted
 * launcher for the program's answer, and the length limit of askQueryUserName.
 */
#include "mailbox/user_mailbox.h"

#include <string>

#include <gtest/gtest.h>

#include "mailbox/testing/mailbox_fixture.h"

namespace tessaryn {
namespace {

TEST(UserMailboxTest, AServerInTheQueriedDirectoryRestrictsTheRunToIt) {
  testing::MailboxFixture f;
  f.user.name = "JOHN";
  f.user.serverName = "HOME";
  f.mailbox.inboxQueryProgram = "C:\\Q.EXE";
  // Fifteen characters of path and the NUL make 16.
  f.launcher.answerBytes = std::string("fs1\\sys:mail\\~8\0", 16);
  findUserMailbox(f.services(), f.queries(), f.site(), f.user);
  // 305419896 is the fake buffer's default address, 0x12345678, in decimal.
  EXPECT_EQ(f.launcher.starts.at(0).commandTail, "-n JOHN 305419896 255");
  EXPECT_EQ(f.user.serverName, "fs1");
  EXPECT_TRUE(f.user.currentServerOnly);
  EXPECT_EQ(f.mailbox.staticInboxDir, "fs1\\sys:mail\\~8");
  // The stored directory keeps its case and its ~8, while the located one is upper-cased with the
  // user's name in place of ~8.
  EXPECT_EQ(f.mailbox.inboxDir, "FS1\\SYS:MAIL\\JOHN");
  EXPECT_EQ(f.mailbox.homeMailbox, "FS1\\SYS:MAIL\\JOHN");
}

TEST(UserMailboxTest, WithoutAServerTheOptionsStayAndTheUserNameQueryIsCutTo50) {
  testing::MailboxFixture f;
  f.user.name = "JOHN";
  f.user.serverName = "HOME";
  f.mailbox.staticInboxDir = "H:\\MAIL\\~8";  // no query program: the static path stays
  findUserMailbox(f.services(), f.queries(), f.site(), f.user);
  EXPECT_TRUE(f.launcher.starts.empty());
  EXPECT_EQ(f.user.serverName, "HOME");
  EXPECT_FALSE(f.user.currentServerOnly);
  EXPECT_EQ(f.mailbox.inboxDir, "H:\\MAIL\\JOHN");

  f.mailbox.userQueryProgram = "C:\\U.EXE";
  f.launcher.answerBytes = std::string(60, 'u');
  const std::string queryUserName = askQueryUserName(f.queries(), f.mailbox);
  // The lookup above started nothing, so this start is number 0.
  EXPECT_EQ(f.launcher.starts.at(0).commandTail, "-u 305419896 255");
  EXPECT_EQ(queryUserName, std::string(50, 'u'));
}

}  // namespace
}  // namespace tessaryn
