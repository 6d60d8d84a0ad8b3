#pragma once
// Files and directories in memory: DosFileSystem over a MemoryHost, so the
// DOS rules the tests run over are the program's own (the lookup without
// letter case, the search, erase, rename, versions, held directories).
// Drive X: is the host directory /drive/X, a volume FS1\SYS: is
// /volume/FS1/SYS, a path without a drive lies in /cwd. Files and
// directories made by a test keep the names as written; a file's last write
// is 0 until a test sets it, so files of one moment list by name. Every open
// (openToRead too) is recorded with its access and sharing, and so is every
// path whose true name is asked for; a true name is the path in upper case
// with "\" separators unless a test gives another. Files in memory lie
// nowhere on the host: hostPath is empty. Faults are injected at the host's
// primitives (host().fail).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"
#include "platform/testing/memory_host.h"

namespace tessaryn::testing {

namespace detail {
// Every drive letter and volume, each a directory of its own on the host.
class MemoryDrives final : public platform::DriveMappings {
 public:
  std::optional<platform::Mount> drive(char letter) const override;
  std::optional<platform::Mount> volume(std::string_view server,
                                        std::string_view volume) const override;
};
// Made before the file system that uses them.
struct MemoryHostMember {
  MemoryHostMember();
  MemoryHost host;
  MemoryDrives drives;
};
}  // namespace detail

class MemoryFileSystem final : private detail::MemoryHostMember, public platform::DosFileSystem {
 public:
  struct OpenCall {
    std::string path;  // as given to open()
    platform::FileAccess access;
    platform::FileSharing sharing;
  };

  MemoryFileSystem();
  // Everything gone: no files, no records (for a fuzzer's next input).
  void clear();

  // Adds (or replaces) a file, and the directories above it.
  void addFile(std::string_view path, std::string_view contents);
  // The file's last write, as a packed DOS date-time; false without the file.
  bool setLastWrite(std::string_view path, std::uint32_t packedTime);
  // Adds a directory and the directories above it.
  void addDirectory(std::string_view path);
  // A file's bytes; nullopt when there is no such file.
  std::optional<std::string> contents(std::string_view path);
  bool exists(std::string_view path) { return contents(path).has_value(); }
  // The host beneath, for faults at its primitives.
  MemoryHost& host() { return detail::MemoryHostMember::host; }

  // Whether startReadAhead gives a read-ahead (none by default). Such a
  // read-ahead reads each file of a batch at once, when it is given the
  // batch, through one openListed of the file as a host's threads read it.
  void setReadsAhead(bool readsAhead) { readsAhead_ = readsAhead; }
  std::unique_ptr<platform::ReadAhead> startReadAhead(
      const platform::ReadAheadExtent& extent) override;

  // Forgets the directories it listed while the test made the files, as a
  // run that starts now knows none.
  void forgetListings() { forgetAll(); }
  // The threads of startWalkAhead (DosFileSystem's); 1, none, by default.
  void setWalksAhead(std::size_t threads) { setWalkThreads(threads); }

  // Every open() and openToRead() in order, successful or not (a message's
  // open in a held directory is none of them).
  const std::vector<OpenCall>& opens() const { return opens_; }
  // Handles still open; a test can check that nothing was left open.
  int openHandles() const { return detail::MemoryHostMember::host.openFiles(); }

  // The true name of `path` becomes `canonical`. Without one, a path's true
  // name is the path in upper case with "\" separators.
  void setTrueName(std::string_view path, std::string canonical);
  // Asking for the true name of `path` fails with `error`.
  void failTrueName(std::string_view path, dos::DosError error);
  // Every path trueName() was asked for, as given.
  const std::vector<std::string>& trueNameQueries() const { return trueNameQueries_; }

  dos::DosError open(std::string_view path, platform::FileAccess access,
                     platform::FileSharing sharing, platform::FileHandle& handle) override;
  dos::DosError openToRead(std::string_view path, platform::FileHandle& handle) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view) override { return std::nullopt; }

 private:
  struct TrueNameAnswer {
    dos::DosError error = dos::kSuccess;
    std::string canonical;
  };
  // The host path of `path`, its directories made as written when `make`;
  // nullopt for text that is no path.
  std::optional<std::string> placed(std::string_view path, bool make);
  void added(const std::string& hostPath);

  std::vector<OpenCall> opens_;
  std::map<std::string, TrueNameAnswer> trueNames_;  // by key
  std::vector<std::string> trueNameQueries_;
  bool readsAhead_ = false;
};

}  // namespace tessaryn::testing
