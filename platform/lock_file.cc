#include "platform/lock_file.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <thread>
#include <utility>

namespace tessaryn::platform {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};
constexpr std::chrono::milliseconds kLookInterval{200};
// How long a holder tries to remove its lock: a server refuses the erase of
// the holder's file while a waiter reads it (a moment).
constexpr std::chrono::milliseconds kReleaseTime{2000};
constexpr std::size_t kLongestText = 512;

std::string utcDateTime(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds{seconds}};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02u %02lld:%02lld:%02lld UTC",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long long>(time.hours().count()),
                static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  return text.data();
}

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

template <typename Number>
bool parseNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end != text.data();
}

// The lock as it is now.
struct Sighting {
  bool gone = false;      // no lock (any more)
  bool readable = false;  // false: its holder's file missing, or held open against reading
  std::string text;
  dos::DosError failure = dos::kSuccess;  // the open's, when it failed
  bool operator==(const Sighting&) const = default;
};

Sighting sightLock(FileSystem& files, const std::string& lockDirectory) {
  Sighting sighting;
  FileHandle handle = 0;
  const std::string holder = lockDirectory + "\\" + std::string(kHolderName);
  const dos::DosError error = files.open(holder, FileAccess::Read, FileSharing::DenyNone, handle);
  if (error == dos::kPathNotFound) {
    sighting.gone = true;
    return sighting;
  }
  if (error != dos::kSuccess) {
    sighting.failure = error;
    return sighting;
  }
  std::array<std::uint8_t, kLongestText> buffer{};
  std::size_t count = 0;
  sighting.readable = files.read(handle, buffer, count) == dos::kSuccess;
  sighting.text.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  // Only read: nothing written can be lost by the close.
  static_cast<void>(files.close(handle));
  return sighting;
}

// Removes the lock directory and the holder's file in it, as far as the
// server lets it now.
bool removeLock(FileSystem& files, const std::string& lockDirectory) {
  const dos::DosError erased = files.erase(lockDirectory + "\\" + std::string(kHolderName));
  if (erased != dos::kSuccess && erased != dos::kFileNotFound) return false;
  const dos::DosError removed = files.removeDirectory(lockDirectory);
  return removed == dos::kSuccess || removed == dos::kPathNotFound;
}

// A name of the mailbox's own for a directory of the lock: "TL######.TMP",
// made at random, so that no other run uses it.
std::string unusedName(std::string_view directory) {
  std::random_device entropy;
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "TL%06X.TMP",
                static_cast<unsigned>(entropy() & 0xFFFFFF));
  return std::string(directory) + "\\" + name.data();
}

// Removes the lock `lockDirectory` of `directory` whose holder's file tells
// `text`: renamed to a name of its own first, so that no lock without that
// file is ever left (a remover killed between the erase of the file and the
// removal of the directory left one, which waiting runs take over only once
// it has stood unchanged for the longest save), then emptied and removed as
// far as the server lets it now. A lock that tells another text once renamed
// (another run's, put in its place since it was seen) is renamed back and
// kept. False when the lock is still there.
bool removeLockAside(FileSystem& files, std::string_view directory,
                     const std::string& lockDirectory, const std::string& text) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::string aside = unusedName(directory);
    const dos::DosError moved = files.rename(lockDirectory, aside);
    if (moved == dos::kSuccess) {
      if (sightLock(files, aside).text != text) {
        static_cast<void>(files.rename(aside, lockDirectory));  // refused: it is the other's still
        return false;
      }
      // Nobody's lock now: removed as far as the server lets it within a
      // moment (it refuses to erase a file that a reader, this run's look
      // at it a moment ago among them, may still have open).
      const auto until = std::chrono::steady_clock::now() + kReleaseTime;
      while (!removeLock(files, aside) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kRetryInterval);
      return true;
    }
    if (moved == dos::kFileNotFound || moved == dos::kPathNotFound) return true;  // gone already
    // A name another run took: another one. Any other refusal (a server that
    // renames no directory with a file open in it): removed in place.
    if (moved != dos::kFileExists && moved != dos::kAccessDenied) break;
  }
  return removeLock(files, lockDirectory);
}

