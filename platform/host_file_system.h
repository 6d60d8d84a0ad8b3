#pragma once
// The file system of the OS the build is for (LinuxFileSystem,
// WindowsFileSystem) on the given drives, names as bytes: what the platform
// contract tests hold both implementations to. Each OS's room defines it.

#include <memory>
#include <vector>

#include "platform/drive_mappings.h"
#include "platform/file_system.h"
#include "platform/host_files.h"

namespace tessaryn::platform {

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives);

// The primitives of the OS the build is for (LinuxHost, WindowsHost), which
// the host contract holds to the memory host's.
std::unique_ptr<Host> hostPrimitives();

}  // namespace tessaryn::platform
