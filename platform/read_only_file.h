#pragma once
// The DOS read-only attribute of a host file.

#include <sys/types.h>

#include <string>

namespace tessaryn::platform {

// True when the file has no write permission bit at all (chmod a-w, as the
// attribute is set on DOS), or when this process may not write it. Such a
// file shows as read-only in a directory search and cannot be erased. False
// when the file cannot be examined.
bool isReadOnlyHostFile(const std::string& path);
// The same for a file whose mode bits were read already (a directory search
// has them): only a file with a write bit still needs the permission check.
bool isReadOnlyHostFile(const std::string& path, mode_t mode);

}  // namespace tessaryn::platform
