#include "platform/linux/linux_file_system.h"

#include "platform/host_file_system.h"
#include "platform/linux/threaded_read_ahead.h"

namespace tessaryn::platform {

std::unique_ptr<ReadAhead> LinuxFileSystem::startReadAhead(const ReadAheadExtent& extent) {
  auto place = [this](std::string_view path, std::shared_ptr<HostDirectory>& directory,
                      std::string& name) {
    return placeForReading(path, directory, name) == dos::kSuccess;
  };
  auto readAhead = std::make_unique<ThreadedReadAhead>(place, extent);
  if (readAhead->threads() == 0) return nullptr;
  return readAhead;
}

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<LinuxFileSystem>(std::move(drives));
}

}  // namespace tessaryn::platform
