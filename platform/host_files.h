#pragma once
// The host's files as a few primitives, each relative to a directory held
// open: what an OS (or the memory host of the tests) implements beneath
// DosFileSystem, which keeps every DOS rule (paths, drives, the lookup
// without letter case, the directory search, true names, the loop rule of a
// walk, "inside the root") above them. Names are the host's bytes, never
// looked up or folded here; a primitive either does what it says or returns
// the DOS error of the host's failure.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "platform/failure_reasons.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

// What an entry is, links followed: a device stands for a FIFO, a socket, a
// device node or a DOS device name, none of which holds a file's data.
enum class HostKind : std::uint8_t { File, Directory, Device };

struct HostEntry {
  std::string name;  // the host's bytes
  HostKind kind = HostKind::File;
  bool link = false;  // a symbolic link or junction; the rest is of what it leads to
  // A link that leads nowhere (dangling, a loop): nothing else is known.
  bool broken = false;
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;    // in the host's own units: orders files finer than packedTime
  std::int64_t changed = 0;      // the last change of the entry itself, in the same units
  std::uint32_t packedTime = 0;  // the last write as DOS's packed local date and time
  // DOS's bits as the host shows them: read-only when this user may not
  // write it, hidden, system, archive (no directory bit: see kind).
  std::uint8_t attributes = 0;
  // The read-only bit is the file's own (ATTRIB +R, chmod a-w), not only
  // this user's lack of the right to write it.
  bool readOnlyOwn = false;
  std::uint32_t permissions = 0;  // the host's permission bits; 0 where it has none
  FileIdentity identity;
};

// What HostDirectory::examine must tell. A search needs no identity but a
// link's, nor the change time: a host that lists those apart (Windows) may
// leave them out of an entry it listed.
enum class HostDetail : std::uint8_t { Listed, Full };

// How HostDirectory::openFile opens.
enum class HostCreation : std::uint8_t {
  Existing,  // the file must be there
  New,       // the file must not be there (kFileExists when it is): an exclusive create
};

struct HostOpen {
  FileAccess access = FileAccess::Read;
  FileSharing sharing = FileSharing::DenyNone;
  HostCreation creation = HostCreation::Existing;
  // For a new file: exactly these permission bits; the host's defaults
  // (the umask deciding) when unset.
  std::optional<std::uint32_t> permissions;
  bool noFollow = false;  // a link at the name is refused (kAccessDenied)
  // A message header's read: read-only, taking no part in the sharing
  // modes, and no check of what was opened (see HeldDirectory::openListed).
  bool message = false;
  // A read that denies nothing and takes no part in the sharing modes, its
  // file checked as any other open's (see FileSystem::openToRead).
  bool apartFromSharing = false;
};

// An open file. Closes itself when it goes; close() tells whether what was
// written reached the file.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Up to buffer.size() bytes; 0 at the end.
  virtual dos::DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) = 0;
  virtual dos::DosError write(std::span<const std::uint8_t> data, std::size_t& bytesWritten) = 0;
  virtual dos::DosError seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) = 0;
  virtual dos::DosError truncate() = 0;  // to no bytes
  virtual dos::DosError sync() = 0;
  virtual dos::DosError close() = 0;
  // The state of the open file; kInvalidFunction where the host cannot tell.
  virtual dos::DosError version(FileVersion& version) = 0;
};

// Held while it lives: a directory locked against the other processes of
// this machine, by a lock its kernel lets go of when the holder ends.
class HostDirectoryHold {
 public:
  virtual ~HostDirectoryHold() = default;
};

