/*
 * Checks that path text comes apart into the expected base and names, that text without a path is
 * refused, and which names count as plain. Whole DosPath values are compared, so a field filled in
 * by mistake fails a case as well.
 */
#include "dos/dos_path.h"

#include <gtest/gtest.h>

namespace tessaryn::dos {
namespace {

using Names = std::vector<std::string>;

// Puts the components before the optional arguments; the braces below follow the field order of
// DosPath, so a change of that order must be matched here.
DosPath pathOf(PathBase base, Names components, char drive = 0, std::string server = {},
               std::string volume = {}) {
  return DosPath{base, drive, std::move(server), std::move(volume), std::move(components)};
}

TEST(ParseDosPath, TakesEveryFormApart) {
  struct Case {
    std::string text;
    DosPath expected;
  };
  // The last text is given a length of 11 because a bare literal would end at its NUL; one "\" is
  // left after the NUL, which parsing must cut off.
  const Case cases[] = {
      {"C:\\PMAIL\\JOHN", pathOf(PathBase::Drive, {"PMAIL", "JOHN"}, 'C')},
      {"c:/pmail/john/", pathOf(PathBase::Drive, {"pmail", "john"}, 'C')},
      {"H:mail\\users", pathOf(PathBase::Drive, {"mail", "users"}, 'H')},
      {"C:", pathOf(PathBase::Drive, {}, 'C')},
      {"FS1\\SYS:\\MAIL\\1A0002F", pathOf(PathBase::Volume, {"MAIL", "1A0002F"}, 0, "FS1", "SYS")},
      {"fs1/sys:mail", pathOf(PathBase::Volume, {"mail"}, 0, "FS1", "SYS")},
      {"\\sys:\\mail\\1A", pathOf(PathBase::Volume, {"mail", "1A"}, 0, "", "SYS")},
      {"SYS:MAIL", pathOf(PathBase::Volume, {"MAIL"}, 0, "", "SYS")},
      {"\\\\fs1\\sys\\Mail", pathOf(PathBase::Volume, {"Mail"}, 0, "FS1", "SYS")},
      {"/srv/pmail\\Nb.Id", pathOf(PathBase::HostRoot, {"srv", "pmail", "Nb.Id"})},
      {"/tmp/a:b", pathOf(PathBase::HostRoot, {"tmp", "a:b"})},
      {"\\PMAIL", pathOf(PathBase::HostRoot, {"PMAIL"})},
      {"nb\\\\staff\\.\\..\\x", pathOf(PathBase::CurrentDirectory, {"nb", "staff", "..", "x"})},
      {".", pathOf(PathBase::CurrentDirectory, {})},
      // DOS ignores a "." at the end of a name: "pm-lmtt." is pm-lmtt.
      {"C:\\PM\\pm-lmtt.", pathOf(PathBase::Drive, {"PM", "pm-lmtt"}, 'C')},
      {"/srv/mail.\\john./nb.id", pathOf(PathBase::HostRoot, {"srv", "mail", "john", "nb.id"})},
      {"a..\\..\\...", pathOf(PathBase::CurrentDirectory, {"a.", "..", "..."})},
      {std::string("C:\\NB.PM#\0\\X", 11), pathOf(PathBase::Drive, {"NB.PM#"}, 'C')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseDosPath(c.text), c.expected) << c.text;
  }
}

TEST(ParseDosPath, RejectsTextThatIsNoPath) {
  // In order: no text, two without a volume name, a separator left inside the volume, a server
  // without a share, and neither of them.
  for (const char* text : {"", ":x", "FS1\\:x", "A\\B\\C:x", "\\\\FS1", "\\\\"}) {
    EXPECT_EQ(parseDosPath(text), std::nullopt) << text;
  }
}

TEST(IsPlainName, OnlyANameAloneIsOne) {
  for (const char* name : {"00000041.CNB", "nb.id", "!A.CNM", "...x"})
    EXPECT_TRUE(isPlainName(name)) << name;
  for (std::string_view name : {"", ".", "..", "B\\X.CNB", "../X.CNB", "C:X.CNB", "/X"})
    EXPECT_FALSE(isPlainName(name)) << name;
  // Without the length the text would end after X and pass as plain.
  EXPECT_FALSE(isPlainName(std::string_view("X\0Y", 3)));
}

}  // namespace
}  // namespace tessaryn::dos
