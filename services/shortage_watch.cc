#include "services/shortage_watch.h"

#include <string>

namespace tessaryn {

dos::DosError ShortageWatch::watch(std::string_view what, std::string_view path,
                                   dos::DosError error) {
  if (!dos::isShortage(error)) return error;
  bool& told = error == dos::kTooManyOpenFiles ? toldHandles_ : toldMemory_;
  if (told) return error;
  told = true;
  diagnostics_.reportFailure(std::string(what).append(" ").append(path), error);
  return error;
}

dos::DosError ShortageWatch::open(std::string_view path, platform::FileAccess access,
                                  platform::FileSharing sharing, platform::FileHandle& handle) {
  return watch("cannot open", path, FileSystemWrapper::open(path, access, sharing, handle));
}

dos::DosError ShortageWatch::create(std::string_view path, platform::FileSharing sharing,
                                    platform::FileHandle& handle,
                                    std::string_view permissionsFrom) {
  return watch("cannot create", path,
               FileSystemWrapper::create(path, sharing, handle, permissionsFrom));
}

dos::DosError ShortageWatch::openMessage(std::string_view path, platform::FileHandle& handle) {
  return watch("cannot open", path, FileSystemWrapper::openMessage(path, handle));
}

dos::DosError ShortageWatch::openToRead(std::string_view path, platform::FileHandle& handle) {
  return watch("cannot open", path, FileSystemWrapper::openToRead(path, handle));
}

std::unique_ptr<platform::DirectorySearch> ShortageWatch::findFirst(std::string_view pattern,
                                                                    std::uint8_t attributes,
                                                                    dos::DosError& error) {
  std::unique_ptr<platform::DirectorySearch> search =
      FileSystemWrapper::findFirst(pattern, attributes, error);
  if (!search) static_cast<void>(watch("cannot list", pattern, error));  // the caller has it
  return search;
}

dos::DosError ShortageWatch::holdDirectory(std::string_view path,
                                           std::unique_ptr<platform::HeldDirectory>& held) {
  return watch("cannot open the directory", path, FileSystemWrapper::holdDirectory(path, held));
}

}  // namespace tessaryn
