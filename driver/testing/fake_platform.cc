/*
 * Stands in for the machine under the driver: environment, files, keys and process exit are all
 * plain data in memory. Files are stored by normalised path, and an open handle holds that key and
 * its own position. Read, write and seek find the file through the key at each call, so two
 * handles on one file see each other's writes but move independently.
 */
#include "driver/testing/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace tessaryn::testing {

using platform::DosError;
namespace dos = platform::dos;

std::optional<std::string> FakeSystem::environment(std::string_view name) const {
  auto found = environmentVariables.find(name);
  if (found == environmentVariables.end()) return std::nullopt;
  return found->second;
}

// Throwing keeps the promise not to return: the driver code after the call does not run, and the
// status travels up to the test.
void FakeSystem::exitProcess(int status) { throw ProcessExit{status}; }

// Makes spellings of one path equal: "c:/pm/a.txt" becomes "C:\PM\A.TXT". Only ASCII letters
// change, and relative paths are not resolved.
std::string FakeFileSystem::keyOf(std::string_view path) {
  std::string key(path);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return key;
}

void FakeFileSystem::addFile(std::string_view path, std::string_view contents) {
  files_[keyOf(path)] = std::string(contents);
}

std::optional<std::string> FakeFileSystem::contents(std::string_view path) const {
  auto found = files_.find(keyOf(path));
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

DosError FakeFileSystem::open(std::string_view path, platform::FileAccess access,
                              platform::FileSharing sharing, platform::FileHandle& handle) {
  // Recorded before the lookup so that failed opens are listed too, with the path as the caller
  // spelled it. Access and sharing are noted but not enforced.
  opens_.push_back({std::string(path), access, sharing});
  std::string key = keyOf(path);
  if (!files_.contains(key)) return dos::kFileNotFound;
  handle = nextHandle_++;
  handles_[handle] = Open{key, 0};
  return dos::kSuccess;
}

DosError FakeFileSystem::create(std::string_view path, platform::FileSharing,
                                platform::FileHandle& handle, std::string_view) {
  std::string key = keyOf(path);
  // Empties an existing file or adds a new empty one.
  files_[key].clear();
  handle = nextHandle_++;
  handles_[handle] = Open{key, 0};
  return dos::kSuccess;
}

DosError FakeFileSystem::read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                              std::size_t& bytesRead) {
  bytesRead = 0;
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  const std::string& data = files_[open->second.key];
  std::size_t& position = open->second.position;
  // At or past the end the read succeeds with 0 bytes. With 10 bytes of data, position 8 and a
  // buffer of 4, it delivers 2.
  if (position < data.size()) {
    bytesRead = std::min(buffer.size(), data.size() - position);
    std::memcpy(buffer.data(), data.data() + position, bytesRead);
    position += bytesRead;
  }
  return dos::kSuccess;
}

DosError FakeFileSystem::write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                               std::size_t& bytesWritten) {
  bytesWritten = 0;
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  std::string& file = files_[open->second.key];
  std::size_t& position = open->second.position;
  // Grows the file only when the write reaches past its end, and never shortens it. After a seek
  // beyond the end the gap is zero-filled: 3 bytes, position 5 and 2 new bytes make 7, with bytes
  // 3 and 4 zero.
  if (file.size() < position + data.size()) file.resize(position + data.size());
  std::memcpy(file.data() + position, data.data(), data.size());
  position += data.size();
  bytesWritten = data.size();
  return dos::kSuccess;
}

DosError FakeFileSystem::seek(platform::FileHandle handle, std::int64_t offset,
                              platform::SeekOrigin origin, std::int64_t& position) {
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  std::int64_t base = 0;
  if (origin == platform::SeekOrigin::Current) base = static_cast<std::int64_t>(open->second.position);
  if (origin == platform::SeekOrigin::End)
    base = static_cast<std::int64_t>(files_[open->second.key].size());
  // A target before the start is refused and the position stays as it was; one past the end is
  // allowed. From the end of a 10-byte file, offset -4 leads to 6.
  if (base + offset < 0) return dos::kInvalidFunction;
  open->second.position = static_cast<std::size_t>(base + offset);
  position = base + offset;
  return dos::kSuccess;
}

DosError FakeFileSystem::close(platform::FileHandle handle) {
  return handles_.erase(handle) == 1 ? dos::kSuccess : dos::kInvalidHandle;
}

DosError FakeFileSystem::erase(std::string_view path) {
  return files_.erase(keyOf(path)) == 1 ? dos::kSuccess : dos::kFileNotFound;
}

DosError FakeFileSystem::rename(std::string_view from, std::string_view to) {
  auto source = files_.find(keyOf(from));
  if (source == files_.end()) return dos::kFileNotFound;
  // An existing target is not replaced. This also refuses a change of case alone, since both names
  // have the same key.
  if (files_.contains(keyOf(to))) return dos::kAccessDenied;
  // The data is moved out first, because erasing the entry destroys its string.
  std::string data = std::move(source->second);
  files_.erase(source);
  files_[keyOf(to)] = std::move(data);
  return dos::kSuccess;
}

std::unique_ptr<platform::DirectorySearch> FakeFileSystem::findFirst(std::string_view,
                                                                     std::uint8_t,
                                                                     DosError& error) {
  error = dos::kNoMoreFiles;
  return nullptr;
}

DosError FakeFileSystem::trueName(std::string_view path, std::string& canonical) {
  canonical = keyOf(path);
  return dos::kSuccess;
}

int FakeConsole::readKey() {
  // With no key left this returns 0 at once and does not wait.
  if (keys.empty()) return 0;
  int key = keys.front();
  keys.pop_front();
  return key;
}

std::unique_ptr<platform::AnswerBuffer> FakeProcessLauncher::createAnswerBuffer(std::size_t,
                                                                                DosError& error) {
  error = dos::kNotEnoughMemory;
  return nullptr;
}

// Members are constructed in the order of their declaration, not of this list. The output and the
// run are declared last because they are handed the catalogue, options and state, which must exist
// by then. A null shell selects the one without NetWare.
FakeRun::FakeRun(platform::NetWareShell* shell)
    : platform{system, files, console, country, processes, shell ? *shell : noShell},
      nls(country, system),
      netware(platform.netwareShell, files),
      programOutput(platform),
      trace(programOutput),
      out(platform, programOutput, nls, catalogue, options),
      run{platform, nls,     netware, programOutput, trace,  out,
          catalogue, options, state,   location,      mailbox} {
  startAs(system.path);
}

void FakeRun::startAs(std::string_view programPath, std::vector<std::string> parameters) {
  system.path = std::string(programPath);
  system.commandLine = std::move(parameters);
  location = locateProgram(programPath);
}

}  // namespace tessaryn::testing
