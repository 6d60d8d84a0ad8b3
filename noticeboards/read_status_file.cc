#include "noticeboards/read_status_file.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "netware/hex_forms.h"
#include "platform/memory_pages.h"
#include "platform/open_file.h"
#include "services/options.h"
#include "services/text.h"

namespace tessaryn {

using dos::DosError;

namespace {

// A load reads at most this much at a time, and a save writes so.
constexpr std::size_t kMostBytesPerRead = std::size_t{1} << 20;
constexpr std::size_t kMostBytesPerWrite = std::size_t{4} << 20;
// Runs shorter than this are gathered and written together.
constexpr std::size_t kGatheredBytes = 64 * 1024;

// How long a run waits for another run's load or save in the same mailbox;
// both take a moment, so a lock held longer belongs to a run that hangs. A
// lock left by a run that is gone is taken over within it (see
// platform/lock_file.h).
constexpr std::chrono::milliseconds kLockWait{10000};

// How long a save tries to rename NB.PM# while a reader has it open, and
// how often: a load reads it whole in a moment.
constexpr std::chrono::milliseconds kReadersLetGo{5000};
constexpr std::chrono::milliseconds kRenameRetryInterval{10};

// The lock of `directory` taken: the stale lock it replaced, if any, traced.
void traceTakeOver(Trace& trace, const std::string& directory,
                   const platform::DirectoryLock& lock) {
  const std::string stale = lock.tookOver();
  if (!stale.empty()) trace.line("# " + directory + " lock of " + stale + ": taken over");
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

// The attributes of the file at `path`; none when it is not there, or when
// that could not be told for want of a handle or memory (`shortage` is then
// set, when given).
std::optional<std::uint8_t> attributesOf(platform::FileSystem& files, const std::string& path,
                                         bool* shortage = nullptr) {
  DosError error = dos::kSuccess;
  auto search =
      files.findFirst(path, platform::attribute::kHidden | platform::attribute::kSystem, error);
  if (!search && shortage) *shortage = dos::isShortage(error);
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

// The read-status file at a path, opened to be loaded.
struct OpenedStatus {
  std::string path;
  ReadStatusList::Source source;
  platform::OpenFile file;
  DosError openError = dos::kSuccess;
};

// Opens the file at `path` for the load, its version asked first: a change
// after it shows at the save. Only read, denying nothing: it takes no part
// in the sharing modes.
OpenedStatus openStatusFile(platform::FileSystem& files, std::string_view path) {
  OpenedStatus opened;
  opened.path = path;
  ReadStatusList::Source& source = opened.source;
  source.path = path;
  platform::FileVersion version;
  const DosError versionError = files.fileVersion(path, version);
  source.known = versionError == dos::kSuccess || versionError == dos::kFileNotFound ||
                 versionError == dos::kPathNotFound;
  source.existed = versionError == dos::kSuccess;
  if (source.existed) source.version = version;
  // A file missing when its version was asked is read as missing: one made
  // since is newer than this look, and a save reads it again.
  if (versionError == dos::kFileNotFound || versionError == dos::kPathNotFound) {
    opened.openError = versionError;
    return opened;
  }
  platform::FileHandle handle = 0;
  opened.openError = files.openToRead(path, handle);
  if (opened.openError == dos::kSuccess) opened.file = platform::OpenFile(files, handle);
  return opened;
}

// Reads the records of the file `opened` into `list` and closes it.
void readStatusFile(Trace& trace, OpenedStatus& opened, ReadStatusList& list) {
  trace.text("# " + opened.path);
  RecordBuffer records;
  std::size_t inOrderFrom = 0;  // the records from here on are in the list's order
  platform::OpenFile& file = opened.file;
  const DosError openError = opened.openError;
  // A file that is there but cannot be read (no read permission, held by
  // another program) still holds the user's read status.
  bool unread = openError != dos::kSuccess && openError != dos::kFileNotFound &&
                openError != dos::kPathNotFound;
  if (openError == dos::kSuccess) {
    // Room for every record and one more, so that the read that finds the
    // end needs no more room and a large file is never held twice.
    std::int64_t size = 0, start = 0;
    if (file.seek(0, platform::SeekOrigin::End, size) == dos::kSuccess && size > 0) {
      records = RecordBuffer(static_cast<std::size_t>(size) / kReadRecordSize + 1);
      // Made ready at once: a large file's pages cost no fault each.
      platform::preparePagesForWriting(records.spareBytes(0));
    }
    // Back at the start, or the file counts as unread: never replaced.
    if (file.seek(0, platform::SeekOrigin::Start, start) != dos::kSuccess || start != 0)
      unread = true;
    std::size_t held = 0;  // bytes of a record begun, just past the records
    while (!unread) {
      std::size_t count = 0;
      auto room = records.spareBytes(held + 1).subspan(held);
      if (room.size() > kMostBytesPerRead) room = room.first(kMostBytesPerRead);
      if (file.read(room, count) != dos::kSuccess) {
        unread = true;
        break;
      }
      if (count == 0) break;
      held += count;
      const std::size_t whole = held / kReadRecordSize;
      if constexpr (!kRecordsAreFileBytes) {
        auto* bytes = room.data() - (held - count);
        for (std::size_t r = 0; r < whole; ++r)
          records.end()[r] = decodeReadRecord(std::span<const std::uint8_t, kReadRecordSize>(
              bytes + r * kReadRecordSize, kReadRecordSize));
      }
      // The order is seen while the records just read are in the cache.
      const std::size_t before = records.size();
      records.grow(whole);
      held -= whole * kReadRecordSize;
      const std::size_t from = before == 0 ? 0 : before - 1;
      const std::size_t ordered =
          orderedFrom(std::span<const ReadRecord>(records.begin() + from, records.end()));
      if (ordered > 0) inOrderFrom = from + ordered;
    }
    // Only read: a close that fails loses nothing.
    static_cast<void>(file.close());
  }
  trace.text(" size=" + std::to_string(records.size()) + "*128");
  trace.endLine();
  list.assign(std::move(records), inOrderFrom);
  list.setFileUnread(unread, openError == dos::kFileNotFound ? dos::kSuccess : openError);
  list.setSource(std::move(opened.source));
  traceList(trace, list);
  trace.line("# NB.PM# precteno ");
}

}  // namespace

void loadReadStatusFile(platform::FileSystem& files, Trace& trace, std::string_view path,
                        ReadStatusList& list) {
  OpenedStatus opened = openStatusFile(files, path);
  readStatusFile(trace, opened, list);
}

std::string recoverInterruptedSave(platform::FileSystem& files, Trace& trace,
                                   std::string_view directory) {
  const std::string dir(directory);
  std::string current = dir + "\\nb.pm#";
  const std::string backup = dir + "\\nb.~pm";
  // Only a read status known to be missing is restored: one that could not
  // be looked for stays where it is, and the backup with it.
  bool shortage = false;
  if (attributesOf(files, current, &shortage) || shortage || !attributesOf(files, backup))
    return current;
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
  ReadStatusList list;
  // A save puts a new NB.PM# in place only by renaming a whole file, written
  // and committed, onto the name: a file that opens is one whole read
  // status, old or new, and is read without the lock, the mailbox looked
  // into as it was listed. Only while there is none may a save stand
  // between its renames (or have been killed there).
  {
    OpenedStatus opened = openStatusFile(files, path);
    if (opened.openError == dos::kSuccess) {
      readStatusFile(trace, opened, list);
      return list;
    }
  }
  // Locked, so that no save of another run is between its renames.
  std::unique_ptr<platform::DirectoryLock> lock;
  const DosError locked = files.lockDirectory(home, kLockWait, lock);
  const bool unlocked =
      locked != dos::kSuccess && locked != dos::kPathNotFound && locked != dos::kFileNotFound;
  if (locked == dos::kSuccess) {
    traceTakeOver(trace, home, *lock);
    path = recoverInterruptedSave(files, trace, home);
  } else if (unlocked)
    trace.line("# " + home + " lock error=" + std::to_string(locked));
  loadReadStatusFile(files, trace, path, list);
  // Read without the lock, the file may have been between another run's
  // renames, and its records only in nb.~pm: such a list never replaces it.
  if (unlocked) list.setFileUnread(true, dos::isShortage(locked) ? locked : list.unreadError());
  list.setLockedOut(locked == dos::kLockViolation);
  return list;
}

namespace {

// Writes the list's records, in list order, to `file`: the runs that lie in
// memory as the file holds them straight from there, the others (short runs,
// or on a host whose records are not the file's bytes) gathered and
// encoded. False when a write failed or fell short.
bool writeRecords(platform::OpenFile& file, const ReadStatusList& list) {
  auto writeAll = [&file](std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const auto part = bytes.first(std::min(bytes.size(), kMostBytesPerWrite));
      std::size_t written = 0;
      if (file.write(part, written) != dos::kSuccess || written != part.size()) return false;
      bytes = bytes.subspan(part.size());
    }
    return true;
  };
  std::vector<std::uint8_t> gathered;
  auto flush = [&] {
    const bool done = writeAll(gathered);
    gathered.clear();
    return done;
  };
  for (std::span<const ReadRecord> run : list.runs()) {
    const auto bytes = std::as_bytes(run);
    if (kRecordsAreFileBytes && bytes.size() >= kGatheredBytes) {
      if (!flush() ||
          !writeAll({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}))
        return false;
      continue;
    }
    for (const ReadRecord& record : run) {
      if (gathered.empty()) gathered.reserve(kGatheredBytes);
      const ReadRecordBytes encoded = encodeReadRecord(record);
      gathered.insert(gathered.end(), encoded.begin(), encoded.end());
      if (gathered.size() >= kGatheredBytes && !flush()) return false;
    }
  }
  return flush();
}

// Renames `from` to `to`, tried again for a moment while the host refuses it
// for a reader that has the file open (a Windows server does, until the
// other run's load, which takes no lock, has read it).
DosError renameWhileRead(platform::FileSystem& files, const std::string& from,
                         const std::string& to) {
  const auto deadline = std::chrono::steady_clock::now() + kReadersLetGo;
  for (;;) {
    const DosError error = files.rename(from, to);
    if (error != dos::kSharingViolation || std::chrono::steady_clock::now() >= deadline)
      return error;
    std::this_thread::sleep_for(kRenameRetryInterval);
  }
}

// The save's own nb.### goes when the save fails, so that no partial or
// unused file is left beside the read status (on a full disk, say).
SaveResult removeTemporary(platform::FileSystem& files, Trace& trace, const std::string& temporary,
                           SaveResult failure) {
  trace.text("# " + temporary);
  const DosError error = files.erase(temporary);
  trace.text(error == dos::kSuccess
                 ? std::string(" erased after the failed save")
                 : " not erased after the failed save: error " + std::to_string(error));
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

  if (list.lockedOut()) {
    trace.line("# " + dir + " locked by another run at the load: nb.pm# not replaced");
    return SaveResult::NotLocked;
  }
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
  traceTakeOver(trace, dir, *lock);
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

  const bool whole = writeRecords(file, list);
  // Only what is on the disk may replace the old file.
  const bool committed = whole && file.commit() == dos::kSuccess;
  if (!(file.close() == dos::kSuccess && committed)) {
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
  error = renameWhileRead(files, current, backup);
  trace.text(error == dos::kSuccess ? std::string(" rename OK")
                                    : " error=" + std::to_string(error));
  trace.text("; new nb.pm# ");
  if (error != dos::kSuccess && error != dos::kFileNotFound) {
    trace.endLine();
    return removeTemporary(files, trace, temporary, SaveResult::BackupFailed);
  }
  const bool hadOldFile = error == dos::kSuccess;
  error = files.rename(temporary, dir + "\\NB.PM#");
  trace.text(error == dos::kSuccess ? std::string(" rename OK")
                                    : " error=" + std::to_string(error));
  trace.endLine();
  if (error == dos::kSuccess) return SaveResult::Saved;

  // Without NB.PM# Pegasus Mail would see every message as unread, and the
  // next save would erase the backup: put the old file back, under the name
  // a save gives it.
  if (hadOldFile) {
    trace.text("# " + backup);
    error = files.rename(backup, dir + "\\NB.PM#");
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
