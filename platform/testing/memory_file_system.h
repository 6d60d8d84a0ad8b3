#pragma once
// Files and directories in memory, with DOS path rules: "\" and "/" both
// separate, letter case is ignored, names are kept as written. Opening a file
// whose directory is missing fails with kPathNotFound, a missing file in an
// existing directory with kFileNotFound; the current directory (a path
// without a directory part) always exists. A rename onto an existing name
// fails, as on DOS. A directory search lists "." and "..", then the
// subdirectories in name order, then the files by last write and then by
// name; names are given as written, and a file's last write is 0 until a test
// sets it. A file's version changes with every write, rename and addFile.
// Every open() is recorded with its access and sharing, and so is every path
// whose true name is asked for. There are no links.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessaryn::testing {

class MemoryFileSystem final : public platform::FileSystem {
 public:
  struct OpenCall {
    std::string path;  // as given to open()
    platform::FileAccess access;
    platform::FileSharing sharing;
  };

  // Adds (or replaces) a file, and the directories above it.
  void addFile(std::string_view path, std::string_view contents);
  // The file's last write, as a packed DOS date-time; false without the file.
  bool setLastWrite(std::string_view path, std::uint32_t packedTime);
  // Adds a directory and the directories above it.
  void addDirectory(std::string_view path);
  // A file's bytes; nullopt when there is no such file.
  std::optional<std::string> contents(std::string_view path) const;
  bool exists(std::string_view path) const { return contents(path).has_value(); }

  // Whether startReadAhead gives a read-ahead (none by default). Such a
  // read-ahead reads each file of a batch at once, when it is given the
  // batch, through one openMessage of the file as a host's threads read it.
  void setReadsAhead(bool readsAhead) { readsAhead_ = readsAhead; }
  std::unique_ptr<platform::ReadAhead> startReadAhead(
      const platform::ReadAheadExtent& extent) override;

  // Every open() in order, successful or not.
  const std::vector<OpenCall>& opens() const { return opens_; }
  // Handles still open; a test can check that nothing was left open.
  int openHandles() const { return static_cast<int>(handles_.size()); }

  // The true name of `path` becomes `canonical`. Without one, a path's true
  // name is the path in upper case with "\" separators.
  void setTrueName(std::string_view path, std::string canonical);
  // Asking for the true name of `path` fails with `error`.
  void failTrueName(std::string_view path, dos::DosError error);
  // Every path trueName() was asked for, as given.
  const std::vector<std::string>& trueNameQueries() const { return trueNameQueries_; }

  dos::DosError open(std::string_view path, platform::FileAccess access,
                          platform::FileSharing sharing, platform::FileHandle& handle) override;
  dos::DosError create(std::string_view path, platform::FileSharing sharing,
                            platform::FileHandle& handle,
                            std::string_view permissionsFrom = {}) override;
  dos::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& bytesRead) override;
  dos::DosError write(platform::FileHandle handle, std::span<const std::uint8_t> data,
                           std::size_t& bytesWritten) override;
  dos::DosError seek(platform::FileHandle handle, std::int64_t offset,
                          platform::SeekOrigin origin, std::int64_t& position) override;
  dos::DosError commit(platform::FileHandle handle) override;
  dos::DosError close(platform::FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  dos::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                       std::uint8_t attributes,
                                                       dos::DosError& error) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  dos::DosError fileVersion(std::string_view path, platform::FileVersion& version) override;
  // Files in memory lie nowhere on the host.
  std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }
  // There are no links: each file and directory has an identity of its own,
  // and a directory lies inside those on its path.
  dos::DosError identify(std::string_view path, platform::FileIdentity& identity) override;
  dos::DosError holdDirectory(std::string_view path,
                              std::unique_ptr<platform::HeldDirectory>& held) override;

 private:
  struct File {
    std::string name;  // the last component as written
    std::string data;
    std::uint32_t packedTime = 0;
    // Its version: which file (new with each file made) and a count that
    // every change moves on.
    std::uint64_t number = 0, change = 0;
  };
  // Another change of `file`; a new file gets its number first.
  void changed(File& file);
  struct Open {
    std::string key;
    std::size_t position = 0;
  };
  struct TrueNameAnswer {
    dos::DosError error = dos::kSuccess;
    std::string canonical;
  };

  bool directoryExists(const std::string& key) const;
  Open* handle(platform::FileHandle handle);

  std::uint64_t changes_ = 0;
  std::map<std::string, File> files_;               // by key
  std::map<std::string, std::string> directories_;  // key -> last component as written
  std::map<platform::FileHandle, Open> handles_;
  platform::FileHandle nextHandle_ = 5;
  std::vector<OpenCall> opens_;
  std::map<std::string, TrueNameAnswer> trueNames_;  // by key
  std::vector<std::string> trueNameQueries_;
  std::map<std::string, std::uint64_t> identities_;  // by key, handed out as asked for
  bool readsAhead_ = false;
};

}  // namespace tessaryn::testing
