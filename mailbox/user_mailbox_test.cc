#include "mailbox/user_mailbox.h"

#include <string>

#include <gtest/gtest.h>

#include "testsupport/fake_run.h"

namespace tessaryn {
namespace {

TEST(UserMailboxTest, AServerInTheQueriedDirectoryRestrictsTheRunToIt) {
  testing::TracedRun f;
  f.options.userName = "JOHN";
  f.options.serverName = "HOME";
  f.mailbox.inboxQueryProgram = "C:\\Q.EXE";
  f.launcher.answerBytes = std::string("fs1\\sys:mail\\~8\0", 16);
  findUserMailbox(f.run);
  EXPECT_EQ(f.launcher.starts.at(0).commandTail, "-n JOHN 305419896 255");
  EXPECT_EQ(f.options.serverName, "fs1");
  EXPECT_TRUE(f.options.currentServerOnly);
  EXPECT_EQ(f.mailbox.staticInboxDir, "fs1\\sys:mail\\~8");
  EXPECT_EQ(f.mailbox.inboxDir, "FS1\\SYS:MAIL\\JOHN");
  EXPECT_EQ(f.mailbox.homeMailbox, "FS1\\SYS:MAIL\\JOHN");
}

TEST(UserMailboxTest, WithoutAServerTheOptionsStayAndTheUserNameQueryIsCutTo50) {
  testing::TracedRun f;
  f.options.userName = "JOHN";
  f.options.serverName = "HOME";
  f.mailbox.staticInboxDir = "H:\\MAIL\\~8";  // no query program: the static path stays
  findUserMailbox(f.run);
  EXPECT_TRUE(f.launcher.starts.empty());
  EXPECT_EQ(f.options.serverName, "HOME");
  EXPECT_FALSE(f.options.currentServerOnly);
  EXPECT_EQ(f.mailbox.inboxDir, "H:\\MAIL\\JOHN");

  f.mailbox.userQueryProgram = "C:\\U.EXE";
  f.launcher.answerBytes = std::string(60, 'u');
  askQueryUserName(f.run);
  EXPECT_EQ(f.launcher.starts.at(0).commandTail, "-u 305419896 255");
  EXPECT_EQ(f.state.queryUserName, std::string(50, 'u'));
}

}  // namespace
}  // namespace tessaryn