// A directory held open: what is done in it is done in the directory that
// was opened, whatever is at its path meanwhile.
class HostDirectory {
 public:
  virtual ~HostDirectory() = default;
  // The names in it, "." and ".." left out, in the order the host gives.
  virtual dos::DosError names(std::vector<std::string>& names) = 0;
  // What `name` is, links followed (kFileNotFound when nothing is there; a
  // link that leads nowhere is there, `broken`).
  virtual dos::DosError examine(const std::string& name, HostEntry& entry,
                                HostDetail detail = HostDetail::Full) = 0;
  // The directory `name` in it, links followed; ".." is its real parent,
  // and the host root's ".." is the root.
  virtual dos::DosError openDirectory(const std::string& name,
                                      std::unique_ptr<HostDirectory>& directory) = 0;
  // A device or a directory is refused (kAccessDenied) unless `how.message`.
  virtual dos::DosError openFile(const std::string& name, const HostOpen& how,
                                 std::unique_ptr<HostFile>& file) = 0;
  // Removes the file `name`, or the link itself; a directory is refused.
  // With `expected`, only while the name is still that file (its identity,
  // links followed): kFileNotFound when another has taken the name.
  virtual dos::DosError remove(const std::string& name, const FileIdentity* expected = nullptr) = 0;
  // Never over an existing name (kAccessDenied).
  virtual dos::DosError rename(const std::string& from, HostDirectory& to,
                               const std::string& toName) = 0;
  virtual dos::DosError makeDirectory(const std::string& name) = 0;
  // Removes the empty directory `name` (kAccessDenied when it holds
  // anything; kFileNotFound when it is not there).
  virtual dos::DosError removeDirectory(const std::string& name) = 0;
  // Whether the host answers what it tells of this directory's files from a
  // cache that another client's change does not reach at once (NFS, SMB and
  // FUSE mounts): a file's state cannot be told there.
  virtual bool cachesStates() { return false; }
  virtual dos::DosError identity(FileIdentity& identity) = 0;
  // The host path of the directory, every link resolved.
  virtual dos::DosError finalPath(std::string& path) = 0;
  // Locks the directory against the other processes of this machine,
  // waiting up to `wait` (kLockViolation when another keeps it). Success
  // with no `hold` where the host has no such lock for it (the default; a
  // file system whose locks the kernel cannot take): what other machines
  // do is the lock file's to exclude, never this one's.
  virtual dos::DosError holdAgainstThisMachine(std::chrono::milliseconds wait,
                                               std::unique_ptr<HostDirectoryHold>& hold) {
    static_cast<void>(wait);
    hold.reset();
    return dos::kSuccess;
  }
  // The host's own directory this one is, beneath any that answers for it
  // (platform/walk_ahead.h): what a host's rename is given as its target.
  virtual HostDirectory& itself() { return *this; }
};

class Host {
 public:
  virtual ~Host() = default;
  // The directory at the host path `path` (absolute, or relative to the
  // current directory), links followed.
  virtual dos::DosError openDirectory(const std::string& path,
                                      std::unique_ptr<HostDirectory>& directory) = 0;
  // The current directory's host path.
  virtual std::string currentDirectory() = 0;
  // How a host path is written: its separator, and the host path of the
  // DOS path "\" (the root).
  virtual char separator() const = 0;
  virtual std::string rootPath() = 0;
  // The host directory a drive letter or a network volume no source maps
  // stands for ("C:\", "\\FS1\SYS\" on Windows); nullopt where it is none.
  virtual std::optional<std::string> driveRoot(char letter) = 0;
  virtual std::optional<std::string> volumeRoot(std::string_view server,
                                                std::string_view volume) = 0;
  // A lookup met the drive `letter`, which nothing maps; 0 when the next
  // lookup begins. A host keeps it as its latest failure, for a diagnostic
  // that names the drive.
  virtual void noteUnmappedDrive(char letter) { static_cast<void>(letter); }
  // The latest failure a primitive kept on this thread (what the OS's
  // FailureReasons words), and a failure kept as this thread's latest (an
  // empty one forgets it): for a failure one thread met that another is
  // told of. Nothing where the host keeps none (the defaults).
  virtual HostFailure latestFailure() const { return {}; }
  virtual void keepFailure(const HostFailure& failure) { static_cast<void>(failure); }
  // The network name ("\\FS1\SYS\MAIL") of a host path every link of which
  // is resolved, when it lies on a share; nullopt otherwise.
  virtual std::optional<std::string> networkName(const std::string& finalPath) = 0;
};

}  // namespace tessaryn::platform
