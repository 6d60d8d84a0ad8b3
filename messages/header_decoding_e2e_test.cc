// The new-mail listing of the built program with encoded senders and
// subjects: through a translation table of the site's, and through iconv for
// a charset no table covers, byte for byte in the code page and as UTF-8.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/testing/resource_file_builder.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::ProgramResult;

// Relative to the temporary directory that serves as drive C, so the programs see it as
// C:\PMAIL\JOHN.
constexpr const char* kMailbox = "pmail/john/";

// Each test has its own temporary site: it writes tables and messages there first, then starts the
// built program and compares its standard output.
class HeaderDecodingEndToEnd : public ::testing::Test {
 protected:
  // A message in JOHN's new-mail directory, or with `directory` elsewhere.
  void mail(const std::string& name, const std::string& from, const std::string& subject,
            const std::string& directory = kMailbox) {
    site.write(directory + name, "From: " + from + "\r\nSubject: " + subject +
                                     "\r\nDate: Wed, 12 Mar 97 10:20:30 +0100\r\n\r\nBody\r\n");
  }

  // The site's stand-alone table in the mailbox, without extension: the first
  // place looked at when PMRSC is not set ("pm-lmtt." is pm-lmtt). It
  // translates ISO-8859-2 to code page 852, as the site built it.
  void siteTable() {
    // F8 is ř, ED is í and E8 is č. The targets are the same bytes that the iconv route gives for
    // code page 852, so the listing alone cannot tell the two routes apart; the '# Conversion='
    // lines do.
    site.write(
        std::string(kMailbox) + "pm-lmtt",
        testing::resourceFileWithTables(
            {{"ISO-8859-2", testing::tableMapping({{0xF8, 0xFD}, {0xED, 0xA1}, {0xE8, 0x9F}})}}));
  }

  ProgramResult quelp(const std::string& console, const std::string& codePage,
                      std::vector<std::string> arguments = {}) {
    // Written anew before each run, so every run starts with the same nb.off.
    site.write(std::string(kMailbox) + "nb.off", "<ROOT>\r\n");
    return run("quelp", console, codePage, std::move(arguments));
  }

  ProgramResult run(const std::string& program, const std::string& console,
                    const std::string& codePage, std::vector<std::string> arguments) {
    testing::ProgramRun child;
    child.program = testing::buildPath(program);
    child.arguments = std::move(arguments);
    // C:\NB is the directory nb of the site, because DOS_DRIVE_C maps drive C to the temporary
    // directory.
    child.environment["NB"] = "C:\\NB";
    child.environment["DOS_DRIVE_C"] = site.path();
    child.environment["PMUSER"] = "john";
    // 'raw' leaves the output in the bytes of the code page, 'utf8' turns it into UTF-8; the tests
    // compare both.
    child.environment["DOS_CONSOLE"] = console;
    child.environment["DOS_CODEPAGE"] = codePage;
    child.workingDirectory = site.path();
    return testing::run(child);
  }

  // The listing's sender and subject lines.
  static std::vector<std::string> fields(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `end` is set in the condition before the body or the step reads it. Text after the last
    // newline is not looked at.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = output.substr(start, end - start);
      if (line.starts_with("Subject:") || line.starts_with("From:")) lines.push_back(line);
    }
    return lines;
  }

  static std::vector<std::string> lines(const std::string& output, const std::string& prefix) {
    std::vector<std::string> found;
    std::size_t start = 0;
    // compare clips the length at the end of the output, so a prefix longer than what is left just
    // does not match.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
      if (output.compare(start, prefix.size(), prefix) == 0)
        found.push_back(output.substr(start, end - start));
    return found;
  }

  testing::TempDir site;
};

