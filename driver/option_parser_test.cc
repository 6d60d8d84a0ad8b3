// The letter tables, read through readOptions as the program meets them.

#include "driver/option_parser.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/testing/options_fixture.h"

namespace tessaryn {
namespace {

using testing::kQuelp;
using testing::kSkelmor;
using testing::kTessaryn;
using testing::kVorlund;

// Every flag of the record by name, so a case can state the whole effect of
// an option: the flags it sets and the ones it clears, and nothing else.
const std::vector<std::pair<std::string, bool Options::*>>& flagFields() {
  // Built once and returned by reference. A flag missing from this list would not be seen by
  // check(), so a new flag of Options needs a row here.
  static const std::vector<std::pair<std::string, bool Options::*>> kFields = {
      {"expiryMode", &Options::expiryMode},
      {"skelmorCompat", &Options::skelmorCompat},
      {"mailListingTable", &Options::mailListingTable},
      {"networked", &Options::networked},
      {"currentServerOnly", &Options::currentServerOnly},
      {"pauseIfFound", &Options::pauseIfFound},
      {"pauseAlways", &Options::pauseAlways},
      {"quiet", &Options::quiet},
      {"noOutput", &Options::noOutput},
      {"noHeading", &Options::noHeading},
      {"noDetail", &Options::noDetail},
      {"noTotal", &Options::noTotal},
      {"silentIfNone", &Options::silentIfNone},
      {"stopAtFirst", &Options::stopAtFirst},
      {"longNames", &Options::longNames},
      {"showAllInTotal", &Options::showAllInTotal},
      {"showAllInDetail", &Options::showAllInDetail},
      {"checkMailbox", &Options::checkMailbox},
      {"skipReadKept", &Options::skipReadKept},
      {"killExpired", &Options::killExpired},
      {"markRead", &Options::markRead},
      {"expiryCheck", &Options::expiryCheck},
      {"messageInfo", &Options::messageInfo},
      {"tabular", &Options::tabular},
      {"showFrom", &Options::showFrom},
      {"showSubject", &Options::showSubject},
      {"showDate", &Options::showDate},
      {"showAttachments", &Options::showAttachments},
      {"clearScreen", &Options::clearScreen},
  };
  return kFields;
}

// Puts the illegal marks into the same set as the flags, as "illegal" and the index, so one
// comparison covers both. Values that are no flags, such as detailLevel, have tests of their own.
std::set<std::string> flagsOn(const Options& options) {
  std::set<std::string> on;
  for (const auto& [name, field] : flagFields())
    if (options.*field) on.insert(name);
  for (std::size_t i = 0; i < options.illegalOption.size(); ++i)
    if (options.illegalOption[i]) on.insert("illegal" + std::to_string(i));
  return on;
}

// A case states the difference from the same program run without parameters, not the full set of
// flags. Most rows only add flags, so the cleared set may be left out.
struct LetterCase {
  std::string_view program;
  std::vector<std::string> parameters;
  std::set<std::string> set;
  std::set<std::string> cleared = {};
};

class LetterTableTest : public testing::OptionsTest {
 protected:
  // Reads the options twice: first without parameters for the flags the program starts with, then
  // with those of the case. The sets must be equal, so a flag that changes without being named in
  // the case fails too.
  void check(const LetterCase& c) {
    // A failed assertion returns from this function alone, so the loop in the calling test goes on
    // with its next case.
    ASSERT_EQ(readAs(c.program), std::nullopt);
    std::set<std::string> expected = flagsOn(options());
    for (const auto& name : c.set) expected.insert(name);
    for (const auto& name : c.cleared) expected.erase(name);
    std::string label =
        std::string(c.program) + " " + (c.parameters.empty() ? "" : c.parameters[0]);
    ASSERT_EQ(readAs(c.program, c.parameters), std::nullopt) << label;
    EXPECT_EQ(flagsOn(options()), expected) << label;
  }
};

TEST_F(LetterTableTest, InformationTable) {
  // After -@ the expiry table is in force, so -c, the second parameter, is marked as illegal2. The
  // listed -m row of kSkelmor expects no difference: -m sets checkMailbox, so that flag must be on
  // there from the start.
  const LetterCase cases[] = {
      {kTessaryn, {"-1"}, {"stopAtFirst"}},
      {kTessaryn, {"-c"}, {"currentServerOnly"}},
      {kTessaryn, {"-e"}, {"expiryCheck"}},
      {kTessaryn, {"-@"}, {"expiryCheck", "expiryMode"}},
      {kTessaryn, {"-f"}, {"longNames"}},
      {kTessaryn,
       {"-g"},
       {"tabular", "messageInfo", "showFrom", "showSubject", "showDate", "showAttachments"}},
      {kTessaryn, {"-k"}, {"killExpired"}},
      {kTessaryn, {"-m"}, {"checkMailbox"}},
      {kTessaryn, {"-mn"}, {"checkMailbox", "skipReadKept"}},
      {kTessaryn, {"-mx"}, {"checkMailbox"}},
      {kTessaryn, {"-r"}, {"checkMailbox", "skipReadKept"}},
      {kTessaryn, {"-o"}, {"noOutput"}},
      {kTessaryn, {"-ox"}, {"noOutput"}},
      {kTessaryn, {"-od"}, {"noDetail"}},
      {kTessaryn, {"-oh"}, {"noHeading"}},
      {kTessaryn, {"-ob"}, {"noHeading"}},
      {kTessaryn, {"-ot"}, {"noTotal"}},
      {kTessaryn, {"-o0"}, {"silentIfNone"}},
      {kTessaryn, {"-p"}, {"pauseIfFound"}},
      {kTessaryn, {"/Q"}, {"quiet"}},
      {kTessaryn, {"q"}, {"quiet"}},  // without "-" it is an option all the same
      {kTessaryn, {"-v"}, {"showAllInTotal", "showAllInDetail"}},
      {kTessaryn, {"-vt"}, {"showAllInTotal"}},
      {kTessaryn, {"-vd"}, {"showAllInDetail"}},
      {kTessaryn, {"-x:trace.log"}, {}},
      {kTessaryn, {"-y"}, {"markRead"}},
      {kTessaryn, {"  -y  "}, {"markRead"}},
      {kTessaryn, {"-z"}, {"illegal1"}},
      {kTessaryn, {"-"}, {"illegal1"}},
      {kTessaryn, {"\t-y"}, {"illegal1"}},  // tabs are not trimmed
      {kTessaryn, {"-@", "-c"}, {"expiryCheck", "expiryMode", "illegal2"}},
      {kSkelmor, {"-m"}, {}},
      {kSkelmor, {"-z"}, {"illegal1"}},
  };
  for (const LetterCase& c : cases) check(c);
}

// The program kVorlund is in the expiry table before its first parameter. The rows expecting
// illegal1 use letters the information table knows and the expiry table leaves out; apart from the
// mark, no flag may change.
TEST_F(LetterTableTest, ExpiryTable) {
  const LetterCase cases[] = {
      {kVorlund, {"-k"}, {"killExpired"}},
      {kVorlund, {"-f"}, {"longNames"}},
      {kVorlund, {"-oh"}, {"noHeading"}},
      {kVorlund, {"-p"}, {"pauseIfFound"}},
      {kVorlund, {"-v"}, {"showAllInTotal", "showAllInDetail"}},
      {kVorlund, {"-i"}, {"messageInfo", "showFrom", "showSubject", "showDate", "showAttachments"}},
      {kVorlund, {"-@"}, {"illegal1"}},
      {kVorlund, {"-1"}, {"illegal1"}},
      {kVorlund, {"-c"}, {"illegal1"}},
      {kVorlund, {"-e"}, {"illegal1"}},
      {kVorlund, {"-m"}, {"illegal1"}},
      {kVorlund, {"-r"}, {"illegal1"}},
      {kVorlund, {"-s:fs1"}, {"illegal1"}},
      {kVorlund, {"-y"}, {"illegal1"}},
  };
  for (const LetterCase& c : cases) check(c);
}

TEST_F(LetterTableTest, ListingTableAndItsEscape) {
  // This program starts with From, Subject and Date shown, so -!iA finds a choice already made and
  // adds just the attachments. After -f, -s and -d no choice is left, and -!i turns all four on;
  // three of them are back where they started, so showAttachments is again the sole difference.
  // For -n the parser only notes the request, and its caller makes the flag changes listed in that
  // row.
  const LetterCase cases[] = {
      {kQuelp, {"-a"}, {"pauseAlways"}},
      {kQuelp, {"-d"}, {}, {"showDate"}},
      {kQuelp, {"-e"}, {"noHeading"}},
      {kQuelp, {"-f"}, {}, {"showFrom"}},
      {kQuelp, {"-h"}, {"silentIfNone"}},  // not the usage screen here
      {kQuelp, {"-l"}, {"showAttachments"}},
      {kQuelp, {"-s"}, {}, {"showSubject"}},
      {kQuelp, {"-t"}, {}},
      {kQuelp, {"-z"}, {}, {"clearScreen"}},
      {kQuelp, {"-1"}, {"stopAtFirst"}},
      {kQuelp, {"-c"}, {"currentServerOnly"}},
      {kQuelp, {"-od"}, {"noDetail"}},
      {kQuelp, {"-y"}, {"markRead"}},
      {kQuelp, {"-i"}, {"illegal1"}},
      {kQuelp, {"-k"}, {"illegal1"}},
      {kQuelp, {"-!iA"}, {"showAttachments"}},
      {kQuelp, {"-f", "-s", "-d", "-!i"}, {"showAttachments"}},
      {kQuelp, {"-!f"}, {"longNames"}},
      {kQuelp, {"-!k"}, {"killExpired"}},
      {kQuelp, {"-!"}, {"illegal1"}},
      {kQuelp, {"-!!"}, {"illegal1"}},
      {kQuelp, {"-!@", "-c"}, {"expiryMode", "expiryCheck", "illegal2"}},
      {kQuelp,
       {"-n"},
       {"skelmorCompat", "silentIfNone", "noDetail", "noHeading"},
       {"messageInfo", "showFrom", "showSubject", "showDate", "mailListingTable"}},
  };
  for (const LetterCase& c : cases) check(c);
}

TEST_F(LetterTableTest, InfoFieldSelection) {
  // Letters are taken from the part before the colon, so the "x" of "-iD:x" has no effect. Fields
  // add up over several -i options. The "Q" is unknown and chooses nothing, which brings all four
  // fields on, while -iX clears the fields but leaves messageInfo set.
  const LetterCase cases[] = {
      {kTessaryn,
       {"-i"},
       {"messageInfo", "showFrom", "showSubject", "showDate", "showAttachments"}},
      {kTessaryn,
       {"-iA"},
       {"messageInfo", "showFrom", "showSubject", "showDate", "showAttachments"}},
      {kTessaryn, {"-iFS"}, {"messageInfo", "showFrom", "showSubject"}},
      {kTessaryn, {"-iD:x"}, {"messageInfo", "showDate"}},
      {kTessaryn, {"-iF", "-iS"}, {"messageInfo", "showFrom", "showSubject"}},
      {kTessaryn,
       {"-iQ"},
       {"messageInfo", "showFrom", "showSubject", "showDate", "showAttachments"}},
      {kTessaryn, {"-i", "-iX"}, {"messageInfo"}},
      {kTessaryn, {"-iXF"}, {"messageInfo"}},  // X ends the option at once
  };
  for (const LetterCase& c : cases) check(c);
}

TEST_F(LetterTableTest, IllegalOptionsAreRecordedUpToIndex20) {
  // Parameter indexes start at 1 because 0 belongs to the option file, so element 19 has index 20.
  // The filler -q is a known option and leaves no marks of its own.
  std::vector<std::string> parameters(25, "-q");
  parameters[19] = "-z";  // index 20
  parameters[20] = "-z";  // index 21: not recorded
  fake.files.addFile("C:\\PM\\TESSARYN.cfg", "-z\r\n");
  ASSERT_EQ(readAs(kTessaryn, parameters), std::nullopt);
  std::set<std::string> illegal;
  for (const auto& flag : flagsOn(options()))
    if (flag.starts_with("illegal")) illegal.insert(flag);
  EXPECT_EQ(illegal, (std::set<std::string>{"illegal0", "illegal20"}));
}

TEST_F(LetterTableTest, DetailLevelNumbers) {
  // Digits are read left to right: $1F is 1 * 16 + 15 = 31. $FFFF just fits 16 bits and reads as
  // -1, while $10000 is one too many and gives 0. One wrong character, even a blank, makes the
  // whole number 0 rather than keeping the digits before it. In the last case the plain -l resets
  // the 5.
  const std::pair<std::vector<std::string>, std::int16_t> cases[] = {
      {{"-l:2"}, 2},           {{"-l:-1"}, -1},    {{"-l:+3"}, 3},      {{"-l:$1F"}, 31},
      {{"-l:$ff"}, 255},       {{"-l:$FFFF"}, -1}, {{"-l:$10000"}, 0},  {{"-l:$"}, 0},
      {{"-l:x"}, 0},           {{"-l:"}, 0},       {{"-l:99999"}, 0},   {{"-l:32767"}, 32767},
      {{"-l:-32768"}, -32768}, {{"-l:32768"}, 0},  {{"-l:2x"}, 0},      {{"-l:-"}, 0},
      {{"-l: 2"}, 0},          {{"-l2"}, 0},       {{"-l:5", "-l"}, 0},
  };
  for (const auto& [parameters, level] : cases) {
    ASSERT_EQ(readAs(kTessaryn, parameters), std::nullopt);
    EXPECT_EQ(options().detailLevel, level) << parameters[0];
  }
}

TEST_F(LetterTableTest, NoticeboardRootAndPageLength) {
  // Option -b takes the page length from the console's last row, so 49 must come back below.
  fake.console.lastRowNumber = 49;
  std::string longPath = "-d:n:\\" + std::string(100, 'b');
  ASSERT_EQ(readAs(kTessaryn, {"-d:n:\\notices", "-b"}), std::nullopt);
  EXPECT_EQ(options().noticeboardRoot, "N:\\NOTICES");
  EXPECT_EQ(options().pageLength, 49);
  ASSERT_EQ(readAs(kTessaryn, {longPath}), std::nullopt);
  // The path has 103 characters, 3 for "N:\" and 100 letters; cut to 79 it keeps 76 of the
  // letters.
  EXPECT_EQ(options().noticeboardRoot, "N:\\" + std::string(76, 'B'));
}

TEST_F(LetterTableTest, ExpiryCheckTakesTodaysDayNumber) {
  fake.system.clock = {1997, 3, 12, 23, 59, 59, 0, 3};
  ASSERT_EQ(readAs(kTessaryn, {"-e"}), std::nullopt);
  EXPECT_EQ(options().todayDayNumber, 729461);
  // Plain -e asks for the expiry check but keeps the information table, unlike -@.
  EXPECT_FALSE(options().expiryMode);
  // No option is given here, so the program itself must start the expiry check and take the day
  // number.
  ASSERT_EQ(readAs(kVorlund), std::nullopt);
  EXPECT_EQ(options().todayDayNumber, 729461);
  // The number from the reads before must not carry over into a run without an expiry check.
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_EQ(options().todayDayNumber, 0);
}

TEST_F(LetterTableTest, UsageScreenEndsTheRun) {
  fake.console.keyboard = false;  // the screen pauses at every page
  // When a screen is asked for, readAs gives an exit code instead of nullopt. For kQuelp just -?
  // is tried, since its -h sets silentIfNone.
  EXPECT_EQ(readAs(kTessaryn, {"-?"}), 200);
  EXPECT_EQ(readAs(kTessaryn, {"/H"}), 200);
  EXPECT_EQ(readAs(kQuelp, {"-?"}), 200);
  EXPECT_EQ(readAs(kVorlund, {"-h"}), 200);
  EXPECT_EQ(readAs(kSkelmor, {"-?"}), 0);  // the new-mail count reports 200 as 0
}

TEST_F(LetterTableTest, CommandLineNoticeboardsReplaceThoseOfTheFile) {
  // Reads the fixture's selection afresh at each call, so it shows the state after the latest
  // readAs.
  auto names = [this] {
    std::vector<std::string> result;
    for (const auto& entry : selection.entries()) result.push_back(entry.name);
    return result;
  };
  fake.files.addFile("C:\\PM\\TESSARYN.cfg", "-n:staff\r\n-n:news\r\n");
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_EQ(names(), (std::vector<std::string>{"STAFF", "NEWS"}));
  // The option file still gives STAFF and NEWS, which the first -n here discards; the second one
  // adds to SALES. The blank in "local news" is dropped from the name.
  ASSERT_EQ(readAs(kTessaryn, {"-n:sales", "-n:local news"}), std::nullopt);
  EXPECT_EQ(names(), (std::vector<std::string>{"SALES", "LOCALNEWS"}));

  fake.files.addFile("C:\\PM\\LIST.TXT", "boards.one\r\n\r\nboards.two\r\n");
  // A list file replaces the names of the option file just as a single name does, and its empty
  // line adds no entry.
  ASSERT_EQ(readAs(kTessaryn, {"-n:@C:\\PM\\list.txt"}), std::nullopt);
  EXPECT_EQ(names(), (std::vector<std::string>{"BOARDS.ONE", "BOARDS.TWO"}));
  // The listing table uses -n for the new-mail count, so a noticeboard is chosen through the "!"
  // escape.
  ASSERT_EQ(readAs(kQuelp, {"-!n:sales"}), std::nullopt);
  EXPECT_EQ(names(), (std::vector<std::string>{"SALES"}));
}

TEST_F(LetterTableTest, MissingListFileIsShownEvenUnderNoOutput) {
  // With -o first, noOutput is already set when the list file is looked for, so the message must
  // get past it.
  ASSERT_EQ(readAs(kTessaryn, {"-o", "-n:@C:\\LISTS\\boards.lst"}), std::nullopt);
  EXPECT_EQ(fake.takeLinesStartingWith("File open error:"),
            (std::vector<std::string>{"File open error:C:\\LISTS\\boards.lst"}));
  // A list file that cannot be opened leaves no entry behind, not even one named after its path.
  EXPECT_TRUE(selection.empty());
}

}  // namespace
}  // namespace tessaryn
