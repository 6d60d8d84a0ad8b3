// The read-status file end to end, run by a user who may write the mail
// directory but not read "NB.PM#" in it (as root the program runs as nobody).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/testing/read_records.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::TempDir;

constexpr const char* kSetpriv = "/usr/bin/setpriv";

std::string rootRecordReading(std::uint32_t id) {
  return testing::readStatusBytes({testing::readRecordOf(0, 0, 0, {id})});
}

class UnreadableReadStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && !fs::exists(kSetpriv)) GTEST_SKIP() << "no setpriv to drop root";
    tmp.write("nb/nb.id", "");
    tmp.write("nb/00000001.CNB", "Subject: read\r\n");
    tmp.write("nb/00000002.CNB", "Subject: new\r\n");
    tmp.write("pmail/john/NB.PM#", oldStatus);
    // The program is a copy in the tree, so that any user may start it.
    fs::copy_file(testing::buildPath("tessaryn"), tmp / "tessaryn");
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : allRead,
                      fs::perm_options::add);
    fs::permissions(tmp.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(tmp / "tessaryn", fs::perms::all, fs::perm_options::add);
    fs::permissions(tmp / "pmail/john/NB.PM#", fs::perms::owner_write);
  }

  ProgramResult run(std::vector<std::string> arguments) {
    if (::geteuid() == 0)
      arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                           tmp / "tessaryn"});
    testing::ProgramRun invocation = testing::siteRun(tmp.path(), std::move(arguments));
    invocation.program = ::geteuid() == 0 ? kSetpriv : tmp / "tessaryn";
    return testing::run(invocation);
  }

  static constexpr fs::perms allRead = fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::group_write |
                                       fs::perms::others_read | fs::perms::others_write;
  TempDir tmp;
  const std::string oldStatus = rootRecordReading(1);
};

TEST_F(UnreadableReadStatus, MarkReadLeavesTheFileItCouldNotRead) {
  // Unread, the file's record of message 1 is not known: both messages count.
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 2);
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 2);  // a second save would lose the backup
  EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
  EXPECT_FALSE(tmp.exists("pmail/john/nb.~pm"));
  fs::permissions(tmp / "pmail/john/NB.PM#", allRead);
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), oldStatus);
  EXPECT_EQ(run({"-oh"}).exitCode, 1);
}

// A site with the noticeboards Root and Root.News, three messages in all,
// and the standalone mailbox of JOHN.
class ReadStatusOnDisk : public ::testing::Test {
 protected:
  ReadStatusOnDisk() {
    tmp.write("nb/nb.id", "SHORTNAME Root\r\n");
    tmp.write("nb/00000001.CNB", "Subject: one\r\n");
    tmp.write("nb/news/nb.id", "SHORTNAME News\r\n");
    tmp.write("nb/news/00000002.CNB", "Subject: two\r\n");
    tmp.write("nb/news/00000003.CNB", "Subject: three\r\n");
    tmp.makeDir("pmail/john");
  }
  ProgramResult run(std::vector<std::string> arguments) {
    return testing::run(testing::siteRun(tmp.path(), std::move(arguments)));
  }
  std::string mailbox(const std::string& name) { return tmp / ("pmail/john/" + name); }

  TempDir tmp;
};

TEST_F(ReadStatusOnDisk, ARunAfterAKillBetweenTheRenamesFindsTheOldReadStatus) {
  ASSERT_EQ(run({"-y"}).exitCode, 3);
  const std::string saved = tmp.read("pmail/john/NB.PM#");
  // Killed after NB.PM# became nb.~pm, with nb.### written part of the way.
  fs::rename(mailbox("NB.PM#"), mailbox("nb.~pm"));
  tmp.write("pmail/john/nb.###", saved.substr(0, 130));

  auto plain = run({"-x"});
  EXPECT_EQ(plain.exitCode, 0) << plain.standardOutput;
  EXPECT_NE(plain.standardOutput.find("nb.~pm restored as nb.pm# after an interrupted save"),
            std::string::npos);
  EXPECT_NE(plain.standardOutput.find("nb.### left by an interrupted save: not used"),
            std::string::npos);
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), saved);

  tmp.write("nb/news/00000004.CNB", "Subject: four\r\n");
  EXPECT_EQ(run({"-y"}).exitCode, 1);
  EXPECT_EQ(run({}).exitCode, 0);  // the old records and the new one
  EXPECT_EQ(tmp.read("pmail/john/nb.~pm"), saved);
  EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
}

