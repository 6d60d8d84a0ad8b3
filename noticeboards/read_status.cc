#include "noticeboards/read_status.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <vector>

#include "noticeboards/bounded_sort.h"

namespace tessaryn {

bool precedesInList(const ReadRecord& a, const ReadRecord& b) {
  auto keyA = static_cast<std::int32_t>(a.nameKey), keyB = static_cast<std::int32_t>(b.nameKey);
  if (keyA != keyB) return keyA < keyB;
  return a.keyWord() < b.keyWord();
}

std::size_t orderedFrom(std::span<const ReadRecord> records) {
  std::size_t from = records.empty() ? 0 : records.size() - 1;
  while (from > 0 && !precedesInList(records[from], records[from - 1])) --from;
  return from;
}

namespace {

constexpr auto precedes = [](const ReadRecord& a, const ReadRecord& b) {
  return precedesInList(a, b);
};

}  // namespace

// A chain this long gets an index of what its walk sees.
constexpr std::size_t kIndexedChainRecords = 4;

ReadStatusList::ReadStatusList() = default;
ReadStatusList::~ReadStatusList() = default;
ReadStatusList::ReadStatusList(ReadStatusList&&) noexcept = default;
ReadStatusList& ReadStatusList::operator=(ReadStatusList&&) noexcept = default;

namespace {

// A file this program or Pegasus Mail wrote is in order already, apart from
// the records of new noticeboards at its head: those few are sorted and
// merged into the ordered rest in place. A file out of order at large is
// sorted in place too, through a buffer of at most this many records, so a
// large file is never held twice.
constexpr std::size_t kSortBufferRecords = 16384;

// Sorts the records; those from `head` on are in order already.
void sortRecords(RecordBuffer& records, std::size_t head) {
  if (head == 0) return;
  std::vector<ReadRecord> buffer(std::min(kSortBufferRecords, head));
  stableSortInBuffer(std::span<ReadRecord>(records.begin(), records.size()), head,
                     std::span<ReadRecord>(buffer), precedes);
}

}  // namespace

void ReadStatusList::assign(std::vector<ReadRecord> records) {
  const std::size_t ordered = orderedFrom(records);
  assign(RecordBuffer(records), ordered);
}

void ReadStatusList::assign(RecordBuffer records, std::size_t inOrderFrom) {
  sortRecords(records, inOrderFrom);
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

const ReadRecord& recordOf(const ReadStatusList::Chain& chain, const RecordBuffer& loaded,
                           std::size_t i) {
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
  return (chain.expectedBits[bit / 64] >> (bit % 64) & 1) != 0 && chain.expected.contains(id);
}

// Walks on from (record, slot) as a search of the chain would: every
// identifier met is seen (of expected ones, only those), and the first free
// slot is where it stops.
void indexFrom(ReadStatusList::Chain& chain, const RecordBuffer& loaded, std::size_t record,
               std::size_t slot) {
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
  if (!chain->expectedBits.empty() && messageId != 0 && !chain->expected.contains(messageId)) {
    if (walk(*chain, messageId)) return true;
    if (!markRead) return false;
    chain->expected.insert(messageId);
    setExpectedBit(*chain, messageId);
  }
  if (chain->hasFree) {
    if (messageId == 0) return false;  // would fill the free slot with 0: no change
    if (chain->seen.contains(messageId)) return true;
    if (!markRead) return false;
    recordAt(chain->freeRecord).slots[chain->freeSlot] = messageId;
    chain->seen.insert(messageId);
    // Past the slot just filled the walk now goes on: what lies there is seen.
    indexFrom(*chain, loaded_, chain->freeRecord, chain->freeSlot + 1);
    return false;
  }
  if (messageId != 0 && chain->seen.contains(messageId)) return true;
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

std::vector<std::span<const ReadRecord>> ReadStatusList::runs() const {
  std::vector<std::span<const ReadRecord>> runs;
  for (const std::unique_ptr<Chain>& chain : newChains_)
    if (!chain->added.empty()) runs.emplace_back(chain->added);
  std::size_t from = 0;
  for (const auto& [end, chain] : extendedAt_) {
    if (end > from) runs.emplace_back(loaded_.begin() + from, end - from);
    runs.emplace_back(chain->added);
    from = end;
  }
  if (loaded_.size() > from) runs.emplace_back(loaded_.begin() + from, loaded_.size() - from);
  return runs;
}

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

std::optional<ReadStatusList::Node> findReadRecord(const ReadStatusList& list,
                                                   const ReadRecordKey& key) {
  return list.find(key.nameKey, keyWordOf(key.depth, key.nameLength));
}

bool checkRead(ReadStatusList& list, std::optional<ReadStatusList::Node>& node,
               std::uint32_t messageId, const ReadRecordKey& key, bool markRead) {
  if (node) return list.recordsOrMarks(*node, messageId, markRead);
  if (markRead) {
    ReadRecord record;
    record.nameKey = key.nameKey;
    record.level = levelOfDepth(key.depth);
    record.nameLength = key.nameLength;
    record.slots[0] = messageId;
    node = list.insertAtHead(record);
  }
  return false;
}

}  // namespace tessaryn
