// The built program on hostile input: files that are not files, garbage and
// oversized values. Every run must end, with the program's ordinary result.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;
namespace fs = std::filesystem;

// A site on drive C: with the user JOHN's standalone mailbox C:\PMAIL\JOHN
// and one noticeboard holding one message; the program is linked into the
// scratch directory so that its option file lies there too.
class HostileInput : public ::testing::Test {
 protected:
  HostileInput() {
    dir.write("nb/nb.id", "SHORTNAME Root\r\n");
    dir.write("nb/00000001.cnb", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n");
    dir.makeDir("pmail/john");
    fs::create_symlink(tt::buildPath("tessaryn"), dir / "tessaryn");
  }
  tt::ProgramResult start(std::vector<std::string> arguments,
                          const std::map<std::string, std::string>& environment = {}) {
    tt::ProgramRun run = tt::siteRun(dir.path(), std::move(arguments));
    for (const auto& [name, value] : environment) run.environment[name] = value;
    run.program = dir / "tessaryn";
    run.workingDirectory = dir.path();
    return tt::run(run);
  }
  tt::TempDir dir;
};

// A device gives no end of file (or waits for the keyboard): read as one of
// the program's files it is refused like a file that cannot be opened.
TEST_F(HostileInput, DevicesAreNotReadAsFiles) {
  struct Case {
    std::string name;
    std::string linkAt;  // below the scratch directory; empty: none
    std::vector<std::string> arguments;
    std::string expected;  // in the standard output
  };
  const std::vector<Case> cases = {
      {"list file", "", {"-n:@/dev/zero"}, "File open error:/dev/zero\n"},
      {"option file", "tessaryn.cfg", {"-x"}, "/tessaryn.cfg open=5\n"},
      {"switch file", "pmail/john/nb.off", {}, "1 new or unread noticeboard messages"},
      {"read status", "pmail/john/NB.PM#", {"-x", "-y"}, "nb.pm# could not be read: not replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.linkAt.empty()) fs::create_symlink("/dev/zero", dir / c.linkAt);
    auto result = start(c.arguments);
    EXPECT_GE(result.exitCode, 0);
    EXPECT_NE(result.standardOutput.find(c.expected), std::string::npos) << result.standardOutput;
    if (!c.linkAt.empty()) {
      EXPECT_TRUE(fs::is_symlink(dir / c.linkAt));
      fs::remove(dir / c.linkAt);
    }
  }
}

// A link left at the temporary name of the read-status file is a leftover
// like any other: -y removes the link, never writes through it, and saves
// into a file of its own. The file the link leads to stays as it was.
TEST_F(HostileInput, MarkingReadNeverWritesThroughALinkAtTheTemporaryName) {
  const std::string status(128, '\x07');
  dir.write("pmail/john/NB.PM#", status);
  dir.write("precious.txt", "keep me\n");
  fs::create_symlink("../../precious.txt", dir / "pmail/john/nb.###");

  auto result = start({"-y", "-x"});
  EXPECT_EQ(result.exitCode, 1) << result.standardOutput;
  EXPECT_EQ(dir.read("precious.txt"), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(dir / "pmail/john/NB.PM#"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "pmail/john/nb.###")));
  // The new record of the root comes first; the old record is kept whole.
  const std::string saved = dir.read("pmail/john/NB.PM#");
  ASSERT_EQ(saved.size(), 256u);
  EXPECT_EQ(saved.substr(128), status);
  EXPECT_EQ(dir.read("pmail/john/nb.~pm"), status);
  EXPECT_NE(result.standardOutput.find("nb.### left by an earlier save: erased"), std::string::npos)
      << result.standardOutput;
}

// Text from outside never drives the terminal or a log's reader: each
// control character of an option, a user name, a path or a directory name
// shows as "?", wherever it is written, and the escape never arrives.
TEST_F(HostileInput, ControlCharactersFromOutsideShowAsQuestionMarks) {
  const std::string red = "\x1b[31m";
  dir.write("nb/b" + red + "x/nb.id", "");
  dir.write("nb/b" + red + "x/00000001.cnb", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n");
  const std::string answerUser =
      "#!/bin/sh\n"
      "printf 'jo\\033[31mhn\\0' 1<>\"/dev/fd/$2\"\n";
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> files;  // beside the program, for this case
    bool onStandardError;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"echoed option", {"-" + red + "zz"}, {}, {}, false, "Illegal option: -?[31mzz\n"},
      {"parameter line", {"-x", "-" + red + "zz"}, {}, {}, false, "# par2 =[-?[31mzz]\n"},
      {"root",
       {},
       {{"NB", "/srv/" + red + "none"}},
       {},
       true,
       "tessaryn: noticeboard root /srv/?[31mnone: No such file or directory\n"},
      {"trace file",
       {"-x:/nonexistent/" + red + "t"},
       {},
       {},
       true,
       "tessaryn: cannot open the trace file /nonexistent/?[31mt: No such file or directory\n"},
      {"board directory in the trace", {"-x"}, {}, {}, false, "\\B?[31MX\\nb.id, err=0\n"},
      {"board name in the trace", {"-x"}, {}, {}, false, ",name=B?[31MX,"},
      {"user from -u", {"-u:jo" + red + "hn"}, {}, {}, false, "Illegal Username\n"},
      {"user from PMUSER", {}, {{"PMUSER", "jo" + red + "hn"}}, {}, false, "Illegal Username\n"},
      {"user from a query program",
       {"-x"},
       {},
       {{"pmsystem.ini", "Query program for user name = " + (dir / "query.sh") + "\r\n"},
        {"query.sh", answerUser}},
       false,
       "query.sh->jo?[31mhn\n"},
      {"query program that cannot start",
       {},
       {},
       {{"pmsystem.ini", "Query program for user name = /nonexistent/" + red + "q\r\n"}},
       false,
       "+++ internal error: DOSERROR=2: /nonexistent/?[31mq\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, contents] : c.files) {
      dir.write(name, contents);
      fs::permissions(dir / name, fs::perms::owner_all);
    }
    auto result = start(c.arguments, c.environment);
    const std::string& stream = c.onStandardError ? result.standardError : result.standardOutput;
    EXPECT_NE(stream.find(c.expected), std::string::npos) << stream;
    EXPECT_EQ(result.standardOutput.find('\x1b'), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardError.find('\x1b'), std::string::npos) << result.standardError;
    for (const auto& entry : c.files) fs::remove(dir / entry.first);
  }
}

}  // namespace
}  // namespace tessaryn