// Why the lock seen as `now` is left by a holder that is gone; empty when
// it may still be held. `first` is when it was first seen as it is now.
std::string whyStale(const Sighting& now, std::chrono::steady_clock::time_point first,
                     const LockOwner& owner, LockTimes times) {
  const std::optional<LockRecord> record = parseLockText(now.text);
  const HolderState holder = record && owner.holder ? owner.holder(*record) : HolderState::Unknown;
  if (holder == HolderState::Ended) return "its process has ended";
  if (record && secondsNow() - record->taken > kStaleAfter.count())
    return "taken more than " + std::to_string(kStaleAfter.count() / 60) + " minutes ago";
  if (holder == HolderState::Unknown &&
      std::chrono::steady_clock::now() - first >= times.longestSave)
    return "unchanged for " + std::to_string(times.longestSave.count()) + " ms";
  return {};
}

std::string describeSighting(const Sighting& sighting) {
  if (const std::optional<LockRecord> record = parseLockText(sighting.text))
    return describeLock(*record);
  return "an unreadable lock";
}

}  // namespace

std::string lockText(const LockRecord& record) {
  return "process " + std::to_string(record.process) + "\r\nhost " + record.host + "\r\nsystem " +
         record.system + "\r\ntaken " + std::to_string(record.taken) + " " +
         utcDateTime(record.taken) + "\r\n";
}

std::optional<LockRecord> parseLockText(std::string_view text) {
  LockRecord record;
  int fields = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "process" && parseNumber(value, record.process))
      fields |= 1;
    else if (key == "host")
      record.host = value, fields |= 2;
    else if (key == "system")
      record.system = value, fields |= 4;
    else if (key == "taken" && parseNumber(value, record.taken))
      fields |= 8;
    else
      return std::nullopt;
  }
  if (fields != 15) return std::nullopt;
  return record;
}

std::string describeLock(const LockRecord& record) {
  return "process " + std::to_string(record.process) + " on " + record.host + " (" + record.system +
         ") at " + utcDateTime(record.taken);
}

FileLock::FileLock(FileSystem& files, std::string directory, std::optional<FileHandle> handle,
                   std::string text, std::string tookOver)
    : files_(files),
      directory_(std::move(directory)),
      handle_(handle),
      text_(std::move(text)),
      tookOver_(std::move(tookOver)) {}

FileLock::~FileLock() {
  // Its text is all it holds, and that reached the server when it was taken.
  if (handle_) static_cast<void>(files_.close(*handle_));
  // Not removed (the mailbox went, say), it is found stale by the next run.
  // A removal the server refused is tried again only while the lock is
  // still this one's: an SMB client may report a refused erase that the
  // server carries out once a reader lets go, after which the lock may be
  // another run's.
  const std::string directory = directory_.substr(0, directory_.rfind('\\'));
  const auto deadline = std::chrono::steady_clock::now() + kReleaseTime;
  while (!removeLockAside(files_, directory, directory_, text_) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kRetryInterval);
    const Sighting now = sightLock(files_, directory_);
    if (now.gone || (now.readable && now.text != text_)) return;
  }
}

