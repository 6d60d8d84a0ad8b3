/*
 * Checks readSiteSettings on a file in memory: which keys it takes, how it cuts values, and what a
 * missing file leaves behind. The trace is compared too, as it shows the result of the open and
 * the lines read.
 */
#include "mailbox/site_settings.h"

#include <gtest/gtest.h>

#include "mailbox/testing/mailbox_fixture.h"

namespace tessaryn {
namespace {

// Must lie in the program directory that the fixture sets, C:\PM\, and match the opened path
// exactly, because the file system in memory compares paths letter by letter.
constexpr const char* kSitePath = "C:\\PM\\pmsystem.ini";

// Keys are found whatever their case and blanks. The new-mail query program occurs twice and the
// second wins; the bracketed last line contains a known key but is a section line, so the user
// program stays.
TEST(SiteSettingsTest, ReadsTheThreeSettingsWhateverTheirSpelling) {
  testing::MailboxFixture f;
  f.files.addFile(kSitePath,
                  "[Site]\r\n"
                  "static NEW mail Directory Path = H:\\MAIL\\~8\r\n"
                  "Query program for user name = C:\\PM\\ASK USER.EXE\r\n"
                  "QUERYPROGRAMFORNEWMAILDIRECTORY=C:\\PM\\first.exe\r\n"
                  "Query program for new mail directory = C:\\PM\\second.exe\r\n"
                  "Static outgoing delivery path = H:\\OUT\r\n"
                  "  [Query program for user name = X]\r\n");
  readSiteSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.staticInboxDir, "H:\\MAIL\\~8");
  EXPECT_EQ(f.mailbox.userQueryProgram, "C:\\PM\\ASKUSER.EXE");
  EXPECT_EQ(f.mailbox.inboxQueryProgram, "C:\\PM\\second.exe");
  ASSERT_EQ(f.files.opens().size(), 1u);
  EXPECT_EQ(f.files.opens()[0].access, platform::FileAccess::Read);
  EXPECT_EQ(f.files.opens()[0].sharing, platform::FileSharing::DenyNone);
  EXPECT_EQ(f.files.openHandles(), 0);
  auto lines = f.lines();
  // One line for the open and one for each of the seven lines of the file, including those without
  // a known key.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "# C:\\PM\\pmsystem.ini 0");
  EXPECT_EQ(lines[1], "#   [[Site]]");
  // The text is traced with its blanks and case as written, but without the line end.
  EXPECT_EQ(lines[2], "#   [static NEW mail Directory Path = H:\\MAIL\\~8]");
}

// 90 characters go in and the first 79 are kept.
TEST(SiteSettingsTest, CutsValuesTo79Characters) {
  testing::MailboxFixture f;
  f.files.addFile(kSitePath, "Static new mail directory path=" + std::string(90, 'x') + "\n");
  readSiteSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.staticInboxDir, std::string(79, 'x'));
}

// The static directory survives because only the query programs are emptied before the open fails
// with 2.
TEST(SiteSettingsTest, AMissingFileEmptiesOnlyTheQueryPrograms) {
  testing::MailboxFixture f;
  f.mailbox.staticInboxDir = "H:\\KEPT";
  f.mailbox.userQueryProgram = "C:\\OLD.EXE";
  f.mailbox.inboxQueryProgram = "C:\\OLD.EXE";
  readSiteSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.staticInboxDir, "H:\\KEPT");
  EXPECT_EQ(f.mailbox.userQueryProgram, "");
  EXPECT_EQ(f.mailbox.inboxQueryProgram, "");
  EXPECT_EQ(f.lines(), std::vector<std::string>{"# C:\\PM\\pmsystem.ini 2"});
}

}  // namespace
}  // namespace tessaryn
