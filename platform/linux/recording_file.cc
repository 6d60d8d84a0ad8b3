#include "platform/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/write_all.h"

namespace tessaryn::platform {

namespace {

class DescriptorRecordingFile final : public RecordingFile {
 public:
  explicit DescriptorRecordingFile(int fd) : fd_(fd) {}
  ~DescriptorRecordingFile() override { ::close(fd_); }
  DescriptorRecordingFile(const DescriptorRecordingFile&) = delete;
  DescriptorRecordingFile& operator=(const DescriptorRecordingFile&) = delete;

  bool append(std::string_view bytes) override { return writeAll(fd_, bytes); }
  bool writeAt(std::string_view bytes, std::uint64_t offset) override {
    return writeAllAt(fd_, bytes, static_cast<off_t>(offset));
  }

 private:
  int fd_;
};

}  // namespace

// Non-blocking, and left so: a FIFO that nobody reads fails the open (ENXIO)
// instead of waiting for a reader, and a write that a full FIFO or a slow
// device would make wait fails (EAGAIN), which ends the recording. A regular
// file is not affected.
std::unique_ptr<RecordingFile> openRecordingFile(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<DescriptorRecordingFile>(fd);
}

}  // namespace tessaryn::platform
