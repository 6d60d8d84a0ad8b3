#pragma once
// Reading fields of the mail system's fixed-layout files ("pmail.cfg",
// "cnmail.pro", "winpmail.pro") at their byte offsets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/open_file.h"

namespace tessaryn {

inline constexpr std::size_t kMaxFieldText = 80;

// The text that begins at `offset` and ends before a NUL byte, at the end of
// the file or after 80 characters; empty when the file is shorter than the
// offset or cannot be positioned there.
std::string readTextAt(platform::OpenFile& file, std::int64_t offset);

// The byte at `offset`; nullopt when the file ends before it.
std::optional<std::uint8_t> readByteAt(platform::OpenFile& file, std::int64_t offset);

}  // namespace tessaryn
