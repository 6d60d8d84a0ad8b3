/*
 * Checks how templates and profile settings come out of files held in memory, and what the trace
 * says on the way. A test adds a file as a byte image or as lines of text, lets the reader find it
 * by its path, then compares the fields read, the traced lines or the recorded opens. The profile
 * reader takes the mailbox as input and changes it in place, so earlier values are set before the
 * call.
 */
#include "mailbox/profile_settings.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mailbox/fixed_layout.h"
#include "mailbox/pmail_cfg.h"
#include "mailbox/testing/mailbox_fixture.h"
#include "services/text.h"

namespace tessaryn {
namespace {

using Lines = std::vector<std::string>;

// `size` zero bytes with each text laid in at its offset.
std::string layout(std::size_t size,
                   const std::vector<std::pair<std::size_t, std::string>>& fields) {
  // A text takes the place of as many zero bytes as it has characters, so later offsets stay put.
  // One that reaches past `size` lengthens the image: 12 characters at offset 92 of 100 give 104
  // bytes. An offset above `size` throws.
  std::string bytes(size, '\0');
  for (auto& [offset, text] : fields) bytes.replace(offset, text.size(), text);
  return bytes;
}

TEST(FixedLayoutTest, ReadsTextUpToNulEndOfFileOr80Characters) {
  testing::MemoryFileSystem files;
  // The length is given because a string made from the literal alone would end at the NUL. W lies
  // at offset 6 and D, the last byte, at 10.
  files.addFile("F", std::string("HELLO\0WORLD", 11));
  files.addFile("LONG", std::string(100, 'x'));
  platform::OpenFile file, longFile;
  ASSERT_EQ(platform::openFile(files, "F", platform::FileAccess::Read,
                               platform::FileSharing::DenyNone, file),
            dos::kSuccess);
  ASSERT_EQ(platform::openFile(files, "LONG", platform::FileAccess::Read,
                               platform::FileSharing::DenyNone, longFile),
            dos::kSuccess);
  EXPECT_EQ(readTextAt(file, 0), "HELLO");
  EXPECT_EQ(readTextAt(file, 6), "WORLD");
  // Offset 11 is the end of the file and 500 lies past it: both read as empty text, whereas
  // readByteAt marks a missing byte with nullopt.
  EXPECT_EQ(readTextAt(file, 11), "");
  EXPECT_EQ(readTextAt(file, 500), "");
  EXPECT_EQ(readTextAt(longFile, 0), std::string(80, 'x'));
  EXPECT_EQ(readByteAt(file, 10), std::optional<std::uint8_t>('D'));
  EXPECT_EQ(readByteAt(file, 11), std::nullopt);
}

TEST(PmailCfgTest, TakesBothTemplatesAndAFieldCutShortByTheEndOfFile) {
  testing::MailboxFixture f;
  // The second template fills bytes 66 to 69 of 70, so the end of the file stops it and not a NUL.
  f.files.addFile("C:\\PM\\pmail.cfg", layout(70, {{0, "c:\\pmail\\new\\~8"}, {66, "C:\\X"}}));
  auto templates = readPmailCfg(f.files, f.location, f.trace);
  ASSERT_TRUE(templates);
  EXPECT_EQ(templates->newMail, "c:\\pmail\\new\\~8");
  EXPECT_EQ(templates->home, "C:\\X");
  EXPECT_EQ(f.lines(), (Lines{"# C:\\PM\\pmail.cfg ioresult=0",
                              "# pmail.cfg [1]=c:\\pmail\\new\\~8", "# pmail.cfg [2]=C:\\X"}));
  EXPECT_EQ(f.files.opens().at(0).sharing, platform::FileSharing::DenyNone);
  EXPECT_EQ(f.files.openHandles(), 0);
}

TEST(PmailCfgTest, AMissingFileGivesNoTemplates) {
  testing::MailboxFixture f;
  EXPECT_FALSE(readPmailCfg(f.files, f.location, f.trace));
  EXPECT_EQ(f.lines(), Lines{"# C:\\PM\\pmail.cfg ioresult=2"});
}

// The inbox and home directories differ and start empty, so the six candidates have six different
// paths, and the files a test adds decide which one opens.
class ProfileSettingsTest : public ::testing::Test {
 protected:
  ProfileSettingsTest() {
    f.mailbox.inboxDir = "C:\\PMAIL\\NEW\\JOHN";
    f.mailbox.homeMailbox = "C:\\PMAIL\\HOME\\JOHN";
    f.files.addDirectory(f.mailbox.inboxDir);
    f.files.addDirectory(f.mailbox.homeMailbox);
  }
  testing::MailboxFixture f;
};

// The four MHS fields lie two bytes further on in winpmail.pro than in cnmail.pro, while the home
// is at 92 in both. A file read with the other layout would give wrong MHS values here.
TEST(FixedProfileTest, ReadsBothLayoutsAtTheirOwnOffsets) {
  struct Case {
    const char* name;
    std::size_t mhsName, mhsDir, flag, mhsAddress;
  } cases[] = {{"cnmail.pro", 365, 458, 470, 477}, {"winpmail.pro", 367, 460, 472, 479}};
  for (const Case& c : cases) {
    testing::MailboxFixture run;
    run.mailbox.inboxDir = "C:\\IN";
    run.mailbox.homeMailbox = "C:\\IN";
    run.files.addFile(std::string("C:\\IN\\") + c.name,
                      layout(600, {{92, "H:\\MY HOME\\~8"},
                                   {c.mhsName, "JOHN SMITH ANDERSON"},
                                   {c.mhsDir, "PMAIL"},
                                   {c.flag, "\x01"},
                                   {c.mhsAddress, "john @ site"}}));
    readProfileSettings(run.files, run.nls, run.trace, run.location, run.mailbox);
    EXPECT_EQ(run.mailbox.homeMailbox, "H:\\MYHOME\\~8") << c.name;
    EXPECT_EQ(run.mailbox.mhsMailboxName, "JOHNSMITHA") << c.name;  // cut to 12, then blanks gone
    EXPECT_EQ(run.mailbox.mhsApplicationDir, "PMAIL") << c.name;
    EXPECT_TRUE(run.mailbox.scanMhsApplicationDir) << c.name;
    EXPECT_EQ(run.mailbox.mhsAddress, "john@site") << c.name;
    EXPECT_EQ(run.files.openHandles(), 0) << c.name;
  }
}

// The file ends after 80 bytes, before the home at 92 and the MHS fields. A fixed profile that
// opens overwrites every MHS field, here with empty text and false, but an empty home falls back
// to the one the mailbox had.
TEST_F(ProfileSettingsTest, AShortFixedProfileClearsTheMhsFieldsAndKeepsTheHome) {
  f.mailbox.mhsMailboxName = "OLD";
  f.mailbox.scanMhsApplicationDir = true;
  f.files.addFile("C:\\PMAIL\\NEW\\JOHN\\cnmail.pro", layout(80, {}));
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\HOME\\JOHN");
  EXPECT_EQ(f.mailbox.mhsMailboxName, "");
  EXPECT_FALSE(f.mailbox.scanMhsApplicationDir);
}

TEST_F(ProfileSettingsTest, TriesTheCandidatesInOrderUntilOneOpens) {
  // This is the fifth candidate, so the search ends before pmdflts.ini, which gets no trace line.
  // The home text runs to the very end of the file.
  f.files.addFile("C:\\PMAIL\\HOME\\JOHN\\winpmail.pro", layout(100, {{92, "H:\\ELSEWHERE"}}));
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.lines(), (Lines{
                           "# C:\\PMAIL\\NEW\\JOHN\\pmail.ini IOresult=2",
                           "# C:\\PMAIL\\NEW\\JOHN\\cnmail.pro IOresult=2",
                           "# C:\\PMAIL\\NEW\\JOHN\\winpmail.pro IOresult=2",
                           "# C:\\PMAIL\\HOME\\JOHN\\cnmail.pro IOresult=2",
                           "# C:\\PMAIL\\HOME\\JOHN\\winpmail.pro IOresult=0",
                       }));
  EXPECT_EQ(f.mailbox.homeMailbox, "H:\\ELSEWHERE");
  EXPECT_EQ(f.mailbox.profileFile, "C:\\PMAIL\\HOME\\JOHN\\WINPMAIL.PRO");
  for (const auto& open : f.files.opens()) {
    EXPECT_EQ(open.access, platform::FileAccess::Read) << open.path;
    EXPECT_EQ(open.sharing, platform::FileSharing::DenyNone) << open.path;
  }
}

// The inbox is the home mailbox: its profiles are asked for once, and the
// trace shows every candidate as before.
TEST_F(ProfileSettingsTest, AProfileOfTheInboxIsNotAskedForAgainAsTheHomes) {
  f.mailbox.inboxDir = f.mailbox.homeMailbox;
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  const std::string dir = f.mailbox.inboxDir;
  EXPECT_EQ(f.lines(), (Lines{
                           "# " + dir + "\\pmail.ini IOresult=2",
                           "# " + dir + "\\cnmail.pro IOresult=2",
                           "# " + dir + "\\winpmail.pro IOresult=2",
                           "# " + dir + "\\cnmail.pro IOresult=2",
                           "# " + dir + "\\winpmail.pro IOresult=2",
                           "# C:\\PM\\pmdflts.ini IOresult=2",
                       }));
  // pmail.ini's miss had the mailbox listed: the profiles beside it are
  // answered by that listing, and none is opened.
  std::vector<std::string> opened;
  // A failed attempt is recorded as an open too: neither of the two files exists.
  for (const auto& open : f.files.opens()) opened.push_back(open.path);
  EXPECT_EQ(opened, (std::vector<std::string>{dir + "\\pmail.ini", "C:\\PM\\pmdflts.ini"}));
}

TEST_F(ProfileSettingsTest, WithoutAnyProfileTheHomeAndMhsFieldsStay) {
  f.mailbox.mhsMailboxName = "EARLIER";
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.lines().size(), 6u);
  EXPECT_EQ(f.lines().back(), "# C:\\PM\\pmdflts.ini IOresult=2");
  EXPECT_EQ(f.mailbox.homeMailbox, "C:\\PMAIL\\HOME\\JOHN");
  EXPECT_EQ(f.mailbox.mhsMailboxName, "EARLIER");
  // The search leaves the last path tried in `profileFile`, so it has to be cleared when nothing
  // opened.
  EXPECT_EQ(f.mailbox.profileFile, "");
}

