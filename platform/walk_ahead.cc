#include "platform/walk_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/worker_threads.h"

namespace tessaryn::platform {

namespace {

// One primitive's answer, read ahead: told once.
template <typename T>
struct Answer {
  bool given = false;
  dos::DosError error = dos::kSuccess;
  HostFailure failure;  // of the host, when it failed
  T value{};
};

struct EntryAnswer {
  Answer<HostEntry> answer;  // its name set, whatever the host answered
  bool toldListed = false, toldFull = false;
};

struct MarkerAnswer {
  std::string name;
  Answer<std::vector<std::uint8_t>> bytes;  // given: a failed open, or the whole file
};

// What was read of one directory, for the walk to be told.
struct Reading {
  Answer<FileIdentity> identity;
  Answer<std::vector<std::string>> names;
  std::vector<EntryAnswer> entries;  // in the order of the names
  std::vector<MarkerAnswer> markers;
};

enum class State { Pending, Reading, Ready, Taken, Dropped };

struct Node {
  std::vector<std::uint32_t> order;       // its place in the walk's order
  std::shared_ptr<HostDirectory> parent;  // where it is opened; null at the root
  std::string name;                       // there
  State state = State::Pending;
  Answer<int> opened;  // the open of the directory itself
  std::shared_ptr<HostDirectory> directory;
  Reading reading;
  // Its subdirectories read ahead, by host name; set once it is read.
  std::map<std::string, std::shared_ptr<Node>> children;
  // Found while it is read, queued once it is: host name and identity.
  std::vector<std::pair<std::string, FileIdentity>> found;
};

struct ByOrder {
  bool operator()(const Node* a, const Node* b) const { return a->order < b->order; }
};

// A file's bytes read ahead, as an open file that only reads.
class BytesFile final : public HostFile {
 public:
  explicit BytesFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  dos::DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) override {
    bytesRead = std::min(buffer.size(), bytes_.size() - std::min(position_, bytes_.size()));
    if (bytesRead > 0) std::memcpy(buffer.data(), bytes_.data() + position_, bytesRead);
    position_ += bytesRead;
    return dos::kSuccess;
  }
  dos::DosError write(std::span<const std::uint8_t>, std::size_t& bytesWritten) override {
    bytesWritten = 0;
    return dos::kAccessDenied;
  }
  dos::DosError seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    const std::int64_t base = origin == SeekOrigin::Start     ? 0
                              : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                              : static_cast<std::int64_t>(bytes_.size());
    if (base + offset < 0) return dos::kInvalidFunction;
    position_ = static_cast<std::size_t>(base + offset);
    position = base + offset;
    return dos::kSuccess;
  }
  dos::DosError truncate() override { return dos::kAccessDenied; }
  dos::DosError sync() override { return dos::kSuccess; }
  dos::DosError close() override { return dos::kSuccess; }
  dos::DosError version(FileVersion&) override { return dos::kInvalidFunction; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

bool sameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

struct TreeWalkAhead::Shared {
  Shared(Host& host, Plan plan) : host(host), plan(std::move(plan)) {}

  Host& host;
  const Plan plan;
  std::mutex mutex;
  std::condition_variable workToDo;  // the workers wait for a directory to read
  std::condition_variable nodeRead;  // the walk waits for the directory it opens
  std::set<Node*, ByOrder> pending, ready;
  std::size_t readyEntries = 0;
  std::vector<std::uint32_t> passed;  // the order of the directory the walk opened last
  std::set<FileIdentity> queued;      // the directories read ahead or to be
  std::atomic<bool> stopping{false};
  std::shared_ptr<Node> root;
  std::shared_ptr<HostDirectory> rootDirectory;
  // Started and joined by the walk's thread.
  std::vector<std::thread> workers;
  int slowWaits = 0;  // the walk's slow waits less those that were not
  bool workersFailed = false;  // the system had no more threads to give

  void addWorkers(std::size_t count) {
    std::vector<std::thread> more = startWorkerThreads(count, [this] { work(); });
    for (std::thread& worker : more) workers.push_back(std::move(worker));
  }

  // The first workers, one a directory waiting to be read up to
  // firstThreads: a walk with nothing below its root (a site with no board)
  // starts none, and each thread costs a run's start-up more than a tiny
  // tree is read in. On the walk's thread, `lock` held (let go meanwhile).
  void startFirstWorkers(std::unique_lock<std::mutex>& lock) {
    const std::size_t wanted =
        std::min({plan.firstThreads, plan.threads, pending.size()});
    if (workers.size() >= wanted || workersFailed) return;
    const std::size_t count = wanted - workers.size();
    lock.unlock();
    const std::size_t before = workers.size();
    addWorkers(count);
    lock.lock();
    // The system gave fewer: the walk reads the rest itself, asking no more.
    if (workers.size() - before < count) workersFailed = true;
  }

  // Whether a worker may read another directory ahead.
  bool hasRoom() const { return ready.size() < kWindow && readyEntries < kWindowEntries; }

  // A primitive's answer, with the host's failure when it failed (none
  // when the platform decided it alone).
  template <typename T, typename Ask>
  void ask(Answer<T>& answer, Ask call) {
    host.keepFailure(HostFailure{});
    answer.error = call(answer.value);
    if (answer.error) answer.failure = host.latestFailure();
    answer.given = true;
  }

  // Tells the walk's thread the failure of an answer: as the host kept it,
  // or, where the platform decided it alone, as that thread has it.
  void keepFailureOf(const HostFailure& failure) {
    if (failure.hostCode != 0 || failure.unmappedDrive != 0) host.keepFailure(failure);
  }

  // Reads `node` as the plan says; on the thread that set it Reading, the
  // mutex not held.
  void read(Node& node) {
    if (node.parent) {
      std::unique_ptr<HostDirectory> opened;
      ask(node.opened, [&](int&) { return node.parent->openDirectory(node.name, opened); });
      if (node.opened.error) return;
      node.directory = std::move(opened);
    }
    HostDirectory& here = *node.directory;
    Reading& reading = node.reading;
    ask(reading.identity, [&](FileIdentity& identity) { return here.identity(identity); });
    ask(reading.names, [&](std::vector<std::string>& names) { return here.names(names); });
    if (reading.names.error) return;
    bool markerOpened = readMarker(here, plan.marker, reading);
    if (!markerOpened && reading.markers.back().bytes.error == dos::kFileNotFound) {
      // Its name in other letters, as the walk looks it up next.
      const std::string* other = nullptr;
      for (const std::string& name : reading.names.value)
        if (name != plan.marker && sameLetters(name, plan.marker) && (!other || name < *other))
          other = &name;
      if (other) markerOpened = readMarker(here, *other, reading);
    }
    if (!markerOpened) return;
    // The first names of a directory larger than that are examined ahead,
    // the rest by the walk as it lists them.
    reading.entries.resize(std::min(reading.names.value.size(), kMostEntriesAhead));
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
      if (stopping.load(std::memory_order_relaxed)) return;
      const std::string& name = reading.names.value[i];
      Answer<HostEntry>& entry = reading.entries[i].answer;
      ask(entry, [&](HostEntry& found) { return here.examine(name, found, HostDetail::Full); });
      entry.value.name = name;
      if (!entry.error && entry.value.kind == HostKind::Directory && !entry.value.broken &&
          node.order.size() < kDeepest)
        node.found.emplace_back(name, entry.value.identity);
    }
    std::sort(node.found.begin(), node.found.end());
  }

  // Opens and reads the marker `name`; whether it opened.
  bool readMarker(HostDirectory& here, const std::string& name, Reading& reading) {
    MarkerAnswer& marker = reading.markers.emplace_back();
    marker.name = name;
    HostOpen how;
    how.apartFromSharing = true;
    std::unique_ptr<HostFile> file;
    ask(marker.bytes, [&](std::vector<std::uint8_t>&) { return here.openFile(name, how, file); });
    if (marker.bytes.error) return false;
    // Read whole, or left to the walk: one larger than the plan's limit, or
    // whose read fails, is opened and read there as it would be.
    std::vector<std::uint8_t>& bytes = marker.bytes.value;
    bytes.resize(plan.markerLimit + 1);
    std::size_t filled = 0;
    for (;;) {
      std::size_t count = 0;
      if (file->read(std::span(bytes).subspan(filled), count) != dos::kSuccess) {
        marker.bytes.given = false;
        break;
      }
      filled += count;
      if (count == 0 || filled == bytes.size()) break;
    }
    if (filled > plan.markerLimit) marker.bytes.given = false;
    bytes.resize(marker.bytes.given ? filled : 0);
    static_cast<void>(file->close());  // only read: nothing is lost
    return true;
  }

  // A node read: ready for the walk, its subdirectories queued; dropped when
  // the walk has passed it or the read-ahead ends. The mutex held.
  void finish(Node& node) {
    if (stopping.load() || node.order < passed) {
      drop(node);
      return;
    }
    node.state = State::Ready;
    ready.insert(&node);
    readyEntries += node.reading.entries.size();
    if (!node.reading.identity.error) queued.insert(node.reading.identity.value);
    std::uint32_t place = 0;
    for (auto& [name, identity] : node.found) {
      if (!queued.insert(identity).second) continue;
      auto child = std::make_shared<Node>();
      child->order = node.order;
      child->order.push_back(place++);
      child->parent = node.directory;
      child->name = name;
      pending.insert(child.get());
      node.children.emplace(name, std::move(child));
    }
    node.found.clear();
    if (!pending.empty()) workToDo.notify_all();
  }

  void drop(Node& node) {
    if (node.state == State::Ready) {
      ready.erase(&node);
      readyEntries -= node.reading.entries.size();
    }
    if (node.state == State::Pending) pending.erase(&node);
    node.state = State::Dropped;
    node.reading = Reading{};
    node.directory.reset();
    node.parent.reset();
    node.found.clear();
  }

  enum class Took { Now, Before, Not };
  // The walk opens `node`: those before it are dropped, and it is the
  // walk's once read (there, when no worker has begun it): Now; Before
  // when the walk took it already; Not when it was dropped.
  Took take(Node& node) {
    std::unique_lock lock(mutex);
    if (node.state == State::Taken) return Took::Before;
    while (!pending.empty() && (*pending.begin())->order < node.order) drop(**pending.begin());
    while (!ready.empty() && (*ready.begin())->order < node.order) drop(**ready.begin());
    passed = node.order;
    workToDo.notify_all();  // room for those after it
    const auto start = std::chrono::steady_clock::now();
    const bool waited = node.state == State::Pending || node.state == State::Reading;
    if (node.state == State::Pending && !stopping.load()) {
      pending.erase(&node);
      node.state = State::Reading;
      lock.unlock();
      read(node);
      lock.lock();
      finish(node);
    }
    nodeRead.wait(lock, [&] { return node.state != State::Reading; });
    startFirstWorkers(lock);
    if (node.state != State::Ready) return Took::Not;
    // Waits far longer than a local disk takes, again and again: the host
    // makes the workers wait (a file server), and one more pays. A wait now
    // and then is the processors' being busy, which more threads would only
    // make worse.
    const auto waitedFor = std::chrono::steady_clock::now() - start;
    const auto slow =
        kSlowWait + kSlowWaitPerEntry * static_cast<long>(node.reading.entries.size());
    if (waited && waitedFor > slow) {
      // One wait of many round trips is a file server's, never a busy
      // processor's: a thread more at once.
      if (waitedFor > kRoundTripsWait) slowWaits = kSlowWaitsToGrow;
      if (++slowWaits >= kSlowWaitsToGrow && workers.size() < plan.threads) {
        slowWaits = 0;
        lock.unlock();
        addWorkers(1);
        lock.lock();
      }
    } else if (slowWaits > 0) {
      --slowWaits;
    }
    ready.erase(&node);
    readyEntries -= node.reading.entries.size();
    node.state = State::Taken;
    node.parent.reset();
    workToDo.notify_one();  // room for one more
    return Took::Now;
  }

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      workToDo.wait(lock, [&] { return stopping.load() || (!pending.empty() && hasRoom()); });
      if (stopping.load()) return;
      Node& node = **pending.begin();
      pending.erase(pending.begin());
      node.state = State::Reading;
      lock.unlock();
      read(node);
      lock.lock();
      finish(node);
      nodeRead.notify_all();
    }
  }
};

