#pragma once
// A tree read ahead of a depth-first walk down it by a pool of threads
// (FileSystem::startWalkAhead of DosFileSystem), through the primitives of
// host_files.h: each directory opened, its names listed, its marker file
// opened and read whole, and, where the marker opened, each of its names
// examined and its subdirectories read in turn. A directory whose marker
// does not open is not read below.
//
// The walk goes on through the host directories it is handed: the root,
// then those their openDirectory gives. Each primitive call of theirs that
// a worker made already is answered once with what that call answered (a
// failure with the host's failure, kept again on the walk's thread); any
// other call is the host's own. So the walk is told what it would have been
// told, only read earlier.
//
// Threads pay where the walk waits for the host: on a local disk whose
// files are cached the walk itself is the slowest, and threads beyond one a
// processor beside it only take its time. So up to `firstThreads` start as
// the walk finds directories to read, one for each waiting (the root is read
// by the walk itself: none for a root with nothing below it, whose start-up
// a thread would only lengthen), and one more (up to `threads`) each time
// the walk has had to wait long for a directory (longer than kSlowWait and
// kSlowWaitPerEntry for each of its entries, far more than a local disk
// takes) kSlowWaitsToGrow times more often than not, or once longer than
// kRoundTripsWait.
//
// The workers take the directories in the walk's order (a directory before
// those below it, subdirectories in the byte order of their host names) and
// keep at most a window of them read ahead of it. A directory the walk
// opens before a worker has come to it is read on the walk's thread; those
// the walk has passed in that order are dropped. A directory met a second
// time (through a link) is read ahead once, below a depth of kDeepest
// levels not at all.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_files.h"

namespace tessaryn::platform {

class TreeWalkAhead final : public WalkAhead {
 public:
  struct Plan {
    std::string marker;  // the marker's name as the host writes it
    std::size_t markerLimit = 0;
    std::size_t threads = 0;
    std::size_t firstThreads = 0;
  };
  // Directories read ahead that the walk has not opened yet, at most; and
  // the entries they hold, at most, unless one alone holds more.
  static constexpr std::size_t kWindow = 16;
  static constexpr std::size_t kWindowEntries = 32768;
  static constexpr std::size_t kDeepest = 64;
  // Entries of one directory examined ahead, at most.
  static constexpr std::size_t kMostEntriesAhead = 4096;
  static constexpr std::chrono::microseconds kSlowWait{1000};
  static constexpr std::chrono::microseconds kSlowWaitPerEntry{10};
  static constexpr int kSlowWaitsToGrow = 4;
  static constexpr std::chrono::microseconds kRoundTripsWait{8000};

  // The walk starts at `root`; `host` keeps the failures of its primitives.
  // Both must outlive the directories the walk is handed.
  TreeWalkAhead(Host& host, std::shared_ptr<HostDirectory> root, Plan plan);
  ~TreeWalkAhead() override;
  TreeWalkAhead(const TreeWalkAhead&) = delete;
  TreeWalkAhead& operator=(const TreeWalkAhead&) = delete;

  // The root as the walk is to go through it. It and the directories it
  // hands out stay usable after this object (they then answer as the host).
  std::unique_ptr<HostDirectory> root();
  // Threads started so far.
  std::size_t threads() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The host's own directory beneath one a walk ahead handed out; `directory`
// itself for any other. For threads of another pool, which must not share
// the walk's.
std::shared_ptr<HostDirectory> hostDirectoryOf(const std::shared_ptr<HostDirectory>& directory);

}  // namespace tessaryn::platform
