#include "noticeboards/read_status.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <memory>
#include <string>

#include "netware/hex_forms.h"
#include "platform/open_file.h"
#include "services/options.h"
#include "services/text.h"

namespace tessaryn {

using dos::DosError;

namespace {

// Records are read and written this many at a time.
constexpr std::size_t kRecordsPerTransfer = 512;

// How long a run waits for another run's load or save in the same mailbox;
// both take a moment, so a lock held longer belongs to a run that hangs.
constexpr std::chrono::milliseconds kLockWait{10000};

bool precedes(const ReadRecord& a, const ReadRecord& b) {
  auto keyA = static_cast<std::int32_t>(a.nameKey), keyB = static_cast<std::int32_t>(b.nameKey);
  if (keyA != keyB) return keyA < keyB;
  return a.keyWord() < b.keyWord();
}

void traceList(Trace& trace, const ReadStatusList& list) {
  if (!trace.on()) return;
  for (const ReadRecord& record : list.records()) {
    trace.line("## " + hexLong(record.nameKey) + " " + std::to_string(record.level) + " " +
               std::to_string(record.nameLength));
    for (std::uint32_t id : record.slots) {
      trace.line("###  " + hexLong(id));
      if (id == 0) break;
    }
  }
}

// The attributes of the file at `path`; none when it is not there.
std::optional<std::uint8_t> attributesOf(platform::FileSystem& files, const std::string& path) {
  DosError error = dos::kSuccess;
  auto search = files.findFirst(path, platform::attribute::kHidden | platform::attribute::kSystem,
                                error);
  platform::DirEntry entry;
  if (!search || !search->next(entry)) return std::nullopt;
  return entry.attributes;
}

// Whether the file at `path` is still the one the list was loaded from.
bool unchangedSince(platform::FileSystem& files, const ReadStatusList::Source& source,
                    const std::string& path) {
  if (!source.known || source.path != path) return false;
  platform::FileVersion now;
  const DosError error = files.fileVersion(path, now);
  if (error == dos::kFileNotFound || error == dos::kPathNotFound) return !source.existed;
  return error == dos::kSuccess && source.existed && now == source.version;
}

}  // namespace

// A chain this long gets an index of what its walk sees.
constexpr std::size_t kIndexedChainRecords = 4;

ReadStatusList::ReadStatusList() = default;
ReadStatusList::~ReadStatusList() = default;
ReadStatusList::ReadStatusList(ReadStatusList&&) noexcept = default;
ReadStatusList& ReadStatusList::operator=(ReadStatusList&&) noexcept = default;

namespace {

// A file this program or Pegasus Mail wrote is in order already, apart from
// the records of new noticeboards at its head: those few are sorted aside and
// merged into the ordered rest in place, so a large file is never held twice.
// Only a file out of order at large is sorted whole.
constexpr std::size_t kMostRecordsMergedIn = 65536;

void sortRecords(std::vector<ReadRecord>& records) {
  // The ordered rest: the longest run at the end in order.
  auto rest = records.end();
  if (rest != records.begin()) {
    --rest;
    while (rest != records.begin() && !precedes(*rest, *(rest - 1))) --rest;
  }
  const auto head = static_cast<std::size_t>(rest - records.begin());
  if (head == 0) return;
  if (head > kMostRecordsMergedIn) {
    std::stable_sort(records.begin(), records.end(), precedes);
    return;
  }
  std::vector<ReadRecord> first(records.begin(), rest);
  std::stable_sort(first.begin(), first.end(), precedes);
  // Forward merge: the place written never passes the next record of the
  // rest still to be read. Of equal keys the head's come first, as in the file.
  auto out = records.begin();
  auto from = first.begin();
  auto later = rest;
  while (from != first.end()) {
    if (later != records.end() && precedes(*later, *from))
      *out++ = *later++;
    else
      *out++ = *from++;
  }
}

}  // namespace

void ReadStatusList::assign(std::vector<ReadRecord> records) {
  sortRecords(records);
  loaded_ = std::move(records);
  metChains_.clear();
  newChains_.clear();
  newChainOf_.clear();
  extendedAt_.clear();
  addedCount_ = 0;
  marks_.clear();
}

ReadStatusList::Chain& ReadStatusList::chainAt(std::size_t first) const {
  std::unique_ptr<Chain>& chain = metChains_[first];
  if (!chain) {
    chain = std::make_unique<Chain>();
    chain->first = first;
    // Found by halves: a chain may be most of the file.
    chain->end = static_cast<std::size_t>(
        std::upper_bound(loaded_.begin() + static_cast<std::ptrdiff_t>(first), loaded_.end(),
                         loaded_[first], precedes) -
        loaded_.begin());
  }
  return *chain;
}

std::optional<ReadStatusList::Node> ReadStatusList::find(std::uint32_t nameKey,
                                                         std::uint16_t keyWord) const {
  ReadRecord probe;
  probe.nameKey = nameKey;
  probe.level = static_cast<std::uint8_t>(keyWord & 0xFF);
  probe.nameLength = static_cast<std::uint8_t>(keyWord >> 8);
  auto at = std::lower_bound(loaded_.begin(), loaded_.end(), probe, precedes);
  if (at != loaded_.end() && at->nameKey == nameKey && at->keyWord() == keyWord)
    return &chainAt(static_cast<std::size_t>(at - loaded_.begin()));
  auto added = newChainOf_.find(Key{nameKey, keyWord});
  if (added == newChainOf_.end()) return std::nullopt;
  return added->second;
}

ReadStatusList::Node ReadStatusList::insertAtHead(const ReadRecord& record) {
  auto chain = std::make_unique<Chain>();
  chain->isNew = true;
  chain->added.push_back(record);
  ++addedCount_;
  Node node = chain.get();
  newChains_.push_front(std::move(chain));
  newChainOf_.try_emplace(Key{record.nameKey, record.keyWord()}, node);
  marks_.push_back(Mark{record.nameKey, record.keyWord(), record.slots[0]});
  return node;
}

void ReadStatusList::append(Node chain, const ReadRecord& record) {
  chain->added.push_back(record);
  ++addedCount_;
  if (!chain->isNew) extendedAt_.try_emplace(chain->end, chain);
}

namespace {

std::size_t recordCount(const ReadStatusList::Chain& chain) {
  return chain.end - chain.first + chain.added.size();
}

const ReadRecord& recordOf(const ReadStatusList::Chain& chain,
                           const std::vector<ReadRecord>& loaded, std::size_t i) {
  const std::size_t loadedCount = chain.end - chain.first;
  return i < loadedCount ? loaded[chain.first + i] : chain.added[i - loadedCount];
}

// The bit of the expected identifiers' filter that `id` falls on: the high
// bits of a multiplicative hash.
std::size_t expectedBitOf(const ReadStatusList::Chain& chain, std::uint32_t id) {
  const int width = std::countr_zero(chain.expectedBits.size() * 64);
  return static_cast<std::size_t>(static_cast<std::uint32_t>(id * 2654435761u) >> (32 - width));
}

void setExpectedBit(ReadStatusList::Chain& chain, std::uint32_t id) {
  const std::size_t bit = expectedBitOf(chain, id);
  chain.expectedBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  chain.lowestExpected = std::min(chain.lowestExpected, id);
  chain.highestExpected = std::max(chain.highestExpected, id);
}

// Whether the index keeps `id`: always without expected identifiers.
bool kept(const ReadStatusList::Chain& chain, std::uint32_t id) {
  if (chain.expectedBits.empty()) return true;
  if (id < chain.lowestExpected || id > chain.highestExpected) return false;
  const std::size_t bit = expectedBitOf(chain, id);
  return (chain.expectedBits[bit / 64] >> (bit % 64) & 1) != 0 && chain.expected.count(id) != 0;
}

// Walks on from (record, slot) as a search of the chain would: every
// identifier met is seen (of expected ones, only those), and the first free
// slot is where it stops.
void indexFrom(ReadStatusList::Chain& chain, const std::vector<ReadRecord>& loaded,
               std::size_t record, std::size_t slot) {
  const bool restricted = !chain.expectedBits.empty();
  const std::uint32_t low = chain.lowestExpected, span = chain.highestExpected - low;
  for (; record < recordCount(chain); ++record, slot = 0) {
    const ReadRecord& r = recordOf(chain, loaded, record);
    if (restricted && slot == 0) {
      // Most records hold no free slot and nothing in the expected range:
      // told for the whole record at once (a loop the compiler vectorises).
      bool wanted = false;
      for (std::uint32_t id : r.slots) wanted |= (id == 0) | (id - low <= span);
      if (!wanted) continue;
    }
    for (; slot < kReadSlots; ++slot) {
      const std::uint32_t id = r.slots[slot];
      if (id == 0) {
        chain.freeRecord = record;
        chain.freeSlot = slot;
        chain.hasFree = true;
        return;
      }
      if (kept(chain, id)) chain.seen.insert(id);
    }
  }
  chain.hasFree = false;
}

// Room in the filter for the expected identifiers: a few bits each, so that
// most others miss it.
void sizeExpectedBits(ReadStatusList::Chain& chain) {
  std::size_t words = 64;
  while (words * 64 < 64 * chain.expected.size()) words *= 2;
  chain.expectedBits.assign(words, 0);
  chain.lowestExpected = 0xFFFFFFFF;
  chain.highestExpected = 0;
  for (std::uint32_t id : chain.expected) setExpectedBit(chain, id);
}

}  // namespace

bool ReadStatusList::wantsExpectedIds(Node chain) const {
  return recordCount(*chain) >= kIndexedChainRecords &&
         (!chain->indexed || !chain->expectedBits.empty());
}

void ReadStatusList::expect(Node chain, std::span<const std::uint32_t> ids) {
  // A whole index answers every identifier already.
  if (chain->indexed && chain->expectedBits.empty()) return;
  const std::size_t before = chain->expected.size();
  for (std::uint32_t id : ids)
    if (id != 0) chain->expected.insert(id);
  if (chain->expected.size() == before) return;
  sizeExpectedBits(*chain);
  // The next look-up indexes the chain again, for the new ones too.
  chain->indexed = false;
  chain->seen.clear();
}

bool ReadStatusList::walk(const Chain& chain, std::uint32_t messageId) const {
  for (std::size_t i = 0; i < recordCount(chain); ++i) {
    for (std::uint32_t slot : recordOf(chain, loaded_, i).slots) {
      if (slot == 0) return false;
      if (slot == messageId) return true;
    }
  }
  return false;
}

bool ReadStatusList::recordsOrMarks(Node chain, std::uint32_t messageId, bool markRead) {
  const bool found = lookUp(chain, messageId, markRead);
  if (markRead && !found) {
    const ReadRecord& head = recordOf(*chain, loaded_, 0);
    marks_.push_back(Mark{head.nameKey, head.keyWord(), messageId});
  }
  return found;
}

bool ReadStatusList::lookUp(Node chain, std::uint32_t messageId, bool markRead) {
  const std::size_t loadedCount = chain->end - chain->first;
  auto recordAt = [&](std::size_t i) -> ReadRecord& {
    return i < loadedCount ? loaded_[chain->first + i] : chain->added[i - loadedCount];
  };
  auto newRecordOf = [&](std::uint32_t id) {
    ReadRecord record = recordAt(0);
    record.leading = {};
    record.slots = {};
    record.slots[0] = id;
    return record;
  };
  if (!chain->indexed && recordCount(*chain) >= kIndexedChainRecords) {
    chain->indexed = true;
    indexFrom(*chain, loaded_, 0, 0);
  }
  if (!chain->indexed) {
    for (std::size_t i = 0; i < recordCount(*chain); ++i) {
      for (std::uint32_t& slot : recordAt(i).slots) {
        // A free slot ends the used part, so identifier 0 is never found.
        if (slot == 0) {
          if (markRead) slot = messageId;
          return false;
        }
        if (slot == messageId) return true;
      }
    }
    if (markRead) append(chain, newRecordOf(messageId));
    return false;
  }

  // An identifier the index was not built for: the walk tells, and one
  // marked now is expected from here on.
  if (!chain->expectedBits.empty() && messageId != 0 && !chain->expected.count(messageId)) {
    if (walk(*chain, messageId)) return true;
    if (!markRead) return false;
    chain->expected.insert(messageId);
    setExpectedBit(*chain, messageId);
  }
  if (chain->hasFree) {
    if (messageId == 0) return false;  // would fill the free slot with 0: no change
    if (chain->seen.count(messageId)) return true;
    if (!markRead) return false;
    recordAt(chain->freeRecord).slots[chain->freeSlot] = messageId;
    chain->seen.insert(messageId);
    // Past the slot just filled the walk now goes on: what lies there is seen.
    indexFrom(*chain, loaded_, chain->freeRecord, chain->freeSlot + 1);
    return false;
  }
  if (messageId != 0 && chain->seen.count(messageId)) return true;
  if (!markRead) return false;
  append(chain, newRecordOf(messageId));
  if (messageId != 0) chain->seen.insert(messageId);
  indexFrom(*chain, loaded_, recordCount(*chain) - 1, messageId == 0 ? 0 : 1);
  return false;
}

void ReadStatusList::recordMarks(const std::vector<Mark>& marks) {
  // A long chain is indexed for the marks meant for it only.
  std::map<Key, std::vector<std::uint32_t>> idsOf;
  for (const Mark& mark : marks) idsOf[Key{mark.nameKey, mark.keyWord}].push_back(mark.id);
  for (const auto& [key, ids] : idsOf) {
    std::optional<Node> chain = find(key.first, key.second);
    if (chain && wantsExpectedIds(*chain)) expect(*chain, ids);
  }
  for (const Mark& mark : marks) {
    if (std::optional<Node> chain = find(mark.nameKey, mark.keyWord)) {
      static_cast<void>(recordsOrMarks(*chain, mark.id, true));  // recorded either way
      continue;
    }
    ReadRecord record;
    record.nameKey = mark.nameKey;
    record.level = static_cast<std::uint8_t>(mark.keyWord & 0xFF);
    record.nameLength = static_cast<std::uint8_t>(mark.keyWord >> 8);
    record.slots[0] = mark.id;
    insertAtHead(record);
  }
}

ReadStatusList::Records ReadStatusList::records() const { return Records(*this); }

ReadStatusList::Iterator ReadStatusList::Records::begin() const {
  Iterator it;
  it.list_ = &list_;
  it.head_ = list_.newChains_.begin();
  it.settle();
  return it;
}

const ReadRecord& ReadStatusList::Records::back() const {
  if (!list_.loaded_.empty()) {
    auto extended = list_.extendedAt_.find(list_.loaded_.size());
    if (extended != list_.extendedAt_.end()) return extended->second->added.back();
    return list_.loaded_.back();
  }
  return list_.newChains_.back()->added.back();
}

void ReadStatusList::Iterator::settle() {
  if (inHeads_) {
    for (; head_ != list_->newChains_.end(); ++head_, addedIndex_ = 0) {
      if (addedIndex_ < (*head_)->added.size()) {
        current_ = &(*head_)->added[addedIndex_];
        return;
      }
    }
    inHeads_ = false;
  }
  if (added_) {
    if (addedIndex_ < added_->size()) {
      current_ = &(*added_)[addedIndex_];
      return;
    }
    added_ = nullptr;
  }
  current_ = loaded_ < list_->loaded_.size() ? &list_->loaded_[loaded_] : nullptr;
}

ReadStatusList::Iterator& ReadStatusList::Iterator::operator++() {
  if (inHeads_ || added_) {
    ++addedIndex_;
  } else {
    ++loaded_;
    auto extended = list_->extendedAt_.find(loaded_);
    if (extended != list_->extendedAt_.end()) {
      added_ = &extended->second->added;
      addedIndex_ = 0;
    }
  }
  settle();
  return *this;
}

void loadReadStatusFile(platform::FileSystem& files, Trace& trace, std::string_view path,
                        ReadStatusList& list) {
  trace.text("# " + std::string(path));
  // Asked before the file is read: a change after it shows at the save.
  ReadStatusList::Source source;
  source.path = path;
  platform::FileVersion version;
  const DosError versionError = files.fileVersion(path, version);
  source.known = versionError == dos::kSuccess || versionError == dos::kFileNotFound ||
                 versionError == dos::kPathNotFound;
  source.existed = versionError == dos::kSuccess;
  if (source.existed) source.version = version;
  std::vector<ReadRecord> records;
  platform::OpenFile file;
  const DosError openError = platform::openFile(files, path, platform::FileAccess::Read,
                                                platform::FileSharing::DenyNone, file);
  // A file that is there but cannot be read (no read permission, held by
  // another program) still holds the user's read status.
  bool unread = openError != dos::kSuccess && openError != dos::kFileNotFound &&
                openError != dos::kPathNotFound;
  if (openError == dos::kSuccess) {
    // Room for every record at once, so a large file is never held twice
    // while the list grows.
    std::int64_t size = 0, start = 0;
    if (file.seek(0, platform::SeekOrigin::End, size) == dos::kSuccess && size > 0)
      records.reserve(static_cast<std::size_t>(size) / kReadRecordSize);
    // Back at the start, or the file counts as unread: never replaced.
    if (file.seek(0, platform::SeekOrigin::Start, start) != dos::kSuccess || start != 0)
      unread = true;
    std::vector<std::uint8_t> buffer(kRecordsPerTransfer * kReadRecordSize);
    std::size_t held = 0;  // bytes of a record begun in the previous read
    while (!unread) {
      std::size_t count = 0;
      auto room = std::span(buffer).subspan(held);
      if (file.read(room, count) != dos::kSuccess) {
        unread = true;
        break;
      }
      if (count == 0) break;
      held += count;
      std::size_t whole = held / kReadRecordSize;
      for (std::size_t i = 0; i < whole; ++i)
        records.push_back(decodeReadRecord(
            std::span<const std::uint8_t, kReadRecordSize>(buffer.data() + i * kReadRecordSize,
                                                           kReadRecordSize)));
      std::size_t rest = held - whole * kReadRecordSize;
      std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(whole * kReadRecordSize), rest,
                  buffer.begin());
      held = rest;
    }
    // Only read: a close that fails loses nothing.
    static_cast<void>(file.close());
  }
  trace.text(" size=" + std::to_string(records.size()) + "*128");
  trace.endLine();
  list.assign(std::move(records));
  list.setFileUnread(unread);
  list.setSource(std::move(source));
  traceList(trace, list);
  trace.line("# NB.PM# precteno ");
}

