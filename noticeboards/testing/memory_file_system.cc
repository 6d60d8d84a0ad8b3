/*
 * Keeps files and directories in maps, so that code written against the platform's file system can
 * run in tests without a disk. Every path is first folded to one spelling, which is the map key,
 * while the last component is stored as written for directory listings. Opening or creating a file
 * gives out a handle number that stands for a key and a position; reads, writes and seeks look the
 * contents up by that key each time. Failures come back as DOS error codes.
 */
#include "noticeboards/testing/memory_file_system.h"

#include <algorithm>
#include <vector>

namespace tessaryn::testing {

using platform::DosError;
namespace dos = platform::dos;

namespace {

// Walks a list that was complete when the search began and that it owns, so files added or erased
// meanwhile don't disturb it. At the end the caller's entry is left unchanged.
class ListedSearch final : public platform::DirectorySearch {
 public:
  explicit ListedSearch(std::vector<platform::DirEntry> entries) : entries_(std::move(entries)) {}
  bool next(platform::DirEntry& entry) override {
    if (at_ == entries_.size()) return false;
    entry = entries_[at_++];
    return true;
  }

 private:
  std::vector<platform::DirEntry> entries_;
  std::size_t at_ = 0;
};

std::string lastComponent(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

// Makes spellings of one path compare equal: "c:/Lists/" and "C:\LISTS" both give "C:\LISTS". Only
// ASCII letters are folded, and a path that is a lone separator keeps it.
std::string MemoryFileSystem::key(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  while (result.size() > 1 && result.back() == '\\') result.pop_back();
  return result;
}

// Expects a folded key, so it looks for the backslash alone. "C:\LISTS" gives "C:", and "C:" gives
// the empty string, which ends the loop in addDirectory.
std::string MemoryFileSystem::parentOf(const std::string& key) {
  std::size_t cut = key.rfind('\\');
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

// Adds the directory and all its ancestors. The key and the written path are shortened in step, so
// "C:\Lists\Old" stores the names "Old", "Lists" and "C:".
void MemoryFileSystem::addDirectory(std::string_view path) {
  std::string k = key(path);
  std::string written(path);
  while (!k.empty()) {
    // A directory already known keeps the name it was first given.
    directories_.try_emplace(k, lastComponent(written));
    k = parentOf(k);
    std::size_t cut = written.find_last_of("\\/");
    written = cut == std::string::npos ? std::string() : written.substr(0, cut);
  }
}

// Unlike create, this makes the parent directories itself, and it replaces a file that is already
// there.
void MemoryFileSystem::addFile(std::string_view path, std::string_view contents) {
  std::string k = key(path);
  std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string_view::npos) addDirectory(path.substr(0, cut));
  files_[k] = File{lastComponent(path), std::string(contents)};
}

// Returns a copy; an absent file gives no value, which tells it from an empty one.
std::optional<std::string> MemoryFileSystem::contents(std::string_view path) const {
  auto found = files_.find(key(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.data;
}

DosError MemoryFileSystem::open(std::string_view path, platform::FileAccess,
                                platform::FileSharing, platform::FileHandle& handle) {
  std::string k = key(path);
  // A missing file in a known directory and a missing directory are different errors.
  if (!files_.count(k)) return directories_.count(parentOf(k)) ? dos::kFileNotFound : dos::kPathNotFound;
  handle = nextHandle_++;
  handles_[handle] = Open{k, 0};
  return dos::kSuccess;
}

DosError MemoryFileSystem::create(std::string_view path, platform::FileSharing,
                                  platform::FileHandle& handle, std::string_view) {
  std::string k = key(path);
  std::string parent = parentOf(k);
  if (!parent.empty() && !directories_.count(parent)) return dos::kPathNotFound;
  if (directories_.count(k)) return dos::kAccessDenied;
  auto& file = files_[k];
  // An empty name means the line above has just inserted the file; an existing one is emptied but
  // keeps its stored name.
  if (file.name.empty()) file.name = lastComponent(path);
  file.data.clear();
  handle = nextHandle_++;
  handles_[handle] = Open{k, 0};
  return dos::kSuccess;
}

DosError MemoryFileSystem::read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                                std::size_t& bytesRead) {
  bytesRead = 0;
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  const std::string& data = files_[open->second.key].data;
  // Near the end the read is short: with 300 bytes, position 256 and a buffer of 128, it yields
  // 44. At the end it succeeds with 0 bytes.
  std::size_t count = std::min(buffer.size(), data.size() - std::min(data.size(), open->second.position));
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(open->second.position), count, buffer.begin());
  open->second.position += count;
  bytesRead = count;
  return dos::kSuccess;
}

DosError MemoryFileSystem::write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                                 std::size_t& bytesWritten) {
  bytesWritten = 0;
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  std::string& target = files_[open->second.key].data;
  // Grows the file only when the write passes its end: 4 bytes at position 8 of 10 make it 12.
  // Bytes after a write that ends inside the file stay, and a gap left by seeking past the end is
  // filled with zeros.
  if (target.size() < open->second.position + data.size())
    target.resize(open->second.position + data.size());
  std::copy(data.begin(), data.end(), target.begin() + static_cast<std::ptrdiff_t>(open->second.position));
  open->second.position += data.size();
  bytesWritten = data.size();
  return dos::kSuccess;
}

DosError MemoryFileSystem::seek(platform::FileHandle handle, std::int64_t offset,
                                platform::SeekOrigin origin, std::int64_t& position) {
  auto open = handles_.find(handle);
  if (open == handles_.end()) return dos::kInvalidHandle;
  std::int64_t base = origin == platform::SeekOrigin::Start ? 0
                      : origin == platform::SeekOrigin::Current
                          ? static_cast<std::int64_t>(open->second.position)
                          : static_cast<std::int64_t>(files_[open->second.key].data.size());
  // A target before the start becomes 0, but there is no upper limit; seeking alone never changes
  // the file's size.
  position = std::max<std::int64_t>(0, base + offset);
  open->second.position = static_cast<std::size_t>(position);
  return dos::kSuccess;
}

DosError MemoryFileSystem::close(platform::FileHandle handle) {
  // A second close of the same handle finds nothing to remove and reports an invalid handle.
  return handles_.erase(handle) ? dos::kSuccess : dos::kInvalidHandle;
}

DosError MemoryFileSystem::erase(std::string_view path) {
  return files_.erase(key(path)) ? dos::kSuccess : dos::kFileNotFound;
}

DosError MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  auto source = files_.find(key(from));
  if (source == files_.end()) return dos::kFileNotFound;
  std::string target = key(to);
  // Also refuses a new name that differs from the old one in case alone, since both fold to the
  // same key.
  if (files_.count(target) || directories_.count(target)) return dos::kAccessDenied;
  // The contents must be moved out before the erase, which invalidates the iterator.
  File file{lastComponent(to), std::move(source->second.data)};
  files_.erase(source);
  files_[target] = std::move(file);
  return dos::kSuccess;
}

std::unique_ptr<platform::DirectorySearch> MemoryFileSystem::findFirst(std::string_view pattern,
                                                                       std::uint8_t,
                                                                       DosError& error) {
  // Only the "*.*" pattern the scan uses: every entry of the directory.
  std::string directory = parentOf(key(pattern));
  if (!directories_.count(directory)) {
    error = dos::kPathNotFound;
    return nullptr;
  }
  std::vector<platform::DirEntry> entries;
  entries.push_back({".", 0, 0, platform::attribute::kDirectory});
  entries.push_back({"..", 0, 0, platform::attribute::kDirectory});
  // Takes direct children only: a search in C:\LISTS lists C:\LISTS\OLD but nothing below it.
  for (const auto& [k, name] : directories_)
    if (parentOf(k) == directory && k != directory)
      entries.push_back({name, 0, 0, platform::attribute::kDirectory});
  for (const auto& [k, file] : files_)
    if (parentOf(k) == directory)
      entries.push_back({file.name, static_cast<std::uint32_t>(file.data.size()), 0,
                         platform::attribute::kArchive});
  error = dos::kSuccess;
  return std::make_unique<ListedSearch>(std::move(entries));
}

DosError MemoryFileSystem::trueName(std::string_view path, std::string& canonical) {
  // Folds the spelling without looking the path up, so a path that doesn't exist succeeds too.
  canonical = key(path);
  return dos::kSuccess;
}

}  // namespace tessaryn::testing
