/*
 * Checks which environment settings make the console transcode to UTF-8, and that encode follows
 * the same decision. Each case builds its own console, for code page 852, on a fake system given
 * that case's variables.
 */
#include "platform/linux_console.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"

namespace tessaryn::platform {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

TEST(LinuxConsole, TranscodesForAUtf8CharacterSetOnly) {
  // The DOS_CONSOLE rows pair it with a LANG that points the other way, so raw and UTF8 are seen
  // to win; the unknown value fancy still gives UTF-8 under a UTF-8 LANG.
  struct Case {
    Environment environment;
    bool utf8;
  } cases[] = {
      {{}, false},
      {{{"LANG", "C"}}, false},
      {{{"LANG", "cs_CZ.UTF-8"}}, true},
      {{{"LANG", "de_DE.utf8"}}, true},
      {{{"LANG", "de_DE.ISO-8859-1"}}, false},
      {{{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, true},
      {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}}, false},  // LC_ALL wins
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, true},         // empty counts as unset
      {{{"DOS_CONSOLE", "raw"}, {"LANG", "en_US.UTF-8"}}, false},
      {{{"DOS_CONSOLE", "UTF8"}, {"LANG", "C"}}, true},
      {{{"DOS_CONSOLE", "fancy"}, {"LANG", "en_US.UTF-8"}}, true},
  };
  for (const Case& c : cases) {
    testing::FakeSystem system(c.environment);
    LinuxConsole console(system, 852);
    SCOPED_TRACE(::testing::Message() << "expected utf8 " << c.utf8);
    EXPECT_EQ(console.transcodesToUtf8(), c.utf8);
    // Bytes above 7Fh tell the two modes apart: they turn into multi-byte characters or come back
    // unchanged.
    const std::string latin2 = "Kon\x9F\xD8 \xC4";  // "Končě ─" in code page 852
    EXPECT_EQ(console.encode(latin2), c.utf8 ? std::string("Končě ─") : latin2);
  }
}

}  // namespace
}  // namespace tessaryn::platform
