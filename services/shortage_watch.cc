/*
 * Forwards file system calls to the base wrapper and reports the first shortage of each kind to
 * the diagnostics. The overrides pass their errors through watch, which returns them unchanged, so
 * a caller gets the same result whether or not a line was printed. Directories handed out by
 * holdDirectory are wrapped in Watched, which reports through the same ShortageWatch and so shares
 * its two flags: a shortage told for a plain path is not told again for a held directory.
 */
#include "services/shortage_watch.h"

#include <string>

#include "platform/held_directory_wrapper.h"

namespace tessaryn {

// A held directory whose opens and searches are watched, named within the
// path it was held by.
class ShortageWatch::Watched final : public platform::HeldDirectoryWrapper {
 public:
  // Takes over the held directory and copies the path, as the view need not outlive the call. The
  // watch is only referred to, so it must outlive this object.
  Watched(std::unique_ptr<platform::HeldDirectory> target, ShortageWatch& watch,
          std::string_view path)
      : HeldDirectoryWrapper(std::move(target)), watch_(watch), path_(path) {}

  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       dos::DosError& error) override {
    std::unique_ptr<platform::DirectorySearch> search =
        HeldDirectoryWrapper::findFirst(pattern, attributes, error);
    // A null search marks the failure. The caller already has the reason in `error`, so the value
    // returned by watch is dropped.
    if (!search) static_cast<void>(watch_.watch("cannot list", within(pattern), error));
    return search;
  }
  dos::DosError openListed(const platform::DirEntry& entry, platform::FileHandle& handle) override {
    const dos::DosError error = HeldDirectoryWrapper::openListed(entry, handle);
    // Testing here, before watch tests again, spares an ordinary failure the building of the path.
    return dos::isShortage(error) ? watch_.watch("cannot open", within(entry.name), error) : error;
  }
  dos::DosError open(std::string_view name, platform::FileHandle& handle,
                     platform::FileIdentity& identity) override {
    const dos::DosError error = HeldDirectoryWrapper::open(name, handle, identity);
    return dos::isShortage(error) ? watch_.watch("cannot open", within(name), error) : error;
  }

 private:
  // The path of `name` in the directory, built only for a shortage.
  std::string within(std::string_view name) const {
    // "C:\PM" and "A.TXT" need a backslash between them; "A:" gives "A:A.TXT", and an empty path
    // leaves the name alone.
    const bool separated =
        path_.empty() || path_.back() == '\\' || path_.back() == '/' || path_.back() == ':';
    return path_ + (separated ? "" : "\\") + std::string(name);
  }

  ShortageWatch& watch_;
  std::string path_;
};

dos::DosError ShortageWatch::watch(std::string_view what, std::string_view path,
                                   dos::DosError error) {
  // Success leaves here too, so callers may pass any result on without testing it.
  if (!dos::isShortage(error)) return error;
  // Running out of file handles has a flag of its own; every other shortage shares toldMemory_, so
  // one object reports at most twice.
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

dos::DosError ShortageWatch::holdDirectory(std::string_view path, platform::HoldFor purpose,
                                           std::unique_ptr<platform::HeldDirectory>& held) {
  // Received in a local so that the caller never gets the unwrapped directory; when none comes
  // back, `held` is left untouched.
  std::unique_ptr<platform::HeldDirectory> target;
  const dos::DosError error = FileSystemWrapper::holdDirectory(path, purpose, target);
  if (target) held = std::make_unique<Watched>(std::move(target), *this, path);
  return watch("cannot open the directory", path, error);
}

}  // namespace tessaryn
