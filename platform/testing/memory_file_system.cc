#include "platform/testing/memory_file_system.h"

#include <algorithm>
#include <utility>

#include "dos/dos_path.h"
#include "dos/dos_wildcard.h"
#include "platform/listed_search.h"
#include "platform/read_extent.h"

namespace tessaryn::testing {

using dos::DosError;

namespace {

// The map key of a path: upper case, "\" separators, no trailing "\", and
// no "." at the end of a name, which DOS ignores.
std::string keyOf(std::string_view path) {
  std::string key = dos::upperAscii(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  while (key.size() > 1 && key.back() == '\\') key.pop_back();
  std::string result;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = std::min(key.find('\\', start), key.size());
    if (start > 0) result += '\\';
    result += dos::withoutTrailingDot(std::string_view(key).substr(start, end - start));
    start = end + 1;
  }
  return result;
}

// The key of the directory holding `key`; empty for the current directory.
std::string parentOf(const std::string& key) {
  std::size_t cut = key.rfind('\\');
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

std::string lastComponent(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

bool MemoryFileSystem::directoryExists(const std::string& key) const {
  return key.empty() || directories_.contains(key);
}

MemoryFileSystem::Open* MemoryFileSystem::handle(platform::FileHandle handle) {
  auto open = handles_.find(handle);
  return open == handles_.end() ? nullptr : &open->second;
}

void MemoryFileSystem::addDirectory(std::string_view path) {
  std::string key = keyOf(path);
  std::string written(path);
  while (!key.empty()) {
    directories_.try_emplace(key, lastComponent(written));
    key = parentOf(key);
    std::size_t cut = written.find_last_of("\\/");
    written = cut == std::string::npos ? std::string() : written.substr(0, cut);
  }
}

bool MemoryFileSystem::setLastWrite(std::string_view path, std::uint32_t packedTime) {
  auto file = files_.find(keyOf(path));
  if (file == files_.end()) return false;
  file->second.packedTime = packedTime;
  return true;
}

void MemoryFileSystem::addFile(std::string_view path, std::string_view contents) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string_view::npos) addDirectory(path.substr(0, cut));
  File& file = files_[keyOf(path)];
  file.name = lastComponent(path);
  file.data = std::string(contents);
  changed(file);
}

void MemoryFileSystem::changed(File& file) {
  if (file.number == 0) file.number = changes_ + 1;
  file.change = ++changes_;
}

DosError MemoryFileSystem::fileVersion(std::string_view path, platform::FileVersion& version) {
  std::string key = keyOf(path);
  auto found = files_.find(key);
  if (found == files_.end())
    return directoryExists(parentOf(key)) ? dos::kFileNotFound : dos::kPathNotFound;
  version = platform::FileVersion{};
  version.file = found->second.number;
  version.size = found->second.data.size();
  version.changed = static_cast<std::int64_t>(found->second.change);
  return dos::kSuccess;
}

std::optional<std::string> MemoryFileSystem::contents(std::string_view path) const {
  auto found = files_.find(keyOf(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.data;
}

void MemoryFileSystem::setTrueName(std::string_view path, std::string canonical) {
  trueNames_[keyOf(path)] = TrueNameAnswer{dos::kSuccess, std::move(canonical)};
}

void MemoryFileSystem::failTrueName(std::string_view path, DosError error) {
  trueNames_[keyOf(path)] = TrueNameAnswer{error, {}};
}

DosError MemoryFileSystem::open(std::string_view path, platform::FileAccess access,
                                platform::FileSharing sharing, platform::FileHandle& handle) {
  opens_.push_back({std::string(path), access, sharing});
  std::string key = keyOf(path);
  if (!files_.contains(key))
    return directoryExists(parentOf(key)) ? dos::kFileNotFound : dos::kPathNotFound;
  handle = nextHandle_++;
  handles_[handle] = Open{key, 0};
  return dos::kSuccess;
}

DosError MemoryFileSystem::create(std::string_view path, platform::FileSharing,
                                  platform::FileHandle& handle, std::string_view) {
  std::string key = keyOf(path);
  if (!directoryExists(parentOf(key))) return dos::kPathNotFound;
  if (directories_.contains(key)) return dos::kAccessDenied;
  File& file = files_[key];
  if (file.name.empty()) file.name = lastComponent(path);
  file.data.clear();
  changed(file);
  handle = nextHandle_++;
  handles_[handle] = Open{key, 0};
  return dos::kSuccess;
}

DosError MemoryFileSystem::read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                                std::size_t& bytesRead) {
  bytesRead = 0;
  Open* open = this->handle(handle);
  if (!open) return dos::kInvalidHandle;
  const std::string& data = files_[open->key].data;
  if (open->position < data.size()) {
    bytesRead = std::min(buffer.size(), data.size() - open->position);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(open->position), bytesRead,
                buffer.begin());
    open->position += bytesRead;
  }
  return dos::kSuccess;
}

DosError MemoryFileSystem::write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                                 std::size_t& bytesWritten) {
  bytesWritten = 0;
  Open* open = this->handle(handle);
  if (!open) return dos::kInvalidHandle;
  std::string& file = files_[open->key].data;
  if (file.size() < open->position + data.size()) file.resize(open->position + data.size());
  std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(open->position));
  changed(files_[open->key]);
  open->position += data.size();
  bytesWritten = data.size();
  return dos::kSuccess;
}

