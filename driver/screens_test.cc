#include "driver/screens.h"

#include <string>

#include <gtest/gtest.h>

#include "driver/exit.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::FakeServices;

const std::string kTitle = "Pegasus Mail new message information - 2.20  1995-2026 Tessaryn T";

TEST(Header, UserLineFollowsTheMode) {
  struct Case {
    bool networked;
    bool expiry;
    std::string user;
    std::string lastLines;
  } cases[] = {
      {true, false, "JOHN", kTitle + "ym\nfor user FS1/JOHN\n"},
      {false, false, "JOHN", kTitle + "ym\nfor user JOHN\n"},
      {false, false, "%", kTitle + "ym\n \n"},  // the usage screen's header
      {true, false, "A%B", kTitle + "ym\nfor user FS1/A%B\n"},
      {true, true, "JOHN", "Noticeboards expired messages - 2.20  1995-2026 Tessaryn Tym\n"},
  };
  for (const auto& c : cases) {
    FakeServices fake;  // code page 437: the credit's accent cannot be shown
    fake.options.networked = c.networked;
    fake.options.expiryMode = c.expiry;
    User user;
    user.serverName = "FS1";
    user.name = c.user;
    printHeader(fake.out, fake.catalogue, fake.nls, fake.options, user);
    EXPECT_EQ(fake.output(), " \n" + c.lastLines) << c.user;
  }
}

TEST(Header, CreditIsShownInTheConsoleAlphabetWhateverTheSourceAlphabet) {
  struct Case {
    std::uint16_t codePage;
    Alphabet source;
    char shownLetter;  // the credit's y with acute accent as it reaches the screen
  } cases[] = {
      {852, Alphabet::Ascii, '\xEC'}, {852, Alphabet::Latin2, '\xEC'},
      {895, Alphabet::Ascii, '\x98'}, {895, Alphabet::Latin2, '\x98'},
      {437, Alphabet::Latin2, 'y'},
  };
  for (const auto& c : cases) {
    FakeServices fake;
    fake.country.activeCodePage = c.codePage;
    fake.nls.selectSourceAlphabet(c.source);
    fake.options.expiryMode = true;
    printHeader(fake.out, fake.catalogue, fake.nls, fake.options, User{});
    std::string expected = " \nNoticeboards expired messages - 2.20  1995-2026 Tessaryn T";
    expected += c.shownLetter;
    EXPECT_EQ(fake.output(), expected + "m\n") << c.codePage;
    EXPECT_EQ(fake.nls.sourceAlphabet(), c.source) << "the source alphabet is restored";
  }
}

// The usage screen on a tall screen (more than 30 lines) pages only at its
// end; the exit code follows the mode.
TEST(Usage, TallScreenKeepsTheFirstBlocksTogether) {
  FakeServices fake;
  fake.console.lastRowNumber = 49;
  fake.console.keys = {'k'};
  const RunEnd end = showUsage(fake.out, fake.catalogue, fake.nls, fake.console, fake.options);
  EXPECT_EQ(exitStatus(end, fake.options, fake.out, fake.trace), 200);
  EXPECT_EQ(fake.console.clears, 1);
  const std::string& out = fake.output();
  // 3 header lines, 17 + 4 messages, two blanks, then message 18 directly.
  std::string afterNote = "restrictions at your site.\n \n \n \n Options for Tessaryn";
  EXPECT_NE(out.find(afterNote), std::string::npos) << out;
  EXPECT_NE(out.find(" -s:<Server>         Identifies"), std::string::npos);
  EXPECT_NE(out.find(" -!s:<Server>        Identifies"), std::string::npos);
  // Blank lines fill the first page to 49; the prompt then starts the
  // Quelp page.
  std::string pageEnd = std::string(" \n") + "Press any key for continue...\n \n \nUsage:";
  EXPECT_NE(out.find(pageEnd), std::string::npos);
  EXPECT_TRUE(fake.console.keys.empty());
}

TEST(Usage, ExitCodeAndPausesAtTheEnd) {
  struct Case {
    bool skelmorCompat;
    bool pauseAlways;
    int status;
    std::size_t keysLeft;
  } cases[] = {
      {false, false, 200, 1},
      {true, false, 0, 1},
      {false, true, 200, 0},  // a pause given before -? still applies
  };
  for (const auto& c : cases) {
    FakeServices fake;
    fake.console.keys = {'1', '2'};
    fake.options.skelmorCompat = c.skelmorCompat;
    fake.options.pauseAlways = c.pauseAlways;
    fake.options.expiryMode = true;  // 2 + 28 lines: one page prompt
    const RunEnd end = showUsage(fake.out, fake.catalogue, fake.nls, fake.console, fake.options);
    EXPECT_EQ(exitStatus(end, fake.options, fake.out, fake.trace), c.status);
    EXPECT_EQ(fake.console.keys.size(), c.keysLeft);
  }
}

}  // namespace
}  // namespace tessaryn
