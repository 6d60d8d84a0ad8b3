#include "platform/linux/host_path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/linux/directory_listing.h"
#include "platform/linux/host_errors.h"

namespace tessaryn::platform {
namespace {

// An empty path gives the current directory. The root is cleared before joining, so "a" in "/"
// gives "/a" and not "//a".
std::string absolute(std::string path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string cwd = currentHostDirectory();
  if (cwd == "/") cwd.clear();
  return path.empty() ? (cwd.empty() ? std::string("/") : cwd) : cwd + "/" + path;
}

// The root becomes "", so that adding "/" and a name gives one slash there too.
std::string withoutTrailingSlash(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Works on the names alone and follows no link: {a, .., b} gives {b}, and {a, .., ..} gives
// nullopt because it climbs above the base.
std::optional<std::vector<std::string>> applyDots(const std::vector<std::string>& components) {
  std::vector<std::string> result;
  for (const std::string& name : components) {
    if (name == "..") {
      if (result.empty()) return std::nullopt;
      result.pop_back();
    } else {
      result.push_back(name);
    }
  }
  return result;
}

// Where a path's last name begins when it is a plain name, so that the
// path's names are those of the text before it and that name; npos when it
// is not ("." or ending in a dot, a drive or volume, no directory before it).
std::size_t plainLastName(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::string_view::npos;
  // For "C:\MAIL\1.MSG" the last separator is at 7 and the result is 8, so the text before the
  // name is "C:\MAIL\", separator included.
  const std::size_t separator = text.find_last_of("\\/");
  if (separator == std::string_view::npos) return std::string_view::npos;
  const std::string_view last = text.substr(separator + 1);
  if (last.empty() || last.back() == '.' || last.find(':') != std::string_view::npos)
    return std::string_view::npos;
  return separator + 1;
}

}  // namespace

std::string currentHostDirectory() {
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // The buffer doubles from 4096 bytes only while it is too small. Any other failure, such as a
    // current directory that has been removed, gives "/".
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::optional<std::string> realHostPath(const std::string& path) {
  // Given null, realpath allocates the result, which has to be freed here. It fails for a missing
  // path or a dangling link.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// The first source that maps the drive or volume wins, so the order of sources_ is their
// precedence. Whatever is not a Drive is looked up as a volume; callers keep the other bases away.
std::optional<Mount> HostPathResolver::mountOf(const dos::DosPath& path) const {
  for (const DriveMappings* source : sources_) {
    std::optional<Mount> mount = path.base == dos::PathBase::Drive
                                     ? source->drive(path.drive)
                                     : source->volume(path.server, path.volume);
    if (mount) return mount;
  }
  return std::nullopt;
}

dos::DosError HostPathResolver::resolve(std::string_view dosPath, HostLocation& location) {
  return resolve(dosPath, location, false);
}

// The last name is taken as spelled, without a look at the disk, so `exists` is set without a
// check. The directories before it are still resolved.
dos::DosError HostPathResolver::resolveDirectory(std::string_view dosPath, HostLocation& location) {
  return resolve(dosPath, location, true);
}

dos::DosError HostPathResolver::resolve(std::string_view dosPath, HostLocation& location,
                                   bool lastAsGiven) {
  location = HostLocation{};
  // An unmapped drive is the failure of the lookup that met it only.
  forgetUnmappedDrive();
  if (names_.codePage() != listingsCodePage_) {
    listings_.clear();
    keyOfPath_.clear();
    foundDirectories_.clear();
    forgetLastWay();
    listingsCodePage_ = names_.codePage();
  }
  // The next message of the directory the last path went to: the same text
  // before its name, on the drive or volume mapped as it was.
  const std::size_t lastName = plainLastName(dosPath);
  if (lastAsGiven && lastName != std::string_view::npos && lastWay_.known &&
      !lastWay_.directoryText.empty() && dosPath.substr(0, lastName) == lastWay_.directoryText) {
    std::optional<Mount> mount;
    if (lastWay_.directories.base != dos::PathBase::HostRoot) mount = mountOf(lastWay_.directories);
    if (lastWay_.directories.base == dos::PathBase::HostRoot ||
        (mount && mount->hostDirectory == lastWay_.mountDirectory)) {
      location.mount = std::move(mount);
      location.exists = true;
      location.directory = lastWay_.hostDirectory.empty() ? "/" : lastWay_.hostDirectory;
      location.name = names_.toHost(dosPath.substr(lastName));
      location.path = lastWay_.hostDirectory + "/" + location.name;
      if (lastWay_.directoryFd < 0) lastWay_.directoryFd = ::open(location.directory.c_str(),
                                                                 O_PATH | O_DIRECTORY | O_CLOEXEC);
      location.directoryFd = lastWay_.directoryFd;
      return dos::kSuccess;
    }
  }
  std::optional<dos::DosPath> parsed = dos::parseDosPath(dosPath);
  if (!parsed) return dos::kPathNotFound;

  // `base` is kept without a trailing "/", so the root is "".
  std::string base;
  switch (parsed->base) {
    case dos::PathBase::CurrentDirectory:
      base = withoutTrailingSlash(currentHostDirectory());
      break;
    case dos::PathBase::HostRoot:
      break;
    case dos::PathBase::Drive:
    case dos::PathBase::Volume:
      location.mount = mountOf(*parsed);
      if (!location.mount)
        return parsed->base == dos::PathBase::Drive ? keepUnmappedDrive(parsed->drive)
                                                    : dos::kPathNotFound;
      // An empty directory is the host root (DOS_DRIVE_C=/), not the current one.
      if (!location.mount->hostDirectory.empty()) {
        base = withoutTrailingSlash(absolute(location.mount->hostDirectory));
      }
      break;
  }
  location.normalized = applyDots(parsed->components);

  const std::vector<std::string>& names = parsed->components;
  location.directory = base;
  location.exists = true;
  // The way to the last name is the last path's when the path names the
  // same directories on the same drive; a path from the current directory
  // (or a drive on a relative host directory) depends on where that is.
  const std::size_t ways = names.empty() ? 0 : names.size() - 1;
  const bool wayReusable = parsed->base != dos::PathBase::CurrentDirectory &&
                           (!location.mount || location.mount->hostDirectory.empty() ||
                            location.mount->hostDirectory.front() == '/');
  const std::string noMount;
  const std::string& mountDirectory = location.mount ? location.mount->hostDirectory : noMount;
  std::size_t firstName = 0;
  if (wayReusable && lastWay_.known && lastWay_.directories.base == parsed->base &&
      lastWay_.directories.drive == parsed->drive &&
      lastWay_.directories.server == parsed->server &&
      lastWay_.directories.volume == parsed->volume && lastWay_.mountDirectory == mountDirectory &&
      lastWay_.directories.components.size() == ways &&
      std::equal(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(ways),
                 lastWay_.directories.components.begin())) {
    base = lastWay_.hostDirectory;
    firstName = ways;
    // The messages of a directory open relative to it: no walk of the whole
    // path for each.
    if (lastAsGiven && lastWay_.directoryFd < 0)
      lastWay_.directoryFd =
          ::open(base.empty() ? "/" : base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (lastAsGiven) location.directoryFd = lastWay_.directoryFd;
  }
  for (std::size_t i = firstName; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    if (last && wayReusable && firstName != ways) {
      forgetLastWay();
      lastWay_.known = true;
      lastWay_.directories.base = parsed->base;
      lastWay_.directories.drive = parsed->drive;
      lastWay_.directories.server = parsed->server;
      lastWay_.directories.volume = parsed->volume;
      lastWay_.directories.components.assign(names.begin(),
                                             names.begin() + static_cast<std::ptrdiff_t>(ways));
      lastWay_.mountDirectory = mountDirectory;
      lastWay_.hostDirectory = base;
      if (lastName != std::string_view::npos)
        lastWay_.directoryText = std::string(dosPath.substr(0, lastName));
    }
    std::string directory = base;
    std::string known;
    if (!last) {
      known = directory + "/" + names_.folded(names[i]);
      auto remembered = foundDirectories_.find(known);
      if (remembered != foundDirectories_.end()) {
        base = remembered->second;
        continue;
      }
    }
    std::string found = names_.toHost(names[i]);
    // A name this run's listing of the directory holds in one spelling is
    // taken in that spelling, and a directory on the way is not looked at
    // again: no lookup of a spelling that is not there.
    const std::string* listed =
        last && lastAsGiven ? nullptr
                            : listedSpelling(directory.empty() ? "/" : directory, names[i]);
    if (listed) found = *listed;
    struct stat status;
    if (!(last && lastAsGiven) && !(listed && !last) &&
        fstatat(AT_FDCWD, (directory + "/" + found).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      int error = errno;
      if (error != ENOENT) {
        return dosErrorFromErrno(error, last ? HostOperation::OpenFile : HostOperation::OpenDirectory);
      }
      const auto& namesHere = listing(directory.empty() ? "/" : directory);
      auto match = namesHere.find(names_.folded(names[i]));
      if (match != namesHere.end()) {
        found = match->second.first;
      } else if (last) {
        // A missing file in a missing directory is a missing path.
        struct stat parent;
        std::string parentPath = directory.empty() ? "/" : directory;
        if (stat(parentPath.c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
          return dos::kPathNotFound;
        }
        location.exists = false;
      } else {
        return dos::kPathNotFound;
      }
    }
    base = directory + "/" + found;
    if (!last) foundDirectories_.emplace(std::move(known), base);
    if (last) {
      location.directory = directory.empty() ? "/" : directory;
      location.name = found;
    }
  }
  location.path = base.empty() ? "/" : base;
  if (names.empty()) location.directory = location.path;
  return dos::kSuccess;
}

HostPathResolver::~HostPathResolver() { forgetLastWay(); }

void HostPathResolver::forgetLastWay() {
  // Must come before the reset, which would overwrite the descriptor's number and leave it open
  // for good.
  closeHeldDirectory();
  lastWay_ = LastWay{};
}

void HostPathResolver::closeHeldDirectory() {
  if (lastWay_.directoryFd >= 0) ::close(lastWay_.directoryFd);
  lastWay_.directoryFd = -1;
}

void HostPathResolver::forgetDirectory(const std::string& hostDirectory) {
  // Both path caches go whole, as an entry may lead through this directory. Of the listings only
  // this one goes, found by device and inode, so it is dropped whichever path it was read by.
  foundDirectories_.clear();
  keyOfPath_.clear();
  forgetLastWay();
  struct stat status;
  if (stat(hostDirectory.c_str(), &status) == 0) listings_.erase({status.st_dev, status.st_ino});
}

// As forgetDirectory, but by descriptor, so it finds the right listing even when the directory has
// been moved from its path.
void HostPathResolver::forgetDirectoryAt(int directoryFd) {
  foundDirectories_.clear();
  keyOfPath_.clear();
  forgetLastWay();
  struct stat status;
  if (fstat(directoryFd, &status) == 0) listings_.erase({status.st_dev, status.st_ino});
}

// A failed read is cached like a good one, with its errno and no names, so an unreadable directory
// is not tried again until it is forgotten.
HostPathResolver::Listing& HostPathResolver::listingOf(std::pair<dev_t, ino_t> key, int at,
                                                       const char* path) {
  auto cached = listings_.find(key);
  if (cached != listings_.end()) return cached->second;
  // (One pass, unsorted: a mailbox directory holds thousands of names.)
  Listing listing;
  const int readable = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = readable >= 0 ? fdopendir(readable) : nullptr;
  if (directory) {
    while (dirent* entry = readdir(directory)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") listing.names.emplace_back(name);
    }
    // This closes `readable` too, which the stream took over; only the failing branch closes it
    // itself.
    closedir(directory);
  } else {
    // Saved before the close below, which may change errno.
    listing.error = errno;
    if (readable >= 0) ::close(readable);
  }
  return listings_.emplace(key, std::move(listing)).first->second;
}

// The pointer leads into the cache and is good until the directory is forgotten or a resolve finds
// another code page. An empty directory gives an empty vector; null means an error.
const std::vector<std::string>* HostPathResolver::namesIn(int directoryFd,
                                                          const std::string& hostDirectory,
                                                          int& error) {
  struct stat status;
  if (fstat(directoryFd, &status) != 0) {
    error = errno;
    return nullptr;
  }
  // Noted so that listedSpelling can later find this listing from the path's text alone.
  keyOfPath_[hostDirectory] = {status.st_dev, status.st_ino};
  // Opens "." anew through the descriptor: one opened with O_PATH cannot be read, and the path may
  // lead elsewhere by now.
  const Listing& listing = listingOf({status.st_dev, status.st_ino}, directoryFd, ".");
  error = listing.error;
  return error == 0 ? &listing.names : nullptr;
}

const HostPathResolver::NameIndex& HostPathResolver::listing(const std::string& hostDirectory) {
  static const NameIndex kNothing;
  struct stat status;
  if (stat(hostDirectory.c_str(), &status) != 0) return kNothing;
  keyOfPath_[hostDirectory] = {status.st_dev, status.st_ino};
  // An unreadable directory lists nothing.
  return indexOf(listingOf({status.st_dev, status.st_ino}, AT_FDCWD, hostDirectory.c_str()));
}

const HostPathResolver::NameIndex& HostPathResolver::indexOf(Listing& listing) {
  // Built at the first lookup by name, so a directory that is merely listed never pays for it.
  if (!listing.index) {
    // Of two names differing only in case the first in byte order wins, so
    // the same one wins on every run.
    NameIndex byUpperName;
    byUpperName.reserve(listing.names.size());
    for (const std::string& name : listing.names) {
      // The value is the spelling to use and whether there are several: "a.txt" and "A.TXT"
      // together give {"A.TXT", true}, in whichever order they are read.
      auto [known, added] =
          byUpperName.try_emplace(names_.folded(names_.toDos(name)), name, false);
      if (added) continue;
      known->second.second = true;
      if (name < known->second.first) known->second.first = name;
    }
    listing.index = std::move(byUpperName);
  }
  return *listing.index;
}

// Asks the cache only and never reads a directory, so null means "not known here", not "missing";
// the caller then looks on the disk.
const std::string* HostPathResolver::listedSpelling(const std::string& hostDirectory,
                                                    std::string_view dosName) {
  auto key = keyOfPath_.find(hostDirectory);
  if (key == keyOfPath_.end()) return nullptr;
  auto listing = listings_.find(key->second);
  if (listing == listings_.end() || listing->second.error != 0) return nullptr;
  const NameIndex& index = indexOf(listing->second);
  auto match = index.find(names_.folded(dosName));
  // With several spellings none is chosen here, so that the caller tries the exact one on the disk
  // before falling back to the first in byte order.
  if (match == index.end() || match->second.second) return nullptr;
  return &match->second.first;
}

}  // namespace tessaryn::platform
