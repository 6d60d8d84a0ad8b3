#pragma once
// Writing a whole buffer to a host file descriptor, as the console and the
// sound devices do: resumed after signals and partial writes.

#include <sys/types.h>

#include <string_view>

namespace tessaryn::platform {

// Writes all of `bytes` where the file stands. False on an error other than
// an interrupting signal, or when a write takes nothing.
bool writeAll(int fd, std::string_view bytes);

// The same at `offset`, leaving where the file stands as it was.
bool writeAllAt(int fd, std::string_view bytes, off_t offset);

}  // namespace tessaryn::platform