// Four home lines and one name line make the five matches; the section heading and the unknown key
// are traced but not counted. Each home replaces the one before, so the last of the four wins.
TEST_F(ProfileSettingsTest, SettingsProfileStopsAtTheFifthMatchingLine) {
  f.files.addFile("C:\\PMAIL\\NEW\\JOHN\\pmail.ini",
                  "[Pegasus Mail]\n"
                  "Home mailbox location = H:\\one\n"
                  "MHS mailbox name = JOHN\n"
                  "Home mailbox location = H:\\two\n"
                  "Something else = 1\n"
                  "Home mailbox location = H:\\three\n"
                  "Home mailbox location = H:\\four very long name that goes past sixty-seven "
                  "characters in all\n"
                  "MHS Application directory = PMAIL\n");
  readProfileSettings(f.files, f.nls, f.trace, f.location, f.mailbox);
  EXPECT_EQ(f.mailbox.homeMailbox,
            cutTo("H:\\fourverylongnamethatgoespastsixty-sevencharactersinall", 67));
  EXPECT_EQ(f.mailbox.mhsMailboxName, "JOHN");
  EXPECT_EQ(f.mailbox.mhsApplicationDir, "");  // the line after the fifth match is not read
  EXPECT_EQ(f.lines().back(),
            "#   [Home mailbox location = H:\\four very long name that goes past sixty-seven "
            "characters in all]");
}

// Only the first character of the value counts and its case is kept, so "Yes" turns the flag on
// and "y" does not; an empty value turns it off.
TEST(SettingsProfileTest, ScanFlagNeedsAnUpperCaseY) {
  const std::pair<const char*, bool> cases[] = {
      {"y", false}, {"Y", true}, {"Yes", true}, {"", false}};
  for (auto [value, expected] : cases) {
    testing::MailboxFixture run;
    // The flag starts at the opposite value, so a line that was ignored would fail the test.
    run.mailbox.scanMhsApplicationDir = !expected;
    run.files.addFile("C:\\PM\\pmdflts.ini", std::string("Scan MHS application directory = ") +
                                                 value + "\nMHS address = j @ x\n");
    readProfileSettings(run.files, run.nls, run.trace, run.location, run.mailbox);
    EXPECT_EQ(run.mailbox.scanMhsApplicationDir, expected) << value;
    EXPECT_EQ(run.mailbox.mhsAddress, "j@x");
    EXPECT_EQ(run.mailbox.profileFile, "C:\\PM\\PMDFLTS.INI");
  }
}

}  // namespace
}  // namespace tessaryn
