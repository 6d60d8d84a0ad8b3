#pragma once
// Message headers read ahead on worker threads (FileSystem::startReadAhead
// on Linux). The thread that makes it finds each file's host directory and
// name from the held directory that listed it (`Place`), never from a path;
// the workers only open (openat on the held directory), read and close
// those host files, with every signal blocked, so a signal is handled by the
// program's own thread. A worker reads a file as far as the extent wants it
// through its one open (readOn), so what is handed out is of one version of
// the file; a file it cannot open or read (no descriptor or memory to be
// had, say) is left to the taker. Results are handed out in the order of the
// batch; a worker never runs more than a window of files ahead of the taker,
// and holds a file open only while it reads it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/read_extent.h"

namespace tessaryn::platform {

class ThreadedReadAhead final : public ReadAhead {
 public:
  static constexpr std::size_t kDefaultThreads = 4;
  static constexpr std::size_t kWindow = 64;
  // A worker that waits for room is woken when this few files are left read
  // ahead: it then reads a run of them, with one sleep and one wake a run.
  static constexpr std::size_t kWakeAhead = 16;
  // How long a thread spins before it sleeps, waiting for a file being read
  // or for room in the window: a few files' work on a local disk.
  static constexpr std::chrono::microseconds kSpinTime{20};
  static constexpr std::chrono::microseconds kSlowWait{1000};
  static constexpr int kSlowWaitsToGrow = 4;

  // Where the file `entry`, listed by `directory`, is opened: the host
  // directory (which the workers may open files in at once) and its name
  // there; false when it cannot be told.
  using Place = std::function<bool(const HeldDirectory& directory, const DirEntry& entry,
                                   std::shared_ptr<HostDirectory>& host, std::string& name)>;

  // `place` is asked by the calling thread only, in readAhead(). With no
  // thread to be had the object reads nothing ahead (take() is false).
  // `active`, when given, holds this object while it lives, so that the
  // file system can stop it (see stop()). `threads` start at once, and one
  // more, up to `mostThreads`, each time the taker has waited longer than
  // kSlowWait for a file (or read one itself so long) kSlowWaitsToGrow times
  // more often than not: far longer than a cached file takes, so only where
  // the host makes the reads wait.
  ThreadedReadAhead(Place place, const ReadAheadExtent& extent,
                    std::size_t threads = kDefaultThreads,
                    std::set<ThreadedReadAhead*>* active = nullptr, std::size_t mostThreads = 0);
  ~ThreadedReadAhead() override;
  ThreadedReadAhead(const ThreadedReadAhead&) = delete;
  ThreadedReadAhead& operator=(const ThreadedReadAhead&) = delete;

  void readAhead(HeldDirectory& directory, std::span<const DirEntry> entries) override;
  bool take(const DirEntry& entry, std::span<const std::uint8_t>& bytes) override;

  // Threads that were started.
  std::size_t threads() const { return workers_.size(); }
  // Reads nothing ahead from now on: when it returns, no thread holds a file
  // open, and every file is the caller's to read (take() is false). For a
  // caller whose own open ran short of descriptors or memory while threads
  // read ahead: its open, tried again, then fails only where it fails alone.
  // The bytes of the last take() stay until the next take().
  void stop();

 private:
  enum State : int { kWaiting, kRead, kFailed };
  struct Item {
    std::string listed;                        // the entry's name, as take() asks for it
    std::shared_ptr<HostDirectory> directory;  // where it is opened; null: the taker's to read
    std::string name;                          // there
    std::atomic<int> state{kWaiting};
    std::size_t length = 0;  // of the bytes in its slot; the worker's until state leaves kWaiting
    // The file's bytes when the extent wanted more than its slot holds; its
    // memory goes once the item is handed out or dropped.
    FallibleBytes longer;
  };
  struct Batch {
    std::unique_ptr<Item[]> items;
    std::size_t size = 0;
    std::atomic<std::size_t> next{0};      // the first item no worker has claimed
    std::atomic<std::size_t> consumed{0};  // items before it are handed out or dropped
  };

  void work();
  void addWorkers(std::size_t count);
  // Counts a wait of the taker's for a file (its own read of one too); adds
  // a worker when they are slow again and again.
  void noteWait(std::chrono::steady_clock::duration waited);
  // Claims the batch's next item within the window; false when there is none.
  static bool claim(Batch& batch, std::size_t& index);
  // The file's start as the extent wants it, in `slot` (its first bytes)
  // or, when the extent wants more, in item.longer; false when it cannot be
  // opened or read.
  bool readStart(Item& item, std::span<std::uint8_t> slot) const;
  // Frees what an item handed out or dropped still holds.
  static void release(Item& item);
  // Where item `index` of a batch is read to. One slot more than the window:
  // a worker may be up to a window ahead of the item last handed out, whose
  // bytes the taker is still using.
  std::span<std::uint8_t> slot(std::size_t index);
  // Makes one or all of the idle workers look for work again.
  void wakeWorkers(bool all);
  // Sleeps while a worker reads the item whose state this is; the state it
  // then has.
  int waitWhileReading(std::atomic<int>& state);
  // Whether a worker could claim `files` items now.
  static bool hasRoom(const Batch& batch, std::size_t files);
  // Takes `batch` away from the workers: returns once none is using it.
  void withdraw();

  Place place_;
  std::set<ThreadedReadAhead*>* active_;
  bool stopped_ = false;
  const ReadAheadExtent extent_;
  const std::size_t bytes_;    // of a slot: the extent's first read
  const std::size_t mostThreads_;
  int slowWaits_ = 0;  // slow waits of take() less those that were not
  // When take() left the caller a file to read itself.
  std::optional<std::chrono::steady_clock::time_point> ownReadSince_;
  Item* handedOut_ = nullptr;  // the item take() last showed
  // The slots, allocated once: a buffer allocated by a worker and freed by
  // the taker made the threads contend for the allocator's locks.
  std::vector<std::uint8_t> slots_;
  std::vector<std::thread> workers_;

  // The taker's thread owns the batches; the workers see the current one
  // through batch_ and count themselves in busy_ while they may use it. No
  // lock: a worker blocks only when there is nothing to read, and the taker
  // only when the file it wants is still being read.
  std::unique_ptr<Batch> current_;
  std::atomic<Batch*> batch_{nullptr};
  std::atomic<int> busy_{0};
  std::atomic<bool> withdrawing_{false};
  std::atomic<std::uint32_t> wake_{0};    // changes whenever there may be work
  std::atomic<int> idle_{0};              // workers waiting on wake_
  std::atomic<bool> wakePending_{false};  // a worker was woken and has not yet run
  std::atomic<bool> takerWaits_{false};
  std::atomic<bool> stopping_{false};
};

}  // namespace tessaryn::platform
