/*
 * Runs parseSetting over a table of lines and checks which count as settings and how key and value
 * come out, then that settingKey brings a name to the same form.
 */
#include "mailbox/settings_lines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mailbox/testing/mailbox_fixture.h"

namespace tessaryn {
namespace {

TEST(SettingsLinesTest, ParsesKeyAndValueWithoutBlanks) {
  testing::MailboxFixture f;
  struct Case {
    const char* line;
    bool isSetting;
    const char* key;
    const char* value;
  } cases[] = {
      {"Static new mail directory path = H:\\MAIL\\~8", true, "STATICNEWMAILDIRECTORYPATH",
       "H:\\MAIL\\~8"},
      {"\tHome mailbox location=C:\\MY MAIL", true, "HOMEMAILBOXLOCATION", "C:\\MYMAIL"},
      {"a = b = c", true, "A", "b=c"},
      {"[Section] = x", false, "", ""},
      {"   [Section]", false, "", ""},
      {"no equals sign", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    auto setting = parseSetting(c.line, f.nls);
    // The assertion stops the test on a mismatch, so the dereferences below are reached only with
    // a setting present; key and value of the other cases are not compared.
    ASSERT_EQ(setting.has_value(), c.isSetting) << c.line;
    if (!setting) continue;
    EXPECT_EQ(setting->key, c.key) << c.line;
    EXPECT_EQ(setting->value, c.value) << c.line;
  }
  EXPECT_EQ(settingKey("static NEW mail Directory Path", f.nls), "STATICNEWMAILDIRECTORYPATH");
}

}  // namespace
}  // namespace tessaryn
