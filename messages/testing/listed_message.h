#pragma once
// A message file read as a listing reads it, for a test that names it by
// its path: its directory held for reading, the file listed there, and its
// header read through that directory (HeldDirectory::openListed).

#include <optional>
#include <string>
#include <string_view>

#include "messages/header_summary.h"
#include "platform/file_system.h"

namespace tessaryn::testing {

// The header's bytes of the file `path` (a directory and a name, or a name
// alone), as readHeaderBytesOf reads them; nullopt when it cannot be opened.
std::optional<std::string> listedHeaderBytes(platform::FileSystem& files, std::string_view path);

// readListedHeaderSummary of the file `path`, nothing read ahead: the empty
// summary when it cannot be opened.
HeaderSummary listedHeaderSummary(platform::FileSystem& files, std::string_view path,
                                  const HeaderReading& reading);

}  // namespace tessaryn::testing
