#pragma once
// The file a recording sound device (DOS_SPEAKER=wav:FILE, log:FILE) writes
// into. Each OS opens it its own way (platform/linux/, platform/windows/);
// the devices above it are the same everywhere.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessaryn::platform {

class RecordingFile {
 public:
  virtual ~RecordingFile() = default;
  // Writes all of `bytes` where the file stands; false when it could not.
  virtual bool append(std::string_view bytes) = 0;
  // Writes all of `bytes` at `offset`, leaving where the file stands as it was.
  virtual bool writeAt(std::string_view bytes, std::uint64_t offset) = 0;
};

// Creates or empties `path` for writing; null when it cannot be written. Never
// waits: a device or pipe that nobody reads is a file that cannot be written.
std::unique_ptr<RecordingFile> openRecordingFile(const std::string& path);

}  // namespace tessaryn::platform
