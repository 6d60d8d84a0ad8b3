#pragma once
// Reading the option file: a DOS text file with one option a line.

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn {

inline constexpr std::size_t kMaxOptionLine = 255;

// Opens `path` read-only and shared, and hands every line to `onLine` in
// order. A line ends at CR LF, LF or a lone CR; a last line without a line
// end counts; a Ctrl-Z ends the file, as DOS editors write it. Only the
// first kMaxOptionLine bytes of a longer line are handed on. Returns the
// open's result: kSuccess, or the error with nothing read. A read error
// ends the file where it occurred.
platform::DosError readOptionFile(platform::FileSystem& files, std::string_view path,
                                  const std::function<void(std::string_view)>& onLine);

}  // namespace tessaryn
