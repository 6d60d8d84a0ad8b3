#pragma once
// DOS files and directories on the Linux host: DosFileSystem over the Linux
// host's primitives (linux_host.h), with the headers of a listing read ahead
// on threads of its own (threaded_read_ahead.h). A path on a drive or
// volume that no source maps cannot be opened: kPathNotFound.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_file_system.h"
#include "platform/linux/linux_host.h"

namespace tessaryn::platform {

class ThreadedReadAhead;

namespace detail {
// Made before the file system that uses it.
struct LinuxHostMember {
  explicit LinuxHostMember(std::string mountTable) : host(std::move(mountTable)) {}
  LinuxHost host;
};
}  // namespace detail

class LinuxFileSystem final : private detail::LinuxHostMember, public DosFileSystem {
 public:
  // `drives` are asked in order, and must outlive the file system.
  // `mountTable` is read for the network names of CIFS directories.
  // `names` converts between DOS names and host names (bytes by default).
  // `threads`: those of a walk ahead and of a read-ahead (1: none).
  explicit LinuxFileSystem(std::vector<const DriveMappings*> drives,
                           std::string mountTable = kHostMountTable, HostNames names = {},
                           std::size_t threads = kDefaultThreads)
      : LinuxHostMember(std::move(mountTable)),
        DosFileSystem(host, std::move(drives), names, Options{.walkThreads = threads}),
        threads_(threads) {}

  static constexpr std::size_t kDefaultThreads = 4;

  // The file system's threads (see ThreadedReadAhead); they must end before
  // the file system does. None with one thread.
  std::unique_ptr<ReadAhead> startReadAhead(const ReadAheadExtent& extent) override;

 protected:
  // A message open that runs short of descriptors or memory while the
  // read-ahead's threads read stops them, and is tried again alone: it fails
  // only where it would without them.
  bool releaseHelpers() override;

 private:
  std::size_t threads_;
  std::set<ThreadedReadAhead*> readAheads_;  // those living
};

}  // namespace tessaryn::platform
