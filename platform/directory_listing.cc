#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>

#include "platform/dos_date_time.h"
#include "platform/dos_path.h"
#include "platform/dos_wildcard.h"
#include "platform/listed_search.h"

namespace tessaryn::platform {
namespace {

std::optional<std::string> realPathOf(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// The real paths of the directory and of every directory on its path.
std::set<std::string> realPathsOfAncestors(const std::string& directory) {
  std::set<std::string> ancestors{"/"};
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string prefix = directory.substr(0, slash);
    if (std::optional<std::string> real = realPathOf(prefix)) ancestors.insert(*real);
    if (slash == std::string::npos) break;
  }
  return ancestors;
}

std::uint32_t packedLastWrite(const struct stat& status) {
  std::tm local = {};
  time_t seconds = status.st_mtim.tv_sec;
  if (!localtime_r(&seconds, &local)) return packDosDateTime(LocalDateTime{});
  LocalDateTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  return packDosDateTime(time);
}

}  // namespace

DosError listDirectory(const std::string& hostDirectory, std::string_view pattern,
                       std::uint8_t attributes, std::vector<DirEntry>& entries) {
  entries.clear();
  DIR* directory = opendir(hostDirectory.c_str());
  if (!directory) return errno == EACCES ? dos::kAccessDenied : dos::kPathNotFound;
  std::vector<std::string> names;
  while (dirent* entry = readdir(directory)) names.emplace_back(entry->d_name);
  closedir(directory);
  std::sort(names.begin(), names.end());

  std::string prefix = hostDirectory == "/" ? std::string() : hostDirectory;
  std::optional<std::set<std::string>> ancestors;  // only needed when a link is met
  for (const std::string& name : names) {
    if (name == "." || name == ".." || !matchesDosWildcard(pattern, name)) continue;
    std::string path = prefix + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    bool link = S_ISLNK(status.st_mode);
    if (link && stat(path.c_str(), &status) != 0) continue;

    DirEntry entry;
    entry.name = upperAscii(name);
    if (S_ISDIR(status.st_mode)) {
      if (link) {
        if (!ancestors) ancestors = realPathsOfAncestors(hostDirectory);
        std::optional<std::string> target = realPathOf(path);
        if (!target || ancestors->count(*target)) continue;
      }
      entry.attributes |= attribute::kDirectory;
    } else {
      entry.size = status.st_size > off_t{UINT32_MAX} ? UINT32_MAX
                                                       : static_cast<std::uint32_t>(status.st_size);
      if (access(path.c_str(), W_OK) != 0) entry.attributes |= attribute::kReadOnly;
    }
    if (name.front() == '.') entry.attributes |= attribute::kHidden;
    entry.packedTime = packedLastWrite(status);

    if (leftOutOfSearch(entry.attributes, attributes)) continue;
    entries.push_back(std::move(entry));
  }
  return entries.empty() ? dos::kNoMoreFiles : dos::kSuccess;
}

}  // namespace tessaryn::platform
