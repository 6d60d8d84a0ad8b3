// The site check (--check) as an administrator meets it: the built program
// on the sample site and on sites set up wrong, each problem on a line of
// its own saying what to set, and nothing on the site changed.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
namespace tt = tessaryn::testing;

// The text after the label of the report's line `label`; "?" when there is none.
std::string lineOf(const std::string& output, const std::string& label) {
  // A report line carries its label padded to 17 characters, so "not seen" (8) plus nine spaces is
  // cut off and the value starts at index 17. The space added to the label keeps "NB" from
  // matching a longer label, and the size test keeps substr from throwing on a short line. The
  // first matching line wins, so a label that occurs twice has to be searched for in the whole
  // output.
  for (const std::string& line : tt::linesOf(output))
    if (line.starts_with(label + " ") && line.size() >= 17) return line.substr(17);
  // A line of exactly 17 characters gives an empty value, so "?" tells a missing line from an
  // empty one.
  return "?";
}

std::vector<std::string> problemsOf(const std::string& output) {
  std::vector<std::string> problems;
  // The nine characters of "problem: " are dropped and the report's order is kept, so a test can
  // compare the whole list and fail on an extra problem as well as on a missing one.
  for (const std::string& line : tt::linesOf(output))
    if (line.starts_with("problem: ")) problems.push_back(line.substr(9));
  return problems;
}

// A copy of the sample site in `dir`/site.
std::string copySample(const tt::TempDir& dir) {
  // Without the recursive option, copy would take the files directly in the directory and leave
  // out its subdirectories. Tests that alter the site work on this copy, so the sample the others
  // read stays as it is.
  fs::copy(tt::sourcePath("examples/site"), dir / "site", fs::copy_options::recursive);
  return dir / "site";
}

