/*
 * An override hands its arguments on unchanged to the target's method of the same name and returns
 * that answer. Out parameters travel down as the same references, so the target fills the caller's
 * variables directly. The wrapper keeps nothing but the reference to its target: a handle that
 * open() gives is the target's own and goes back to it in read(), seek() or close(). A derived
 * class replaces a call and reaches the target's behaviour through target() or the base method.
 */
#pragma once
// A file system that forwards every call to a target file system. A file
// system that changes a few calls of another (one that notes failures, one
// that injects faults) derives from it and overrides only those, so a method
// added to FileSystem reaches the target through every wrapper without each
// having to remember it.

#include "platform/file_system.h"

namespace tessaryn::platform {

// An override in a derived class sees the calls that arrive through the wrapper. If the target
// calls one of its own methods while it works, that inner call stays in the target and does not
// come back up here.
class FileSystemWrapper : public FileSystem {
 public:
  // `target` must outlive this.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  // Const, yet it gives a mutable reference: the constness of the wrapper does not extend to the
  // object its reference member refers to.
  FileSystem& target() const { return target_; }

  dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                     FileHandle& handle) override {
    return target_.open(path, access, sharing, handle);
  }
  // A default argument is chosen by the static type at the call, so this empty default serves
  // callers that hold a FileSystemWrapper. It has to agree with the one FileSystem declares, or
  // the same call would differ by the type it is made through.
  dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                       std::string_view permissionsFrom = {}) override {
    return target_.create(path, sharing, handle, permissionsFrom);
  }
  dos::DosError openToRead(std::string_view path, FileHandle& handle) override {
    return target_.openToRead(path, handle);
  }
  bool missingFromKeptListing(std::string_view path) override {
    return target_.missingFromKeptListing(path);
  }
  std::unique_ptr<ReadAhead> startReadAhead(const ReadAheadExtent& extent) override {
    return target_.startReadAhead(extent);
  }
  std::unique_ptr<WalkAhead> startWalkAhead(std::string_view root,
                                            const WalkAheadPlan& plan) override {
    return target_.startWalkAhead(root, plan);
  }
  dos::DosError read(FileHandle handle, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override {
    return target_.read(handle, buffer, bytesRead);
  }
  dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                      std::size_t& bytesWritten) override {
    return target_.write(handle, data, bytesWritten);
  }
  dos::DosError seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                     std::int64_t& position) override {
    return target_.seek(handle, offset, origin, position);
  }
  dos::DosError commit(FileHandle handle) override { return target_.commit(handle); }
  dos::DosError close(FileHandle handle) override { return target_.close(handle); }
  dos::DosError erase(std::string_view path) override { return target_.erase(path); }
  dos::DosError rename(std::string_view from, std::string_view to) override {
    return target_.rename(from, to);
  }
  dos::DosError makeDirectory(std::string_view path) override {
    return target_.makeDirectory(path);
  }
  dos::DosError removeDirectory(std::string_view path) override {
    return target_.removeDirectory(path);
  }
  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override {
    return target_.findFirst(pattern, attributes, error);
  }
  dos::DosError trueName(std::string_view path, std::string& canonical) override {
    return target_.trueName(path, canonical);
  }
  std::optional<std::string> hostPath(std::string_view path) override {
    return target_.hostPath(path);
  }
  bool readOnlyOnPurpose(std::string_view path) override { return target_.readOnlyOnPurpose(path); }
  dos::DosError identify(std::string_view path, FileIdentity& identity) override {
    return target_.identify(path, identity);
  }
  // What is later done through `held` goes straight to the target's object. A derived class that
  // changes erase() does not thereby change held->erase(); it has to wrap `held` too, for which
  // HeldDirectoryWrapper serves.
  dos::DosError holdDirectory(std::string_view path, HoldFor purpose,
                              std::unique_ptr<HeldDirectory>& held) override {
    return target_.holdDirectory(path, purpose, held);
  }
  dos::DosError fileVersion(std::string_view path, FileVersion& version) override {
    return target_.fileVersion(path, version);
  }
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                              std::unique_ptr<DirectoryLock>& lock) override {
    return target_.lockDirectory(path, wait, lock);
  }

 private:
  FileSystem& target_;
};

}  // namespace tessaryn::platform
