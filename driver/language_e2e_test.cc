// The language choice as a user meets it: the built program started with a
// country, code page, keyboard layout or PMRSC of its own greets the user in
// that language, in the bytes of the language's code page.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "services/catalogue.h"
#include "testsupport/program_run.h"

namespace tessaryn {
namespace {

struct LanguageRun {
  std::map<std::string, std::string> environment;
  std::string traceLine;
  int slot;  // whose header is shown
};

TEST(LanguageOfTheProgram, FollowsCountryKeyboardAndPmrsc) {
  const LanguageRun runs[] = {
      {{{"DOS_COUNTRY", "1"}, {"DOS_CODEPAGE", "437"}, {"PMRSC", "de"}},
       "# CountryCode=1 CodePage=437 PMRSC=DE LangVersion=3",
       3},
      {{{"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", "852"}},
       "# CountryCode=42 CodePage=852 PMRSC= LangVersion=2",
       2},
      {{{"DOS_COUNTRY", "41"}, {"DOS_CODEPAGE", "850"}, {"DOS_KEYBOARD", "SF"}},
       "# CountryCode=41 CodePage=850 PMRSC= LangVersion=5",
       5},
      {{{"DOS_COUNTRY", "41"}, {"DOS_CODEPAGE", "850"}},
       "# CountryCode=41 CodePage=850 PMRSC= LangVersion=3",
       3},
      {{{"DOS_COUNTRY", "7"}, {"DOS_CODEPAGE", "866"}},
       "# CountryCode=7 CodePage=866 PMRSC= LangVersion=12",
       12},
      {{{"DOS_COUNTRY", "33"}, {"DOS_CODEPAGE", "850"}},
       "# CountryCode=33 CodePage=850 PMRSC= LangVersion=1",
       1},
      {{{"DOS_COUNTRY", "49"}, {"DOS_CODEPAGE", "850"}, {"PMRSC", "ca"}},
       "# CountryCode=49 CodePage=850 PMRSC=CA LangVersion=1",
       1},
  };
  const Catalogue catalogue;
  for (const LanguageRun& run : runs) {
    SCOPED_TRACE(run.traceLine);
    ::tessaryn::testing::ProgramRun program;
    program.arguments = {"-x", "-q"};
    program.environment["PMUSER"] = "john";
    for (const auto& [name, value] : run.environment) program.environment[name] = value;
    const std::string out = ::tessaryn::testing::run(program).standardOutput;
    EXPECT_EQ(out.substr(0, out.find('\n')), run.traceLine);
    const std::string& title = catalogue.message(run.slot, 72);
    EXPECT_NE(out.find("\n" + title.substr(0, title.find('%'))), std::string::npos) << out;
    std::string forUser = catalogue.message(run.slot, 73);
    forUser.replace(forUser.find('%'), 1, "JOHN");
    EXPECT_NE(out.find("\n" + forUser + "\n"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tessaryn