DosError MemoryFileSystem::seek(platform::FileHandle handle, std::int64_t offset,
                                platform::SeekOrigin origin, std::int64_t& position) {
  Open* open = this->handle(handle);
  if (!open) return dos::kInvalidHandle;
  std::int64_t base = 0;
  if (origin == platform::SeekOrigin::Current) base = static_cast<std::int64_t>(open->position);
  if (origin == platform::SeekOrigin::End)
    base = static_cast<std::int64_t>(files_[open->key].data.size());
  if (base + offset < 0) return dos::kInvalidFunction;  // as the host refuses it
  open->position = static_cast<std::size_t>(base + offset);
  position = base + offset;
  return dos::kSuccess;
}

DosError MemoryFileSystem::commit(platform::FileHandle handle) {
  return this->handle(handle) ? dos::kSuccess : dos::kInvalidHandle;
}

DosError MemoryFileSystem::close(platform::FileHandle handle) {
  return handles_.erase(handle) == 1 ? dos::kSuccess : dos::kInvalidHandle;
}

DosError MemoryFileSystem::erase(std::string_view path) {
  return files_.erase(keyOf(path)) == 1 ? dos::kSuccess : dos::kFileNotFound;
}

DosError MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  auto source = files_.find(keyOf(from));
  if (source == files_.end()) return dos::kFileNotFound;
  std::string target = keyOf(to);
  if (files_.contains(target) || directories_.contains(target)) return dos::kAccessDenied;
  File file = std::move(source->second);
  file.name = lastComponent(to);
  files_.erase(source);
  changed(files_[target] = std::move(file));
  return dos::kSuccess;
}

std::unique_ptr<platform::DirectorySearch> MemoryFileSystem::findFirst(std::string_view pattern,
                                                                       std::uint8_t attributes,
                                                                       DosError& error) {
  std::string directory = parentOf(keyOf(pattern));
  std::string namePattern = lastComponent(pattern);
  if (!directoryExists(directory)) {
    error = dos::kPathNotFound;
    return nullptr;
  }
  std::vector<platform::DirEntry> entries;
  auto add = [&](platform::DirEntry entry) {
    if (!platform::leftOutOfSearch(entry.attributes, attributes) && dos::matchesDosWildcard(namePattern, entry.name))
      entries.push_back(std::move(entry));
  };
  add({".", 0, 0, platform::attribute::kDirectory, {}});
  add({"..", 0, 0, platform::attribute::kDirectory, {}});
  for (const auto& [key, name] : directories_)
    if (parentOf(key) == directory && key != directory) add({name, 0, 0, platform::attribute::kDirectory, {}});
  std::vector<const File*> filesHere;
  for (const auto& [key, file] : files_)
    if (parentOf(key) == directory) filesHere.push_back(&file);
  // In name order already; the stable sort keeps it among files of one moment.
  std::stable_sort(filesHere.begin(), filesHere.end(),
                   [](const File* a, const File* b) { return a->packedTime < b->packedTime; });
  for (const File* file : filesHere)
    add({file->name, static_cast<std::uint32_t>(file->data.size()), file->packedTime,
         platform::attribute::kArchive, {}});
  if (entries.empty()) {
    error = dos::kNoMoreFiles;
    return nullptr;
  }
  error = dos::kSuccess;
  return std::make_unique<platform::ListedSearch>(std::move(entries));
}

DosError MemoryFileSystem::trueName(std::string_view path, std::string& canonical) {
  trueNameQueries_.emplace_back(path);
  std::string key = keyOf(path);
  auto answer = trueNames_.find(key);
  if (answer == trueNames_.end()) {
    canonical = key;
    return dos::kSuccess;
  }
  if (answer->second.error != dos::kSuccess) return answer->second.error;
  canonical = answer->second.canonical;
  return dos::kSuccess;
}

DosError MemoryFileSystem::identify(std::string_view path, platform::FileIdentity& identity) {
  const std::string key = keyOf(path);
  if (!files_.contains(key) && !directories_.contains(key))
    return directoryExists(parentOf(key)) ? dos::kFileNotFound : dos::kPathNotFound;
  const auto [known, added] = identities_.try_emplace(key, identities_.size() + 1);
  identity = platform::FileIdentity{0, known->second};
  return dos::kSuccess;
}