namespace {

// A host directory as the walk goes through it: answers read ahead first.
class AheadDirectory final : public HostDirectory {
 public:
  // The directory of `node` the walk has taken, as `real` is it, with what
  // was read ahead of it; the root (not `taken`) is taken at its first use.
  AheadDirectory(std::shared_ptr<TreeWalkAhead::Shared> shared, std::shared_ptr<Node> node,
                 std::shared_ptr<HostDirectory> real, bool taken)
      : shared_(std::move(shared)), node_(std::move(node)), taken_(taken), real_(std::move(real)) {
    if (taken_) adopt();
  }

  dos::DosError names(std::vector<std::string>& names) override {
    ready();
    if (!tell(reading_.names)) return real_->names(names);
    names = std::move(reading_.names.value);
    return reading_.names.error;
  }

  dos::DosError examine(const std::string& name, HostEntry& entry, HostDetail detail) override {
    ready();
    EntryAnswer* answer = entryOf(name);
    bool* told = !answer                       ? nullptr
                 : detail == HostDetail::Full ? &answer->toldFull
                                              : &answer->toldListed;
    if (!told || *told || !answer->answer.given) return real_->examine(name, entry, detail);
    *told = true;
    const dos::DosError error = answer->answer.error;
    if (error) shared_->keepFailureOf(answer->answer.failure);
    // A directory's entry is asked again, for what it is (Full), as the walk
    // goes into it; any other is done with.
    if (!error && answer->answer.value.kind == HostKind::Directory && !answer->toldFull) {
      entry = answer->answer.value;
    } else {
      entry = std::move(answer->answer.value);
      answer->answer.given = false;
      ++doneWith_;
    }
    // Kept while the walk lists the directory; only what may be asked again
    // once it has.
    if (doneWith_ > 64 && doneWith_ * 2 > reading_.entries.size()) compact();
    return error;
  }

