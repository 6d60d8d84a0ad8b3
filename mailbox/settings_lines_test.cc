#include "mailbox/settings_lines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mailbox/testing/fake_platform.h"

namespace tessaryn {
namespace {

using testing::MemoryFileSystem;

std::vector<std::string> linesOf(const std::string& bytes) {
  MemoryFileSystem files;
  files.files["C:\\S.INI"] = bytes;
  SettingsLines reader(files);
  EXPECT_EQ(reader.open("C:\\S.INI"), platform::dos::kSuccess);
  std::vector<std::string> lines;
  for (std::string line; reader.readLine(line);) lines.push_back(line);
  reader.close();
  EXPECT_EQ(files.openHandles(), 0);
  return lines;
}

TEST(SettingsLinesTest, SplitsLinesAsADosTextFile) {
  const std::string long300(300, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF and a last line without one", "a = 1\r\nb\n\nlast", {"a = 1", "b", "", "last"}},
      {"Ctrl-Z ends the file", "a\r\n\x1A" "b\r\n", {"a"}},
      {"a long line is cut at 255 and its rest skipped", long300 + "\r\nnext\n",
       {std::string(255, 'a'), "next"}},
      {"255 characters and CR LF come out whole", std::string(255, 'b') + "\r\n",
       {std::string(255, 'b')}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << c.name;
}

TEST(SettingsLinesTest, OpensReadOnlyAndSharedAndReportsAMissingFile) {
  MemoryFileSystem files;
  SettingsLines reader(files);
  EXPECT_EQ(reader.open("C:\\NONE.INI"), platform::dos::kFileNotFound);
  std::string line;
  EXPECT_FALSE(reader.readLine(line));
  ASSERT_EQ(files.opens.size(), 1u);
  EXPECT_EQ(files.opens[0].access, platform::FileAccess::Read);
  EXPECT_EQ(files.opens[0].sharing, platform::FileSharing::DenyNone);
}

TEST(SettingsLinesTest, ParsesKeyAndValueWithoutBlanks) {
  testing::RunFixture f;
  struct Case {
    const char* line;
    bool isSetting;
    const char* key;
    const char* value;
  } cases[] = {
      {"Static new mail directory path = H:\\MAIL\\~8", true, "STATICNEWMAILDIRECTORYPATH", "H:\\MAIL\\~8"},
      {"\tHome mailbox location=C:\\MY MAIL", true, "HOMEMAILBOXLOCATION", "C:\\MYMAIL"},
      {"a = b = c", true, "A", "b=c"},
      {"[Section] = x", false, "", ""},
      {"   [Section]", false, "", ""},
      {"no equals sign", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    auto setting = parseSetting(c.line, f.nls);
    ASSERT_EQ(setting.has_value(), c.isSetting) << c.line;
    if (!setting) continue;
    EXPECT_EQ(setting->key, c.key) << c.line;
    EXPECT_EQ(setting->value, c.value) << c.line;
  }
  EXPECT_EQ(settingKey("static NEW mail Directory Path", f.nls), "STATICNEWMAILDIRECTORYPATH");
}

}  // namespace
}  // namespace tessaryn
