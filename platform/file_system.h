#pragma once
// Files and directories with DOS semantics. The program's code speaks DOS
// paths ("C:\PMAIL\JOHN\NB.PM#", "FS1\SYS:\MAIL\1A0002F", "nb\staff"), DOS
// sharing modes and DOS error codes; an implementation decides where such a
// path lies on the host. Abstract so that tests can inject faults the real
// file system cannot produce.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"

namespace tessaryn::platform {

enum class FileAccess { Read, Write, ReadWrite };

// Who else may open the file while this handle is open. Honoured between
// instances of the program; other programs are not held back.
enum class FileSharing { DenyAll, DenyWrite, DenyRead, DenyNone };

enum class SeekOrigin { Start, Current, End };

using FileHandle = int;

// Attribute bits of a directory entry, as DOS defines them.
namespace attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
inline constexpr std::uint8_t kAll = 0x3F;
// In a listed entry only: no file but a device, as DOS marks its devices; a
// host lists its FIFOs, sockets and device nodes so. Such an entry's size is 0.
inline constexpr std::uint8_t kDevice = 0x40;
}  // namespace attribute

// What a path names on the host, links followed: two paths name one file or
// directory exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t volume = 0;  // the device (Linux), the volume serial number (Windows)
  std::uint64_t file = 0;    // the inode (Linux), the file index (Windows)
  // NOLINTNEXTLINE(modernize-use-nullptr): a false finding on a defaulted comparison
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

struct DirEntry {
  std::string name;              // as a FAT listing shows it: upper case
  std::uint32_t size = 0;        // bytes; 0 for directories
  std::uint32_t packedTime = 0;  // last write, DOS packed date (high word) and time (low word)
  std::uint8_t attributes = 0;
  // What the entry named when it was listed (a link's target), where the
  // listing tells it (a directory held for judging does); otherwise zero.
  FileIdentity identity;
  // The name as the host listed it (its own bytes, its own letter case):
  // what the directory that listed the entry opens it by again
  // (HeldDirectory::openListed), with no lookup. Empty where no host
  // listed the entry.
  std::string hostName;
};

// One directory search: the entries of a pattern, first to last.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  // Fills `entry` with the next matching entry; false when there are no more.
  virtual bool next(DirEntry& entry) = 0;
};

// One state of a file: a file written, replaced or renamed over since has
// another version. Which file (its volume and its number there), its size,
// its last write and the last change of its entry, in the host's own units.
struct FileVersion {
  std::uint64_t volume = 0, file = 0, size = 0;
  std::int64_t modified = 0, changed = 0;
  bool operator==(const FileVersion&) const = default;
};

// What a directory is held for (FileSystem::holdDirectory).
enum class HoldFor : std::uint8_t {
  // Reading what it lists: the directory the file system's lookups reach
  // now (one it keeps from an earlier lookup is not opened again), listed as
  // FileSystem::findFirst lists it. A listing's messages are read so.
  Reading,
  // Judging what it lists and deleting what was judged (-k): the directory
  // opened afresh along its path, its names read afresh by every search and
  // each entry listed with its identity.
  Judging,
};

// A directory held open by FileSystem::holdDirectory: what it lists, opens
// and erases is of the directory that was opened, whatever is at its path
// (or on the way to it) meanwhile. Names given to it are names alone: one
// with a directory, a drive or a separator in it is refused with
// kPathNotFound. A file listed by its findFirst is opened with openListed,
// by the name the host listed, never by a path parsed and looked up again.
class HeldDirectory {
 public:
  virtual ~HeldDirectory() = default;
  // The held directory's entries matching the DOS wildcard `pattern` (a name
  // alone), as FileSystem::findFirst lists a directory; held for judging,
  // each with its identity.
  virtual std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern,
                                                     std::uint8_t attributes,
                                                     dos::DosError& error) = 0;
  // Opens the message file `entry`, which this directory's findFirst listed,
  // to read its header: by the name the host listed it under
  // (entry.hostName), not looked up again, so that what is read is the file
  // the entry describes or nothing (kFileNotFound once it has gone); an
  // entry without a host name is looked up by its name. Read-only, denying
  // nothing, and taking no part in the sharing modes: a message reader could
  // only meet a holder that denies reading, and the only such holder is the
  // program's own exclusive create of its temporary file, which no reader
  // opens. A host may also leave out the check of what it opened when the
  // open cannot block: the caller reads only what a search showed as files
  // with data, and whatever replaced one meanwhile (a directory, a FIFO)
  // reads nothing. The handle is of the file system that holds the
  // directory.
  virtual dos::DosError openListed(const DirEntry& entry, FileHandle& handle) = 0;
  // Opens the message file `name` of the held directory as openListed
  // opens one, its name looked up afresh as erase() looks it up; the handle
  // is of the file system that holds the directory, and `identity` that of
  // the file opened.
  virtual dos::DosError open(std::string_view name, FileHandle& handle, FileIdentity& identity) = 0;
  // Whether the held directory is `top` (held by the same file system) or
  // lies below it where the host keeps them now: by the directories
  // themselves, never by a path to them.
  virtual dos::DosError liesInside(const HeldDirectory& top, bool& inside) = 0;
  // Erases the file `name` in the held directory, as FileSystem::erase
  // would (a read-only file or a directory is refused with kAccessDenied, a
  // symbolic link is erased itself), when it is still the file `judged`
  // (its identity as listed): when another file has taken the name since,
  // nothing is erased and the result is kFileNotFound.
  virtual dos::DosError erase(std::string_view name, const FileIdentity& judged) = 0;
};

