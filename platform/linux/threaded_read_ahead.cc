#include "platform/linux/threaded_read_ahead.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <chrono>
#include <utility>

#include "platform/read_extent.h"
#include "platform/worker_threads.h"

namespace tessaryn::platform {

ThreadedReadAhead::ThreadedReadAhead(Place place, const ReadAheadExtent& extent,
                                     std::size_t threads, std::set<ThreadedReadAhead*>* active,
                                     std::size_t mostThreads)
    : place_(std::move(place)),
      active_(active),
      extent_(extent),
      bytes_(extent.firstBytes),
      mostThreads_(std::max(threads, mostThreads)),
      slots_((kWindow + 1) * extent.firstBytes) {
  if (active_) active_->insert(this);
  addWorkers(threads);
}

void ThreadedReadAhead::addWorkers(std::size_t count) {
  // They take no signal: the program's own thread takes every one.
  for (std::thread& worker : startWorkerThreads(count, [this] { work(); }))
    workers_.push_back(std::move(worker));
}

ThreadedReadAhead::~ThreadedReadAhead() {
  if (active_) active_->erase(this);
  stopping_.store(true);
  wakeWorkers(true);
  for (std::thread& worker : workers_) worker.join();
}

namespace {

// The kernel's futex on an atomic word, without the spinning and yielding of
// std::atomic::wait: every system call here is one the read-ahead needs.
template <typename T>
void sleepWhile(std::atomic<T>& word, T expected) {
  static_assert(sizeof(T) == sizeof(int) && std::atomic<T>::is_always_lock_free);
  syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, static_cast<int>(expected),
          nullptr, nullptr, 0);
}
template <typename T>
void wakeUp(std::atomic<T>& word, int threads) {
  syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, threads, nullptr, nullptr,
          0);
}

}  // namespace

void ThreadedReadAhead::wakeWorkers(bool all) {
  wake_.fetch_add(1);
  if (idle_.load() == 0) return;
  // One wake at a time: the taker goes on while the woken worker starts.
  if (!all && wakePending_.exchange(true)) return;
  wakeUp(wake_, all ? INT_MAX : 1);
}

namespace {

// A short pause in a spin loop, without a system call.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until `done` or kSpinTime has passed (the clock is read without a
// system call); the result of the last `done`.
template <typename Done>
bool spinUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + ThreadedReadAhead::kSpinTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      pause();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

}  // namespace

void ThreadedReadAhead::withdraw() {
  batch_.store(nullptr);
  // A worker counted in busy_ may hold the old batch; one that counts itself
  // from now on finds none.
  withdrawing_.store(true);
  // A worker in its spin sees the batch gone at once.
  spinUntil([this] { return busy_.load() == 0; });
  for (int busy = busy_.load(); busy != 0; busy = busy_.load()) sleepWhile(busy_, busy);
  withdrawing_.store(false);
}

void ThreadedReadAhead::stop() {
  if (stopped_) return;
  stopped_ = true;
  // The batch stays, with the bytes handed out last; no worker uses it now.
  if (!workers_.empty()) withdraw();
}

void ThreadedReadAhead::readAhead(HeldDirectory& directory, std::span<const DirEntry> entries) {
  if (workers_.empty() || stopped_) return;
  auto batch = std::make_unique<Batch>();
  batch->items = std::make_unique<Item[]>(entries.size());
  batch->size = entries.size();
  // Each item holds its host directory: the held directory may go before
  // the batch is read.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Item& item = batch->items[i];
    item.listed = entries[i].name;
    if (!place_(directory, entries[i], item.directory, item.name)) {
      item.directory.reset();
      item.state.store(kFailed);  // the taker opens it itself
    }
  }
  withdraw();
  handedOut_ = nullptr;
  current_ = std::move(batch);
  batch_.store(current_.get());
  // Every worker at a batch's start: one alone would begin only after the
  // scan has read the first files itself.
  wakeWorkers(true);
}

std::span<std::uint8_t> ThreadedReadAhead::slot(std::size_t index) {
  return std::span(slots_).subspan(index % (kWindow + 1) * bytes_, bytes_);
}

void ThreadedReadAhead::release(Item& item) { item.longer.clear(); }

bool ThreadedReadAhead::take(const DirEntry& entry, std::span<const std::uint8_t>& bytes) {
  if (ownReadSince_) {
    noteWait(std::chrono::steady_clock::now() - *ownReadSince_);
    ownReadSince_.reset();
  }
  Batch* batch = current_.get();
  if (handedOut_) release(*handedOut_);
  handedOut_ = nullptr;
  if (!batch || stopped_) return false;
  std::size_t index = batch->consumed.load();
  while (index < batch->size && batch->items[index].listed != entry.name) ++index;
  if (index == batch->size) return false;
  std::size_t claimed = batch->next.load();
  // A file no worker has come to is the taker's: it claims it (and those
  // before it) so that no worker reads it too.
  while (index >= claimed) {
    if (batch->next.compare_exchange_weak(claimed, index + 1)) {
      batch->consumed.store(index + 1);
      wakeWorkers(false);
      // The caller reads it now: how long that takes is told at the next take().
      ownReadSince_ = std::chrono::steady_clock::now();
      return false;
    }
  }
  // A file skipped while a worker reads it keeps its slot until it is read.
  // The worker wakes a sleeping taker only when told one waits: told before
  // the state is looked at again, so that the worker's store either is seen
  // here or is followed by its wake.
  for (std::size_t skipped = batch->consumed.load(); skipped < index; ++skipped) {
    waitWhileReading(batch->items[skipped].state);
    release(batch->items[skipped]);
  }
  // Workers that wait for room are woken once the files they read ahead are
  // down to kWakeAhead, not for every file taken.
  const std::size_t before = batch->consumed.load();
  batch->consumed.store(index + 1);
  // One worker, while the workers keep ahead: on a local disk one keeps up
  // with the taker, and waking more costs system calls for nothing.
  if (claimed < batch->size && claimed - before > kWakeAhead && claimed - index - 1 <= kWakeAhead)
    wakeWorkers(false);
  Item& item = batch->items[index];
  int state = item.state.load();
  if (state == kWaiting) {
    // A short spin first: sleeping and waking cost two system calls. Still
    // not read, the workers are behind (a slow file server): all of them.
    spinUntil([&] { return (state = item.state.load()) != kWaiting; });
    if (state == kWaiting) {
      wakeWorkers(true);
      const auto since = std::chrono::steady_clock::now();
      state = waitWhileReading(item.state);
      noteWait(std::chrono::steady_clock::now() - since);
    }
  }
  if (state != kRead) return false;
  if (item.longer.empty()) {
    bytes = slot(index).first(item.length);
  } else {
    bytes = std::span<const std::uint8_t>(item.longer.data(), item.longer.size());
    handedOut_ = &item;
  }
  return true;
}