  dos::DosError openDirectory(const std::string& name,
                              std::unique_ptr<HostDirectory>& directory) override {
    ready();
    auto child = node_->children.find(name);
    if (child == node_->children.end()) return real_->openDirectory(name, directory);
    Node& node = *child->second;
    const TreeWalkAhead::Shared::Took took = shared_->take(node);
    // Opened again (its directory was let go): what lies below it is still
    // read ahead.
    if (took == TreeWalkAhead::Shared::Took::Before) {
      std::unique_ptr<HostDirectory> opened;
      if (dos::DosError error = real_->openDirectory(name, opened)) return error;
      directory = std::make_unique<AheadDirectory>(shared_, child->second, std::move(opened), true);
      return dos::kSuccess;
    }
    if (took == TreeWalkAhead::Shared::Took::Not) return real_->openDirectory(name, directory);
    if (node.opened.error) {
      shared_->keepFailureOf(node.opened.failure);
      return node.opened.error;
    }
    directory = std::make_unique<AheadDirectory>(shared_, child->second,
                                                 std::exchange(node.directory, nullptr), true);
    return dos::kSuccess;
  }

  dos::DosError openFile(const std::string& name, const HostOpen& how,
                         std::unique_ptr<HostFile>& file) override {
    ready();
    const bool plainRead = how.apartFromSharing && how.access == FileAccess::Read &&
                           how.creation == HostCreation::Existing && !how.noFollow &&
                           !how.message;
    for (MarkerAnswer& marker : reading_.markers) {
      if (!plainRead || marker.name != name || !tell(marker.bytes)) continue;
      if (marker.bytes.error) return marker.bytes.error;
      file = std::make_unique<BytesFile>(std::move(marker.bytes.value));
      return dos::kSuccess;
    }
    return real_->openFile(name, how, file);
  }

