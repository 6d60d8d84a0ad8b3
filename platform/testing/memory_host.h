#pragma once
// Host files in memory, beneath DosFileSystem as a real host is: names are
// bytes, compared exactly, "/" separates, "/" is the root. Symbolic links
// (to a host path) and devices can be made; sharing modes hold between
// handles through a SharingTable. Faults are injected at the primitives: a
// call of one kind on a name fails with the error given, as a host's would.
// The primitives may be called from several threads at once (a walk ahead's);
// making files, faults and the rest are for the test's own thread while none
// runs.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host_files.h"
#include "platform/sharing_table.h"

namespace tessaryn::testing {

// The primitives a fault can be injected at.
enum class HostCall {
  OpenDirectory,
  Names,
  Examine,
  OpenFile,
  Read,
  Write,
  Sync,
  Close,
  Remove,
  Rename,
  MakeDirectory,
  RemoveDirectory
};

class MemoryHost final : public platform::Host {
 public:
  MemoryHost();
  ~MemoryHost() override;

  // Made with the directories above them; an existing file is replaced.
  void addFile(std::string_view path, std::string_view contents, std::uint32_t packedTime = 0);
  void addDirectory(std::string_view path);
  // A symbolic link at `path` to the host path `target` (absolute, or
  // relative to the link's directory); it may lead nowhere.
  void addLink(std::string_view path, std::string_view target);
  // A device (a FIFO, say) at `path`.
  void addDevice(std::string_view path);
  // A name that examine answers for as an empty file while there is none
  // (no listing shows it, no open finds it): a network client's cache, for a
  // moment after another client removed the file.
  void addGhost(std::string_view path);
  // The read-only attribute: the file's own, or only this user's lack of
  // the right to write it.
  void setReadOnly(std::string_view path, bool own = true);
  void setAttributes(std::string_view path, std::uint8_t attributes);
  // The last write as a packed DOS date-time (which orders a search too);
  // false when there is nothing at `path`.
  bool setPackedTime(std::string_view path, std::uint32_t packedTime);
  void setCurrentDirectory(std::string path) { current_ = std::move(path); }
  // Everything below the root gone.
  void clear();
  // A file's bytes, links followed; nullopt when there is no file.
  std::optional<std::string> contents(std::string_view path) const;
  bool exists(std::string_view path) const;

  // Every call of `call` on the name `name` (any name when empty) fails
  // with `error` from now, until heal().
  void fail(HostCall call, std::string name, dos::DosError error);
  void heal() { faults_.clear(); }
  int openFiles() const { return openFiles_; }

  dos::DosError openDirectory(const std::string& path,
                              std::unique_ptr<platform::HostDirectory>& directory) override;
  std::string currentDirectory() override { return current_; }
  char separator() const override { return '/'; }
  std::string rootPath() override { return "/"; }
  std::optional<std::string> driveRoot(char) override { return std::nullopt; }
  std::optional<std::string> volumeRoot(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> networkName(const std::string&) override { return std::nullopt; }

  struct Node;

 private:
  class Directory;
  class File;
  // The node at `path`, from `from` for a relative one; links followed, the
  // last one too when `followLast`. Null when there is none.
  std::shared_ptr<Node> find(std::string_view path, bool followLast,
                             const std::shared_ptr<Node>& from = nullptr, int depth = 0) const;
  // The directory holding `path`'s last name (made when `make`), and that name.
  std::shared_ptr<Node> parentOf(std::string_view path, std::string& name, bool make);
  std::shared_ptr<Node> made(const std::shared_ptr<Node>& parent, const std::string& name,
                             platform::HostKind kind);
  dos::DosError fault(HostCall call, const std::string& name) const;
  void fill(const Node& node, const std::string& name, platform::HostEntry& entry, bool link) const;

  std::shared_ptr<Node> root_;
  std::string current_ = "/";
  std::uint64_t nodes_ = 0;
  std::int64_t changes_ = 0;
  platform::SharingTable sharing_;
  std::map<std::pair<HostCall, std::string>, dos::DosError> faults_;
  std::set<std::pair<std::uint64_t, std::string>> ghosts_;  // directory number, name
  int openFiles_ = 0;
  std::recursive_mutex mutex_;  // held by each primitive
};

}  // namespace tessaryn::testing
