#include "platform/linux/linux_file_system.h"

#include "platform/host_file_system.h"
#include "platform/linux/threaded_read_ahead.h"

namespace tessaryn::platform {

std::unique_ptr<ReadAhead> LinuxFileSystem::startReadAhead(const ReadAheadExtent& extent) {
  auto place = [this](std::string_view path, std::shared_ptr<HostDirectory>& directory,
                      std::string& name) {
    return placeForReading(path, directory, name) == dos::kSuccess;
  };
  auto readAhead = std::make_unique<ThreadedReadAhead>(
      place, extent, ThreadedReadAhead::kDefaultThreads, &readAheads_);
  if (readAhead->threads() == 0) return nullptr;
  return readAhead;
}

dos::DosError LinuxFileSystem::openMessage(std::string_view path, FileHandle& handle) {
  dos::DosError error = DosFileSystem::openMessage(path, handle);
  // The read-ahead's threads may hold the descriptors or the memory the
  // open wanted: they read no more, and the open is tried again alone.
  if (dos::isShortage(error) && !readAheads_.empty()) {
    for (ThreadedReadAhead* readAhead : readAheads_) readAhead->stop();
    error = DosFileSystem::openMessage(path, handle);
  }
  return error;
}

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<LinuxFileSystem>(std::move(drives));
}

}  // namespace tessaryn::platform