std::string recoverInterruptedSave(platform::FileSystem& files, Trace& trace,
                                   std::string_view directory) {
  const std::string dir(directory);
  const std::string current = dir + "\\nb.pm#";
  const std::string backup = dir + "\\nb.~pm";
  if (attributesOf(files, current) || !attributesOf(files, backup)) return current;
  trace.text("# " + backup);
  // A rename never replaces a file, so a read status that appeared meanwhile
  // stays as it is.
  const DosError error = files.rename(backup, dir + "\\NB.PM#");
  std::string from = current;
  if (error == dos::kSuccess) {
    trace.text(" restored as nb.pm# after an interrupted save");
  } else {
    trace.text(" restore error=" + std::to_string(error) + "; read in its place");
    from = backup;
  }
  trace.endLine();
  const std::string temporary = dir + "\\nb.###";
  if (attributesOf(files, temporary))
    trace.line("# " + temporary + " left by an interrupted save: not used");
  return from;
}

ReadStatusList loadReadStatus(platform::FileSystem& files, Trace& trace,
                              std::string_view homeMailbox) {
  const std::string home(homeMailbox);
  std::string path = home + "\\nb.pm#";
  // Locked, so that no save of another run is between its renames.
  std::unique_ptr<platform::DirectoryLock> lock;
  const DosError locked = files.lockDirectory(home, kLockWait, lock);
  const bool unlocked = locked != dos::kSuccess && locked != dos::kPathNotFound &&
                        locked != dos::kFileNotFound;
  if (locked == dos::kSuccess)
    path = recoverInterruptedSave(files, trace, home);
  else if (unlocked)
    trace.line("# " + home + " lock error=" + std::to_string(locked));
  ReadStatusList list;
  loadReadStatusFile(files, trace, path, list);
  // Read without the lock, the file may have been between another run's
  // renames, and its records only in nb.~pm: such a list never replaces it.
  if (unlocked) list.setFileUnread(true);
  return list;
}

