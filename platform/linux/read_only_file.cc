/*
 * Decides whether a host file counts as read-only for DOS, by asking the system about a name or by
 * evaluating a status the caller has already read. Both ways test for a missing write bit before
 * anything that lets root through.
 */
#include "platform/linux/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tessaryn::platform {

bool isReadOnlyHostFile(const std::string& path) { return isReadOnlyHostFileAt(AT_FDCWD, path); }

bool isReadOnlyHostFileAt(int directoryFd, const std::string& name) {
  struct stat status;
  // Flags 0 follow a symbolic link, so its target is judged.
  if (fstatat(directoryFd, name.c_str(), &status, 0) != 0) return false;
  // The bits first: root may write every file, yet DOS keeps it from
  // erasing a read-only one. As access(): for the real user.
  return (status.st_mode & 0222) == 0 || faccessat(directoryFd, name.c_str(), W_OK, 0) != 0;
}

const HostIdentity& processIdentity() {
  // Filled on the first call and kept; later changes of user or groups are not noticed.
  static const HostIdentity identity = [] {
    HostIdentity who;
    who.user = getuid();
    who.group = getgid();
    int count = getgroups(0, nullptr);
    if (count > 0) {
      who.supplementaryGroups.resize(static_cast<std::size_t>(count));
      count = getgroups(count, who.supplementaryGroups.data());
      who.supplementaryGroups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    }
    return who;
  }();
  return identity;
}

bool isReadOnlyHostStatus(const struct stat& status, bool readOnlyFileSystem,
                          const HostIdentity& who) {
  if ((status.st_mode & 0222) == 0 || readOnlyFileSystem) return true;
  if (who.user == 0) return false;
  // The first class that matches decides alone: an owner with mode 0464 is refused even when the
  // group may write.
  if (status.st_uid == who.user) return (status.st_mode & S_IWUSR) == 0;
  const auto& groups = who.supplementaryGroups;
  if (status.st_gid == who.group ||
      std::find(groups.begin(), groups.end(), status.st_gid) != groups.end())
    return (status.st_mode & S_IWGRP) == 0;
  return (status.st_mode & S_IWOTH) == 0;
}

}  // namespace tessaryn::platform
