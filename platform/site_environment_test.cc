/*
 * Checks site.env from its text up to its place on disk. The parser and the name check are run on
 * plain strings, the layering over the environment on a fake host, and the search on real files in
 * a temporary directory. In the search tests the fake host's program path decides which
 * directories are looked in.
 */
#include "platform/site_environment.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/site_environment_system.h"
#include "platform/testing/fake_system.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

namespace tt = tessaryn::testing;
using Values = std::map<std::string, std::string, std::less<>>;

TEST(SiteEnvironment, ReadsNameValueLinesAsTheyStand) {
  struct Case {
    const char* label;
    // A std::string, since one case holds a NUL byte, which is joined in as a string of its own so
    // that the text does not end there.
    std::string text;
    Values values;
    std::vector<std::string> problems;
  } cases[] = {
      {"a backslash is a backslash", "NB=C:\\NB\n", {{"NB", "C:\\NB"}}, {}},
      {"comments, blank lines, CR LF and no last line end",
       "# the site\r\n\r\n  # indented\r\nDOS_DRIVE_C=/srv/pmail\r\nNB=C:\\NB",
       {{"DOS_DRIVE_C", "/srv/pmail"}, {"NB", "C:\\NB"}},
       {}},
      {"blanks around name and value, and quotes, left out",
       "\tNB = \"C:\\NB\" \nDOS_SPEAKER='none'\nPMRSC=\"DE\n",
       {{"NB", "C:\\NB"}, {"DOS_SPEAKER", "none"}, {"PMRSC", "\"DE"}},
       {}},
      {"a value may hold = and # and be empty",
       "DOS_DRIVE_H=/srv/a=b#c\nDOS_CONSOLE=\n",
       {{"DOS_DRIVE_H", "/srv/a=b#c"}, {"DOS_CONSOLE", ""}},
       {}},
      {"the last of a name wins", "NB=C:\\OLD\nNB=C:\\NB\n", {{"NB", "C:\\NB"}}, {}},
      {"a byte-order mark is no part of the first name",
       "\xEF\xBB\xBFNB=C:\\NB\n",
       {{"NB", "C:\\NB"}},
       {}},
      {"only site variables, each line that gives nothing named",
       "PMUSER=ann\nexport NB=C:\\NB\nnb=C:\\NB\nDOS_DRIVE_AA=/x\nDOS_DRIVE_=/x\nNB\n=x\n"
       "NB=C:\\" +
           std::string(1, '\0') + "NB\nDOS_COUNTRY=49\nDOS_KEYBOARD=gr\n",
       {{"DOS_COUNTRY", "49"}},
       {"line 1: \"PMUSER\" is not a variable site.env sets",
        "line 2: \"export NB\" is not a variable site.env sets",
        "line 3: \"nb\" is not a variable site.env sets",
        "line 4: \"DOS_DRIVE_AA\" is not a variable site.env sets",
        "line 5: \"DOS_DRIVE_\" is not a variable site.env sets", "line 6: not NAME=value",
        "line 7: \"\" is not a variable site.env sets", "line 8: holds a NUL byte",
        "line 10: \"DOS_KEYBOARD\" is not a variable site.env sets"}},
  };
  for (const Case& c : cases) {
    const SiteEnvironment site = parseSiteEnvironment(c.text);
    EXPECT_EQ(site.values, c.values) << c.label;
    EXPECT_EQ(site.problems, c.problems) << c.label;
  }
}

TEST(SiteEnvironment, TheSiteVariablesAreTheOnesThatNameTheSite) {
  for (const char* name : {"NB", "PMRSC", "NW_STATION", "DOS_DRIVE_A", "DOS_DRIVE_Z", "DOS_COUNTRY",
                           "DOS_CODEPAGE", "DOS_CONSOLE", "DOS_SPEAKER"})
    EXPECT_TRUE(isSiteVariable(name)) << name;
  // DOS_DRIVE_a and DOS_DRIVE_1 have the right length and prefix, so they fail on the A to Z range
  // alone.
  for (const char* name :
       {"PMUSER", "MV", "DOS_KEYBOARD", "DOS_DRIVE_a", "DOS_DRIVE_1", "PATH", "nb", ""})
    EXPECT_FALSE(isSiteVariable(name)) << name;
}