// Held while it lives: a directory locked against other instances of the
// program (see FileSystem::lockDirectory).
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
  // The stale lock of a holder that was gone, which this one took over, as
  // "process 1234 on ws1 (Linux) at ..., its process has ended"; empty when
  // there was none.
  virtual std::string tookOver() const { return {}; }
};

// How much of each file a read-ahead reads: its first `firstBytes`, then on,
// in reads twice as large each time, until `ends` finds the end of what the
// reader wants in the bytes read so far, the file ends, or `limit` bytes are
// read; all through one open of the file, so that the bytes are of one
// version of it, whatever replaces it meanwhile. `ends` is called with the
// bytes read so far and where to look on from (0 at first, then what the
// last call left there); it runs on the read-ahead's threads and must be a
// function of its arguments alone.
struct ReadAheadExtent {
  std::size_t firstBytes = 0;
  std::size_t limit = 0;
  bool (*ends)(std::string_view bytes, std::size_t& scanned) = nullptr;
};

// The start of message files, read ahead of their use by threads of the
// file system's own (see FileSystem::startReadAhead). Used from one thread,
// the one that made it.
class ReadAhead {
 public:
  // Stops the threads and waits for each to end.
  virtual ~ReadAhead() = default;
  // Starts reading the files `entries`, which `directory`'s findFirst
  // listed, in their order, each through one open as directory.openListed
  // opens it, never more than a window of files ahead of take().
  // `directory` need not outlive the call: the batch keeps what it needs of
  // it. What an earlier batch had not handed out is dropped.
  virtual void readAhead(HeldDirectory& directory, std::span<const DirEntry> entries) = 0;
  // The start of `entry` (by its name), the batch's next file wanted (the
  // files before it are dropped): true with `bytes` showing what one open
  // of the file read of it as the read-ahead's extent says, until the next
  // take() or readAhead(); false when the file was not read ahead, or could
  // not be opened or read (the descriptors or the memory ran short, say):
  // the caller then reads it itself (openListed), from its first byte.
  virtual bool take(const DirEntry& entry, std::span<const std::uint8_t>& bytes) = 0;
};

// What a walk down a tree reads of each directory ahead of it (see
// FileSystem::startWalkAhead): every directory's names and what each is,
// and the one small file `marker` (a DOS name) in it, read whole when it is
// no larger than `markerLimit` bytes. A directory whose marker does not open
// is not walked below.
struct WalkAheadPlan {
  std::string marker;
  std::size_t markerLimit = 0;
};

