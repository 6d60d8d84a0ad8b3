#pragma once
// The DOS read-only attribute of a host file.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tessaryn::platform {

// True when the file has no write permission bit at all (chmod a-w, as the
// attribute is set on DOS), or when this process may not write it. Such a
// file shows as read-only in a directory search and cannot be erased. False
// when the file cannot be examined.
bool isReadOnlyHostFile(const std::string& path);
// The same of the entry `name` of the directory open as `directoryFd`.
bool isReadOnlyHostFileAt(int directoryFd, const std::string& name);

// Who the permission bits are checked for: the process's real user and
// groups, as access() checks them.
struct HostIdentity {
  uid_t user = 0;
  gid_t group = 0;
  std::vector<gid_t> supplementaryGroups;
};
const HostIdentity& processIdentity();

// The same decision from a status already read (a directory search has one),
// without another system call: the write bit of the class `who` falls in
// (owner, group, others; root may write every file that has a write bit),
// and a file system mounted read-only makes every file read-only. Access
// control lists are not looked at.
bool isReadOnlyHostStatus(const struct stat& status, bool readOnlyFileSystem,
                          const HostIdentity& who = processIdentity());

}  // namespace tessaryn::platform