// Every file below `directory` with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& directory) {
  std::map<std::string, std::string> contents;
  // Two results are equal when the same paths hold the same bytes; a changed time stamp or an
  // added empty directory does not show.
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file()) {
      // Binary mode keeps Windows from translating line ends, which would hide a change in them.
      std::ifstream in(entry.path(), std::ios::binary);
      contents[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return contents;
}

TEST(SiteCheck, TheSampleSiteHasNoProblemAndEachPartIsNamed) {
  const std::string site = tt::sourcePath("examples/site");
  tt::ProgramRun run = tt::siteRun(site, {"--check", "-m"});
  const tt::ProgramResult result = tt::run(run);
  const std::string& out = result.standardOutput;
  EXPECT_EQ(result.exitCode, 0) << out;
  EXPECT_EQ(problemsOf(out), std::vector<std::string>{}) << out;
  // The line break in front pins the verdict to a line of its own, not the tail of another.
  EXPECT_NE(out.find("\nno problems found\n"), std::string::npos) << out;
  EXPECT_EQ(lineOf(out, "user"), "JOHN (from PMUSER)");
  EXPECT_EQ(lineOf(out, "PMUSER"), "john (from the environment)");
  EXPECT_EQ(lineOf(out, "noticeboards"), "6 new or unread messages");
  EXPECT_NE(out.find("not seen         Acme.Board: its access list leaves the user out\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(": switched off by nb.off\n"), std::string::npos) << out;
  // The value begins with a path that depends on where the sources lie, so the end alone is
  // compared here and in the next two checks.
  EXPECT_TRUE(lineOf(out, "read status").ends_with(": 3 records, writable")) << out;
  EXPECT_TRUE(lineOf(out, "new-mail folder").ends_with(": 3 new messages")) << out;
  EXPECT_TRUE(lineOf(out, "nb.off").ends_with(": read")) << out;
  // What drive C: maps to differs between hosts; it is enough that the report has the line.
  EXPECT_NE(lineOf(out, "drive C:"), "?") << out;
  EXPECT_EQ(result.standardError, "");

  // With -n, the boards it does not select.
  const std::string selected = tt::run(tt::siteRun(site, {"--check", "-n:Staff"})).standardOutput;
  EXPECT_NE(selected.find("not seen         Acme.Sales: not among those -n or nb.on select\n"),
            std::string::npos)
      << selected;
}

TEST(SiteCheck, SavesDeletesAndRestoresNothing) {
  tt::TempDir dir;
  const std::string site = copySample(dir);
  // A save killed between its renames left the read status as nb.~pm.
  fs::rename(site + "/pmail/john/NB.PM#", site + "/pmail/john/nb.~pm");
  // A message past its noticeboard's age limit of 30 days.
  const std::string old = site + "/nb/Staff/News/00000031.cnb";
  // The new time is 45 days before the file's own, not before now, so the message is past the 30
  // days unless its original time lay in the future.
  fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(24 * 45));
  // Taken after the rename and the ageing, so that these preparations do not count as changes.
  const auto before = contentsOf(site);
  for (const char* mode : {"tessaryn", "vorlund"}) {
    tt::ProgramRun run = tt::siteRun(site, {"--check", "-y", "-k"});
    run.program = tt::buildPath(mode);
    const tt::ProgramResult result = tt::run(run);
    EXPECT_NE(result.standardOutput.find("no problems found"), std::string::npos)
        << mode << result.standardOutput;
    EXPECT_EQ(contentsOf(site), before) << mode;
  }
  // The same runs without --check restore, save and delete.
  for (const char* mode : {"tessaryn", "vorlund"}) {
    // This is the control for the loop above: with the same options but no --check the site does
    // change, so the equal contents there were not for want of anything to do.
    tt::ProgramRun run = tt::siteRun(site, {"-y", "-k"});
    run.program = tt::buildPath(mode);
    // The outcome is read from the disk below, so the run's own result is dropped.
    static_cast<void>(tt::run(run));
  }
  // The aged message has gone, and the read status is back under its proper name from nb.~pm.
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(site + "/pmail/john/NB.PM#"));
}

TEST(SiteCheck, EachProblemSaysWhatToSet) {
  // Each case starts from the usual environment, takes the names in `unset` away and then applies
  // `set`, so a name in both would end up set.
  struct Case {
    const char* label;
    std::vector<std::string> unset;          // left out of the usual site's environment
    std::map<std::string, std::string> set;  // set on top of it
    std::vector<std::string> problems;       // "SITE" for the site's directory
  } cases[] = {
#ifdef _WIN32
      // Windows has a C: of its own.
      {"a root on a drive Windows does not have",
       {},
       {{"NB", "Q:\\NB"}},
       {"the noticeboard root Q:\\NB is not there: set NB to the directory that holds the "
        "site's nb.id"}},
#else
      {"a DOS root and mailbox without DOS_DRIVE_C",
       {"DOS_DRIVE_C"},
       {{"NB", "C:\\NB"}},
       {"drive C: is not mapped (set DOS_DRIVE_C): the noticeboard root C:\\NB, the home mailbox "
        "C:\\PMAIL\\JOHN, the new-mail folder C:\\PMAIL\\JOHN"}},
#endif
      {"no user", {"PMUSER"}, {}, {"no user name: set PMUSER, or give -u:NAME"}},
      {"a station file that is not there",
       {},
       {{"NW_STATION", "C:\\NOWHERE\\station.ini"}},
       {"NW_STATION names C:\\NOWHERE\\station.ini, which cannot be read as a station file: set "
        "NW_STATION to the station file, or leave it unset for a standalone PC"}},
      {"a root that holds no nb.id",
       {},
       {{"NB", "C:\\PMAIL"}},
       {"the noticeboard root C:\\PMAIL holds no nb.id: set NB to the directory that holds the "
        "site's nb.id"}},
  };
  const std::string site = tt::sourcePath("examples/site");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The run is built anew for each case, so one case's environment does not leak into the next.
    tt::ProgramRun run = tt::siteRun(site, {"--check", "-m"});
    for (const std::string& name : c.unset) run.environment.erase(name);
    for (const auto& [name, value] : c.set) run.environment[name] = value;
    const tt::ProgramResult result = tt::run(run);
    // The whole list is compared: without DOS_DRIVE_C, for example, the three paths on C: must
    // share one problem line, not give three.
    EXPECT_EQ(problemsOf(result.standardOutput), c.problems) << result.standardOutput;
    EXPECT_EQ(result.exitCode, 1);
  }
}