// A walk ahead while it lives: the file system answers the walk's own calls
// from what its threads read ahead, and they end with this object.
class WalkAhead {
 public:
  virtual ~WalkAhead() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file.
  virtual dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                             FileHandle& handle) = 0;
  // Creates a file, or empties an existing one, open for reading and writing.
  // A new file takes the permissions of `permissionsFrom` when that names an
  // existing file, owner-only permissions when it names a missing one, and the
  // host's defaults when it is empty; with `permissionsFrom` a symbolic link
  // at `path` (of any kind: dangling, to a file or a directory, a loop) is
  // removed and the file made in its place, never written through.
  virtual dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                               std::string_view permissionsFrom = {}) = 0;
  // Opens a file the program only ever reads (a noticeboard's descriptor, a
  // settings file) to read it: read-only, denying nothing, and taking no
  // part in the sharing modes, for the reason HeldDirectory::openListed
  // gives; unlike a message's open, what was opened is checked as open()
  // checks it (a directory, a FIFO, a device to read are refused). By
  // default an open(path, Read, DenyNone).
  virtual dos::DosError openToRead(std::string_view path, FileHandle& handle) {
    return open(path, FileAccess::Read, FileSharing::DenyNone, handle);
  }
  // Threads that read the start of message files (opened as
  // HeldDirectory::openListed opens them) as `extent` says, ahead of their
  // use, for a listing that reads many files in a known order; they end
  // with the object, and touch nothing else of the file system. Null where
  // the file system does not read ahead (the default): the caller reads
  // each file itself.
  virtual std::unique_ptr<ReadAhead> startReadAhead(const ReadAheadExtent& extent) {
    (void)extent;
    return nullptr;
  }
  // Threads that read the tree below the directory `root` ahead of a
  // depth-first walk of it, as `plan` says, for a walk that goes down it
  // through this file system, each directory's subdirectories in the order
  // findFirst lists them, from the thread that started it. What the walk is
  // then told (a listing, what an entry is, the marker's bytes, a failure
  // and its reason) is what it would have been told without them, only
  // read earlier. They touch nothing else of the file system and end with
  // the object. Null where the file system walks nothing ahead (the
  // default) or `root` is no directory.
  virtual std::unique_ptr<WalkAhead> startWalkAhead(std::string_view root,
                                                    const WalkAheadPlan& plan) {
    (void)root;
    (void)plan;
    return nullptr;
  }
  // Reads up to buffer.size() bytes, fewer from a file only where it ends;
  // bytesRead 0 at the end of the file.
  virtual dos::DosError read(FileHandle handle, std::span<std::uint8_t> buffer,
                             std::size_t& bytesRead) = 0;
  virtual dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                              std::size_t& bytesWritten) = 0;
  virtual dos::DosError seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                             std::int64_t& position) = 0;
  // Forces what was written to the disk (DOS commit file).
  virtual dos::DosError commit(FileHandle handle) = 0;
  virtual dos::DosError close(FileHandle handle) = 0;

  // Erases a file; a read-only file or a directory is refused
  // (kAccessDenied). A symbolic link is erased itself, whatever it leads to.
  virtual dos::DosError erase(std::string_view path) = 0;
  // Fails with kAccessDenied when `to` exists, as on DOS. Renames a
  // directory too; one that holds anything is never replaced, whatever the
  // host, and of two renames to one name at once on a file server one
  // fails.
  virtual dos::DosError rename(std::string_view from, std::string_view to) = 0;

  // Makes the directory `path`: kFileExists when a file or directory of
  // that name is there. A file system that cannot make directories answers
  // kInvalidFunction (the default).
  virtual dos::DosError makeDirectory(std::string_view path) {
    (void)path;
    return dos::kInvalidFunction;
  }
  // Removes the empty directory `path` (kAccessDenied when it holds anything).
  virtual dos::DosError removeDirectory(std::string_view path) {
    (void)path;
    return dos::kInvalidFunction;
  }

  // Starts a search for `pattern` (a directory and a DOS wildcard name such
  // as "*.*", "*.CNB" or "*."). Entries whose attributes hold a bit outside
  // `attributes` among hidden, system and directory are left out. Order:
  // the directories by name, then the files by last write, oldest first, and
  // files of the same moment by name; so messages list in arrival order and
  // a tree keeps its order while they arrive. On failure `error` is set (kPathNotFound,
  // kNoMoreFiles, ...) and the result is null.
  virtual std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern,
                                                     std::uint8_t attributes,
                                                     dos::DosError& error) = 0;

  // The canonical form of a path (DOS function 60h): "C:\PMAIL\JOHN" for a
  // mapped drive, "\\SERVER\SHARE\..." for a network directory, otherwise
  // the host absolute path.
  virtual dos::DosError trueName(std::string_view path, std::string& canonical) = 0;

  // Where a DOS path lies on the host, for starting programs; empty when it
  // cannot be resolved.
  virtual std::optional<std::string> hostPath(std::string_view path) = 0;

  // Whether a file that shows read-only carries the attribute itself (set on
  // purpose, as ATTRIB +R sets it), rather than showing only that this user
  // may not write it. Where a file system does not tell the two apart, the
  // attribute is the file's own.
  virtual bool readOnlyOnPurpose(std::string_view path) {
    static_cast<void>(path);
    return true;
  }

  // Whether the listing of `path`'s directory that this file system keeps
  // from earlier in the run (read since its last change there) holds no
  // name for it: a file looked for by name at the start of a run (a
  // settings file) is then taken for missing without asking the host
  // again. False where no listing is kept; never for a file another run
  // may put in place while this one waits for it.
  virtual bool missingFromKeptListing(std::string_view path) {
    static_cast<void>(path);
    return false;
  }

  // The identity of the file or directory `path` names, links followed
  // (kFileNotFound or kPathNotFound when there is none).
  virtual dos::DosError identify(std::string_view path, FileIdentity& identity) = 0;

  // Opens the directory `path`, links followed, and holds it open for
  // `purpose` (see HeldDirectory, HoldFor): kPathNotFound when there is none.
  virtual dos::DosError holdDirectory(std::string_view path, HoldFor purpose,
                                      std::unique_ptr<HeldDirectory>& held) = 0;

  // The version of the file at `path`, a symbolic link followed:
  // kFileNotFound or kPathNotFound when there is none. A file system that
  // cannot tell one state from another answers kInvalidFunction; its caller
  // then takes every file for changed.
  virtual dos::DosError fileVersion(std::string_view path, FileVersion& version) {
    (void)path;
    (void)version;
    return dos::kInvalidFunction;
  }

  // Locks the directory `path` against other instances of the program that
  // lock it, waiting up to `wait` while one holds it (kLockViolation when it
  // stayed held). Other programs are not held back. A file system without
  // such locks grants a lock that holds nothing (the default). The hosts'
  // file systems lock with the lock file of platform/lock_file.h, which
  // holds between workstations and between the Linux and the Windows build.
  // Once locked, the directory's entries are looked up afresh.
  virtual dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                                      std::unique_ptr<DirectoryLock>& lock) {
    (void)path;
    (void)wait;
    lock = std::make_unique<DirectoryLock>();
    return dos::kSuccess;
  }
};

}  // namespace tessaryn::platform
