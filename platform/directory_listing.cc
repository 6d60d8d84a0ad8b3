/*
 * Lists a host directory the way a DOS search shows it. listDirectory takes the raw names from
 * hostNamesIn, folds each to its DOS form, matches it against the pattern, reads its status and
 * drops what the wanted attributes leave out. The rest are sorted by listsBefore, which needs the
 * host's name and exact time, and only then reduced to plain entries. Linked directories are
 * checked against realPathsOfAncestors, so that a tree walk does not go round in circles.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>

#include "dos/dos_date_time.h"
#include "dos/dos_path.h"
#include "dos/dos_wildcard.h"
#include "platform/host_path_resolver.h"
#include "platform/listed_search.h"
#include "platform/local_date_time.h"
#include "platform/read_only_file.h"

namespace tessaryn::platform {
namespace {

// The real paths of the directory and of every directory on its path.
std::set<std::string> realPathsOfAncestors(const std::string& directory) {
  std::set<std::string> ancestors{"/"};
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    // For /srv/dos/nb the prefixes are /srv, /srv/dos and, once no slash is left and npos takes
    // the rest, the whole path.
    std::string prefix = directory.substr(0, slash);
    if (std::optional<std::string> real = realHostPath(prefix)) ancestors.insert(*real);
    if (slash == std::string::npos) break;
  }
  return ancestors;
}

std::uint32_t packedLastWrite(const struct stat& status) {
  return packDosDateTime(localDateTimeOf(status.st_mtim.tv_sec).value_or(LocalDateTime{}));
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
  // Directories skip the times, which change as files are added to them, and go by name alone.
  if (!aDirectory) {
    if (a.lastWrite.tv_sec != b.lastWrite.tv_sec) return a.lastWrite.tv_sec < b.lastWrite.tv_sec;
    if (a.lastWrite.tv_nsec != b.lastWrite.tv_nsec) return a.lastWrite.tv_nsec < b.lastWrite.tv_nsec;
  }
  return a.hostName < b.hostName;
}

}  // namespace

int hostNamesIn(const std::string& hostDirectory, std::vector<std::string>& names) {
  names.clear();
  DIR* directory = opendir(hostDirectory.c_str());
  if (!directory) return errno;
  while (dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  // readdir promises no order, so the names are sorted to give callers a steady one.
  std::sort(names.begin(), names.end());
  return 0;
}

DosError listDirectory(const std::string& hostDirectory, std::string_view pattern,
                       std::uint8_t attributes, std::vector<DirEntry>& entries,
                       const HostNames& names) {
  entries.clear();
  std::vector<std::string> hostNames;
  if (int error = hostNamesIn(hostDirectory, hostNames)) {
    return error == EACCES ? dos::kAccessDenied : dos::kPathNotFound;
  }

  // The root would otherwise give paths that begin with two slashes.
  std::string prefix = hostDirectory == "/" ? std::string() : hostDirectory;
  std::optional<std::set<std::string>> ancestors;  // only needed when a link is met
  std::vector<ListedEntry> listed;
  for (const std::string& name : hostNames) {
    const std::string dosName = names.folded(names.toDos(name));
    // Matching first spares a status call for names the pattern rules out.
    if (!matchesDosWildcard(pattern, dosName)) continue;
    std::string path = prefix + "/" + name;
    struct stat status;
    // An entry that vanished after the names were read is skipped, not reported as an error.
    if (lstat(path.c_str(), &status) != 0) continue;
    bool link = S_ISLNK(status.st_mode);
    // From here on the status is that of the link's target; a dangling link is left out.
    if (link && stat(path.c_str(), &status) != 0) continue;

    DirEntry entry;
    entry.name = dosName;
    if (S_ISDIR(status.st_mode)) {
      if (link) {
        if (!ancestors) ancestors = realPathsOfAncestors(hostDirectory);
        std::optional<std::string> target = realHostPath(path);
        // In /srv/nb a link to /srv is dropped, since a walk through it would come back to nb; a
        // link to a directory off this path stays.
        if (!target || ancestors->count(*target)) continue;
      }
      entry.attributes |= attribute::kDirectory;
    } else {
      // The size field has 32 bits, so a file of 5 GB shows as 4294967295 instead of wrapping
      // round.
      entry.size = status.st_size > off_t{UINT32_MAX} ? UINT32_MAX
                                                       : static_cast<std::uint32_t>(status.st_size);
      if (isReadOnlyHostFile(path, status.st_mode)) entry.attributes |= attribute::kReadOnly;
    }
    if (name.front() == '.') entry.attributes |= attribute::kHidden;
    entry.packedTime = packedLastWrite(status);

    if (leftOutOfSearch(entry.attributes, attributes)) continue;
    listed.push_back({std::move(entry), name, status.st_mtim});
  }
  std::sort(listed.begin(), listed.end(), listsBefore);
  entries.reserve(listed.size());
  for (ListedEntry& item : listed) entries.push_back(std::move(item.entry));
  // A readable directory without a match ends here, apart from the errors of one that could not be
  // opened.
  return entries.empty() ? dos::kNoMoreFiles : dos::kSuccess;
}

}  // namespace tessaryn::platform
