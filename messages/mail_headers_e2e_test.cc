// Headers as today's mail writes them, through the built program: long
// lines, folded lines, subjects split into encoded words, raw UTF-8. The
// new-mail listing in the block and the column form, in the code page and
// on a UTF-8 terminal; and what vorlund -k deletes by them.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::linesOf;
using testing::ProgramResult;

constexpr const char* kMailbox = "pmail/john/";

std::string filler(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// A References line of 254 characters: the length that once ended the header.
const std::string kReferences254 = "References: <" + filler(254 - 14) + ">";
// A Subject of 300 characters whose character 256 starts an expiry date.
const std::string kLongSubjectValue = "Agenda " + filler(256 - 9 - 7 - 1);
const std::string kForgedSubject =
    "Subject: " + kLongSubjectValue + "Expiry-Date: Mon, 1 Jan 1990 00:00:00 " + filler(7);

// The five shapes of header the listing once misread, oldest first.
const std::vector<std::string> kMessages = {
    kReferences254 + "\r\nFrom: desk@acme.example\r\nSubject: After long references\r\n",
    "From: board@acme.example\r\n" + kForgedSubject + "\r\n",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message in two pieces
    "From: Front Desk\r\n <desk@acme.example>\r\nSubject: Meeting moved\r\n to Friday\r\n"
    "\tSubject: forged\r\n",
    "From: =?UTF-8?Q?Ji=C5=99=C3=AD?=\r\n =?UTF-8?Q?_Nov=C3=A1k?= <jiri@acme.example>\r\n"
    "Subject: =?UTF-8?Q?Sch=C5=AF?=\r\n =?UTF-8?B?emUgdsO9?=\r\n\t=?ISO-8859-2?Q?boru?=\r\n",
    "From: Jana Nov\xC3\xA1kov\xC3\xA1 <jana@acme.example>\r\nSubject: Caf\xE9 (Latin-1)\r\n",
};

class MailHeadersEndToEnd : public ::testing::Test {
 protected:
  MailHeadersEndToEnd() {
    site.write(std::string(kMailbox) + "nb.off", "<ROOT>\r\n");
    for (std::size_t i = 0; i < kMessages.size(); ++i) {
      const std::string name = std::string(kMailbox) + "0000000" + std::to_string(i + 1) + ".CNM";
      site.write(name, kMessages[i] + "Date: Wed, 14 Jan 2026 10:20:00 +0100\r\n\r\nBody\r\n");
      fs::last_write_time(site / name, fs::file_time_type::clock::now() -
                                           std::chrono::minutes(10 * (kMessages.size() - i)));
    }
  }

  ProgramResult run(const std::string& program, const std::string& console,
                    std::vector<std::string> arguments) {
    testing::ProgramRun child = testing::siteRun(site.path(), std::move(arguments));
    child.program = testing::buildPath(program);
    child.environment["DOS_CONSOLE"] = console;
    child.environment["DOS_CODEPAGE"] = "852";
    return testing::run(child);
  }

  // The listing's lines of the messages, without the blank lines: those
  // between the heading ("for user JOHN") and the rule that ends the listing.
  static std::vector<std::string> messageLines(const ProgramResult& result) {
    std::vector<std::string> shown;
    bool listing = false;
    for (const std::string& line : linesOf(result.standardOutput)) {
      if (line.starts_with("\xC4\xC4") || line.starts_with("\xE2\x94\x80")) break;
      if (listing && line != " ") shown.push_back(line);
      listing = listing || line.starts_with("for user");
    }
    return shown;
  }

  testing::TempDir site;
};

// What each message shows, in the code page (852) and on a UTF-8 terminal.
struct Shown {
  std::string from, subject;
};
const std::string kSubject2 =
    (kLongSubjectValue + "Expiry-Date: Mon, 1 Jan 1990 00:00:00 " + filler(7)).substr(0, 255);
const std::vector<Shown> kRaw = {
    {"desk@acme.example", "After long references"},
    {"board@acme.example", kSubject2},
    {"Front Desk", "Meeting moved to Friday Subject: forged"},  // the tab is shown as a blank
    {"Ji\xFD\xA1 Nov\xA0k",
     "Sch\x85ze v\xEC"
     "boru"},
    {"Jana Nov\xA0kov\xA0", "Caf\xE9 (Latin-1)"},
};
const std::vector<Shown> kUtf8 = {
    {"desk@acme.example", "After long references"},
    {"board@acme.example", kSubject2},
    {"Front Desk", "Meeting moved to Friday Subject: forged"},
    {"Jiří Novák", "Schůze výboru"},
    {"Jana Nováková", "CafÚ (Latin-1)"},  // byte E9 is Ú in code page 852
};

TEST_F(MailHeadersEndToEnd, BlockForm) {
  for (const auto& [console, shown] : {std::pair{"raw", kRaw}, std::pair{"utf8", kUtf8}}) {
    const ProgramResult result = run("quelp", console, {});
    EXPECT_EQ(result.exitCode, 1);
    std::vector<std::string> expected;
    for (const Shown& message : shown) {
      expected.push_back("Subject:     " + message.subject);
      expected.push_back("From:        " + message.from);
      expected.push_back("Date:        Wed, 14 Jan 2026 10:20:00 +0100");
    }
    EXPECT_EQ(messageLines(result), expected) << console;
  }
}

TEST_F(MailHeadersEndToEnd, ColumnForm) {
  const std::string date = "01/14/26 10:20 am  ";
  const std::vector<std::string> raw = {
      " desk@acme.example       After long references           " + date,
      " board@acme.example      Agenda abcdefghijklmnopqrstuvw  " + date,
      " Front Desk              Meeting moved to Friday Subjec  " + date,
      " Ji\xFD\xA1 Nov\xA0k              Sch\x85ze v\xEC"
      "boru                   " +
          date,
      " Jana Nov\xA0kov\xA0           Caf\xE9 (Latin-1)                  " + date,
  };
  EXPECT_EQ(messageLines(run("quelp", "raw", {"-g"})), raw);
  const std::vector<std::string> utf8 = {
      raw[0],
      raw[1],
      raw[2],
      " Jiří Novák              Schůze výboru                   " + date,
      " Jana Nováková           CafÚ (Latin-1)                  " + date,
  };
  EXPECT_EQ(messageLines(run("quelp", "utf8", {"-g"})), utf8);
}

// On a noticeboard: the message whose long subject holds an expiry date
// stays; the one whose Expiry-Date follows a line of 254 characters goes.
TEST_F(MailHeadersEndToEnd, VorlundKillDeletesByTheRealExpiryDateOnly) {
  site.write("nb/nb.id", "LONGNAME: Board\r\n");
  const std::string date = "Date: Wed, 14 Jan 2026 10:20:00 +0100\r\n";
  site.write("nb/00000001.cnb",
             "From: board@acme.example\r\n" + kForgedSubject + "\r\n" + date + "\r\nBody\r\n");
  site.write("nb/00000002.cnb", "From: board@acme.example\r\n" + kReferences254 +
                                    "\r\nExpiry-Date: Mon, 1 Jan 1990 00:00:00\r\n" + date +
                                    "\r\nBody\r\n");
  const ProgramResult result = run("vorlund", "raw", {"-oh", "-k"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(site.exists("nb/00000001.cnb"));
  EXPECT_FALSE(site.exists("nb/00000002.cnb"));
}

}  // namespace
}  // namespace tessaryn
