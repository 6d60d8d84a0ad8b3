// The bare word of the new-mail count: a word is the user name, a text that
// begins with its ":" is none and leaves the name given before.

#include <string>

#include <gtest/gtest.h>

#include "driver/option_parser.h"
#include "noticeboards/selection.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

TEST(BareWordOfTheNewMailCount, IsTheUserNameUnlessItIsNoWord) {
  struct Case {
    std::string text;
    std::string userName;
    bool illegal;
  } cases[] = {
      {"jsmith", "JSMITH", false}, {"jsmith:x", "JSMITH", false},  // the part before the ":" is the
                                                                   // word
      {":x", "JOHN", true},        {":", "JOHN", true},           {"  :x  ", "JOHN", true},
  };
  for (const Case& c : cases) {
    testing::FakeServices fake;
    fake.options.skelmorCompat = true;
    Selection selection(fake.nls, fake.trace);
    OptionParser parser(fake.services(), fake.screen(), fake.options, selection);
    parser.parseOption("-u:john", 1);
    parser.parseOption(c.text, 2);
    EXPECT_EQ(fake.options.userName, c.userName) << c.text;
    EXPECT_EQ(fake.options.illegalOption[2], c.illegal) << c.text;
  }
}

}  // namespace
}  // namespace tessaryn
