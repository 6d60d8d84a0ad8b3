#pragma once
// The file the read-status list is kept in: "NB.PM#" in the user's home
// mailbox, loaded at the start of a run and, with -y, written back through a
// temporary file and a backup name, so the old file is never lost.

#include <string>
#include <string_view>

#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/read_status.h"
#include "platform/file_system.h"
#include "services/trace.h"

namespace tessaryn {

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
// loadReadStatusFile of the home mailbox's "nb.pm#". A file that opens is
// read as it stands, without the lock: a save replaces it only by a rename
// of a whole new file. One that does not is looked for again with the
// mailbox locked against other runs' saves, after recoverInterruptedSave.
ReadStatusList loadReadStatus(platform::FileSystem& files, Trace& trace,
                              std::string_view homeMailbox);

// The steps of a save, so a caller can tell where one stopped.
enum class [[nodiscard]] SaveResult{
    Saved,
    NotCreated,     // nb.### could not be created; NB.PM# untouched
    NotWritten,     // nb.### could not be written whole or committed; NB.PM# untouched
    BackupFailed,   // NB.PM# could not take the backup name; it is untouched
    NotRenamed,     // nb.### could not become NB.PM#; an old file was put back
    OldFileUnread,  // NB.PM# could not be read, so it is not replaced
    ChangedUnread,  // NB.PM#, written since the load, could not be read again; not replaced
    ReadOnly,       // NB.PM# is read-only, so it is not replaced
    NotWritable,    // NB.PM# is one this user may not write; not replaced
    NotLocked,      // another run held the mailbox all the while (at the load or the
                    // save); nothing written
};

// Writes the read status into `directory`, locked against other runs. What
// is written is the file as it is now with this run's marks recorded in it:
// when the file is not the one the list was loaded from (another run or
// Pegasus Mail wrote it since), it is read again and the list's marks are
// laid over it, so that no mark saved meanwhile is undone; the list then
// holds what was written. A leftover "nb.###" is erased, the records go to a
// new "nb.###" (committed to the disk), the old backup "nb.~pm" is erased,
// "nb.pm#" becomes "nb.~pm", and "nb.###" becomes "NB.PM#". When the last
// rename fails the backup is renamed back to "NB.PM#", so Pegasus Mail finds the
// previous read status. A save that fails once "nb.###" is made erases it.
// While there is no "NB.PM#" the backup is kept. A list whose file could not
// be read, a file that cannot be read now, and a read-only "NB.PM#", write
// nothing.
SaveResult writeReadStatus(platform::FileSystem& files, Trace& trace, std::string_view directory,
                           ReadStatusList& list);
// writeReadStatus into the home mailbox; a mailbox of the form
// server\volume:path is written with that server selected.
SaveResult saveReadStatus(platform::FileSystem& files, NetWare& netware, const Nls& nls,
                          Trace& trace, std::string_view homeMailbox, ReadStatusList& list);

}  // namespace tessaryn
