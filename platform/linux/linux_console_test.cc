/*
 * Checks how the console picks the host character set from the environment and transcodes code
 * page bytes to it. Each case builds a console over a fake system with its own variables, so the
 * locale of the machine running the tests does not decide the result.
 */
#include "platform/linux/linux_console.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"
#include "platform/testing/fake_system.h"

namespace tessaryn::platform {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

TEST(LinuxConsole, TranscodesToTheLocalesCharacterSet) {
  const std::string latin2 = "Kon\x9F\xD8 \xC4";  // "Končě ─" in code page 852
  struct Case {
    Environment environment;
    std::string charset;
    // With an empty charset the bytes must come out unchanged. Otherwise a character the set lacks
    // is replaced by a near one: ISO-8859-1 has no č, ě or box line, so they become c, e and a
    // hyphen.
    std::string shown;
  } cases[] = {
      {{}, "", latin2},
      {{{"LANG", "C"}}, "", latin2},
      {{{"LANG", "cs_CZ.UTF-8"}}, "UTF-8", "Končě ─"},
      {{{"LANG", "de_DE.utf8"}}, "UTF-8", "Končě ─"},
      {{{"LANG", "cs_CZ.ISO-8859-2"}}, "ISO-8859-2", "Kon\xE8\xEC -"},  // no box line there
      {{{"LANG", "de_DE.ISO-8859-1"}}, "ISO-8859-1", "Konce -"},
      {{{"LANG", "ru_RU.KOI8-R@latin"}}, "KOI8-R", "Konce \x80"},
      {{{"LANG", "xx_YY.NO-SUCH-SET"}}, "", latin2},  // iconv cannot convert to it
      {{{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, "UTF-8", "Končě ─"},
      {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}}, "", latin2},     // LC_ALL wins
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "UTF-8", "Končě ─"},  // empty counts as unset
      {{{"DOS_CONSOLE", "raw"}, {"LANG", "en_US.UTF-8"}}, "", latin2},
      {{{"DOS_CONSOLE", "UTF8"}, {"LANG", "C"}}, "UTF-8", "Končě ─"},
      {{{"DOS_CONSOLE", "fancy"}, {"LANG", "en_US.UTF-8"}}, "UTF-8", "Končě ─"},
  };
  for (const Case& c : cases) {
    testing::FakeSystem system(c.environment);
    LinuxConsole console(system, 852);
    SCOPED_TRACE(::testing::Message() << "expected " << c.charset);
    EXPECT_EQ(console.hostCharset(), c.charset);
    EXPECT_EQ(console.encode(latin2), c.shown);
  }
}

TEST(LinuxConsole, TranscodesFromTheCodePageItIsGiven) {
  testing::FakeSystem system(Environment{{"DOS_CONSOLE", "utf8"}});
  LinuxConsole console(system, 850);
  EXPECT_EQ(console.encode("nov\xEC"), "nový");  // ý in 850
  // The change applies to the next encode() of the same console: ý is 0xEC before it and 0x98
  // after.
  console.setCodePage(dos::kCodePageKamenicky);
  EXPECT_EQ(console.encode("nov\x98"), "nový");  // ý in Kamenicky
}

}  // namespace
}  // namespace tessaryn::platform
