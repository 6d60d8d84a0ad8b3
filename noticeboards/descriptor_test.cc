/*
 * Exercises readDescriptor on files of the fixture's file system: names and expiry, the access
 * rule, how far groups are asked, a missing file, and overlong or binary content. Most tests go
 * through the fixture's read(), which stores the text as the board's "nb.id" and builds a viewer
 * from the fixture's members. Those members must therefore be set before read() is called.
 */
#include "noticeboards/descriptor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "noticeboards/testing/noticeboard_fixture.h"

namespace tessaryn {
namespace {

// BoardDirectory keeps only a view of the path, so the string has to live at least as long as the
// call.
const std::string kBoard = "C:\\NB\\STAFF";

class DescriptorTest : public ::testing::Test {
 protected:
  NoticeboardDescriptor read(const std::string& contents) {
    fixture.files.addFile(kBoard + "\\nb.id", contents);
    // The membership callback records each group before answering, so a test can see which ones
    // were asked. Names arrive without "#" and in upper case, so `memberOf` must hold "STAFF", not
    // "staff".
    const NoticeboardViewer viewer{userName, supervisor, [this](std::string_view group) {
                                     asked.insert(std::string(group));
                                     return memberOf.contains(std::string(group));
                                   }};
    return readDescriptor(fixture.files, fixture.nls, fixture.trace, viewer, expiryMode, {kBoard});
  }
  testing::NoticeboardFixture fixture;
  std::string userName = "JOHN";
  bool supervisor = false;
  bool expiryMode = false;
  std::set<std::string> memberOf;  // the user's groups
  std::set<std::string> asked;     // groups the access rule asked about
};

TEST_F(DescriptorTest, NamesAndExpiry) {
  struct Case {
    const char* contents;
    std::optional<std::string> shortName, longName;
    std::int16_t expiry;
  };
  // Only the first colon splits a line, so "Staff: notices" stays whole. "30 days" loses its blank
  // and becomes "30days", which is no number and gives 0. An empty LONGNAME is set but empty,
  // unlike one that is absent.
  const Case cases[] = {
      {"SHORTNAME:   Staff News \t\r\n", "Staff News", std::nullopt, -1},
      {"LONGNAME:\r\n", std::nullopt, "", -1},
      {"longname: Staff: notices\r\n", std::nullopt, "Staff: notices", -1},
      {"Expiry :30\r\n", std::nullopt, std::nullopt, 30},
      {"EXPIRY: 30 days\r\n", std::nullopt, std::nullopt, 0},
      {"EXPIRY:\t-5\r\n", std::nullopt, std::nullopt, -5},
      {"EXPIRY: 70000\r\n", std::nullopt, std::nullopt, 70000 - 65536},
      {"SHORTNAME:A\r\nSHORTNAME:B\r\nEXPIRY:1\r\nEXPIRY:2\r\n", "B", std::nullopt, 2},
      {"SHORTNAME A\r\nNAME:x\r\n", std::nullopt, std::nullopt, -1},
      {"SHORTNAME:Unix\nLONGNAME:Lines\n", "Unix", "Lines", -1},
      {"SHORTNAME:Old\rLONGNAME:Mac\r", "Old", "Mac", -1},
      {"SHORTNAME:End\r\n\x1ALONGNAME:after Ctrl-Z\r\n", "End", std::nullopt, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    NoticeboardDescriptor d = read(c.contents);
    EXPECT_TRUE(d.opened);
    EXPECT_EQ(d.shortName, c.shortName);
    EXPECT_EQ(d.longName, c.longName);
    EXPECT_EQ(d.expiryDays, c.expiry);
  }
}

TEST_F(DescriptorTest, AccessRule) {
  memberOf = {"STAFF"};
  struct Case {
    const char* contents;
    const char* user;
    bool supervisor, expiryMode, access;
  };
  // Lists are compared without blanks and in upper case: "jo, johnny, ,#" becomes "JO,JOHNNY,,#",
  // where no item equals JOHN and the empty item and the bare "#" are passed over.
  const Case cases[] = {
      {"SHORTNAME:Open\r\n", "JOHN", false, false, true},
      {"BROWSE:\r\n", "JOHN", false, false, false},
      {"BROWSE:\r\n", "JOHN", true, false, true},
      {"BROWSE:\r\nPOST: mary, john\r\n", "JOHN", false, false, true},
      {"BROWSE:\r\nADMINISTRATOR:John\r\n", "JOHN", false, false, true},
      {"BROWSE: jones, #staff\r\n", "JONES", false, false, true},
      {"BROWSE: jones, #staff\r\n", "JOHN", false, false, true},  // a member of STAFF
      {"BROWSE: jones, #board\r\n", "JOHN", false, false, false},
      {"BROWSE: jo, johnny, ,#\r\n", "JOHN", false, false, false},  // items match exactly
      {"POST: mary\r\n", "JOHN", false, false, true},               // no BROWSE line: open
      {"BROWSE: mary\r\n", "JOHN", false, true, true},  // every noticeboard in the expiry mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contents) + " for " + c.user);
    // User, supervisor flag and mode are all set for each row, so nothing carries over from the
    // row before.
    userName = c.user;
    supervisor = c.supervisor;
    expiryMode = c.expiryMode;
    EXPECT_EQ(read(c.contents).access, c.access);
  }
}

TEST_F(DescriptorTest, GroupsAreAskedOnlyUntilAccessIsGiven) {
  memberOf = {"STAFF"};
  EXPECT_TRUE(read("BROWSE: #staff, #board\r\nPOST: #office\r\n").access);
  // The match on STAFF ends the search at once: BOARD, later in the same list, and OFFICE, on the
  // next line, are not asked.
  EXPECT_EQ(asked, (std::set<std::string>{"STAFF"}));
}

TEST_F(DescriptorTest, MissingFileIsNoNoticeboard) {
  // This viewer belongs to every group, yet gets no access: the function returns as soon as the
  // open fails, before the rule that opens boards without a BROWSE line.
  const NoticeboardViewer viewer{"JOHN", false, [](std::string_view) { return true; }};
  NoticeboardDescriptor d =
      readDescriptor(fixture.files, fixture.nls, fixture.trace, viewer, false, {"C:\\NB\\NONE"});
  EXPECT_FALSE(d.opened);
  EXPECT_FALSE(d.access);
  // The failed open is traced too, with the DOS error number; 3 is "path not found".
  EXPECT_EQ(fixture.takeLinesStartingWith("# C:"),
            (std::vector<std::string>{"# C:\\NB\\NONE\\nb.id, err=3"}));
}

TEST_F(DescriptorTest, LongLinesAndBinaryGarbageAreReadAsFarAsTheyGo) {
  std::string garbage;
  // Since 37 is odd, i * 37 runs through all 256 byte values, 16 times each in 4096 steps. 0x1A is
  // replaced by 0 because Ctrl-Z ends the text, and the LONGNAME line after the garbage would not
  // be reached.
  for (int i = 0; i < 4096; ++i)
    garbage += static_cast<char>((i * 37) % 256 == 0x1A ? 0 : (i * 37) % 256);
  std::string contents =
      "SHORTNAME:" + std::string(10000, 'x') + "\r\n" + garbage + "\r\nLONGNAME: after\r\n";
  NoticeboardDescriptor d = read(contents);
  ASSERT_TRUE(d.shortName);
  // "SHORTNAME:" takes 10 of the 255 characters, which leaves 245 of the 10000 x's.
  EXPECT_EQ(*d.shortName, std::string(255 - 10, 'x'));  // the line is cut at 255
  EXPECT_EQ(d.longName, "after");
}

}  // namespace
}  // namespace tessaryn
