#include "platform/linux/linux_file_system.h"

#include "platform/host_file_system.h"
#include "platform/linux/threaded_read_ahead.h"
#include "platform/worker_threads.h"

namespace tessaryn::platform {

std::unique_ptr<ReadAhead> LinuxFileSystem::startReadAhead(const ReadAheadExtent& extent) {
  auto place = [this](const HeldDirectory& directory, const DirEntry& entry,
                      std::shared_ptr<HostDirectory>& host, std::string& name) {
    return placeListed(directory, entry, host, name) == dos::kSuccess;
  };
  if (threads_ <= 1) return nullptr;
  // One fewer than the processors at first: the program's own thread reads
  // and shows the headers beside them.
  auto readAhead = std::make_unique<ThreadedReadAhead>(
      place, extent, std::min(threads_, std::max<std::size_t>(availableProcessors(), 2) - 1),
      &readAheads_, threads_);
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
