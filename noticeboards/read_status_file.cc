#include "noticeboards/read_status_file.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
