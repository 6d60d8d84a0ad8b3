// A run short of file descriptors, end to end: the built program started
// with RLIMIT_NOFILE lowered (ulimit -n) to each of a few descriptors more
// than the standard three, so that one open after another fails with
// EMFILE. A file that could not be opened is never taken for a missing one:
// the run either gives what it gives with descriptors to spare, or says on
// the standard error that it ran short; and -y never replaces an NB.PM# it
// could not read, so no mark saved before is lost. A read-ahead thread that
// runs short leaves the file to the program's own read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::crlf;
using testing::ProgramResult;
using testing::TempDir;

constexpr const char* kShortage = "Too many open files";

// The sanitizers' runtime needs descriptors of its own (a pipe for each look
// at memory, the files of its reports): short of them, it reports faults
// that are not there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class ResourceShortage : public ::testing::Test {
 protected:
  // One noticeboard message and 100 new mails, whose listing the read-ahead
  // reads.
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime cannot run short of descriptors";
    site.write("nb/nb.id", crlf("LONGNAME: Notices\n"));
    site.write("nb/00000001.CNB", crlf("From: desk\nSubject: first\n\nBody.\n"));
    for (int id = 1; id <= 100; ++id) {
      const std::string n = std::to_string(1000 + id);
      site.write("pmail/john/0000" + n + ".CNM",
                 crlf("From: anne\nSubject: hello " + n + "\n\nBody.\n"));
    }
  }
  // The program with at most `descriptors` open files (none: no limit).
  ProgramResult run(std::vector<std::string> arguments, int descriptors = 0,
                    const std::string& program = "tessaryn") {
    testing::ProgramRun child = testing::siteRun(site.path(), std::move(arguments));
    child.program = testing::buildPath(program);
    if (descriptors > 0) {
      // Only the standard three open: a descriptor the test's own runner
      // left open would take one of the few.
      std::vector<std::string> shell{"-c",
                                     "exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&- && ulimit -n " +
                                         std::to_string(descriptors) + " && exec \"$0\" \"$@\"",
                                     child.program};
      shell.insert(shell.end(), child.arguments.begin(), child.arguments.end());
      child.program = "/bin/sh";
      child.arguments = std::move(shell);
    }
    return testing::run(child);
  }

  TempDir site;
};

// The count of -m, of tessaryn's noticeboards alone, and quelp's listing
// (read ahead): as with descriptors to spare, or a line naming the shortage.
TEST_F(ResourceShortage, ARunShortOfDescriptorsGivesItsCountOrSaysSo) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } cases[] = {{"tessaryn", {"-m"}}, {"tessaryn", {}}, {"quelp", {"-z"}}};
  for (const auto& c : cases) {
    const ProgramResult spare = run(c.arguments, 0, c.program);
    ASSERT_EQ(spare.standardError, "");
    int short_runs = 0;
    for (int descriptors = 4; descriptors <= 8; ++descriptors) {
      SCOPED_TRACE(std::string(c.program) + " with ulimit -n " + std::to_string(descriptors));
      const ProgramResult limited = run(c.arguments, descriptors, c.program);
      if (limited.standardError.empty()) {
        EXPECT_EQ(limited.standardOutput, spare.standardOutput);
        EXPECT_EQ(limited.exitCode, spare.exitCode);
      } else {
        ++short_runs;
        EXPECT_NE(limited.standardError.find(kShortage), std::string::npos)
            << limited.standardError;
      }
    }
    EXPECT_GT(short_runs, 0);  // the limits reach what the run opens
  }
}

// -y with NB.PM# holding a mark, and a new message beside it: at each limit
// NB.PM# is either saved as with descriptors to spare, or left as it was
// (and the standard error says why); never replaced by a file without the
// mark, as if it had not been there.
TEST_F(ResourceShortage, MarkingReadNeverTakesAnUnopenedReadStatusForMissing) {
  ASSERT_EQ(run({"-y"}).exitCode, 1);
  site.write("nb/00000002.CNB", crlf("From: desk\nSubject: second\n\nBody.\n"));
  const std::string before = site.read("pmail/john/NB.PM#");
  ASSERT_EQ(run({"-y"}).exitCode, 1);
  const std::string saved = site.read("pmail/john/NB.PM#");
  ASSERT_NE(saved, before);
  int unsaved = 0;
  for (int descriptors = 4; descriptors <= 8; ++descriptors) {
    SCOPED_TRACE("ulimit -n " + std::to_string(descriptors));
    site.write("pmail/john/NB.PM#", before);
    const ProgramResult limited = run({"-y"}, descriptors);
    const std::string after = site.read("pmail/john/NB.PM#");
    if (after == before) {
      ++unsaved;
      EXPECT_NE(limited.standardError.find(kShortage), std::string::npos) << limited.standardError;
    } else {
      EXPECT_EQ(after, saved);
    }
  }
  EXPECT_GT(unsaved, 0);
}

}  // namespace
}  // namespace tessaryn