// Nothing else wrote NB.PM# between this run's load and its save: it is
// read once, at the load.
TEST_F(ReadStatusOnDisk, ALoneSaveReadsTheReadStatusOnce) {
  ASSERT_EQ(run({"-y"}).exitCode, 3);
  tmp.write("nb/news/00000004.CNB", "Subject: four\r\n");
  auto marked = run({"-y", "-x"});
  EXPECT_EQ(marked.exitCode, 1);
  const std::string& trace = marked.standardOutput;
  EXPECT_EQ(trace.find("written since it was read"), std::string::npos) << trace;
  const std::size_t load = trace.find(" size=");
  ASSERT_NE(load, std::string::npos) << trace;
  EXPECT_EQ(trace.find(" size=", load + 1), std::string::npos) << trace;
  EXPECT_EQ(run({}).exitCode, 0);
}

TEST_F(ReadStatusOnDisk, AReadOnlyReadStatusIsLeftAsItIs) {
  ASSERT_EQ(run({"-y"}).exitCode, 3);
  const std::string saved = tmp.read("pmail/john/NB.PM#");
  fs::permissions(mailbox("NB.PM#"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  tmp.write("nb/00000005.CNB", "Subject: five\r\n");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    auto marked = run({"-y", "-x"});
    EXPECT_EQ(marked.exitCode, 1);
    EXPECT_NE(marked.standardOutput.find("nb.pm# read-only: not replaced"), std::string::npos)
        << marked.standardOutput;
    EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), saved);
    EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
    EXPECT_FALSE(tmp.exists("pmail/john/nb.~pm"));
  }
  // Writable again, the next -y saves as ever.
  fs::permissions(mailbox("NB.PM#"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run({"-y"}).exitCode, 1);
  EXPECT_EQ(run({}).exitCode, 0);
}

// A symbolic link at nb.### of any kind is removed by the save (only the
// link: what it leads to stays), and the save goes through.
TEST_F(ReadStatusOnDisk, ALinkAtTheTemporaryNameNeverBlocksTheSave) {
  ASSERT_EQ(run({"-y"}).exitCode, 3);
  tmp.write("elsewhere/kept", "kept");
  fs::permissions(tmp / "elsewhere/kept", fs::perms::owner_read);
  struct Case {
    const char* name;
    std::string target;
  };
  const Case cases[] = {
      {"dangling", tmp / "nowhere"},
      {"to a directory", tmp / "elsewhere"},
      {"a loop", "nb.###"},
      {"to a read-only file", tmp / "elsewhere/kept"},
  };
  std::uint32_t next = 0x10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(c.target, mailbox("nb.###"));
    char name[32];
    std::snprintf(name, sizeof name, "nb/%08X.CNB", next++);
    tmp.write(name, "Subject: new\r\n");
    EXPECT_EQ(run({"-y"}).exitCode, 1);
    EXPECT_FALSE(fs::is_symlink(mailbox("nb.###")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mailbox("nb.###"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mailbox("NB.PM#"))));
    EXPECT_EQ(run({}).exitCode, 0);
    fs::remove(mailbox("nb.###"));
  }
  EXPECT_TRUE(fs::is_directory(tmp / "elsewhere"));
  EXPECT_EQ(tmp.read("elsewhere/kept"), "kept");
}

// A write past the file-size limit fails like a write to a full disk: the
// run ends with its count, NB.PM# as it was, and no nb.### left behind.
TEST_F(ReadStatusOnDisk, AFileSizeLimitFailsTheSaveCleanly) {
  // 576 KB of another site's noticeboards, far past a limit of 100 blocks.
  std::vector<ReadRecord> records;
  for (std::uint32_t key = 1; key <= 4608; ++key)
    records.push_back(testing::readRecordOf(0x7F000000 + key, 2, 30, {key}));
  const std::string old = testing::readStatusBytes(records);
  tmp.write("pmail/john/NB.PM#", old);
  testing::ProgramRun limited = testing::siteRun(tmp.path(), {"-y"});
  limited.arguments.insert(limited.arguments.begin(),
                           {"-c", "ulimit -f 100 && exec \"$0\" \"$@\"", limited.program});
  limited.program = "/bin/sh";
  ProgramResult result = testing::run(limited);
  EXPECT_EQ(result.exitCode, 3) << result.standardError;
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), old);
  EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
  EXPECT_FALSE(tmp.exists("pmail/john/nb.~pm"));
  // Without the limit the same marks are saved.
  EXPECT_EQ(run({"-y"}).exitCode, 3);
  EXPECT_EQ(run({}).exitCode, 0);
}

}  // namespace
}  // namespace tessaryn
