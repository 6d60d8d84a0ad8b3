#pragma once
// A file system that passes every call on to another and tells the
// standard error when a call fails for want of a resource (no file handle
// or no memory to be had): a file the run then could not open or list is
// never silently an absent one. One line for each kind of shortage a run,
// naming the first path it struck ("cannot open C:\PMAIL\JOHN\pmail.ini: Too
// many open files"); what each step then does with the failure is its own.
// The calls of a directory it holds are watched too, named by the
// directory's path and the name in it.

#include "platform/file_system_wrapper.h"
#include "services/diagnostics.h"

namespace tessaryn {

class ShortageWatch final : public platform::FileSystemWrapper {
 public:
  // Both must outlive this.
  ShortageWatch(platform::FileSystem& files, Diagnostics& diagnostics)
      : FileSystemWrapper(files), diagnostics_(diagnostics) {}

  dos::DosError open(std::string_view path, platform::FileAccess access,
                     platform::FileSharing sharing, platform::FileHandle& handle) override;
  dos::DosError create(std::string_view path, platform::FileSharing sharing,
                       platform::FileHandle& handle,
                       std::string_view permissionsFrom = {}) override;
  dos::DosError openToRead(std::string_view path, platform::FileHandle& handle) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       dos::DosError& error) override;
  dos::DosError holdDirectory(std::string_view path, platform::HoldFor purpose,
                              std::unique_ptr<platform::HeldDirectory>& held) override;

 private:
  class Watched;
  // Tells of `error` for `path` when it is a shortage not told yet; returns it.
  dos::DosError watch(std::string_view what, std::string_view path, dos::DosError error);

  Diagnostics& diagnostics_;
  bool toldHandles_ = false, toldMemory_ = false;
};

}  // namespace tessaryn