std::optional<ReadStatusList::Node> findReadRecord(const ReadStatusList& list,
                                                   std::uint32_t nameKey, std::uint8_t depth,
                                                   std::uint8_t nameLength) {
  return list.find(nameKey, keyWordOf(depth, nameLength));
}

bool checkRead(ReadStatusList& list, std::optional<ReadStatusList::Node>& node,
               std::uint32_t messageId, std::uint32_t nameKey, std::uint8_t depth,
               std::uint8_t nameLength, bool markRead) {
  if (node) return list.recordsOrMarks(*node, messageId, markRead);
  if (markRead) {
    ReadRecord record;
    record.nameKey = nameKey;
    record.level = levelOfDepth(depth);
    record.nameLength = nameLength;
    record.slots[0] = messageId;
    node = list.insertAtHead(record);
  }
  return false;
}

namespace {

// The save's own nb.### goes when the save fails, so that no partial or
// unused file is left beside the read status (on a full disk, say).
SaveResult removeTemporary(platform::FileSystem& files, Trace& trace, const std::string& temporary,
                           SaveResult failure) {
  trace.text("# " + temporary);
  const DosError error = files.erase(temporary);
  trace.text(error == dos::kSuccess ? std::string(" erased after the failed save")
                                    : " not erased after the failed save: error " +
                                          std::to_string(error));
  trace.endLine();
  return failure;
}

}  // namespace

