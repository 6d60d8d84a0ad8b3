/*
 * Passes file calls to the wrapped file system and remembers why they failed. Each override hands
 * the target's result to witness, which notes a failure and returns the same code, so callers see
 * no difference. The two notes it keeps are never cleared: a later success does not remove a
 * cause, and one witness should serve one piece of work.
 */
#include "services/failure_witness.h"

namespace tessaryn {

namespace {

// These errors never fill first_, only latest_. kNoMoreFiles belongs here because a search that
// matches nothing can end with it.
bool missingName(dos::DosError error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound || error == dos::kNoMoreFiles;
}

}  // namespace

std::optional<platform::HostFailure> FailureWitness::cause() const {
  // first_ wins even when latest_ is newer. Both are empty until a call fails, and then so is the
  // result.
  return first_ ? first_ : latest_;
}

dos::DosError FailureWitness::witness(dos::DosError error) {
  if (error == dos::kSuccess) return error;
  // The reason has to be fetched right after the failing call, because the host's error is told
  // only for the latest failure and a later one would replace it.
  const platform::HostFailure failure = reasons_.failureFor(error);
  latest_ = failure;
  // Set once. If an erase finds no file, a rename is denied and the cleanup then hits a write
  // fault, latest_ takes each in turn, but first_ stays with the denied rename.
  if (!first_ && !missingName(error)) first_ = failure;
  return error;
}

dos::DosError FailureWitness::open(std::string_view path, platform::FileAccess access,
                                   platform::FileSharing sharing, platform::FileHandle& handle) {
  return witness(target().open(path, access, sharing, handle));
}

dos::DosError FailureWitness::openToRead(std::string_view path, platform::FileHandle& handle) {
  return witness(target().openToRead(path, handle));
}

dos::DosError FailureWitness::create(std::string_view path, platform::FileSharing sharing,
                                     platform::FileHandle& handle,
                                     std::string_view permissionsFrom) {
  return witness(target().create(path, sharing, handle, permissionsFrom));
}

dos::DosError FailureWitness::read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                                   std::size_t& bytesRead) {
  return witness(target().read(handle, buffer, bytesRead));
}

dos::DosError FailureWitness::write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                                    std::size_t& bytesWritten) {
  return witness(target().write(handle, data, bytesWritten));
}

dos::DosError FailureWitness::seek(platform::FileHandle handle, std::int64_t offset,
                                   platform::SeekOrigin origin, std::int64_t& position) {
  return witness(target().seek(handle, offset, origin, position));
}

dos::DosError FailureWitness::commit(platform::FileHandle handle) {
  return witness(target().commit(handle));
}

dos::DosError FailureWitness::close(platform::FileHandle handle) {
  return witness(target().close(handle));
}

dos::DosError FailureWitness::erase(std::string_view path) { return witness(target().erase(path)); }

dos::DosError FailureWitness::rename(std::string_view from, std::string_view to) {
  return witness(target().rename(from, to));
}

std::unique_ptr<platform::DirectorySearch> FailureWitness::findFirst(std::string_view pattern,
                                                                     std::uint8_t attributes,
                                                                     dos::DosError& error) {
  std::unique_ptr<platform::DirectorySearch> search =
      target().findFirst(pattern, attributes, error);
  // A null search is what marks the failure; `error` is not looked at when a search is returned.
  // The search is handed over as the target made it, so whatever goes wrong while stepping through
  // it is not noted.
  if (!search) static_cast<void>(witness(error));  // `error` carries it to the caller
  return search;
}

dos::DosError FailureWitness::trueName(std::string_view path, std::string& canonical) {
  return witness(target().trueName(path, canonical));
}

dos::DosError FailureWitness::identify(std::string_view path, platform::FileIdentity& identity) {
  return witness(target().identify(path, identity));
}

dos::DosError FailureWitness::holdDirectory(std::string_view path, platform::HoldFor purpose,
                                            std::unique_ptr<platform::HeldDirectory>& held) {
  // Only the attempt to take hold is noted: `held` is the target's own object, and calls on it do
  // not come back through this class.
  return witness(target().holdDirectory(path, purpose, held));
}

dos::DosError FailureWitness::lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                                            std::unique_ptr<platform::DirectoryLock>& lock) {
  return witness(target().lockDirectory(path, wait, lock));
}

}  // namespace tessaryn
