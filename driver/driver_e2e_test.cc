// The built program end to end: real child processes with a clean
// environment (English, raw code-page bytes, no terminal).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nls/catalogue_texts.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

// The usage screen's texts as the user reads them, by message number.
const std::vector<std::string> kUsage = {
    "",
    "Usage:    Tessaryn [options]   or   Skelmor [options]   or   Quelp [options]",
    " Options for all modes:",
    " -u:<Username>       Username for this session.",
    " -o   -oh  -od       Omit screen output: all; heading; detailed noticeboards;",
    " -ot  -o0                                total sum; zero total summ.",
    " -q                  Quiet mode - don't play the sound. ",
    " -e                  Count only unexpired messages. ",
    " -1                  Stop as soon as 1st new message is found.",
    " -v   -vd  -vt       Display the number of unread vs. number of all messages.",
    " -m                  Find the number of unread mail in the user's mailbox.",
    " -r   -mn            Don't print Read & kept newmail from the newmail folder",
    " -p                  Pause when the output finishes with new messages.",
    " -b                  Break screen pages",
    " -c                  Newmail information for Current server only",
    " -g                  Tabular output of -I informations (columnwise output).",
    " -y                  Mark the contents of all checked noticeboards as read.",
    " ",
    " Options for Tessaryn and Skelmor modes only:",
    " -%s:<Server>        %Identifies the preferred server with user's mailbox.",
    " -%d:<DirectoryPath> %Full noticeboard directory path (if different from NB).",
    " -%a                 %Force standalone operation.",
    " -%l:#               %Max. detailed listed nb level (default -l:0).",
    " -%f                 %Print long (full) names of noticeboards.",
    " -%n:<nb_path>       %Nb path to test for new messages. Default checks all.",
    "                     Option can be used multiple times on the command line.",
    " -%n:@FileWithPaths  %Check more <nb_path>s listed in a text file.",
    " -i                  Print inform. about message (From,Subject,Date,Attach).",
    " -i***  * = F S D A      Print only specif. fields (From,Subject,Date,Attach).",
    " ",
    " ",
    " Options for Quelp mode only:",
    " -f                  Write no From",
    " -d                  Write no Date",
    " -s                  Write no Subject",
    " -l                  List attachments",
    " -a                  Pause when the output finishes Anyhow",
    " -n                  Output only number of messages (same as SKELMOR)",
    " -h                  Hide away, no mail -> no output. Same as -o0.",
    " -e                  Don't print a hEader. Same as -oh.",
    " -z                  Don't clear screen at startup ",
    " ",
    "NOTE: \":\" must appear between options and parameters. Options may be specified",
    "using either \"/\" or \"-\". The -u option depends on your having rights to the",
    "specified user's mailbox and may be subject to other restrictions at your site.",
    " ",
    "Usage:    Vorlund [options] ",
    " Options:",
    " -u:<Username>       Username for this session.",
    " -o   -oh  -od       Omit screen output: all; heading; detailed noticeboards;",
    " -ot  -o0                                total sum; zero total summ.",
    " -q                  Quiet mode - don't play the sound. ",
    " -v   -vd  -vt       Display the number of expired vs. number of all messages.",
    " -p                  Pause when the output finishes with expired messages.",
    " -b                  Break screen pages",
    " -g                  Tabular output of -I informations (columnwise output)",
    " -d:<DirectoryPath>  Full noticeboard directory path (if different from NB).",
    " -a                  Force standalone operation.",
    " -l:#                Max. detailed listed nb level (default -l:0).",
    " -f                  Print long (full) names of noticeboards.",
    " -n:<nb_path>        Nb path to test for expired messages. Default checks all.",
    "                         Can be used multiple times on the command line.",
    " -n:@FileWithPaths   Check more <nb_path>s listed in a text file.",
    " -i                  Print inform. about message (From,Subject,Date,Attach).",
    " -i***  * = F S D A      Print only specif. fields (From,Subject,Date,Attach).",
    " -k                  Kill expired messages.",
    " ",
    " ",
    " ",
    " ",
};

