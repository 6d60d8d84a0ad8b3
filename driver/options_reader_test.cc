/*
 * Runs readOptions against faked services: readAs() reads under a given program path and
 * parameters, and options() and user() show the outcome. Each reading here must return nullopt, as
 * for a run that goes on. The fakes live through a whole test, so settings, added files and
 * collected output carry over from one reading to the next unless the test changes or clears them.
 */
#include "driver/options_reader.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/testing/options_fixture.h"

namespace tessaryn {
namespace {

using testing::kQuelp;
using testing::kSkelmor;
using testing::kTessaryn;
using testing::kVorlund;
using testing::OptionsTest;

// The paths mix both kinds of separator, upper and lower case, and names with and without an
// extension; none of these may affect the mode.
TEST_F(OptionsTest, RunModeFromTheBaseName) {
  struct Case {
    std::string_view program;
    RunMode mode;
    std::string compatibilityLine;
  };
  // The last two names are unknown. SKELMORE shows that a known name at the start is not enough.
  const Case cases[] = {
      {"C:\\PM\\TESSARYN.EXE", RunMode::NoticeboardInfo, "# Compatibility Tessaryn !\n"},
      {"C:\\PM\\tessary.exe", RunMode::NoticeboardInfo, "# Compatibility Tessaryn !\n"},
      {"/usr/local/bin/skelmor", RunMode::MailCount, "# Compatibility Skelmor !\n"},
      {"quelp", RunMode::MailListing, "# Compatibility Quelp !\n"},
      {"F:\\PUBLIC\\Vorlund.Exe", RunMode::Expiry, "# Compatibility Vorlundeka !\n"},
      {"C:\\PM\\NEWMAIL.EXE", RunMode::NoticeboardInfo, ""},
      {"C:\\PM\\SKELMORE.EXE", RunMode::NoticeboardInfo, ""},
  };
  // The compatibility lines are trace output, so the trace has to be on to see them.
  fake.trace.setOn(true);
  for (const Case& c : cases) {
    // The output collects over the readings, and starts_with would otherwise look at the first
    // case each time.
    fake.console.standardOutput.clear();
    ASSERT_EQ(readAs(c.program), std::nullopt) << c.program;
    EXPECT_EQ(options().runMode, c.mode) << c.program;
    // The added "# " is the start of the next trace line, the one for the option file.
    EXPECT_TRUE(fake.output().starts_with(c.compatibilityLine + "# ")) << fake.output();
  }
}

// Three modes are read one after another on the same options, so the checks for false also prove
// that the defaults of the mode before are gone.
TEST_F(OptionsTest, ModeDefaults) {
  ASSERT_EQ(readAs(kSkelmor), std::nullopt);
  EXPECT_TRUE(options().skelmorCompat && options().checkMailbox && options().silentIfNone);
  EXPECT_FALSE(options().messageInfo);

  ASSERT_EQ(readAs(kQuelp), std::nullopt);
  EXPECT_TRUE(options().checkMailbox && options().messageInfo && options().clearScreen);
  EXPECT_TRUE(options().showFrom && options().showSubject && options().showDate);
  // The listing leaves attachments out unless they are asked for; skelmorCompat was set by the
  // reading before.
  EXPECT_FALSE(options().showAttachments || options().skelmorCompat);

  ASSERT_EQ(readAs(kVorlund), std::nullopt);
  EXPECT_TRUE(options().expiryMode && options().expiryCheck);
  EXPECT_FALSE(options().checkMailbox);
}

// Puts stale values straight into the options. No parameters are passed, so nothing in this
// reading could set or clear them but the reset and the defaults.
TEST_F(OptionsTest, ResetKeepsOnlyTheRootFromNB) {
  fake.options.noticeboardRoot = "N:\\NB";
  fake.options.quiet = true;
  fake.options.pageLength = 20;
  fake.options.userName = "STALE";
  fake.options.illegalOption[3] = true;
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_EQ(options().noticeboardRoot, "N:\\NB");
  EXPECT_FALSE(options().quiet);
  EXPECT_EQ(options().pageLength, kNoPaging);
  EXPECT_EQ(user().name, "PMUSER");
  EXPECT_EQ(user().objectId, 0u);
  EXPECT_FALSE(options().illegalOption[3]);
}

// Comparing the whole output fixes the order: mode, option file, user, parameters. The -q from the
// file is not listed, as only the command line is, and the bare word jsmith turns up as the user
// in upper case.
TEST_F(OptionsTest, TraceOfAWholeReading) {
  fake.trace.setOn(true);
  fake.files.addFile("C:\\PM\\SKELMOR.cfg", "-q\r\n");
  ASSERT_EQ(readAs(kSkelmor, {"jsmith", "-l:2"}), std::nullopt);
  EXPECT_EQ(fake.output(),
            "# Compatibility Skelmor !\n"
            "# C:\\PM\\SKELMOR.cfg open=0\n"
            "# server= defUser=JSMITH Con=0\n"
            "# par0 =[C:\\PM\\SKELMOR.EXE]\n"
            "# par1 =[jsmith]\n"
            "# par2 =[-l:2]\n");
}

TEST_F(OptionsTest, OptionFileBesideTheProgramUnderItsOwnCase) {
  fake.trace.setOn(true);
  ASSERT_EQ(readAs("C:\\PM\\Skelmor.exe"), std::nullopt);
  // The file does not exist, which gives open=2, and the reading still succeeds.
  EXPECT_NE(fake.output().find("# C:\\PM\\Skelmor.cfg open=2\n"), std::string::npos)
      << fake.output();
  // back() on an empty list would be undefined, so the test stops here if nothing was opened.
  ASSERT_FALSE(fake.files.opens().empty());
  EXPECT_EQ(fake.files.opens().back().path, "C:\\PM\\Skelmor.cfg");

  fake.console.standardOutput.clear();
  // A program name without a directory leads to an option file name without one.
  ASSERT_EQ(readAs("tessaryn"), std::nullopt);
  EXPECT_NE(fake.output().find("# tessaryn.cfg open=2\n"), std::string::npos) << fake.output();
}

// The file holds a blank line, an option with blanks around it and an -x, none of which may be
// reported as illegal. The user and -l are given twice and the command line wins, 1 over 3; -q
// stands in the file alone and must survive.
TEST_F(OptionsTest, CommandLineOverridesTheOptionFile) {
  fake.files.addFile("C:\\PM\\TESSARYN.cfg",
                     "-u:fileuser\r\n"
                     "\r\n"
                     "   -q   \r\n"
                     "-l:3\r\n"
                     "-x\r\n");
  ASSERT_EQ(readAs(kTessaryn, {"-u:cmduser", "-l:1"}), std::nullopt);
  EXPECT_EQ(user().name, "CMDUSER");
  EXPECT_EQ(options().detailLevel, 1);
  EXPECT_TRUE(options().quiet);
  EXPECT_EQ(options().illegalOption, (std::array<bool, kMaxReportedParameter + 1>{}));
  EXPECT_FALSE(fake.trace.on());  // -x in the file is not the trace option
}

// The listing starts with From, Subject and Date shown, and -f, -s and -d each take one away. So
// "-g -d" leaves From and Subject, row 6 of the table: 30, 43, 0.
TEST_F(OptionsTest, TabularWidthsForEveryFieldChoice) {
  fake.country.info.timeFormat = 1;  // the 24-hour clock
  struct Case {
    std::vector<std::string> parameters;
    std::array<std::uint8_t, 3> widths;
  };
  const Case cases[] = {
      {{"-g"}, {24, 32, 18}},
      {{"-g", "-d"}, {30, 43, 0}},
      {{"-g", "-s"}, {56, 0, 18}},
      {{"-g", "-s", "-d"}, {66, 0, 0}},
      {{"-g", "-f"}, {0, 56, 18}},
      {{"-g", "-f", "-d"}, {0, 66, 0}},
      {{"-g", "-f", "-s"}, {0, 0, 18}},
      {{"-g", "-f", "-s", "-d"}, {24, 32, 18}},  // none chosen: all four shown
      {{}, {0, 0, 0}},                           // not tabular: not set
  };
  for (const Case& c : cases) {
    ASSERT_EQ(readAs(kQuelp, c.parameters), std::nullopt);
    EXPECT_EQ(options().columnWidths, c.widths) << ::testing::PrintToString(c.parameters);
  }
  // Read again to look at the flags themselves: the widths alone cannot tell whether attachments
  // were turned on, as they have no column.
  ASSERT_EQ(readAs(kQuelp, {"-g", "-f", "-s", "-d"}), std::nullopt);
  EXPECT_TRUE(options().showFrom && options().showSubject && options().showDate &&
              options().showAttachments);
  // This mode starts with no field shown, so -iF leaves From as the only one, row 4: 66, 0, 0.
  ASSERT_EQ(readAs(kTessaryn, {"-g", "-iF"}), std::nullopt);
  EXPECT_EQ(options().columnWidths, (std::array<std::uint8_t, 3>{66, 0, 0}));
  // A 12-hour time with its "am" or "pm" needs one more character.
  fake.country.info.timeFormat = 0;
  ASSERT_EQ(readAs(kQuelp, {"-g"}), std::nullopt);
  EXPECT_EQ(options().columnWidths, (std::array<std::uint8_t, 3>{24, 32, 19}));
}

// All four labels come out 13 characters wide. The second reading has no -i, so messageInfo is off
// and the labels of the first must be gone again.
TEST_F(OptionsTest, FieldLabelsFilledToOneWidth) {
  ASSERT_EQ(readAs(kTessaryn, {"-i"}), std::nullopt);
  EXPECT_EQ(options().fieldLabels, (std::array<std::string, 4>{"From:        ", "Subject:     ",
                                                               "Date:        ", "Attachment:  "}));
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_EQ(options().fieldLabels, (std::array<std::string, 4>{}));
}

// The change to a mail count happens after the parameters are traced, so its line comes last. It
// clears the shown fields but not tabular, and with none chosen the widths are those for all
// fields.
TEST_F(OptionsTest, ListingCountSwitchTracedAfterTheUser) {
  fake.trace.setOn(true);
  fake.country.info.timeFormat = 1;
  ASSERT_EQ(readAs(kQuelp, {"-n", "-g"}), std::nullopt);
  EXPECT_TRUE(fake.output().ends_with("# par2 =[-g]\n# Compatibility Skelmor !\n"))
      << fake.output();
  EXPECT_TRUE(options().tabular);
  EXPECT_EQ(options().columnWidths, (std::array<std::uint8_t, 3>{24, 32, 18}));
}

}  // namespace
}  // namespace tessaryn
