#pragma once
// A lock on a directory between runs of the program, on one workstation or
// many: the directory TESSARYN.LCK in it, made under a name of its own with
// the file HOLDER in it (who took the lock and when) and then renamed to
// TESSARYN.LCK. A rename never replaces a directory that holds anything, and
// the file server lets one of two at once through, whichever clients they
// came from, so both builds and every workstation exclude each other
// through it, and no lock is ever seen without its holder. (An exclusive
// create of a file is not enough: an SMB client over FUSE looks for the
// name and then creates it, and two such clients both succeed.) The holder
// removes the lock when it goes. A lock whose holder is gone is taken over: one of a
// process of this workstation that has ended, one taken longer ago than
// kStaleAfter, and one of a holder this workstation cannot look at (another
// workstation, the other build) seen unchanged for longer than the longest
// save. A lock of a process of this workstation that runs is waited for.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

inline constexpr std::string_view kLockName = "TESSARYN.LCK";
inline constexpr std::string_view kHolderName = "HOLDER";
// No save holds the lock longer: a lock seen unchanged this long is left by
// a holder that is gone.
inline constexpr std::chrono::milliseconds kLongestSave{5000};
// A lock taken longer ago than this by its own clock is stale at once,
// whatever the clocks of a site's workstations differ by.
inline constexpr std::chrono::seconds kStaleAfter{600};

// Who holds a lock, as its file tells it.
struct LockRecord {
  std::uint64_t process = 0;
  std::string host;        // the workstation's name
  std::string system;      // "Linux", "Windows": whose process numbers these are
  std::int64_t taken = 0;  // seconds since 1970-01-01 00:00 UTC
  bool operator==(const LockRecord&) const = default;
};

// The text of the holder's file, one "key value" line each (CR LF), readable
// by an administrator who finds it; and back (nullopt for a file that is not
// one, such as one its taker was killed before writing).
std::string lockText(const LockRecord& record);
std::optional<LockRecord> parseLockText(std::string_view text);
// "process 1234 on ws1 (Linux) at 2027-01-04 03:30:12 UTC", for the trace.
std::string describeLock(const LockRecord& record);

// Whether the process of a lock's record still runs, as this workstation
// can tell.
enum class HolderState { Running, Ended, Unknown };

// This process as a lock's holder: its record but for the time, and how the
// holder of another record is doing (Unknown for another workstation or
// system).
struct LockOwner {
  LockRecord self;
  std::function<HolderState(const LockRecord&)> holder;
  // Whether the holder's file stays open, denying all sharing, while the
  // lock is held: where the host's client closes at once (Windows), so that
  // the holder's erase at the end meets no open of its own. An SMB client
  // over FUSE lets go of a closed file only a moment later, and refuses an
  // erase meanwhile: there the file is closed once written.
  bool keepOpen = false;
};
// This process, as the host tells it (defined by each OS's room).
LockOwner thisProcess();

struct LockTimes {
  std::chrono::milliseconds wait{0};  // how long to wait for a holder
  std::chrono::milliseconds longestSave = kLongestSave;
};

// The lock held (its holder's file open, or closed once written:
// LockOwner::keepOpen): removed when it goes. tookOver() names the stale
// lock this one replaced.
class FileLock final : public DirectoryLock {
 public:
  FileLock(FileSystem& files, std::string directory, std::optional<FileHandle> handle,
           std::string text, std::string tookOver);
  ~FileLock() override;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  std::string tookOver() const override { return tookOver_; }

 private:
  FileSystem& files_;
  std::string directory_;  // the lock's own: ...\TESSARYN.LCK
  std::optional<FileHandle> handle_;
  std::string text_;  // what it wrote into the file
  std::string tookOver_;
};

// Takes the lock of `directory` for `owner`, waiting up to times.wait while
// another run holds it: kLockViolation when it stayed held. kPathNotFound
// for a missing directory; a directory that takes nothing new (read-only
// media, no write permission) grants a lock that holds nothing, since no
// save can write there either. The holder's file stays open, denying all
// sharing (which Windows servers enforce between clients), while the lock
// is held where the owner keeps it open.
dos::DosError lockWithFile(FileSystem& files, std::string_view directory, const LockOwner& owner,
                           LockTimes times, std::unique_ptr<DirectoryLock>& lock);

}  // namespace tessaryn::platform