// In the expected output this stands on a line of its own between two pages; paged() adds it there
// and not after the last page.
const std::string kPrompt = "Press any key for continue...";
const std::string kCredit = "1995-2026 Tessaryn Tym";  // code page 437 shows no accent
const std::string kInfoTitle = "Pegasus Mail new message information - 2.20  " + kCredit;
const std::string kExpiryTitle = "Noticeboards expired messages - 2.20  " + kCredit;
// The prompt comes on top of these 24 lines and takes the twenty-fifth row of the screen.
constexpr std::size_t kPageLines = 24;  // no terminal: the last row is 24

// Message 70 is the program's own contact line.
std::string contactLine() { return std::string(englishTexts()[69]); }

// The last line gets its newline too, so joined pages can be put end to end and compared with the
// raw output.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Both ends of the range are included. The numbers are message numbers: the empty entry at index 0
// of kUsage makes index and message number agree, so an entry added or dropped there shifts every
// range used below.
void add(std::vector<std::string>& lines, int first, int last) {
  for (int n = first; n <= last; ++n) lines.push_back(kUsage[static_cast<std::size_t>(n)]);
}

// Messages 19 to 26 with their two placeholders filled.
void addServerOptions(std::vector<std::string>& lines, const std::string& prefix,
                      const std::string& blank) {
  // The first placeholder sits before the option letter and the second before its description.
  // With "" and " ", message 21 starts " -a" and keeps its description one blank further right;
  // with "!" and "" it starts " -!a". Either way one character is put in, so the descriptions stay
  // in the same column.
  for (int n = 19; n <= 26; ++n) {
    std::string text = kUsage[static_cast<std::size_t>(n)];
    // Message 25 continues the text above it and has no placeholder, hence the test for npos:
    // replace at npos would throw.
    if (auto at = text.find('%'); at != std::string::npos) text.replace(at, 1, prefix);
    // The same search finds the second placeholder only because the first is already gone, so a
    // prefix must not itself contain a percent sign.
    if (auto at = text.find('%'); at != std::string::npos) text.replace(at, 1, blank);
    lines.push_back(text);
  }
}

// A full page: blank lines up to the page length.
void fill(std::vector<std::string>& lines) {
  // resize would cut a page that is too long and hide the surplus lines, so the length is checked
  // first. A failure here leaves only this helper; the calling test goes on and fails as well.
  ASSERT_LE(lines.size(), kPageLines);
  // The filler is a single blank, not an empty string, because the program's blank lines hold one
  // too.
  lines.resize(kPageLines, " ");
}

// Pages joined by the prompt, which ends its line once the wait is over.
std::string paged(const std::vector<std::vector<std::string>>& pages) {
  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The prompt goes before each page but the first, so three pages hold two prompts and a single
    // page has none.
    if (i > 0) text += kPrompt + "\n";
    text += joined(pages[i]);
  }
  return text;
}

// Runs the named program to its end; the entries of environment are set over whatever the
// ProgramRun already holds.
tt::ProgramResult runAs(const std::string& name, std::vector<std::string> arguments,
                        const std::map<std::string, std::string>& environment = {}) {
  tt::ProgramRun run;
  run.program = tt::buildPath(name);
  run.arguments = std::move(arguments);
  for (auto& [key, value] : environment) run.environment[key] = value;
  return tt::run(run);
}

// The usage text takes three pages, with message 1 repeated at the top of the second and third.
// The server options come twice: plain on the second page, and with "!" before the letter on the
// Quelp page, where several of the plain letters mean something else.
TEST(UsageScreen, NoticeboardInformationModeOnATwentyFiveLineScreen) {
  std::vector<std::string> first = {" ", kInfoTitle, " "};
  add(first, 1, 17);
  // 3 heading lines, 17 messages and 4 more make exactly 24, so this page needs no filling.
  add(first, 42, 45);
  std::vector<std::string> second = {" ", " "};
  add(second, 1, 1);
  add(second, 18, 18);
  addServerOptions(second, "", " ");
  add(second, 27, 30);
  // Only 16 lines are in place by now (2 + 1 + 1 + 8 + 4), so 8 blank ones follow before the
  // prompt.
  fill(second);
  std::vector<std::string> third = {" ", " "};
  add(third, 1, 1);
  add(third, 31, 31);
  addServerOptions(third, "!", "");
  add(third, 32, 41);
  third.push_back(" ");
  // The contact line is the 24th of the page. No prompt follows it, since the output ends here.
  third.push_back(contactLine());

  tt::ProgramResult result = runAs("tessaryn", {"-?"});
  EXPECT_EQ(result.exitCode, 200);
  EXPECT_EQ(result.standardOutput, paged({first, second, third}));
}

