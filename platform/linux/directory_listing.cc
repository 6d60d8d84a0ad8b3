#include "platform/linux/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <unordered_map>

#include "dos/dos_date_time.h"
#include "dos/dos_path.h"
#include "dos/dos_wildcard.h"
#include "platform/linux/host_errors.h"
#include "platform/linux/host_path_resolver.h"
#include "platform/listed_search.h"
#include "platform/linux/local_date_time.h"
#include "platform/linux/read_only_file.h"

namespace tessaryn::platform {
namespace {

// The real paths of the directory and of every directory on its path.
std::set<std::string> realPathsOfAncestors(const std::string& directory) {
  std::set<std::string> ancestors{"/"};
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string prefix = directory.substr(0, slash);
    if (std::optional<std::string> real = realHostPath(prefix)) ancestors.insert(*real);
    if (slash == std::string::npos) break;
  }
  return ancestors;
}

std::uint32_t packedLastWrite(const struct stat& status, LocalTimes* times) {
  std::optional<dos::LocalDateTime> local =
      times ? times->of(status.st_mtim.tv_sec) : localDateTimeOf(status.st_mtim.tv_sec);
  return dos::packDosDateTime(local.value_or(dos::LocalDateTime{}));
}

// An entry with what orders it: a file's last write to the host's precision
// (finer than the two seconds of a packed time, so mail that arrives within
// them still lists in arrival order) and its name as the host writes it.
struct ListedEntry {
  DirEntry entry;
  std::string hostName;
  struct timespec lastWrite;
};

bool listsBefore(const ListedEntry& a, const ListedEntry& b) {
  const bool aDirectory = a.entry.attributes & attribute::kDirectory;
  const bool bDirectory = b.entry.attributes & attribute::kDirectory;
  if (aDirectory != bDirectory) return aDirectory;
  if (!aDirectory) {
    if (a.lastWrite.tv_sec != b.lastWrite.tv_sec) return a.lastWrite.tv_sec < b.lastWrite.tv_sec;
    if (a.lastWrite.tv_nsec != b.lastWrite.tv_nsec) return a.lastWrite.tv_nsec < b.lastWrite.tv_nsec;
  }
  return a.hostName < b.hostName;
}

// The names of an open directory, without "." and "..", as the directory
// gives them.
void unsortedNamesOf(DIR* directory, std::vector<std::string>& names) {
  while (dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

}  // namespace

int hostNamesIn(const std::string& hostDirectory, std::vector<std::string>& names) {
  names.clear();
  DIR* directory = opendir(hostDirectory.c_str());
  if (!directory) return errno;
  unsortedNamesOf(directory, names);
  closedir(directory);
  std::sort(names.begin(), names.end());
  return 0;
}

namespace {

// The entries of the directory open as `here`, whose names are `hostNames`
// and whose path (for what a link leads to) is `hostDirectory`.
dos::DosError listOpenDirectory(int here, const std::string& hostDirectory,
                                const std::vector<std::string>& hostNames, std::string_view pattern,
                                std::uint8_t attributes, std::vector<DirEntry>& entries,
                                const HostNames& names, LocalTimes* times) {
  struct statvfs volume;
  const bool readOnlyVolume = fstatvfs(here, &volume) == 0 && (volume.f_flag & ST_RDONLY);

  std::string prefix = hostDirectory == "/" ? std::string() : hostDirectory;
  std::optional<std::set<std::string>> ancestors;  // only needed when a link is met
  std::vector<ListedEntry> listed;
  listed.reserve(hostNames.size());
  // Host names that differ only in case are one DOS name, and a path with
  // that name opens only one of them: the exact spelling, else the first in
  // byte order. Only that one is listed, so that what is done with a listed
  // name (read, erase) meets the file the entry describes.
  std::vector<std::string> dosNames;
  dosNames.reserve(hostNames.size());
  for (const std::string& name : hostNames) dosNames.push_back(names.folded(names.toDos(name)));
  std::unordered_map<std::string_view, std::size_t> shownAs;  // DOS name -> index in hostNames
  shownAs.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    auto [known, added] = shownAs.emplace(dosNames[i], i);
    if (added) continue;
    const std::string exact = names.toHost(dosNames[i]);
    const std::string& shown = hostNames[known->second];
    if (shown != exact && (hostNames[i] == exact || hostNames[i] < shown)) known->second = i;
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    const std::string& name = hostNames[i];
    const std::string& dosName = dosNames[i];
    if (shownAs.find(dosName)->second != i) continue;
    // A name with a "\" or ":" (a host name may hold them, a DOS name never)
    // would name another file when joined to its directory's path, possibly
    // one outside it ("..\..\x.CNB"): such a file is not listed.
    if (dosName.find_first_of("\\:") != std::string::npos) continue;
    // Nor is one ending in "." (not all dots): DOS drops that dot, so the
    // name would open the file without it ("X." is "X", counted twice).
    if (dos::withoutTrailingDot(dosName).size() != dosName.size()) continue;
    if (!dos::matchesDosWildcard(pattern, dosName)) continue;
    struct stat status;
    if (fstatat(here, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    bool link = S_ISLNK(status.st_mode);
    if (link && fstatat(here, name.c_str(), &status, 0) != 0) continue;

    DirEntry entry;
    entry.name = dosName;
    entry.identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)};
    if (S_ISDIR(status.st_mode)) {
      if (link) {
        if (!ancestors) ancestors = realPathsOfAncestors(hostDirectory);
        std::optional<std::string> target = realHostPath(prefix + "/" + name);
        if (!target || ancestors->count(*target)) continue;
      }
      entry.attributes |= attribute::kDirectory;
    } else if (!S_ISREG(status.st_mode)) {
      entry.attributes |= attribute::kDevice;
    } else {
      entry.size = status.st_size > off_t{UINT32_MAX} ? UINT32_MAX
                                                       : static_cast<std::uint32_t>(status.st_size);
      // A link's target may lie on another volume: its own check decides.
      bool readOnly = link ? isReadOnlyHostFile(prefix + "/" + name)
                           : isReadOnlyHostStatus(status, readOnlyVolume);
      if (readOnly) entry.attributes |= attribute::kReadOnly;
    }
    if (name.front() == '.') entry.attributes |= attribute::kHidden;
    entry.packedTime = packedLastWrite(status, times);

    if (leftOutOfSearch(entry.attributes, attributes)) continue;
    listed.push_back({std::move(entry), name, status.st_mtim});
  }
  std::sort(listed.begin(), listed.end(), listsBefore);
  entries.reserve(listed.size());
  for (ListedEntry& item : listed) entries.push_back(std::move(item.entry));
  return entries.empty() ? dos::kNoMoreFiles : dos::kSuccess;
}

}  // namespace

dos::DosError listDirectory(const std::string& hostDirectory, std::string_view pattern,
                       std::uint8_t attributes, std::vector<DirEntry>& entries,
                       HostPathResolver& resolver, const HostNames& names, LocalTimes* times) {
  entries.clear();
  // Each entry's status is read relative to the open directory, one call a
  // file, as find does.
  const int here = ::open(hostDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (here < 0)
    return keepHostFailure(errno, errno == EACCES ? dos::kAccessDenied : dos::kPathNotFound);
  // The names as the run first read them (a lookup may have read them
  // already), unsorted: the entries are sorted once they are known, and no
  // choice below depends on the order the directory gives.
  int unreadable = 0;
  const std::vector<std::string>* readNames = resolver.namesIn(here, hostDirectory, unreadable);
  if (!readNames) {
    ::close(here);
    return keepHostFailure(unreadable,
                           unreadable == EACCES ? dos::kAccessDenied : dos::kPathNotFound);
  }
  const dos::DosError error =
      listOpenDirectory(here, hostDirectory, *readNames, pattern, attributes, entries, names, times);
  ::close(here);
  return error;
}

dos::DosError listHeldDirectory(int directoryFd, std::string_view pattern, std::uint8_t attributes,
                                std::vector<DirEntry>& entries, const HostNames& names,
                                LocalTimes* times) {
  entries.clear();
  // The names read now, through the descriptor: a listing the run read
  // before, by a path, may be of another directory.
  const int readable = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = readable >= 0 ? fdopendir(readable) : nullptr;
  if (!directory) {
    const int error = errno;
    if (readable >= 0) ::close(readable);
    return keepHostFailure(error, error == EACCES ? dos::kAccessDenied : dos::kPathNotFound);
  }
  std::vector<std::string> hostNames;
  unsortedNamesOf(directory, hostNames);
  closedir(directory);
  // Where the directory is now, for what links in it lead to; its entries
  // are looked at through the descriptor.
  const std::string here = "/proc/self/fd/" + std::to_string(directoryFd);
  const std::string hostDirectory = realHostPath(here).value_or(here);
  return listOpenDirectory(directoryFd, hostDirectory, hostNames, pattern, attributes, entries,
                           names, times);
}

}  // namespace tessaryn::platform