  dos::DosError identity(FileIdentity& identity) override {
    ready();
    // One directory held: its identity stays.
    if (reading_.identity.given && !reading_.identity.error) {
      identity = reading_.identity.value;
      return dos::kSuccess;
    }
    return real_->identity(identity);
  }

  dos::DosError remove(const std::string& name, const FileIdentity* expected) override {
    ready();
    return real_->remove(name, expected);
  }
  dos::DosError rename(const std::string& from, HostDirectory& to,
                       const std::string& toName) override {
    ready();
    return real_->rename(from, to.itself(), toName);
  }
  dos::DosError makeDirectory(const std::string& name) override {
    ready();
    return real_->makeDirectory(name);
  }
  dos::DosError removeDirectory(const std::string& name) override {
    ready();
    return real_->removeDirectory(name);
  }
  bool cachesStates() override {
    ready();
    return real_->cachesStates();
  }
  dos::DosError finalPath(std::string& path) override {
    ready();
    return real_->finalPath(path);
  }
  HostDirectory& itself() override {
    ready();
    return real_->itself();
  }
  const std::shared_ptr<HostDirectory>& real() const { return real_; }

 private:
  void ready() {
    if (taken_) return;
    taken_ = true;
    if (shared_->take(*node_) == TreeWalkAhead::Shared::Took::Now) {
      adopt();
      node_->directory.reset();
    }
  }
  void adopt() {
    reading_ = std::move(node_->reading);
    node_->reading = Reading{};
  }