TEST(UsageScreen, ExpiryModeShowsOnlyItsOwnOptions) {
  std::vector<std::string> first = {" ", kExpiryTitle};
  // 2 heading lines and 22 messages fill the page. Unlike the information mode, the next page
  // starts straight with message 68, without blank lines or a repeated usage line.
  add(first, 46, 67);
  std::vector<std::string> second;
  add(second, 68, 69);
  add(second, 42, 45);
  second.push_back(" ");
  second.push_back(contactLine());

  tt::ProgramResult result = runAs("vorlund", {"/?"});
  EXPECT_EQ(result.exitCode, 200);
  EXPECT_EQ(result.standardOutput, paged({first, second}));
  // -@ turns a noticeboard-information run into an expiry run.
  EXPECT_EQ(runAs("tessaryn", {"-@", "-h"}).standardOutput, result.standardOutput);
}

// Usage ends with 200 and a missing user name with 222, but skelmor reports 0 for both. That
// agrees with exitStatus, which under skelmorCompat turns a code below 0 or above 150 into 0.
TEST(ExitCodes, SpecialCodesAndTheNewMailCountMode) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string firstLine;
  } cases[] = {
      {"tessaryn", {"-?"}, 200, " "},
      {"skelmor", {"-?"}, 0, " "},
      {"tessaryn", {}, 222, "Illegal Username"},
      {"skelmor", {}, 0, "Illegal Username"},
      {"tessaryn", {"-o"}, 222, "Illegal Username"},  // shown even under -o
  };
  for (const auto& c : cases) {
    tt::ProgramResult result = runAs(c.name, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    // Only the first line is compared. Without a newline find gives npos and substr takes the
    // whole text, so empty output fails the comparison instead of throwing.
    EXPECT_EQ(result.standardOutput.substr(0, result.standardOutput.find('\n')), c.firstLine)
        << c.name << "\n"
        << result.standardOutput;
  }
}

TEST(IllegalOptions, ReportedBelowTheHeaderInParameterOrderUpToTheTwentieth) {
  // Three of these four are illegal. The legal "-q" then pads the list to 19 without adding a line
  // to the report, which puts the next two arguments at positions 20 and 21.
  std::vector<std::string> arguments = {"-u:john", "-j", "/W", "-t:5"};
  while (arguments.size() < 19) arguments.push_back("-q");
  // The usage text lists -z for Quelp mode only, so tessaryn rejects it.
  arguments.push_back("-z");  // the 20th parameter
  arguments.push_back("-#");  // the 21st is never reported
  tt::ProgramResult result = runAs("tessaryn", arguments);
  std::string expected =
      joined({" ", kInfoTitle, "for user JOHN", "Illegal option: -j", "Illegal option: /W",
              "Illegal option: -t:5", "Illegal option: -z"});
  // Only the start of the output is compared, so whatever the run prints after the report does not
  // matter here.
  EXPECT_EQ(result.standardOutput.substr(0, expected.size()), expected) << result.standardOutput;
  EXPECT_EQ(result.standardOutput.find("-#"), std::string::npos);
}

// Gives each test its own directory, in which the program runs, so that relative trace names land
// there and can be read back through dir.
class TraceFile : public ::testing::Test {
 protected:
  // PMUSER supplies the user name; without one the run would stop at "Illegal Username". The
  // program is left at ProgramRun's default.
  tt::ProgramResult runIn(std::vector<std::string> arguments) {
    tt::ProgramRun run;
    run.arguments = std::move(arguments);
    run.workingDirectory = dir.path();
    run.environment["PMUSER"] = "john";
    return tt::run(run);
  }
  tt::TempDir dir;
};

