#pragma once
// DOS files and directories on Windows: DosFileSystem over the Windows host
// (windows_host.h). Drive letters, mapped network drives and UNC paths are
// the host's own drives (a drive letter that a source maps, DOS_DRIVE_X or
// the NetWare station's, stands for its directory). Names are converted
// between the active code page and UTF-16 (HostNames, through UTF-8); a name
// with a character the code page lacks is known under its substitute
// ("__.TXT"), which still finds it.

#include <vector>

#include "platform/dos_file_system.h"
#include "platform/windows/windows_host.h"

namespace tessaryn::platform {

namespace detail {
// Made before the file system that uses it.
struct WindowsHostMember {
  WindowsHost host;
};
}  // namespace detail

class WindowsFileSystem final : private detail::WindowsHostMember, public DosFileSystem {
 public:
  // `drives` are asked in order, and must outlive the file system.
  WindowsFileSystem(std::vector<const DriveMappings*> drives, HostNames names)
      : DosFileSystem(host, std::move(drives), names) {}
};

}  // namespace tessaryn::platform
