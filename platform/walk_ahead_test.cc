#include "platform/walk_ahead.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/memory_host.h"

namespace tessaryn::platform {
namespace {

// `prefix` and then `i`, built by appending (g++ 12 at -O3 takes
// "..." + std::string for an overlapping copy).
std::string numbered(std::string prefix, int i) {
  prefix += std::to_string(i);
  return prefix;
}

// The workers a walk has once it has listed its root: one for each
// directory below the root waiting to be read, up to the first pool's size,
// and none for a root with nothing below it to read. Every directory read
// all the same.
TEST(TreeWalkAhead, StartsAWorkerForEachDirectoryWaitingUpToTheFirstPool) {
  struct Case {
    int boards;
    std::size_t threads;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 2}, {5, 3}}) {
    SCOPED_TRACE(c.boards);
    testing::MemoryHost host;
    host.addFile("/nb/nb.id", "");
    for (int i = 0; i < c.boards; ++i)
      host.addFile(numbered("/nb/b", i) + "/nb.id", numbered("board ", i));
    std::unique_ptr<HostDirectory> opened;
    ASSERT_EQ(host.openDirectory("/nb", opened), dos::kSuccess);
    TreeWalkAhead walk(host, std::move(opened), {"nb.id", 100, 8, 3});
    EXPECT_EQ(walk.threads(), 0u);
    std::unique_ptr<HostDirectory> root = walk.root();
    std::vector<std::string> names;
    ASSERT_EQ(root->names(names), dos::kSuccess);
    EXPECT_EQ(walk.threads(), c.threads);
    for (int i = 0; i < c.boards; ++i) {
      const std::string name = numbered("b", i);
      HostEntry entry;
      ASSERT_EQ(root->examine(name, entry, HostDetail::Full), dos::kSuccess);
      std::unique_ptr<HostDirectory> board;
      ASSERT_EQ(root->openDirectory(name, board), dos::kSuccess);
      std::unique_ptr<HostFile> marker;
      HostOpen how;
      how.apartFromSharing = true;
      ASSERT_EQ(board->openFile("nb.id", how, marker), dos::kSuccess);
      std::vector<std::uint8_t> bytes(100);
      std::size_t count = 0;
      ASSERT_EQ(marker->read(bytes, count), dos::kSuccess);
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(count)),
                numbered("board ", i));
    }
  }
}

}  // namespace
}  // namespace tessaryn::platform
