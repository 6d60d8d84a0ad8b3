/*
 * Gives tests a DOS file system whose files lie in a memory host, with lookups and opens answered
 * by DosFileSystem. A test adds files by DOS path: placed() turns the path into a host path, the
 * host stores the entry, and added() reports it to the listings already held, which could
 * otherwise miss it. Opens and true-name queries are recorded on their way through. An optional
 * read-ahead reads a batch of files at once and hands them out in the batch's order.
 */
#include "platform/testing/memory_file_system.h"

#include <algorithm>
#include <utility>

#include "dos/dos_path.h"
#include "platform/read_extent.h"

namespace tessaryn::testing {

using dos::DosError;

namespace {

// The map key of a path: upper case, "\\" separators, no trailing "\\", and
// no "." at the end of a name, which DOS ignores.
std::string keyOf(std::string_view path) {
  // For example, "c:/mail./" becomes "C:\MAIL.\", loses its last separator, and ends as "C:\MAIL".
  std::string key = dos::upperAscii(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  while (key.size() > 1 && key.back() == '\\') key.pop_back();
  std::string result;
  std::size_t start = 0;
  // Empty pieces count too, so the two leading separators of "\\FS1\SYS" survive and a lone "\"
  // stays "\".
  while (start <= key.size()) {
    std::size_t end = std::min(key.find('\\', start), key.size());
    if (start > 0) result += '\\';
    result += dos::withoutTrailingDot(std::string_view(key).substr(start, end - start));
    start = end + 1;
  }
  return result;
}

constexpr std::string_view kCurrentDirectory = "/cwd";

// A volume without a server lies under "-", so SYS: is /volume/-/SYS and stays apart from FS1's
// /volume/FS1/SYS.
std::string volumeDirectory(std::string_view server, std::string_view volume) {
  return "/volume/" + (server.empty() ? std::string("-") : std::string(server)) + "/" +
         std::string(volume);
}

class MemoryReadAhead final : public platform::ReadAhead {
 public:
  MemoryReadAhead(MemoryFileSystem& files, const platform::ReadAheadExtent& extent)
      : files_(files), extent_(extent) {}

  void readAhead(platform::HeldDirectory& directory,
                 std::span<const platform::DirEntry> entries) override {
    batch_.clear();
    next_ = 0;
    for (const platform::DirEntry& entry : entries) {
      Read read{entry.name, {}, false};
      read.succeeded = readStart(directory, entry, read.bytes);
      // A failed read keeps its place in the batch, and take() answers false for it.
      batch_.push_back(std::move(read));
    }
  }

  // Searches forward only. With A, B and C in the batch, taking C passes over A and B for good,
  // and a name not in the batch uses up the rest. The bytes handed out belong to the batch and
  // last until the next readAhead.
  bool take(const platform::DirEntry& entry, std::span<const std::uint8_t>& bytes) override {
    while (next_ < batch_.size() && batch_[next_].name != entry.name) ++next_;
    if (next_ == batch_.size()) return false;
    const Read& read = batch_[next_++];
    if (!read.succeeded) return false;
    bytes = std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size());
    return true;
  }

 private:
  struct Read {
    std::string name;  // the entry's
    std::string bytes;
    bool succeeded;
  };

  bool readStart(platform::HeldDirectory& directory, const platform::DirEntry& entry,
                 std::string& bytes) {
    platform::FileHandle handle = -1;
    if (directory.openListed(entry, handle) != dos::kSuccess) return false;
    auto read = [&](std::span<std::uint8_t> room, std::size_t& count) {
      return files_.read(handle, room, count) == dos::kSuccess;
    };
    bytes.assign(extent_.firstBytes, '\0');
    std::size_t count = 0, scanned = 0;
    bool succeeded =
        read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), count);
    // Cut to what was read: room for 100 bytes holds 30 after a 30-byte file, and none after a
    // failure.
    bytes.resize(succeeded ? count : 0);
    platform::StringBytes growing{bytes};
    if (succeeded && platform::extentWantsMore(extent_, bytes, scanned))
      succeeded = platform::readOn(extent_, growing, scanned, read);
    // Reached after a failed read too, so openHandles() does not count a leftover.
    static_cast<void>(files_.close(handle));  // only read
    return succeeded;
  }

  MemoryFileSystem& files_;
  const platform::ReadAheadExtent extent_;
  std::vector<Read> batch_;
  std::size_t next_ = 0;
};

}  // namespace

namespace detail {

// Must name the same directories as placed(), or lookups would not find what a test added.
std::optional<platform::Mount> MemoryDrives::drive(char letter) const {
  return platform::Mount{"/drive/" + std::string(1, letter), std::string(1, letter) + ":"};
}

std::optional<platform::Mount> MemoryDrives::volume(std::string_view server,
                                                    std::string_view volume) const {
  return platform::Mount{volumeDirectory(server, volume),
                         "\\\\" + std::string(server) + "\\" + std::string(volume)};
}

MemoryHostMember::MemoryHostMember() {
  host.addDirectory(kCurrentDirectory);
  host.setCurrentDirectory(std::string(kCurrentDirectory));
}

}  // namespace detail

// The host and drives sit in the first base class, so they are built before DosFileSystem receives
// them.
MemoryFileSystem::MemoryFileSystem()
    : DosFileSystem(detail::MemoryHostMember::host, {&drives}, platform::HostNames()) {}

void MemoryFileSystem::clear() {
  forgetAll();
  host().clear();
  // The working directory went with the rest, and paths without a drive need it.
  host().addDirectory(kCurrentDirectory);
  opens_.clear();
  trueNames_.clear();
  trueNameQueries_.clear();
}

