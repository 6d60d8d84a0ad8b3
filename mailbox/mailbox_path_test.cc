/*
 * Table tests for the two path functions: the replacement of tilde codes, the flag that reports
 * ~B, the 79-character limits, and the server named by a path. A fake system supplies the
 * environment, so the results don't depend on the machine's own variables.
 */
#include "mailbox/mailbox_path.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"

namespace tessaryn {
namespace {

TEST(ExpandTildeCodesTest, ReplacesEveryCode) {
  testing::FakeSystem system;
  // In A~%E%~%E%B the two codes touch: the closing "%" of the first must be used up, or it would
  // be taken for the start of something else.
  system.variables = {{"MAILDIR", "mail\\users"}, {"HOME", "/x"}, {"E", "e"}};
  struct Case {
    const char* pathTemplate;
    const char* expanded;
  } cases[] = {
      {"C:\\PMAIL\\~8", "C:\\PMAIL\\John"},
      {"C:\\~N\\~B", "C:\\John\\1A0002F"},
      {"H:~%MAILDIR%\\~8", "H:mail\\users\\John"},
      {"~%NOSUCH%X", "X"},
      {"~%MAILDIR", "mail\\users"},  // no closing "%": the name runs to the end
      {"A~%E%~%E%B", "AeeB"},
      {"A~~B", "A~B"},
      {"A~XB", "AB"},
      {"A~n", "A"},  // codes are matched as written
      {"C:\\~", "C:\\"},
      {"~", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandTildeCodes(c.pathTemplate, "John", "1A0002F", system).text, c.expanded)
        << c.pathTemplate;
}

// The object ID passed here is empty, so the flag has to come from the code in the template and
// not from the text inserted.
TEST(ExpandTildeCodesTest, TellsWhetherTheObjectIdWasUsed) {
  testing::FakeSystem system;
  struct Case {
    const char* pathTemplate;
    bool usesObjectId;
  } cases[] = {
      {"FS1\\SYS:\\MAIL\\~B", true},
      {"C:\\~B\\~8", true},
      {"C:\\PMAIL\\~8", false},
      {"A~~B", false},     // a tilde and a letter B
      {"~%B~B%X", false},  // the name of a variable
      {"~b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandTildeCodes(c.pathTemplate, "John", "", system).usesObjectId, c.usesObjectId)
        << c.pathTemplate;
}

TEST(ExpandTildeCodesTest, KeepsTemplateAndResultTo79Characters) {
  testing::FakeSystem system;
  const std::string user(30, 'u');
  // The code beyond the 79th character of the template is never seen.
  EXPECT_EQ(expandTildeCodes(std::string(78, 'a') + "~8", user, "", system).text,
            std::string(78, 'a'));
  // Uncut, this would be 3 + 30 + 1 + 30 + 1 + 30 = 95 characters, from a template of only 11.
  EXPECT_EQ(expandTildeCodes("C:\\~8\\~8\\~8", user, "", system).text.size(), 79u);
  // The "~" is the 79th character and the "B" the 80th, so the cut separates them and no code is
  // seen.
  EXPECT_FALSE(expandTildeCodes(std::string(78, 'a') + "~B", user, "", system).usesObjectId);
}

TEST(ServerFromPathTest, FindsTheServerAPathNames) {
  struct Case {
    const char* path;
    const char* server;
  } cases[] = {
      {"FS1/SYS:MAIL\\1A0002F", "FS1"},
      {"FS1\\SYS:MAIL", "FS1"},
      {"\\\\FS1\\SYS\\MAIL", "FS1"},
      {"C:\\PMAIL\\MAIL", ""},
      {"SYS:MAIL\\X", ""},
      {"\\\\FS1", ""},
      {"\\PMAIL\\X", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(serverFromPath(c.path), c.server) << c.path;
}

}  // namespace
}  // namespace tessaryn
