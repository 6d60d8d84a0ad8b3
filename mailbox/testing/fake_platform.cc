/*
 * Stands in for the platform in the mailbox tests. Files live in a map from path to bytes, and
 * each open handle keeps its own position, so reads and seeks behave as on a disk while writing is
 * refused. The console and the launcher append to an event list when a test sets one; sharing one
 * list between them shows the order of their calls. The launcher also plays the child program,
 * copying the scripted answer into the buffer it made earlier.
 */
#include "mailbox/testing/fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tessaryn::testing {

using platform::DosError;
namespace dos = platform::dos;

DosError MemoryFileSystem::open(std::string_view path, platform::FileAccess access,
                                platform::FileSharing sharing, platform::FileHandle& handle) {
  // Recorded before the lookup, so failed attempts are listed as well.
  opens.push_back({std::string(path), access, sharing});
  if (!files.contains(std::string(path))) return dos::kFileNotFound;
  // Numbers only go up, so a closed handle is not given out again and its later use is reported as
  // invalid.
  handle = nextHandle_++;
  handles_[handle] = {std::string(path), 0};
  return dos::kSuccess;
}

DosError MemoryFileSystem::create(std::string_view, platform::FileSharing, platform::FileHandle&,
                                  std::string_view) {
  return dos::kAccessDenied;  // the mailbox code never writes
}

DosError MemoryFileSystem::read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                                std::size_t& bytesRead) {
  bytesRead = 0;
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  const std::string& bytes = files[open->second.path];
  auto position = static_cast<std::size_t>(open->second.position);
  // At or past the end bytesRead stays 0 and the call still succeeds, which is how a reader sees
  // the end of the file.
  if (position < bytes.size()) bytesRead = std::min(buffer.size(), bytes.size() - position);
  // A seek may have gone past the end, so the start is held to the size: position 500 in an
  // 11-byte file copies 0 bytes from offset 11 rather than forming an iterator out of range.
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(position, bytes.size())),
              bytesRead, buffer.begin());
  open->second.position += static_cast<std::int64_t>(bytesRead);
  return dos::kSuccess;
}

DosError MemoryFileSystem::write(platform::FileHandle, std::span<const std::uint8_t>,
                                 std::size_t& written) {
  written = 0;
  return dos::kAccessDenied;
}

DosError MemoryFileSystem::seek(platform::FileHandle handle, std::int64_t offset,
                                platform::SeekOrigin origin, std::int64_t& position) {
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  std::int64_t base = 0;
  if (origin == platform::SeekOrigin::Current) base = open->second.position;
  if (origin == platform::SeekOrigin::End)
    base = static_cast<std::int64_t>(files[open->second.path].size());
  // A place before the start is refused and the old position stays; a place past the end is
  // accepted, and reads there give nothing.
  if (base + offset < 0) return dos::kInvalidFunction;
  position = open->second.position = base + offset;
  return dos::kSuccess;
}

DosError MemoryFileSystem::close(platform::FileHandle handle) {
  // erase returns 0 for a handle that is not open, so a second close fails. openHandles() counts
  // what is left, which lets tests find a file left open.
  return handles_.erase(handle) == 1 ? dos::kSuccess : dos::kInvalidHandle;
}

std::optional<std::string> FakeSystem::environment(std::string_view name) const {
  auto found = variables.find(std::string(name));
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

void FakeSystem::exitProcess(int) { std::abort(); }  // no mailbox step ends the run

void RecordingConsole::releaseTerminal() {
  if (events) events->push_back("release");
}

void RecordingConsole::reclaimTerminal() {
  if (events) events->push_back("reclaim");
}

namespace {

// Starts as `size` NUL bytes, so an untouched buffer reads as an empty answer. `bytes` is mutable
// because the launcher's run gets the buffer as const but must write into it, as a child would.
class FakeAnswerBuffer final : public platform::AnswerBuffer {
 public:
  FakeAnswerBuffer(std::int32_t address, std::size_t size) : address_(address), bytes(size, '\0') {}
  std::int32_t address() const override { return address_; }
  std::string contents() const override { return bytes; }

 private:
  std::int32_t address_;

 public:
  mutable std::string bytes;
};

}  // namespace

std::unique_ptr<platform::AnswerBuffer> ScriptedLauncher::createAnswerBuffer(std::size_t size,
                                                                            DosError& error) {
  error = bufferError;
  // With an error set no buffer comes back, so the caller has nothing to pass to run.
  if (error != dos::kSuccess) return nullptr;
  return std::make_unique<FakeAnswerBuffer>(bufferAddress, size);
}

DosError ScriptedLauncher::run(std::string_view program, std::string_view commandTail,
                               const platform::AnswerBuffer& answer) {
  // Recorded even when startError makes the start fail below.
  starts.push_back({std::string(program), std::string(commandTail)});
  if (events) events->push_back("run");
  if (startError != dos::kSuccess) return startError;
  // The cast is valid only for buffers that createAnswerBuffer made.
  auto& bytes = static_cast<const FakeAnswerBuffer&>(answer).bytes;
  // Replaces as many bytes as it puts in, so the buffer keeps its size: of 300 answer bytes, 255
  // land in a 255-byte buffer, and a shorter answer leaves NULs after it.
  bytes.replace(0, std::min(answerBytes.size(), bytes.size()), answerBytes.substr(0, bytes.size()));
  return dos::kSuccess;
}

std::vector<std::string> RunFixture::lines() const {
  std::vector<std::string> result;
  std::istringstream in(console.written);
  // Splits at line feeds; an empty line is kept, and text after the last line feed counts as a
  // line.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

}  // namespace tessaryn::testing