// Walks the path name by name with two texts: dosText, to look up by the DOS rules, and
// hostDirectory, the host path so far. An existing entry gives its own spelling, a new one keeps
// the test's: with /drive/C/Mail there, "C:\MAIL\new.txt" becomes /drive/C/Mail/new.txt.
std::optional<std::string> MemoryFileSystem::placed(std::string_view path, bool make) {
  std::optional<dos::DosPath> parsed = dos::parseDosPath(path);
  if (!parsed) return std::nullopt;
  std::string dosText, hostDirectory;
  switch (parsed->base) {
    case dos::PathBase::CurrentDirectory: hostDirectory = kCurrentDirectory; break;
    case dos::PathBase::HostRoot: dosText = "/"; break;
    case dos::PathBase::Drive:
      dosText = std::string(1, parsed->drive) + ":\\";
      hostDirectory = "/drive/" + std::string(1, parsed->drive);
      break;
    case dos::PathBase::Volume:
      dosText = parsed->server.empty() ? parsed->volume + ":\\"
                                       : "\\\\" + parsed->server + "\\" + parsed->volume + "\\";
      hostDirectory = volumeDirectory(parsed->server, parsed->volume);
      break;
  }
  MemoryHost& memory = host();
  if (make && !hostDirectory.empty() && !memory.exists(hostDirectory)) {
    memory.addDirectory(hostDirectory);
    added(hostDirectory);
  }
  const std::vector<std::string>& names = parsed->components;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!dosText.empty() && dosText.back() != '\\' && dosText.back() != '/') dosText += '\\';
    dosText += names[i];
    // Where the program's own lookup finds it, when it is there.
    std::optional<std::string> found = DosFileSystem::hostPath(dosText);
    // The lookup names DosFileSystem because this class's own hostPath gives nullopt for any path.
    if (found && memory.exists(*found)) {
      hostDirectory = *found;
      continue;
    }
    if (names[i] == "..") {
      // Turns /drive/C/Mail into /drive/C; the minimum of 1 keeps the "/" when the parent is the
      // root.
      hostDirectory = hostDirectory.substr(0, std::max<std::size_t>(hostDirectory.rfind('/'), 1));
      continue;
    }
    const std::string name(dos::withoutTrailingDot(names[i]));
    // The last name is left to the caller, which knows whether it is a file or a directory.
    if (make && i + 1 < names.size()) {
      memory.addDirectory(hostDirectory + "/" + name);
      noteAdded(hostDirectory.empty() ? std::string("/") : hostDirectory, name);
    }
    hostDirectory += "/" + name;
  }
  return hostDirectory.empty() ? std::string("/") : hostDirectory;
}

// What a test adds, the file system's listings hold at once.
void MemoryFileSystem::added(const std::string& hostPath) {
  const std::size_t cut = hostPath.rfind('/');
  noteAdded(cut == 0 ? std::string("/") : hostPath.substr(0, cut), hostPath.substr(cut + 1));
}

void MemoryFileSystem::addDirectory(std::string_view path) {
  if (std::optional<std::string> at = placed(path, true)) {
    host().addDirectory(*at);
    added(*at);
  }
}

void MemoryFileSystem::addFile(std::string_view path, std::string_view contents) {
  if (std::optional<std::string> at = placed(path, true)) {
    host().addFile(*at, contents);
    added(*at);
  }
}

bool MemoryFileSystem::setLastWrite(std::string_view path, std::uint32_t packedTime) {
  // Looks without making, so a wrong path leaves no directories behind.
  std::optional<std::string> at = placed(path, false);
  return at && host().setPackedTime(*at, packedTime);
}

std::optional<std::string> MemoryFileSystem::contents(std::string_view path) {
  std::optional<std::string> at = placed(path, false);
  if (!at) return std::nullopt;
  return host().contents(*at);
}

void MemoryFileSystem::setTrueName(std::string_view path, std::string canonical) {
  // Replaces an earlier answer for the path, a failure included.
  trueNames_[keyOf(path)] = TrueNameAnswer{dos::kSuccess, std::move(canonical)};
}

void MemoryFileSystem::failTrueName(std::string_view path, DosError error) {
  trueNames_[keyOf(path)] = TrueNameAnswer{error, {}};
}

DosError MemoryFileSystem::open(std::string_view path, platform::FileAccess access,
                                platform::FileSharing sharing, platform::FileHandle& handle) {
  opens_.push_back({std::string(path), access, sharing});
  return DosFileSystem::open(path, access, sharing, handle);
}

DosError MemoryFileSystem::openToRead(std::string_view path, platform::FileHandle& handle) {
  opens_.push_back(
      {std::string(path), platform::FileAccess::Read, platform::FileSharing::DenyNone});
  return DosFileSystem::openToRead(path, handle);
}

DosError MemoryFileSystem::trueName(std::string_view path, std::string& canonical) {
  trueNameQueries_.emplace_back(path);
  std::string key = keyOf(path);
  auto answer = trueNames_.find(key);
  if (answer == trueNames_.end()) {
    // With no answer set, the lookup key itself serves as the true name.
    canonical = key;
    return dos::kSuccess;
  }
  if (answer->second.error != dos::kSuccess) return answer->second.error;
  canonical = answer->second.canonical;
  return dos::kSuccess;
}

std::unique_ptr<platform::ReadAhead> MemoryFileSystem::startReadAhead(
    const platform::ReadAheadExtent& extent) {
  if (!readsAhead_) return nullptr;
  return std::make_unique<MemoryReadAhead>(*this, extent);
}

}  // namespace tessaryn::testing
