#pragma once
// The user's read-status list: the records of "NB.PM#" in the user's home
// mailbox, kept in the order Pegasus Mail expects them. A message is read
// exactly when its identifier is recorded for its noticeboard. With -y the
// scan records every message it counts. The file the list is kept in is
// loaded and saved by noticeboards/read_status_file.h.

#include <cstdint>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/record_buffer.h"
#include "platform/file_system.h"

namespace tessaryn {

// The order of the list: by name key (signed), then by key word (unsigned).
bool precedesInList(const ReadRecord& a, const ReadRecord& b);

// The first of `records` from which on they are in the list's order.
std::size_t orderedFrom(std::span<const ReadRecord> records);

class ReadStatusList {
 public:
  // One noticeboard's records, in list order: those loaded from the file
  // (adjacent after the load's sort) and those -y added after them.
  struct Chain;
  using Node = Chain*;

  class Records;
  class Iterator;

  ReadStatusList();
  ~ReadStatusList();
  ReadStatusList(ReadStatusList&&) noexcept;
  ReadStatusList& operator=(ReadStatusList&&) noexcept;

  // Replaces the contents with `records` (file order), sorted by name key
  // (signed) and key word (unsigned); records with equal keys keep their
  // file order, so a noticeboard's records stay one chain.
  void assign(std::vector<ReadRecord> records);
  // The same, told that the records from `inOrderFrom` on are in order
  // already (a load sees it as it reads).
  void assign(RecordBuffer records, std::size_t inOrderFrom);

  // The noticeboard's chain: the first in list order with this name key and
  // key word.
  std::optional<Node> find(std::uint32_t nameKey, std::uint16_t keyWord) const;
  // A new chain of one record at the head of the list.
  Node insertAtHead(const ReadRecord& record);
  // A record added after the chain's last one.
  void append(Node chain, const ReadRecord& record);

  // Whether the chain records `messageId`, as a walk from its first record
  // finds it: slot by slot, up to the first free slot. With `markRead` an
  // identifier not found is written into that free slot, or into a new
  // record after the chain's last one when it has none. Long chains keep an
  // index of what the walk would see, so a noticeboard with tens of
  // thousands of messages costs no walk per message.
  bool recordsOrMarks(Node chain, std::uint32_t messageId, bool markRead);

  // Whether the chain is long enough for expect() to pay: its index is not
  // built yet.
  bool wantsExpectedIds(Node chain) const;
  // The identifiers that will be looked up in the chain (a noticeboard's
  // messages): a long chain's index then holds only these, so it costs as
  // much as the noticeboard, however many records the chain has. Another
  // identifier is still answered right, by a walk of the chain.
  void expect(Node chain, std::span<const std::uint32_t> ids);

  // One identifier this run recorded, for the noticeboard of this key.
  struct Mark {
    std::uint32_t nameKey = 0;
    std::uint16_t keyWord = 0;
    std::uint32_t id = 0;
  };
  // What this run recorded since the list was filled, in order.
  const std::vector<Mark>& marks() const { return marks_; }
  // Records each mark again, as recordsOrMarks and insertAtHead did: into
  // the noticeboard's chain, or a new chain at the head of the list.
  void recordMarks(const std::vector<Mark>& marks);

  // Every record in list order.
  Records records() const;
  // The same records as runs of records adjacent in memory, in list order:
  // the records of new noticeboards, then the loaded ones, with the records
  // -y added after a chain's last one following it. A few runs for a whole
  // file, so a save writes most of it as it lies in memory.
  std::vector<std::span<const ReadRecord>> runs() const;

  // Whether the file the list was loaded from exists but could not be read
  // whole; such a file is never replaced, since its records would be lost.
  bool fileUnread() const { return fileUnread_; }
  // `why`: the open's failure, when the file could not be opened at all.
  void setFileUnread(bool unread, dos::DosError why = dos::kSuccess) {
    fileUnread_ = unread;
    unreadError_ = why;
  }
  dos::DosError unreadError() const { return unreadError_; }
  // Whether another run held the mailbox's lock all the while the list was
  // loaded: then it is not saved either (SaveResult::NotLocked).
  bool lockedOut() const { return lockedOut_; }
  void setLockedOut(bool lockedOut) { lockedOut_ = lockedOut; }