  // Whether `answer` is told now (once); a failure's host failure is kept.
  template <typename T>
  bool tell(Answer<T>& answer) {
    if (!answer.given) return false;
    answer.given = false;
    if (answer.error) shared_->keepFailureOf(answer.failure);
    return true;
  }

  void compact() {
    std::erase_if(reading_.entries, [](const EntryAnswer& entry) { return !entry.answer.given; });
    reading_.entries.shrink_to_fit();
    index_.clear();
    next_ = 0;
    doneWith_ = 0;
  }

  EntryAnswer* entryOf(const std::string& name) {
    std::vector<EntryAnswer>& entries = reading_.entries;
    // A listing examines its names in their order.
    for (std::size_t at = next_; at < entries.size() && at < next_ + 4; ++at) {
      if (entries[at].answer.value.name != name) continue;
      next_ = at + 1;
      return &entries[at];
    }
    if (index_.empty() && !entries.empty()) {
      for (std::size_t i = 0; i < entries.size(); ++i)
        index_.emplace(entries[i].answer.value.name, i);
    }
    auto found = index_.find(name);
    if (found == index_.end()) return nullptr;
    next_ = found->second + 1;
    return &entries[found->second];
  }

  std::shared_ptr<TreeWalkAhead::Shared> shared_;
  std::shared_ptr<Node> node_;
  bool taken_;
  std::shared_ptr<HostDirectory> real_;
  Reading reading_;
  std::size_t next_ = 0;
  std::size_t doneWith_ = 0;  // entries told for the last time
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

TreeWalkAhead::TreeWalkAhead(Host& host, std::shared_ptr<HostDirectory> root, Plan plan)
    : shared_(std::make_shared<Shared>(host, std::move(plan))) {
  shared_->root = std::make_shared<Node>();
  shared_->root->directory = root;
  shared_->rootDirectory = std::move(root);
  shared_->pending.insert(shared_->root.get());
}

TreeWalkAhead::~TreeWalkAhead() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping.store(true);
  }
  shared_->workToDo.notify_all();
  for (std::thread& worker : shared_->workers) worker.join();
  shared_->workers.clear();
  std::lock_guard lock(shared_->mutex);
  while (!shared_->pending.empty()) shared_->drop(**shared_->pending.begin());
  while (!shared_->ready.empty()) shared_->drop(**shared_->ready.begin());
  shared_->nodeRead.notify_all();
}

std::shared_ptr<HostDirectory> hostDirectoryOf(const std::shared_ptr<HostDirectory>& directory) {
  const auto* ahead = dynamic_cast<const AheadDirectory*>(directory.get());
  return ahead ? hostDirectoryOf(ahead->real()) : directory;
}

std::size_t TreeWalkAhead::threads() const { return shared_->workers.size(); }

std::unique_ptr<HostDirectory> TreeWalkAhead::root() {
  return std::make_unique<AheadDirectory>(shared_, shared_->root, shared_->rootDirectory, false);
}

}  // namespace tessaryn::platform