void ThreadedReadAhead::noteWait(std::chrono::steady_clock::duration waited) {
  // Waits far longer than a cached file's read, again and again: the host
  // makes the reads wait (a file server), and one more thread pays. A wait
  // now and then is the processors' being busy, which more threads would
  // only make worse.
  if (waited <= kSlowWait) {
    slowWaits_ = slowWaits_ > 0 ? slowWaits_ - 1 : 0;
  } else if (++slowWaits_ >= kSlowWaitsToGrow && workers_.size() < mostThreads_ && !stopped_) {
    slowWaits_ = 0;
    addWorkers(1);
  }
}

int ThreadedReadAhead::waitWhileReading(std::atomic<int>& state) {
  int seen = state.load();
  if (seen != kWaiting) return seen;
  takerWaits_.store(true);
  while ((seen = state.load()) == kWaiting) sleepWhile(state, int{kWaiting});
  takerWaits_.store(false);
  return seen;
}

bool ThreadedReadAhead::hasRoom(const Batch& batch, std::size_t files) {
  const std::size_t next = batch.next.load(), consumed = batch.consumed.load();
  const std::size_t wanted = next < consumed ? consumed : next;
  return wanted < batch.size && wanted + files <= consumed + kWindow;
}

bool ThreadedReadAhead::claim(Batch& batch, std::size_t& index) {
  std::size_t next = batch.next.load();
  for (;;) {
    const std::size_t consumed = batch.consumed.load();
    const std::size_t wanted = next < consumed ? consumed : next;
    if (wanted >= batch.size || wanted >= consumed + kWindow) return false;
    if (batch.next.compare_exchange_weak(next, wanted + 1)) {
      index = wanted;
      return true;
    }
  }
}

void ThreadedReadAhead::work() {
  while (!stopping_.load()) {
    const std::uint32_t wake = wake_.load();
    busy_.fetch_add(1);
    Batch* batch = batch_.load();
    std::size_t index = 0;
    bool worked = false;
    while (batch && !stopping_.load() && claim(*batch, index)) {
      Item& item = batch->items[index];
      if (item.state.load() != kWaiting) continue;
      worked = true;
      const bool read = readStart(item, slot(index));
      item.state.store(read ? kRead : kFailed);
      if (takerWaits_.load()) wakeUp(item.state, INT_MAX);
    }
    // Room for a run of files soon, as the taker goes on: a short spin saves
    // sleeping and waking (the taker wakes the workers when there is). Still
    // counted busy: the spin looks at the batch.
    const bool again = worked || (batch && spinUntil([&] {
                                    return stopping_.load() || wake_.load() != wake ||
                                           batch_.load() != batch ||
                                           hasRoom(*batch, kWindow - kWakeAhead);
                                  }));
    busy_.fetch_sub(1);
    if (withdrawing_.load()) wakeUp(busy_, INT_MAX);
    if (again) continue;
    idle_.fetch_add(1);
    sleepWhile(wake_, wake);
    idle_.fetch_sub(1);
    wakePending_.store(false);
  }
}

bool ThreadedReadAhead::readStart(Item& item, std::span<std::uint8_t> slot) const {
  // As HeldDirectory::openListed opens a message: no blocking, no status.
  HostOpen message;
  message.message = true;
  std::unique_ptr<HostFile> file;
  if (item.directory->openFile(item.name, message, file) != dos::kSuccess) return false;
  // Fills `room` as far as the file goes; false when a read fails.
  auto read = [&file](std::span<std::uint8_t> room, std::size_t& count) {
    return file->read(room, count) == dos::kSuccess;
  };
  bool succeeded = read(slot, item.length);
  std::size_t scanned = 0;
  const std::string_view first(reinterpret_cast<const char*>(slot.data()),
                               succeeded ? item.length : 0);
  // Rare (a header longer than the first read): memory of its own, which
  // may run short like the descriptors.
  if (succeeded && extentWantsMore(extent_, first, scanned)) {
    succeeded = item.longer.resize(first.size());
    if (succeeded) {
      std::memcpy(item.longer.data(), first.data(), first.size());
      succeeded = readOn(extent_, item.longer, scanned, read);
    }
    if (!succeeded) release(item);
  }
  static_cast<void>(file->close());  // only read: nothing is lost
  return succeeded;
}

}  // namespace tessaryn::platform