TEST_F(HeaderDecodingEndToEnd, Latin2WordsThroughTheSitesTable) {
  siteTable();
  // The blank between the subject's two encoded words is dropped, as MIME asks; the one in the
  // listing comes from the '_' that closes the first word.
  mail("1A2B3C4D.CNM", "=?iso-8859-2?Q?Ji=F8=ED?= <jiri@example.org>",
       "Re: =?ISO-8859-2?Q?P=F8=EDloha_?= =?ISO-8859-2?Q?=E8=2E_2?=");

  const ProgramResult raw = quelp("raw", "852");
  EXPECT_EQ(fields(raw.standardOutput),
            (std::vector<std::string>{"Subject:     Re: P\xFD\xA1loha \x9F. 2",
                                      "From:        Ji\xFD\xA1"}));
  EXPECT_EQ(raw.exitCode, 1);

  const ProgramResult utf8 = quelp("utf8", "852");
  EXPECT_EQ(fields(utf8.standardOutput),
            (std::vector<std::string>{"Subject:     Re: Příloha č. 2", "From:        Jiří"}));

  const ProgramResult traced = quelp("raw", "852", {"-x"});
  // One line for the sender's word and one for each of the subject's two. The name is traced in
  // capitals although the sender's word has it in small letters.
  EXPECT_EQ(lines(traced.standardOutput, "# Conversion="),
            std::vector<std::string>(3, "# Conversion=table ISO-8859-2"));
  const std::vector<std::string> found =
      lines(traced.standardOutput, "# C:\\PMAIL\\JOHN\\pm-lmtt.");
  // Must stop the test on failure, since found[0] is read next.
  ASSERT_EQ(found.size(), 1u);  // found at the first place, searched once
  EXPECT_EQ(found[0], "# C:\\PMAIL\\JOHN\\pm-lmtt.  err=0");
}

TEST_F(HeaderDecodingEndToEnd, Utf8WordsWithoutATable) {
  mail("1A2B3C4D.CNM", "=?UTF-8?B?SmnFmcOtIE5vdsOhaw==?= <jiri@example.org>",
       "=?utf-8?b?UMWZw61sb2hhIMSNLiAy?= =?UTF-8?Q?_=E2=82=AC_=C5=91?=");

  // The UTF-8 output is made from the text in the code page, so what the code page lacks stays
  // lost there: € is '?' under both, and ř is r under 437.
  const struct {
    std::string codePage;
    std::vector<std::string> raw;
    std::vector<std::string> utf8;
  } cases[] = {
      {"852",
       {"Subject:     P\xFD\xA1loha \x9F. 2 ? \x8B", "From:        Ji\xFD\xA1 Nov\xA0k"},
       {"Subject:     Příloha č. 2 ? ő", "From:        Jiří Novák"}},
      // Code page 437 lacks ř, č and ő: their base letters stand; € has none.
      {"437",
       {"Subject:     Pr\xA1loha c. 2 ? o", "From:        Jir\xA1 Nov\xA0k"},
       {"Subject:     Príloha c. 2 ? o", "From:        Jirí Novák"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fields(quelp("raw", c.codePage).standardOutput), c.raw) << c.codePage;
    EXPECT_EQ(fields(quelp("utf8", c.codePage).standardOutput), c.utf8) << c.codePage;
  }
  EXPECT_EQ(lines(quelp("raw", "852", {"-x"}).standardOutput, "# Conversion="),
            (std::vector<std::string>{"# Conversion=iconv UTF-8 to 852",
                                      "# Conversion=iconv UTF-8 to 852",
                                      "# Conversion=iconv UTF-8 to 852"}));
}

TEST_F(HeaderDecodingEndToEnd, NoticeboardInformationLinesWithBothKinds) {
  siteTable();
  site.write("nb/nb.id", "LONGNAME: Board\r\n");
  // One subject takes both routes: the first word's charset is in the site's table, the second
  // word's is not and goes through iconv.
  mail("00000001.cnb", "=?UTF-8?Q?Ji=C5=99=C3=AD?= <jiri@example.org>",
       "=?ISO-8859-2?Q?P=F8=EDloha?= =?UTF-8?B?IMSNLiAy?=", "nb/");

  const ProgramResult raw = run("tessaryn", "raw", "852", {"-i", "-oh"});
  EXPECT_EQ(
      fields(raw.standardOutput),
      (std::vector<std::string>{"Subject:     P\xFD\xA1loha \x9F. 2", "From:        Ji\xFD\xA1"}));
  EXPECT_EQ(raw.exitCode, 1);
  const ProgramResult utf8 = run("tessaryn", "utf8", "852", {"-i", "-oh"});
  EXPECT_EQ(fields(utf8.standardOutput),
            (std::vector<std::string>{"Subject:     Příloha č. 2", "From:        Jiří"}));
  // Trace lines follow the order of decoding, not of printing: the listing has the subject above
  // the sender.
  const ProgramResult traced = run("tessaryn", "raw", "852", {"-i", "-oh", "-x"});
  EXPECT_EQ(lines(traced.standardOutput, "# Conversion="),
            (std::vector<std::string>{"# Conversion=iconv UTF-8 to 852",  // the sender comes first
                                      "# Conversion=table ISO-8859-2",
                                      "# Conversion=iconv UTF-8 to 852"}));
}

}  // namespace
}  // namespace tessaryn
