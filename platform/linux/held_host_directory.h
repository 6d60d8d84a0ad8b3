#pragma once
// A host directory held open as a descriptor: what is asked of it and erased
// in it is of the directory that was opened, whatever is at its path (or on
// the way to it) meanwhile. FileSystem::holdDirectory on Linux.

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "platform/file_system.h"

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

class LinuxFileSystem;

class HeldHostDirectory final : public HeldDirectory {
 public:
  // Takes `directoryFd` and closes it when it goes. `files` adopts the files
  // opened here and forgets the directory's listing after an erase; it must
  // outlive this.
  HeldHostDirectory(int directoryFd, LinuxFileSystem& files) : fd_(directoryFd), files_(files) {}
  ~HeldHostDirectory() override;
  HeldHostDirectory(const HeldHostDirectory&) = delete;
  HeldHostDirectory& operator=(const HeldHostDirectory&) = delete;

  // listHeldDirectory.
  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override;
  // By openat in the held directory.
  dos::DosError open(std::string_view name, FileHandle& handle, FileIdentity& identity) override;
  // hostDirectoryLiesInside.
  dos::DosError liesInside(const HeldDirectory& top, bool& inside) override;
  // Looked up as DOS would (the name as given, else one differing only in
  // letter case), its identity checked by fstatat and erased by unlinkat in
  // the held directory. The host leaves one window: a rename of another
  // file onto the name between the check and the unlinkat.
  dos::DosError erase(std::string_view name, const FileIdentity& judged) override;

 private:
  // The host name of the DOS name `name` in the held directory, and its
  // status (links not followed); kFileNotFound when there is none.
  dos::DosError find(std::string_view name, std::string& hostName, struct stat& status) const;

  int fd_;
  LinuxFileSystem& files_;
};

}  // namespace tessaryn::platform
