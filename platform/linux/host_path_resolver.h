#pragma once
// Finds a DOS path on the host. Every component is looked up as DOS would:
// the exact name first, then, when that does not exist, a name in the
// directory that differs only in letter case (ASCII letter case when names
// are bytes; see HostNames). Directory listings are
// kept for the run, so a path whose names match exactly costs no listing;
// the owner forgets a directory's listing when it changes the directory.
// The directories on the way of a path are remembered too: a directory
// removed meanwhile makes the next lookup in it fail as a missing path.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "platform/drive_mappings.h"
#include "platform/host_names.h"

namespace tessaryn::platform {

struct HostLocation {
  std::string path;         // host absolute path of the whole DOS path
  std::string directory;    // host path of the directory holding it
  std::string name;         // the last component as found (or as given when missing)
  bool exists = false;      // the last component was found
  // With resolveDirectory: the directory, held open by the resolver until
  // its next lookup, for opening `name` relative to it; -1 for none.
  int directoryFd = -1;
  std::optional<Mount> mount;  // the drive or volume the path lies on, if any
  // The components below the mount (or host root), "." and ".." applied;
  // nullopt when ".." climbs above it.
  std::optional<std::vector<std::string>> normalized;
};

class HostPathResolver {
 public:
  // `sources` are asked in order; the first that knows a drive or volume decides.
  // `names` converts between DOS names and host names (bytes by default).
  explicit HostPathResolver(std::vector<const DriveMappings*> sources, HostNames names = {})
      : sources_(std::move(sources)), names_(names) {}
  ~HostPathResolver();
  HostPathResolver(const HostPathResolver&) = delete;
  HostPathResolver& operator=(const HostPathResolver&) = delete;

  // kSuccess with `location` filled, also when only the last component is
  // missing (exists false); kPathNotFound for an unmapped drive or volume, a
  // missing directory on the way, or text that is no path; kAccessDenied for
  // a directory that may not be searched. An unmapped drive is kept as the
  // thread's latest failure (keepUnmappedDrive), until the next lookup.
  dos::DosError resolve(std::string_view dosPath, HostLocation& location);
  // The same with the last component taken exactly as given, unlooked-at
  // (`exists` is not known then): for a caller that tries the path and falls
  // back to resolve() when it is missing, so a name that matches costs no
  // status read of its own. `normalized` may be left unset.
  dos::DosError resolveDirectory(std::string_view dosPath, HostLocation& location);

  // Closes the directory resolveDirectory last handed out (opened again on
  // the next lookup there): for a caller that found it no longer the
  // directory at its path.
  void closeHeldDirectory();

  // Drops the cached listing of a host directory, whichever path (links,
  // "..") it was listed by.
  void forgetDirectory(const std::string& hostDirectory);
  // The same of the directory open as `directoryFd`, wherever it lies now.
  void forgetDirectoryAt(int directoryFd);

  // The names in the directory open as `directoryFd` (for reading or as a
  // path), "." and ".." left out, in the order the directory gives them.
  // Read once for the run: a directory search and the case-insensitive
  // lookup share what either read first, until the directory is forgotten.
  // Null with `error` set (an errno) when the directory cannot be read.
  // `hostDirectory` is the directory's path, by which lookups find it.
  const std::vector<std::string>* namesIn(int directoryFd, const std::string& hostDirectory,
                                          int& error);

 private:
  std::optional<Mount> mountOf(const dos::DosPath& path) const;
  dos::DosError resolve(std::string_view dosPath, HostLocation& location, bool lastAsGiven);
  // Folded DOS name -> the first host name of that DOS name, in byte order,
  // and whether the directory holds it in more than one spelling.
  using NameIndex = std::unordered_map<std::string, std::pair<std::string, bool>>;
  struct Listing {
    std::vector<std::string> names;  // as the directory gave them
    int error = 0;                   // the errno of a directory that could not be read
    std::optional<NameIndex> index;  // made on the first lookup
  };
  const NameIndex& listing(const std::string& hostDirectory);
  const NameIndex& indexOf(Listing& listing);
  // The host name of `dosName` in the directory at `hostDirectory` when a
  // listing of this run holds it in exactly one spelling; else null.
  const std::string* listedSpelling(const std::string& hostDirectory, std::string_view dosName);
  // The listing of the directory with the device and inode `key`: the kept
  // one, else read now from `path` relative to `at` (openat's arguments).
  Listing& listingOf(std::pair<dev_t, ino_t> key, int at, const char* path);

  std::vector<const DriveMappings*> sources_;
  HostNames names_;
  std::uint16_t listingsCodePage_ = 0;  // the code page the listings were made for
  // Keyed by the directory's device and inode, so that every spelling of a
  // directory shares one listing.
  std::map<std::pair<dev_t, ino_t>, Listing> listings_;
  // The paths the listings were made by; forgotten with foundDirectories_.
  std::unordered_map<std::string, std::pair<dev_t, ino_t>> keyOfPath_;
  // Directories found on the way of earlier paths: the host path of the
  // parent and the folded DOS name -> the host path. A walk down a tree
  // looks each directory up once, not once for every path below it.
  std::map<std::string, std::string> foundDirectories_;
  // The directories of the last path looked up through a drive or volume,
  // and where they led: the next path in the same directory (every message
  // of a noticeboard) goes straight there. Forgotten with foundDirectories_.
  struct LastWay {
    bool known = false;
    dos::DosPath directories;        // the path without its last name
    std::string mountDirectory;  // the drive's or volume's host directory then
    std::string hostDirectory;   // where the directories led
    std::string directoryText;   // the path's text before its last name; empty if not plain
    // That directory, opened once a second path goes there; -1 until then.
    int directoryFd = -1;
  };
  void forgetLastWay();
  LastWay lastWay_;
};

// The process's current directory; "/" when it cannot be read.
std::string currentHostDirectory();

// `path` with every link, "." and ".." resolved (realpath); nullopt when a
// part of it is missing or cannot be searched.
std::optional<std::string> realHostPath(const std::string& path);

}  // namespace tessaryn::platform