namespace {

// A directory of a name no other run uses, with the holder's file in it
// telling `text`: what becomes the lock when it is renamed to TESSARYN.LCK,
// so that no lock is ever seen without its holder. kFileExists never
// comes back: another name is tried.
dos::DosError prepareLock(FileSystem& files, std::string_view directory, const std::string& text,
                          std::string& prepared) {
  for (;;) {
    prepared = unusedName(directory);
    const dos::DosError made = files.makeDirectory(prepared);
    if (made == dos::kFileExists) continue;
    if (made != dos::kSuccess) return made;
    FileHandle handle = 0;
    // Denying nothing: no other run opens it before the rename shows it, and
    // a sharing mode costs a host's locks (on a share, round trips) for it.
    dos::DosError error =
        files.create(prepared + "\\" + std::string(kHolderName), FileSharing::DenyNone, handle);
    if (error == dos::kSuccess) {
      std::size_t written = 0;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
      error = files.write(handle, std::span(bytes, text.size()), written);
      const dos::DosError closed = files.close(handle);
      if (error == dos::kSuccess) error = closed;
    }
    if (error != dos::kSuccess) static_cast<void>(removeLock(files, prepared));
    return error;
  }
}

}  // namespace

dos::DosError lockWithFile(FileSystem& files, std::string_view directory, const LockOwner& owner,
                           LockTimes times, std::unique_ptr<DirectoryLock>& lock) {
  lock.reset();
  const std::string lockDirectory = std::string(directory) + "\\" + std::string(kLockName);
  LockRecord record = owner.self;
  record.taken = secondsNow();
  const std::string text = lockText(record);
  std::string prepared;
  if (const dos::DosError error = prepareLock(files, directory, text, prepared)) {
    if (error == dos::kPathNotFound || error == dos::kInvalidDrive) return error;
    // A directory that takes nothing new (read-only media, no write
    // permission): no save can write there either.
    if (error != dos::kAccessDenied) return error;
    lock = std::make_unique<DirectoryLock>();
    return dos::kSuccess;
  }
  const auto deadline = std::chrono::steady_clock::now() + times.wait;
  std::optional<std::pair<Sighting, std::chrono::steady_clock::time_point>> seen;
  std::chrono::steady_clock::time_point lastLook;
  std::string tookOver;
  for (;;) {
    // A rename never replaces a name that is there: the server lets one of
    // two at once through.
    const dos::DosError error = files.rename(prepared, lockDirectory);
    if (error == dos::kSuccess) {
      std::optional<FileHandle> held;
      FileHandle handle = 0;
      if (owner.keepOpen &&
          files.open(lockDirectory + "\\" + std::string(kHolderName), FileAccess::ReadWrite,
                     FileSharing::DenyAll, handle) == dos::kSuccess)
        held = handle;
      lock = std::make_unique<FileLock>(files, lockDirectory, held, text, std::move(tookOver));
      return dos::kSuccess;
    }
    if (error == dos::kPathNotFound || error == dos::kFileNotFound) return error;
    // Short of descriptors or memory: a failure, never a lock held.
    if (dos::isShortage(error)) {
      static_cast<void>(removeLock(files, prepared));
      return error;
    }

    // Read when first met, then now and then: while a waiter has the
    // holder's file open, a server may refuse the holder's erase of it.
    auto moment = std::chrono::steady_clock::now();
    if (!seen || moment - lastLook >= kLookInterval) {
      lastLook = moment;
      const Sighting now = sightLock(files, lockDirectory);
      moment = std::chrono::steady_clock::now();
      if (dos::isShortage(now.failure)) {
        static_cast<void>(removeLock(files, prepared));
        return now.failure;
      }
      if (now.gone && moment < deadline) continue;  // released meanwhile
      if (!seen || seen->first != now) seen.emplace(now, moment);
      const std::string why = whyStale(now, seen->second, owner, times);
      // Looked at once more right before the removal, so that a lock
      // another waiter took over meanwhile is not removed too.
      if (!why.empty() && sightLock(files, lockDirectory) == now &&
          removeLockAside(files, directory, lockDirectory, now.text)) {
        tookOver = describeSighting(now) + ", " + why;
        seen.reset();
        continue;
      }
    }
    if (moment >= deadline) {
      static_cast<void>(removeLock(files, prepared));
      return dos::kLockViolation;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace tessaryn::platform
