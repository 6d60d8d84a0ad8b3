#include "platform/linux/linux_file_system.h"

#include "platform/host_file_system.h"
#include "platform/linux/threaded_read_ahead.h"

namespace tessaryn::platform {

std::unique_ptr<ReadAhead> LinuxFileSystem::startReadAhead(const ReadAheadExtent& extent) {
  auto place = [this](const HeldDirectory& directory, const DirEntry& entry,
                      std::shared_ptr<HostDirectory>& host, std::string& name) {
    return placeListed(directory, entry, host, name) == dos::kSuccess;
  };
  if (threads_ <= 1) return nullptr;
  auto readAhead = std::make_unique<ThreadedReadAhead>(place, extent, threads_, &readAheads_);
  if (readAhead->threads() == 0) return nullptr;
  return readAhead;
}

bool LinuxFileSystem::releaseHelpers() {
  // The read-ahead's threads may hold the descriptors or the memory the
  // open wanted: they read no more.
  if (readAheads_.empty()) return false;
  for (ThreadedReadAhead* readAhead : readAheads_) readAhead->stop();
  return true;
}

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<LinuxFileSystem>(std::move(drives));
}

}  // namespace tessaryn::platform
