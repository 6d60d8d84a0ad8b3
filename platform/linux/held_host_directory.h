#pragma once
// A host directory held open as a descriptor: what is asked of it and erased
// in it is of the directory that was opened, whatever is at its path (or on
// the way to it) meanwhile. FileSystem::holdDirectoryInside on Linux.

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/linux/host_path_resolver.h"

namespace tessaryn::platform {

// Opens the host directory `path`, links followed, once: a descriptor that
// only names it (O_PATH), or -1 with errno set.
int openHostDirectory(const std::string& path);

// Whether the directory open as `directoryFd` is the directory open as
// `topFd` or lies below it: by the device and inode of each directory its
// ".." lead up to, so the answer is of the directory held, wherever a path
// to it leads now. 0, or the errno of a directory on the way that could not
// be opened or examined.
int hostDirectoryLiesInside(int directoryFd, int topFd, bool& inside);

class HeldHostDirectory final : public HeldDirectory {
 public:
  // Takes `directoryFd` and closes it when it goes. `resolver` forgets the
  // directory's listing after an erase; it must outlive this.
  HeldHostDirectory(int directoryFd, HostPathResolver& resolver, HostNames names)
      : fd_(directoryFd), resolver_(resolver), names_(names) {}
  ~HeldHostDirectory() override;
  HeldHostDirectory(const HeldHostDirectory&) = delete;
  HeldHostDirectory& operator=(const HeldHostDirectory&) = delete;

  // Looked up as DOS would (the name as given, else one differing only in
  // letter case) and erased by unlinkat in the held directory.
  dos::DosError erase(std::string_view name) override;

 private:
  int fd_;
  HostPathResolver& resolver_;
  HostNames names_;
};

}  // namespace tessaryn::platform