  // The file the list was loaded from and its state then: a save finds out
  // by it whether another run or program wrote the file since. Not `known`
  // when the file system could not tell.
  struct Source {
    std::string path;
    bool known = false;
    bool existed = false;
    platform::FileVersion version;
  };
  const Source& source() const { return source_; }
  void setSource(Source source) { source_ = std::move(source); }

 private:
  friend class Iterator;
  using Key = std::pair<std::uint32_t, std::uint16_t>;
  Chain& chainAt(std::size_t first) const;
  bool lookUp(Node chain, std::uint32_t messageId, bool markRead);
  bool walk(const Chain& chain, std::uint32_t messageId) const;

  RecordBuffer loaded_;  // sorted; a chain is a run of equal keys
  // Chains that the scan has met, by the index of their first loaded record;
  // chains of new noticeboards, head first.
  mutable std::map<std::size_t, std::unique_ptr<Chain>> metChains_;
  std::list<std::unique_ptr<Chain>> newChains_;
  std::map<Key, Chain*> newChainOf_;
  // The chains that -y extended, by the index after their last loaded record.
  std::map<std::size_t, Chain*> extendedAt_;
  std::size_t addedCount_ = 0;
  bool fileUnread_ = false;
  dos::DosError unreadError_ = dos::kSuccess;
  bool lockedOut_ = false;
  std::vector<Mark> marks_;
  Source source_;
};

struct ReadStatusList::Chain {
  bool isNew = false;              // a new noticeboard's, at the head of the list
  std::size_t first = 0, end = 0;  // its loaded records: loaded_[first, end)
  std::vector<ReadRecord> added;   // records -y added after them
  // The walk's index, once the chain is long: the identifiers before the
  // first free slot, and where that slot is (record, slot); none when full.
  // With expected identifiers only those are kept (`expected`; their range
  // and a bit for each hash of them pass over the others quickly).
  bool indexed = false;
  std::unordered_set<std::uint32_t> seen;
  std::unordered_set<std::uint32_t> expected;
  std::vector<std::uint64_t> expectedBits;  // empty: every identifier is kept
  std::uint32_t lowestExpected = 0, highestExpected = 0;
  std::size_t freeRecord = 0, freeSlot = 0;
  bool hasFree = false;
};

// A forward iterator over the records in list order.
class ReadStatusList::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = ReadRecord;
  using difference_type = std::ptrdiff_t;
  using pointer = const ReadRecord*;
  using reference = const ReadRecord&;

  Iterator() = default;
  reference operator*() const { return *current_; }
  pointer operator->() const { return current_; }
  Iterator& operator++();
  Iterator operator++(int) {
    Iterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Iterator& other) const { return current_ == other.current_; }

 private:
  friend class ReadStatusList;
  friend class Records;
  void settle();  // moves on to the next record that exists

  const ReadStatusList* list_ = nullptr;
  std::list<std::unique_ptr<Chain>>::const_iterator head_;
  std::size_t loaded_ = 0;                          // next loaded record, once the heads are done
  const std::vector<ReadRecord>* added_ = nullptr;  // the added records being walked
  std::size_t addedIndex_ = 0;
  bool inHeads_ = true;
  const ReadRecord* current_ = nullptr;  // null at the end
};

class ReadStatusList::Records {
 public:
  explicit Records(const ReadStatusList& list) : list_(list) {}
  Iterator begin() const;
  Iterator end() const { return Iterator(); }
  std::size_t size() const { return list_.loaded_.size() + list_.addedCount_; }
  bool empty() const { return size() == 0; }
  const ReadRecord& front() const { return *begin(); }
  const ReadRecord& back() const;

 private:
  const ReadStatusList& list_;
};

// What a noticeboard's records are found by: the key of its full name, its
// depth below the root and the length of its full name.
struct ReadRecordKey {
  std::uint32_t nameKey = 0;
  std::uint8_t depth = 0;
  std::uint8_t nameLength = 0;
};

// The noticeboard's first record, or none.
std::optional<ReadStatusList::Node> findReadRecord(const ReadStatusList& list,
                                                   const ReadRecordKey& key);

// Whether the message is read. `node` is the noticeboard's record from
// findReadRecord. With `markRead` an identifier not yet recorded is recorded:
// in the first free slot of the noticeboard's chain, or in a new record after
// the chain's last one, or, when the noticeboard had none, in a new record at
// the head of the list, which then becomes `node`.
bool checkRead(ReadStatusList& list, std::optional<ReadStatusList::Node>& node,
               std::uint32_t messageId, const ReadRecordKey& key, bool markRead);

}  // namespace tessaryn
