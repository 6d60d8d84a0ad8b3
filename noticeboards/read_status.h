#pragma once
// The user's read-status list: the records of "NB.PM#" in the user's home
// mailbox, kept in the order Pegasus Mail expects them. A message is read
// exactly when its identifier is recorded for its noticeboard. With -y the
// scan records every message it counts, and the list is written back through
// a temporary file and a backup name, so the old file is never lost.

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/read_record.h"
#include "platform/file_system.h"
#include "services/trace.h"

namespace tessaryn {

class ReadStatusList {
 public:
  using Node = std::list<ReadRecord>::iterator;

  // Replaces the contents with `records` (file order), sorted by name key
  // (signed) and key word (unsigned); records with equal keys keep their
  // file order, so a noticeboard's records stay one chain.
  void assign(std::vector<ReadRecord> records);

  // The first node in list order with this name key and key word.
  std::optional<Node> find(std::uint32_t nameKey, std::uint16_t keyWord) const;
  Node insertAtHead(const ReadRecord& record);
  Node insertAfter(Node node, const ReadRecord& record);
  // The node after `node` when it belongs to the same noticeboard.
  std::optional<Node> nextOfChain(Node node);

  const std::list<ReadRecord>& records() const { return records_; }

  // Whether the file the list was loaded from exists but could not be read
  // whole; such a file is never replaced, since its records would be lost.
  bool fileUnread() const { return fileUnread_; }
  void setFileUnread(bool unread) { fileUnread_ = unread; }

 private:
  using Key = std::pair<std::uint32_t, std::uint16_t>;
  std::list<ReadRecord> records_;
  std::map<Key, Node> firstOf_;  // first node of every key, so finding costs no walk
  bool fileUnread_ = false;
};

// Loads the list from the file at `path`: every whole 128-byte record (a
// trailing partial record is ignored). A file that cannot be opened gives an
// empty list; when it is there all the same (any error but file or path not
// found), or a read fails, the list is marked fileUnread.
void loadReadStatusFile(platform::FileSystem& files, Trace& trace, std::string_view path,
                        ReadStatusList& list);
// A save killed between its two renames leaves the previous read status as
// "nb.~pm" and no "NB.PM#": the backup is renamed back to "NB.PM#", so this
// run and Pegasus Mail find it. A leftover "nb.###" may be partial and is
// never used. Returns the path to load from: "nb.pm#", or "nb.~pm" when it
// could not be renamed.
std::string recoverInterruptedSave(platform::FileSystem& files, Trace& trace,
                                   std::string_view directory);
// loadReadStatusFile of the home mailbox's "nb.pm#", after
// recoverInterruptedSave, with the mailbox locked against other runs' saves.
ReadStatusList loadReadStatus(platform::FileSystem& files, Trace& trace,
                              std::string_view homeMailbox);

// The noticeboard's first record, or none.
std::optional<ReadStatusList::Node> findReadRecord(const ReadStatusList& list,
                                                   std::uint32_t nameKey, std::uint8_t depth,
                                                   std::uint8_t nameLength);

// Whether the message is read. `node` is the noticeboard's record from
// findReadRecord. With `markRead` an identifier not yet recorded is recorded:
// in the first free slot of the noticeboard's chain, or in a new record after
// the chain's last one, or, when the noticeboard had none, in a new record at
// the head of the list, which then becomes `node`.
bool checkRead(ReadStatusList& list, std::optional<ReadStatusList::Node>& node,
               std::uint32_t messageId, std::uint32_t nameKey, std::uint8_t depth,
               std::uint8_t nameLength, bool markRead);

// The steps of a save, so a caller can tell where one stopped.
enum class [[nodiscard]] SaveResult {
  Saved,
  NotCreated,       // nb.### could not be created; NB.PM# untouched
  NotWritten,       // nb.### could not be written whole or committed; NB.PM# untouched
  BackupFailed,     // NB.PM# could not take the backup name; it is untouched
  NotRenamed,       // nb.### could not become NB.PM#; an old file was put back
  OldFileUnread,    // NB.PM# could not be read, so it is not replaced
  ReadOnly,         // NB.PM# is read-only, so it is not replaced
  NotLocked,        // another run held the mailbox all the while; nothing written
};

// Writes the list into `directory`, locked against other runs: a leftover
// "nb.###" is erased, the records go to a new "nb.###" (committed to the
// disk), the old backup "nb.~pm" is erased, "nb.pm#" becomes "nb.~pm", and
// "nb.###" becomes "NB.PM#". When the last rename fails the backup is renamed
// back, so Pegasus Mail still finds the previous read status. While there is
// no "NB.PM#" the backup is kept. A list whose file could not be read, and a
// read-only "NB.PM#", write nothing.
SaveResult writeReadStatus(platform::FileSystem& files, Trace& trace, std::string_view directory,
                           const ReadStatusList& list);
// writeReadStatus into the home mailbox; a mailbox of the form
// server\volume:path is written with that server selected.
SaveResult saveReadStatus(platform::FileSystem& files, NetWare& netware, const Nls& nls,
                          Trace& trace, std::string_view homeMailbox,
                          const ReadStatusList& list);

}  // namespace tessaryn
