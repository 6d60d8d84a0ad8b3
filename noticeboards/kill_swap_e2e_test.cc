// vorlund -k from the built program while another program swaps the tree's
// directories about on the real file system (renameat2 with
// RENAME_EXCHANGE, in a loop, through many runs): what -k deletes is only
// ever what it listed and judged in the tree. The root's path swapped for a
// link to a folder without nb.id never has the folder's files deleted; two
// noticeboards swapping places never have the fresh messages of one deleted
// for the expired ones of the other.

#include <fcntl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr int kMessages = 100;
constexpr int kRuns = 150;

std::string messageName(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X.CNB", id);
  return name;
}

// Exchanges `a` and `b` again and again while it lives.
class Swapper {
 public:
  Swapper(const fs::path& a, const fs::path& b)
      : thread_([this, a, b] {
          while (!stop_.load()) {
            if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
              swaps_.fetch_add(1);
          }
        }) {}
  ~Swapper() {
    stop_.store(true);
    thread_.join();
  }
  long swaps() const { return swaps_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};

class KillUnderSwaps : public ::testing::Test {
 protected:
  testing::ProgramResult kill() {
    testing::ProgramRun run = testing::siteRun(site.path(), {"-k", "-q"});
    run.program = testing::buildPath("vorlund");
    return testing::run(run);
  }
  // Runs -k kRuns times, `prepare` before each with no swap going on, and
  // `faulty` after it; stops at the first fault. The swaps made.
  long killWhileSwapping(const fs::path& a, const fs::path& b, const std::function<void()>& prepare,
                         const std::function<bool()>& faulty) {
    long swaps = 0;
    for (int run = 0; run < kRuns; ++run) {
      prepare();
      {
        Swapper swapper(a, b);
        kill();
        swaps += swapper.swaps();
      }
      if (faulty()) {
        ADD_FAILURE() << "run " << run;
        break;
      }
    }
    return swaps;
  }
  int filesIn(const std::string& directory) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(site / directory))
      count += entry.path().extension() == ".CNB";
    return count;
  }

  TempDir site;
};

// The root nb and a link to a folder without nb.id, whose 100 files are
// empty (expired, were they messages) swap places.
TEST_F(KillUnderSwaps, TheRootSwappedForALinkToAFolderOutside) {
  site.write("nb/nb.id", "");
  for (int id = 1; id <= kMessages; ++id) site.write("folder/" + messageName(id), "");
  fs::create_directory_symlink("folder", site / "link");
  const long swaps = killWhileSwapping(
      site / "nb", site / "link", [] {}, [&] { return filesIn("folder") != kMessages; });
  EXPECT_EQ(filesIn("folder"), kMessages);
  EXPECT_GT(swaps, 0);
}

// Board a holds expired (empty) messages, board b fresh ones of the same
// names; the two swap places. Before each run a's expired messages are put
// back, so that each run has something to delete.
TEST_F(KillUnderSwaps, TwoBoardsSwappingPlaces) {
  site.write("nb/nb.id", "");
  site.write("nb/a/nb.id", "SHORTNAME: A\r\n");
  site.write("nb/b/nb.id", "SHORTNAME: B\r\n");
  const std::string fresh = "From: desk\r\nSubject: fresh\r\n\r\nStays.\r\n";
  for (int id = 1; id <= kMessages; ++id) site.write("nb/b/" + messageName(id), fresh);
  // Where a's directory is now: by its nb.id.
  auto boardA = [&] {
    return site.read("nb/a/nb.id").starts_with("SHORTNAME: A") ? "nb/a" : "nb/b";
  };
  auto boardB = [&] { return std::string(boardA()) == "nb/a" ? "nb/b" : "nb/a"; };
  auto putBackExpired = [&] {
    for (int id = 1; id <= kMessages; ++id)
      site.write(std::string(boardA()) + "/" + messageName(id), "");
  };
  int runsDeleting = 0;
  auto freshLost = [&] {
    runsDeleting += filesIn(boardA()) < kMessages;
    return filesIn(boardB()) != kMessages;
  };
  const long swaps = killWhileSwapping(site / "nb/a", site / "nb/b", putBackExpired, freshLost);
  EXPECT_EQ(filesIn(boardB()), kMessages);
  for (int id = 1; id <= kMessages; ++id)
    EXPECT_EQ(site.read(std::string(boardB()) + "/" + messageName(id)), fresh) << id;
  EXPECT_GT(swaps, 0);
  EXPECT_GT(runsDeleting, 0);  // the expired messages still go
}

}  // namespace
}  // namespace tessaryn
