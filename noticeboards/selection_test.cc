/*
 * Checks how select and unselect entries decide which noticeboards a scan visits. Entries are
 * added directly or read from files placed in the in-memory file system, and the tests then look
 * at the verdicts, the stored names, the root switch or the trace lines. The verdict depends on
 * the entries and also on flags that adding an entry sets, so a selection used for several cases
 * has to be reset between them.
 */
#include "noticeboards/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "noticeboards/testing/noticeboard_fixture.h"

namespace tessaryn {
namespace {

class SelectionTest : public ::testing::Test {
 protected:
  // Declared before the selection, which keeps references to this fixture's nls and trace and so
  // must be built after it and destroyed before it.
  testing::NoticeboardFixture fixture;
  Selection selection{fixture.nls, fixture.trace};
};

TEST_F(SelectionTest, IsWantedFollowsSelectAndUnselectEntries) {
  struct Entry {
    const char* name;
    SelectionKind kind;
  };
  struct Case {
    std::vector<Entry> entries;
    std::vector<std::string> wanted, notWanted;
  };
  constexpr auto S = SelectionKind::Select;
  constexpr auto U = SelectionKind::Unselect;
  // Names are tried both as given and with the root name in front: with root "Main", STAFF is also
  // tried as MAIN.STAFF, which is how an entry MAIN.STAFF reaches it. The entry "A.B." skips A.B
  // and A.B.C but leaves A.BX, because its trailing "." sets a boundary that a plain "A.B" would
  // not.
  const Case cases[] = {
      {{}, {"", "STAFF", "STAFF.NEWS"}, {}},
      // The root, the noticeboard, everything below it and, without a "."
      // boundary, every name that begins with it.
      {{{"staff", S}}, {"", "STAFF", "Staff.News", "STAFFROOM"}, {"OTHER", "STAF"}},
      {{{"MAIN.STAFF", S}}, {"", "STAFF", "STAFF.NEWS"}, {"OTHER"}},
      // Ancestors are wanted so that the scan can reach the selected one.
      {{{"STAFF.NEWS", S}},
       {"", "STAFF", "STAFF.NEWS", "STAFF.NEWS.LOCAL"},
       {"STAFF.OTHER", "STAF", "NEWS"}},
      {{{"STAFF", U}}, {"", "OTHER"}, {"STAFF", "STAFFROOM", "STAFF.NEWS"}},
      {{{"A.B.", U}}, {"", "A", "A.BX"}, {"A.B", "A.B.C"}},
      {{{"MAIN.STAFF", U}}, {"", "OTHER"}, {"STAFF", "STAFF.NEWS"}},
      {{{"STAFF", S}, {"STAFF.PRIVATE", U}},
       {"", "STAFF", "STAFF.NEWS"},
       {"STAFF.PRIVATE", "OTHER"}},
  };
  for (const Case& c : cases) {
    // Clears the flags as well as the entries. A select flag left from an earlier case would make
    // every name in a case with only unselect entries come out as not selected.
    selection.reset();
    std::string described;
    for (const Entry& e : c.entries) {
      selection.addSelection(e.name, e.kind);
      described += std::string(e.kind == S ? "+" : "-") + e.name + " ";
    }
    SCOPED_TRACE("entries: " + described + "(root MAIN)");
    for (const std::string& name : c.wanted) EXPECT_TRUE(selection.isWanted(name, "Main")) << name;
    for (const std::string& name : c.notWanted)
      EXPECT_FALSE(selection.isWanted(name, "Main")) << name;
  }
}

TEST_F(SelectionTest, TellsANoticeboardSwitchedOffFromOneNotSelected) {
  selection.addSelection("STAFF", SelectionKind::Select);
  selection.addSelection("STAFF.PRIVATE", SelectionKind::Unselect);
  EXPECT_EQ(selection.whyUnwanted("STAFF.NEWS", "MAIN"), Unwanted::No);
  EXPECT_EQ(selection.whyUnwanted("OTHER", "MAIN"), Unwanted::NotSelected);
  // Passes the select check, since it begins with STAFF, and is then caught by the unselect entry.
  EXPECT_EQ(selection.whyUnwanted("STAFF.PRIVATE", "MAIN"), Unwanted::SwitchedOff);
  // Not selected comes first: a name neither selected nor switched on is
  // one the selection does not reach.
  selection.addSelection("OTHER", SelectionKind::Unselect);
  EXPECT_EQ(selection.whyUnwanted("OTHER", "MAIN"), Unwanted::NotSelected);
}

TEST_F(SelectionTest, EntriesLoseBlanksAndAreUpperCased) {
  // Blanks and tabs go from inside the name too, not just from its ends.
  selection.addSelection(" Staff .\tNews ", SelectionKind::Select);
  ASSERT_EQ(selection.entries().size(), 1u);
  EXPECT_EQ(selection.entries()[0].name, "STAFF.NEWS");
  EXPECT_EQ(fixture.takeLinesStartingWith("# select:"),
            (std::vector<std::string>{"# select:STAFF.NEWS"}));
}

TEST_F(SelectionTest, OffFileUnselectsAndItsRootEntrySwitchesTheCheckOff) {
  // The two blank lines add nothing, "< Root >" becomes "<ROOT>" once its blanks are gone, and the
  // line of 100 letters is cut to 80 with its rest dropped rather than read as another entry.
  fixture.files.addFile("C:\\PMAIL\\JOHN\\nb.off",
                        "staff\r\n\r\n   \t\r\n  < Root >\r\n" + std::string(100, 'L') + "\r\n");
  selection.readOffFile(fixture.files, "C:\\PMAIL\\JOHN\\nb.off");
  EXPECT_TRUE(selection.rootSwitchedOff());
  std::vector<std::string> names;
  for (const auto& e : selection.entries()) {
    EXPECT_EQ(e.kind, SelectionKind::Unselect);
    names.push_back(e.name);
  }
  // The root line sets the switch and also stays in the list as an ordinary unselect entry.
  EXPECT_EQ(names, (std::vector<std::string>{"STAFF", "<ROOT>", std::string(80, 'L')}));
}

TEST_F(SelectionTest, MissingSwitchAndListFiles) {
  selection.readOffFile(fixture.files, "C:\\PMAIL\\JOHN\\nb.off");
  EXPECT_FALSE(selection.readSelectFile(fixture.files, "C:\\PMAIL\\JOHN\\nb.on"));
  EXPECT_TRUE(fixture.takeLines().empty());  // the caller tells of a missing list file
  EXPECT_TRUE(selection.empty());
  EXPECT_FALSE(selection.rootSwitchedOff());
}

TEST_F(SelectionTest, ListFileSelectsEveryNonEmptyLine) {
  fixture.files.addFile("C:\\LISTS\\boards.lst", "staff.news\r\n\r\n  sales \r\n");
  EXPECT_TRUE(selection.readSelectFile(fixture.files, "C:\\LISTS\\boards.lst"));
  ASSERT_EQ(selection.entries().size(), 2u);
  EXPECT_EQ(selection.entries()[1].name, "SALES");
  EXPECT_TRUE(selection.isWanted("SALES", ""));
  // With an empty root name the second form tried is ".OTHER", which matches neither entry.
  EXPECT_FALSE(selection.isWanted("OTHER", ""));
}

}  // namespace
}  // namespace tessaryn
