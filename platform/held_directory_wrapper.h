#pragma once
// A held directory that forwards every call to the held directory it wraps,
// for a file system wrapper whose held directories change a few calls (one
// that watches for shortages, one that erases nothing). A file system sees
// through such wrappers to the directory it held itself (target()).

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace tessaryn::platform {

class HeldDirectoryWrapper : public HeldDirectory {
 public:
  explicit HeldDirectoryWrapper(std::unique_ptr<HeldDirectory> target)
      : target_(std::move(target)) {}

  HeldDirectory& target() const { return *target_; }

  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override {
    return target_->findFirst(pattern, attributes, error);
  }
  dos::DosError openListed(const DirEntry& entry, FileHandle& handle) override {
    return target_->openListed(entry, handle);
  }
  dos::DosError open(std::string_view name, FileHandle& handle, FileIdentity& identity) override {
    return target_->open(name, handle, identity);
  }
  dos::DosError liesInside(const HeldDirectory& top, bool& inside) override {
    return target_->liesInside(top, inside);
  }
  dos::DosError erase(std::string_view name, const FileIdentity& judged) override {
    return target_->erase(name, judged);
  }

 private:
  std::unique_ptr<HeldDirectory> target_;
};

// The held directory `directory` stands for, wrappers seen through.
inline const HeldDirectory& unwrapped(const HeldDirectory& directory) {
  const HeldDirectory* held = &directory;
  while (const auto* wrapper = dynamic_cast<const HeldDirectoryWrapper*>(held))
    held = &wrapper->target();
  return *held;
}

}  // namespace tessaryn::platform
