/*
 * Supplies the Windows implementation behind the common hostFileSystem factory, passing the drive
 * mappings on in their given order.
 */
#include "platform/windows/windows_file_system.h"

#include "platform/host_file_system.h"

namespace tessaryn::platform {

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<WindowsFileSystem>(std::move(drives), HostNames());
}

}  // namespace tessaryn::platform