TEST(SiteEnvironmentSystem, TheEnvironmentWinsAndTheFileFillsWhatItLeavesUnset) {
  // Three kinds of variable: NB set to another value than the file's, DOS_CONSOLE set but empty,
  // and PMUSER, which the file does not name.
  tt::FakeSystem host({{"NB", "C:\\MINE"}, {"DOS_CONSOLE", ""}, {"PMUSER", "ann"}});
  SiteEnvironmentSystem system(
      host, parseSiteEnvironment("NB=C:\\NB\nDOS_CONSOLE=utf8\nDOS_DRIVE_C=/srv/pmail\n"));
  EXPECT_EQ(system.environment("NB"), "C:\\MINE");
  EXPECT_EQ(system.environment("DOS_CONSOLE"), "");  // set, though empty
  EXPECT_EQ(system.environment("DOS_DRIVE_C"), "/srv/pmail");
  EXPECT_EQ(system.environment("PMUSER"), "ann");
  EXPECT_EQ(system.environment("DOS_DRIVE_D"), std::nullopt);
  const SiteEnvironment site = system.siteEnvironment();
  // PMUSER is missing here although the host sets it: only names that the file gives a value are
  // looked up.
  EXPECT_EQ(site.setByEnvironment, (std::set<std::string, std::less<>>{"DOS_CONSOLE", "NB"}));
  EXPECT_EQ(site.usedValue("DOS_DRIVE_C"), "/srv/pmail");
  // The file's NB is still in site.values; usedValue hides it because the environment has its own.
  EXPECT_EQ(site.usedValue("NB"), std::nullopt);
}

TEST(FindSiteEnvironment, BesideTheProgramFirstThenTheConfigurationDirectory) {
  tt::TempDir dir;
  dir.makeDir("bin");
  tt::FakeSystem host;
  // From this path the search takes bin/ first and then etc/tessaryn/ beside bin, as for any
  // PREFIX/bin.
  host.path = dir / "bin/tessaryn";
  EXPECT_EQ(findSiteEnvironment(host).hostPath, "");  // none anywhere

  dir.write("etc/tessaryn/site.env", "NB=C:\\ETC\n");
  SiteEnvironment site = findSiteEnvironment(host);
  EXPECT_EQ(site.hostPath, dir / "etc/tessaryn/site.env");
  EXPECT_EQ(site.values, (Values{{"NB", "C:\\ETC"}}));

  // The file under etc/tessaryn stays in place, so this shows which of the two wins. Its values
  // are not merged with those of the first.
  dir.write("bin/site.env", "NB=C:\\BIN\n");
  site = findSiteEnvironment(host);
  EXPECT_EQ(site.hostPath, dir / "bin/site.env");
  EXPECT_EQ(site.values, (Values{{"NB", "C:\\BIN"}}));
}

TEST(FindSiteEnvironment, AFileThatCannotBeReadGivesNothingAndSaysSo) {
  tt::TempDir dir;
  // The path exists, so it counts as found and ends the search with a failure. The readable file
  // written next must not be used in its place, which the hostPath and the empty values below
  // show.
  dir.makeDir("bin/site.env");  // a directory where the file should be
  dir.write("etc/tessaryn/site.env", "NB=C:\\ETC\n");
  tt::FakeSystem host;
  host.path = dir / "bin/tessaryn";
  const SiteEnvironment site = findSiteEnvironment(host);
  EXPECT_EQ(site.hostPath, dir / "bin/site.env");
  EXPECT_TRUE(site.readFailure.has_value());
  EXPECT_TRUE(site.values.empty());
}

TEST(FindSiteEnvironment, ALongFileIsReadToTheLimit) {
  tt::TempDir dir;
  std::string text = "NB=C:\\NB\n";
  // The first line is 9 bytes, so the file has 65545 and passes the limit by 9. The run of '#' is
  // cut in the middle, but what is left of it is still a comment and adds no problem of its own.
  text += std::string(kSiteEnvironmentLimit, '#');
  dir.write("site.env", text);
  tt::FakeSystem host;
  // The file lies beside the program, so the first directory searched already has it.
  host.path = dir / "tessaryn";
  const SiteEnvironment site = findSiteEnvironment(host);
  EXPECT_EQ(site.values, (Values{{"NB", "C:\\NB"}}));
  // Stops the test here if the list has another length, since the next line reads its first
  // element.
  ASSERT_EQ(site.problems.size(), 1u);
  EXPECT_EQ(site.problems[0], "longer than 65536 bytes: the rest is not read");
}

}  // namespace
}  // namespace tessaryn::platform
