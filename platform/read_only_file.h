#pragma once
// The DOS read-only attribute of a host file.

#include <string>

namespace tessaryn::platform {

// True when the file has no write permission bit at all (chmod a-w, as the
// attribute is set on DOS), or when this process may not write it. Such a
// file shows as read-only in a directory search and cannot be erased. False
// when the file cannot be examined.
bool isReadOnlyHostFile(const std::string& path);

}  // namespace tessaryn::platform