SaveResult writeReadStatus(platform::FileSystem& files, Trace& trace, std::string_view directory,
                           ReadStatusList& list) {
  const std::string dir(directory);
  const std::string temporary = dir + "\\nb.###";
  const std::string backup = dir + "\\nb.~pm";
  const std::string current = dir + "\\nb.pm#";

  if (list.fileUnread()) {
    trace.line("# " + current + " could not be read: not replaced");
    return SaveResult::OldFileUnread;
  }
  // Runs of the same user save one after the other.
  std::unique_ptr<platform::DirectoryLock> lock;
  DosError error = files.lockDirectory(dir, kLockWait, lock);
  if (error != dos::kSuccess) {
    trace.line("# " + dir + " lock error=" + std::to_string(error) + ": nb.pm# not replaced");
    return SaveResult::NotLocked;
  }
  // A save of another run may have been killed since this run's load.
  const std::string from = recoverInterruptedSave(files, trace, dir);
  const std::optional<std::uint8_t> currentAttributes = attributesOf(files, current);
  // A read-only read status is the user's wish that it not change.
  // One that shows read-only only because this user may not write it is a
  // save that failed.
  if (currentAttributes && (*currentAttributes & platform::attribute::kReadOnly)) {
    trace.line("# " + current + " read-only: not replaced");
    return files.readOnlyOnPurpose(current) ? SaveResult::ReadOnly : SaveResult::NotWritable;
  }
  // Another run (or Pegasus Mail) wrote the file since the load: its records
  // are read again and this run's marks laid over them, so that a mark
  // saved meanwhile is never undone. Only the marks are held meanwhile.
  if (!unchangedSince(files, list.source(), from)) {
    trace.line("# " + from + " written since it was read: read again");
    const std::vector<ReadStatusList::Mark> marks = list.marks();
    list = ReadStatusList();
    loadReadStatusFile(files, trace, from, list);
    if (list.fileUnread()) {
      trace.line("# " + from + " could not be read again: not replaced");
      return SaveResult::ChangedUnread;
    }
    list.recordMarks(marks);
  }
  // What an earlier save left is never used: it may be partial.
  if (attributesOf(files, temporary)) {
    trace.text("# " + temporary);
    error = files.erase(temporary);
    trace.text(error == dos::kSuccess ? std::string(" left by an earlier save: erased")
                                      : " left by an earlier save: error " + std::to_string(error));
    trace.endLine();
    if (error != dos::kSuccess) return SaveResult::NotCreated;
  }

  trace.text("# " + temporary);
  platform::OpenFile file;
  // The new file takes the old one's permissions (owner-only when there is
  // none): the read status is the user's own. A link at its name goes first.
  error = platform::createFile(files, temporary, platform::FileSharing::DenyAll, file, current);
  if (error != dos::kSuccess) {
    trace.text(" error=" + std::to_string(error));
    trace.endLine();
    return SaveResult::NotCreated;
  }
  trace.text(" create");
  trace.endLine();

  bool whole = true;
  std::vector<std::uint8_t> buffer;
  buffer.reserve(kRecordsPerTransfer * kReadRecordSize);
  auto flush = [&] {
    std::size_t written = 0;
    whole = whole && file.write(buffer, written) == dos::kSuccess &&
            written == buffer.size();
    buffer.clear();
  };
  for (const ReadRecord& record : list.records()) {
    if (!whole) break;
    ReadRecordBytes bytes = encodeReadRecord(record);
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    if (buffer.size() == buffer.capacity()) flush();
  }
  if (whole && !buffer.empty()) flush();
  // Only what is on the disk may replace the old file.
  whole = whole && file.commit() == dos::kSuccess;
  whole = file.close() == dos::kSuccess && whole;
  if (!whole) {
    trace.line("# " + temporary + " write error");
    return removeTemporary(files, trace, temporary, SaveResult::NotWritten);
  }

  if (!currentAttributes && attributesOf(files, backup)) {
    // Without NB.PM# the backup may be the only copy of the read status.
    trace.line("# " + backup + " kept: there is no nb.pm#");
  } else {
    trace.text("# " + backup);
    error = files.erase(backup);
    trace.text(error == dos::kSuccess ? std::string(" erase") : " error " + std::to_string(error));
    trace.endLine();
  }

  trace.text("# " + current);
  error = files.rename(current, backup);
  trace.text(error == dos::kSuccess ? std::string(" rename OK") : " error=" + std::to_string(error));
  trace.text("; new nb.pm# ");
  if (error != dos::kSuccess && error != dos::kFileNotFound) {
    trace.endLine();
    return removeTemporary(files, trace, temporary, SaveResult::BackupFailed);
  }
  const bool hadOldFile = error == dos::kSuccess;
  error = files.rename(temporary, dir + "\\NB.PM#");
  trace.text(error == dos::kSuccess ? std::string(" rename OK") : " error=" + std::to_string(error));
  trace.endLine();
  if (error == dos::kSuccess) return SaveResult::Saved;

  // Without NB.PM# Pegasus Mail would see every message as unread, and the
  // next save would erase the backup: put the old file back.
  if (hadOldFile) {
    trace.text("# " + backup);
    error = files.rename(backup, current);
    trace.text(error == dos::kSuccess ? std::string(" restore OK")
                                      : " restore error=" + std::to_string(error));
    trace.endLine();
  }
  return removeTemporary(files, trace, temporary, SaveResult::NotRenamed);
}

SaveResult saveReadStatus(platform::FileSystem& files, NetWare& netware, const Nls& nls,
                          Trace& trace, std::string_view homeMailbox, ReadStatusList& list) {
  std::string directory = cutTo(homeMailbox, kMaxMailboxDir);
  std::string savedServer;
  bool switched = false;
  std::size_t colon = directory.find(':');
  std::size_t backslash = directory.find('\\');
  if (colon != std::string::npos && backslash != std::string::npos && backslash < colon) {
    std::string server = nls.upperCase(directory.substr(0, backslash));
    directory.erase(0, backslash + 1);
    savedServer = netware.currentServerName();
    if (server != savedServer) {
      netware.selectServer(server);
      switched = true;
    }
  }
  SaveResult result = writeReadStatus(files, trace, directory, list);
  if (switched) netware.selectServer(savedServer);
  return result;
}

}  // namespace tessaryn