namespace {

// Names the directory by its path: there are no links to change where a
// path leads.
class MemoryHeldDirectory final : public platform::HeldDirectory {
 public:
  MemoryHeldDirectory(MemoryFileSystem& files, std::string directory)
      : files_(files), directory_(std::move(directory)) {}
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       DosError& error) override {
    if (!dos::isPlainName(pattern)) {
      error = dos::kPathNotFound;
      return nullptr;
    }
    std::unique_ptr<platform::DirectorySearch> search =
        files_.findFirst(pathOf(pattern), attributes, error);
    if (!search) return nullptr;
    std::vector<platform::DirEntry> entries;
    for (platform::DirEntry entry; search->next(entry);) {
      if (entry.name != "." && entry.name != "..")
        static_cast<void>(files_.identify(pathOf(entry.name), entry.identity));  // listed: there
      entries.push_back(std::move(entry));
    }
    return std::make_unique<platform::ListedSearch>(std::move(entries));
  }
  DosError open(std::string_view name, platform::FileHandle& handle,
                platform::FileIdentity& identity) override {
    if (!dos::isPlainName(name)) return dos::kPathNotFound;
    if (DosError error = files_.openMessage(pathOf(name), handle)) return error;
    return files_.identify(pathOf(name), identity);
  }
  DosError liesInside(const platform::HeldDirectory& top, bool& inside) override {
    const auto* held = dynamic_cast<const MemoryHeldDirectory*>(&top);
    inside = false;
    if (!held) return dos::kInvalidFunction;
    const std::string directory = keyOf(directory_), root = keyOf(held->directory_);
    inside = directory == root || root.empty() ||
             (directory.starts_with(root) && directory[root.size()] == '\\');
    return dos::kSuccess;
  }
  DosError erase(std::string_view name, const platform::FileIdentity& judged) override {
    if (!dos::isPlainName(name)) return dos::kPathNotFound;
    platform::FileIdentity identity;
    if (DosError error = files_.identify(pathOf(name), identity)) return error;
    if (identity != judged) return dos::kFileNotFound;
    return files_.erase(pathOf(name));
  }

 private:
  std::string pathOf(std::string_view name) const { return directory_ + "\\" + std::string(name); }

  MemoryFileSystem& files_;
  std::string directory_;
};

}  // namespace

DosError MemoryFileSystem::holdDirectory(std::string_view path,
                                         std::unique_ptr<platform::HeldDirectory>& held) {
  held.reset();
  if (!directoryExists(keyOf(path))) return dos::kPathNotFound;
  held = std::make_unique<MemoryHeldDirectory>(*this, std::string(path));
  return dos::kSuccess;
}

namespace {

class MemoryReadAhead final : public platform::ReadAhead {
 public:
  MemoryReadAhead(MemoryFileSystem& files, const platform::ReadAheadExtent& extent)
      : files_(files), extent_(extent) {}

  void readAhead(std::vector<std::string> paths) override {
    batch_.clear();
    next_ = 0;
    for (std::string& path : paths) {
      Read read{std::move(path), {}, false};
      read.succeeded = readStart(read.path, read.bytes);
      batch_.push_back(std::move(read));
    }
  }

  bool take(std::string_view path, std::span<const std::uint8_t>& bytes) override {
    while (next_ < batch_.size() && batch_[next_].path != path) ++next_;
    if (next_ == batch_.size()) return false;
    const Read& read = batch_[next_++];
    if (!read.succeeded) return false;
    bytes = std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size());
    return true;
  }

 private:
  struct Read {
    std::string path;
    std::string bytes;
    bool succeeded;
  };

  bool readStart(const std::string& path, std::string& bytes) {
    platform::FileHandle handle = -1;
    if (files_.openMessage(path, handle) != dos::kSuccess) return false;
    auto read = [&](std::span<std::uint8_t> room, std::size_t& count) {
      return files_.read(handle, room, count) == dos::kSuccess;
    };
    bytes.assign(extent_.firstBytes, '\0');
    std::size_t count = 0, scanned = 0;
    bool succeeded = read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), count);
    bytes.resize(succeeded ? count : 0);
    platform::StringBytes growing{bytes};
    if (succeeded && platform::extentWantsMore(extent_, bytes, scanned))
      succeeded = platform::readOn(extent_, growing, scanned, read);
    static_cast<void>(files_.close(handle));  // only read
    return succeeded;
  }

  MemoryFileSystem& files_;
  const platform::ReadAheadExtent extent_;
  std::vector<Read> batch_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<platform::ReadAhead> MemoryFileSystem::startReadAhead(
    const platform::ReadAheadExtent& extent) {
  if (!readsAhead_) return nullptr;
  return std::make_unique<MemoryReadAhead>(*this, extent);
}

}  // namespace tessaryn::testing