TEST(SiteCheck, WithoutNbTheDefaultBesideTheProgramIsNamed) {
  tt::TempDir dir;
  tt::ProgramRun run = tt::siteRun(tt::sourcePath("examples/site"), {"--check"});
  run.environment.erase("NB");
  const tt::ProgramResult result = tt::run(run);
  const std::vector<std::string> problems = problemsOf(result.standardOutput);
  // An assertion that ends the test, because problems[0] is read next and must exist.
  ASSERT_EQ(problems.size(), 1u) << result.standardOutput;
  // The path in the middle depends on where the program was built, so the message is checked from
  // both ends.
  EXPECT_TRUE(problems[0].starts_with("the noticeboard root ")) << problems[0];
  EXPECT_TRUE(problems[0].ends_with(
      "NB is not there: set NB (in the environment or site.env) to the directory that holds "
      "the site's nb.id"))
      << problems[0];
  EXPECT_TRUE(lineOf(result.standardOutput, "noticeboard root")
                  .ends_with("NB (NB unset: the default beside the program)"))
      << result.standardOutput;
  EXPECT_EQ(result.exitCode, 1);
}

TEST(SiteCheck, AReadOnlyReadStatusIsTheUsersWish) {
  tt::TempDir dir;
  const std::string site = copySample(dir);
  // The remove option clears the three write bits and leaves the others, so the file can still be
  // read and its 3 records counted.
  fs::permissions(site + "/pmail/john/NB.PM#",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const tt::ProgramResult result = tt::run(tt::siteRun(site, {"--check", "-y"}));
  EXPECT_TRUE(lineOf(result.standardOutput, "read status")
                  .ends_with(": 3 records, read-only on purpose (-y leaves it as it is)"))
      << result.standardOutput;
  // A read-only status is reported but is no problem, hence 0 and not the 1 of a site set up
  // wrong.
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
}

TEST(SiteCheck, SaysWhichValueCameFromSiteEnv) {
  tt::TempDir dir;
  const std::string site = tt::sourcePath("examples/site");
#ifdef _WIN32
  const std::string program = dir / "tessaryn.exe";
  fs::copy_file(tt::buildPath("tessaryn"), program);
  const std::string siteFile = dir.path() + "\\site.env";  // as the program names itself
#else
  const std::string siteFile = dir / "site.env";
  const std::string program = dir / "tessaryn";
  // The program is started through the link, and the site.env expected to be read is the one
  // beside the link, not beside the built file.
  fs::create_symlink(tt::buildPath("tessaryn"), program);
#endif
  dir.write("site.env", "NB=C:\\NB\nDOS_DRIVE_C=" + site + "/nb\nPMUSER=ann\n");
  // Built by hand instead of with siteRun, so that this test sets no NB in the environment and the
  // file's value is the one reported.
  tt::ProgramRun run;
  run.program = program;
  run.arguments = {"--check"};
  run.environment["DOS_DRIVE_C"] = site;
  run.environment["PMUSER"] = "john";
  const tt::ProgramResult result = tt::run(run);
  const std::string& out = result.standardOutput;
  EXPECT_EQ(lineOf(out, "NB"), "C:\\NB (from site.env)") << out;
  EXPECT_EQ(lineOf(out, "DOS_DRIVE_C"),
            site + " (from the environment; site.env's " + site + "/nb is not used)")
      << out;
  EXPECT_TRUE(lineOf(out, "site.env").ends_with("site.env: read")) << out;
  EXPECT_EQ(problemsOf(out),
            std::vector<std::string>{"site.env " + siteFile +
                                     " line 3: \"PMUSER\" is not a variable site.env sets (it "
                                     "sets NB, PMRSC, NW_STATION and the DOS_ variables)"})
      << out;
  EXPECT_EQ(result.exitCode, 1);
}

TEST(SiteCheck, OnANetWareStationTheMailboxOfEveryAttachedServerIsNamed) {
  tt::TempDir dir;
  tt::copyStation(dir.path());
  const tt::ProgramResult result = tt::run(tt::stationRun(dir.path(), {"--check", "-m"}));
  const std::string& out = result.standardOutput;
  EXPECT_EQ(lineOf(out, "user"), "JOHN (from the NetWare login)") << out;
  EXPECT_EQ(lineOf(out, "NetWare"), "the station of NW_STATION") << out;
  // Both servers' lines carry the same label and lineOf would return the first alone, so the whole
  // output is searched.
  EXPECT_NE(out.find("new-mail folder  [FS1] FS1\\SYS:\\MAIL\\1A0002F = "), std::string::npos)
      << out;
  EXPECT_NE(out.find("new-mail folder  [FS2] FS2\\SYS:\\MAIL\\2B00011 = "), std::string::npos)
      << out;
  EXPECT_EQ(lineOf(out, "new mail"), "2 mailboxes with new mail") << out;
  EXPECT_EQ(result.exitCode, 0) << out;
}

#ifndef _WIN32
// Query programs that are shell scripts: Linux only.
TEST(SiteCheck, RunsTheQueryProgramsAndNamesOneThatDoesNotStart) {
  tt::TempDir dir;
  // The program gets a directory of its own, so that the pmsystem.ini written below lies beside
  // the link it is started by.
  fs::create_directories(dir / "bin");
  fs::create_symlink(tt::buildPath("tessaryn"), dir / "bin/tessaryn");
  // The script's second argument is the number of an open descriptor, through which it hands back
  // "ann" and a closing NUL. The 1<> form opens it for reading and writing without truncating it.
  dir.write("query-user.sh", "#!/bin/sh\nprintf 'ann\\0' 1<>\"/dev/fd/$2\"\n");
  // A file just written has no execute permission, and without it the script could not be started.
  fs::permissions(dir / "query-user.sh", fs::perms::owner_all);
  // The second program, missing.sh, is never created, so one query runs and the other fails to
  // start in the same check.
  dir.write("bin/pmsystem.ini",
            tt::crlf("Query program for user name = " + dir / "query-user.sh" +
                     "\nQuery program for new mail directory = " + dir / "missing.sh\n"));
  tt::ProgramRun run = tt::siteRun(tt::sourcePath("examples/site"), {"--check"});
  run.program = dir / "bin/tessaryn";
  const tt::ProgramResult result = tt::run(run);
  const std::string& out = result.standardOutput;
  // The answer "ann" is reported as ANN and wins over the PMUSER that siteRun supplies.
  EXPECT_EQ(lineOf(out, "user"), "ANN (from the site's user-name query program)") << out;
  EXPECT_EQ(lineOf(out, "pmsystem.ini"), dir / "bin/pmsystem.ini: read") << out;
  EXPECT_NE(out.find("query program    " + dir / "query-user.sh: ran\n"), std::string::npos) << out;
  const std::vector<std::string> problems = problemsOf(out);
  ASSERT_EQ(problems.size(), 1u) << out;
  // The text after the colon is the reason for the failure, which is left open here.
  EXPECT_TRUE(problems[0].starts_with("the new-mail query program " + dir / "missing.sh" +
                                      " did not start: "))
      << problems[0];
  EXPECT_EQ(result.exitCode, 1);
}
#endif

}  // namespace
}  // namespace tessaryn
