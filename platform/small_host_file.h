#pragma once
// A small host file read whole by its host path, for what the platform reads
// before its file system is set up (site.env). Defined by each OS.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/failure_reasons.h"

namespace tessaryn::platform {

struct SmallHostFile {
  bool found = false;  // false: the path names nothing
  std::string text;    // at most the limit's bytes
  bool cut = false;    // the file is longer than the limit
  // Set when the path names something that could not be read, or that is
  // no regular file (a directory, a FIFO: never waited on).
  std::optional<HostFailure> failure;
};

SmallHostFile readSmallHostFile(const std::string& hostPath, std::size_t limit);

}  // namespace tessaryn::platform