TEST_F(TraceFile, HoldsTheNormalOutputAndTheTraceLines) {
  tt::ProgramResult result = runIn({"-x:trace.log"});
  EXPECT_EQ(result.standardOutput, "");
  std::string log = dir.read("trace.log");
  // rfind with position 0 can match only at the very start, so this checks that the log begins
  // with the text.
  EXPECT_EQ(log.rfind("# CountryCode=1 ", 0), 0u) << log;
  for (const std::string& text :
       {"\n \n" + kInfoTitle + "\nfor user JOHN\n", std::string("\n# NB=\n")})
    EXPECT_NE(log.find(text), std::string::npos) << text << " in:\n" << log;
  // No noticeboard root: the count is -1, traced signed, reported as 255.
  std::string end = "\n# pocetcelkem=-1\n# ERRORLEVEL=-1\n";
  // min keeps the subtraction from wrapping round when the log is shorter than the expected end;
  // the comparison then fails and prints the log.
  EXPECT_EQ(log.substr(log.size() - std::min(log.size(), end.size())), end) << log;
  // exitStatus traces the code before it masks it with 0xFF, so -1 stands in the log while the
  // process ends with 255.
  EXPECT_EQ(result.exitCode, 255);
}

TEST_F(TraceFile, AppendingKeepsEveryRunAfterASeparatorLine) {
  const std::string separator = "#" + std::string(46, '-') + "\n";
  runIn({"-x:+trace.log"});
  std::string once = dir.read("trace.log");
  // An assertion that stops the test, because the expected text further down is made by cutting
  // the separator off the front of this log.
  ASSERT_EQ(once.rfind(separator, 0), 0u) << once;
  runIn({"-x:+trace.log"});
  // Two equal runs must leave equal text, so this holds only while the trace contains nothing that
  // changes from run to run, such as the time.
  EXPECT_EQ(dir.read("trace.log"), once + once);
  // Without "+" the file is emptied first.
  runIn({"-x:trace.log"});
  // The separator belongs to appending only, so the log of a plain run is the appended one without
  // it.
  std::string expected = once.substr(separator.size());
  std::string parameter = "[-x:+trace.log]";
  // The trace repeats the parameters in brackets, so the "+" is the one other difference between
  // the two logs.
  expected.replace(expected.find(parameter), parameter.size(), "[-x:trace.log]");
  EXPECT_EQ(dir.read("trace.log"), expected);
}

TEST_F(TraceFile, AFileThatCannotBeCreatedLeavesEverythingOnTheStandardOutput) {
  tt::ProgramResult result = runIn({"-x:missing\\trace.log"});
  // The directory in the name does not exist, and the program must not create it to make the trace
  // file possible.
  EXPECT_FALSE(dir.exists("missing"));
  EXPECT_NE(result.standardOutput.find(kInfoTitle), std::string::npos) << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("# ERRORLEVEL="), std::string::npos)
      << result.standardOutput;
}

// Each environment sets one bad value. "-x" without a file name puts the trace on the standard
// output, where the country code can be read, and "-?" ends the run without a user name.
TEST(LanguageChoice, UnknownCountryCodePageOrLocaleGivesEnglish) {
  std::map<std::string, std::string> environments[] = {
      {{"DOS_COUNTRY", "999"}},
      {{"DOS_CODEPAGE", "4711"}},
      {{"LANG", "xx_YY.UTF-8"}},
      {{"LANG", "not a locale"}},
  };
  for (const auto& environment : environments) {
    tt::ProgramResult result = runAs("tessaryn", {"-x", "-?"}, environment);
    EXPECT_EQ(result.exitCode, 200);
    EXPECT_NE(result.standardOutput.find("# CountryCode=1 "), std::string::npos)
        << environment.begin()->second << "\n"
        << result.standardOutput;
    // The country code alone would not show which texts were used, so the English usage line is
    // looked for too.
    EXPECT_NE(result.standardOutput.find(kUsage[1]), std::string::npos);
  }
}

}  // namespace
}  // namespace tessaryn
