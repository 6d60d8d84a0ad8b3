#pragma once
// FileSystem with DOS's rules, once for every host: a DOS path is taken
// apart (dos/dos_path.h), its drive or volume found in the drive mappings
// (else the host's own drive, where it has such), and each name looked up in
// the host directory as DOS would: the name as given first, else the one
// that differs only in letter case (by the code page; of several, the first
// in byte order). The directory search, true names, identities, "inside the
// root", the loop rule of a walk and what a link at a name means are here
// too; the host gives only the primitives of host_files.h.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/dos_path.h"
#include "platform/drive_mappings.h"
#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/host_names.h"

namespace tessaryn::platform {

class DosFileSystem : public FileSystem {
 public:
  struct Options {
    // A directory's names are read once for the run and kept (until the run
    // changes the directory): a host whose listing costs a system call or a
    // round trip to the server. Off, every lookup reads them afresh.
    bool keepListings = true;
    // The threads of a walk ahead (startWalkAhead, platform/walk_ahead.h);
    // 1 or 0: none.
    std::size_t walkThreads = 1;
  };

  // `host` and `drives` (asked in order) must outlive the file system.
  DosFileSystem(Host& host, std::vector<const DriveMappings*> drives, HostNames names,
                Options options);
  DosFileSystem(Host& host, std::vector<const DriveMappings*> drives, HostNames names = {})
      : DosFileSystem(host, std::move(drives), names, Options{}) {}
  ~DosFileSystem() override;

  dos::DosError open(std::string_view path, FileAccess access, FileSharing sharing,
                     FileHandle& handle) override;
  dos::DosError openToRead(std::string_view path, FileHandle& handle) override;
  bool missingFromKeptListing(std::string_view path) override;
  dos::DosError create(std::string_view path, FileSharing sharing, FileHandle& handle,
                       std::string_view permissionsFrom = {}) override;
  dos::DosError read(FileHandle handle, std::span<std::uint8_t> buffer,
                     std::size_t& bytesRead) override;
  dos::DosError write(FileHandle handle, std::span<const std::uint8_t> data,
                      std::size_t& bytesWritten) override;
  dos::DosError seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                     std::int64_t& position) override;
  dos::DosError commit(FileHandle handle) override;
  dos::DosError close(FileHandle handle) override;
  dos::DosError erase(std::string_view path) override;
  dos::DosError rename(std::string_view from, std::string_view to) override;
  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override;
  dos::DosError trueName(std::string_view path, std::string& canonical) override;
  std::optional<std::string> hostPath(std::string_view path) override;
  bool readOnlyOnPurpose(std::string_view path) override;
  dos::DosError identify(std::string_view path, FileIdentity& identity) override;
  dos::DosError holdDirectory(std::string_view path, HoldFor purpose,
                              std::unique_ptr<HeldDirectory>& held) override;
  dos::DosError fileVersion(std::string_view path, FileVersion& version) override;
  // The lock of platform/lock_file.h, over this file system's own calls.
  dos::DosError lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                              std::unique_ptr<DirectoryLock>& lock) override;
  dos::DosError makeDirectory(std::string_view path) override;
  dos::DosError removeDirectory(std::string_view path) override;
  // A pool of Options::walkThreads reading ahead through the host
  // primitives (TreeWalkAhead); the root's folder goes through it from now.
  std::unique_ptr<WalkAhead> startWalkAhead(std::string_view root,
                                            const WalkAheadPlan& plan) override;

  // Where HeldDirectory::openListed of `entry` in `directory` (held by this
  // file system, perhaps through wrappers) opens it: the host directory
  // (held by the caller as long as it likes) and the name there, without a
  // look at the file itself. For a read-ahead whose threads open the files;
  // kInvalidFunction for a directory this file system did not hold.
  dos::DosError placeListed(const HeldDirectory& directory, const DirEntry& entry,
                            std::shared_ptr<HostDirectory>& host, std::string& name);

 protected:
  void setWalkThreads(std::size_t threads) { options_.walkThreads = threads; }
  // Lets go of what the file system's own helpers hold (a read-ahead's
  // threads: their descriptors and memory), for an open of a message that
  // ran short of them and is tried once more; whether anything was let go.
  // Nothing by default.
  virtual bool releaseHelpers() { return false; }
  // Forgets every directory held and listed: the host beneath was changed
  // behind the file system's back.
  void forgetAll();
  // The host directory at `hostDirectory` gained the entry `name` behind the
  // file system's back: a listing kept of it holds it too.
  void noteAdded(const std::string& hostDirectory, const std::string& name);

 private:
  // A host directory the run went to, held open.
  struct Folder {
    std::shared_ptr<HostDirectory> handle;
    std::string hostPath;
  };
  // The names of a host directory, as the host gave them.
  struct Listing {
    dos::DosError error = dos::kSuccess;
    FileIdentity identity;  // of the directory: one listing serves every path to it
    std::vector<std::string> names;
    // Folded DOS name -> the first host name of that DOS name in byte order.
    std::unordered_map<std::string, std::string> index;
    std::unordered_set<std::string> present;
    bool indexed = false;
  };
  class Held;
  struct WalkFromFolder;
  // Where a DOS path lies: the directory holding its last name, that name
  // as the host has it (as given when it is missing), and what it is.
  struct Place {
    std::shared_ptr<Folder> folder;
    std::string name;      // host name; empty for a path that is a directory's own
    std::string dosName;   // the last name as given
    bool reused = false;   // the folder was kept from an earlier lookup
    bool exists = false;   // known only once looked up (see locate)
    HostEntry entry;       // when it exists
    std::string hostPath;  // of the whole path
    std::optional<Mount> mount;
    std::optional<std::vector<std::string>> normalized;  // below the mount, ".." applied
    // The host directory the path starts from, and whether that is one of
    // the host's own drives (a letter or a network name no source maps).
    std::string base;
    bool ownDrive = false;
  };
  enum class Look { Entry, NameOnly };

  // The directory of `path`'s last name, walked to and kept; the last name
  // looked up by `look` (NameOnly: only its spelling, `exists` unknown).
  dos::DosError locate(std::string_view path, Place& place, Look look = Look::Entry);
  dos::DosError locateOnce(std::string_view path, Place& place, Look look);
  // The directory `path` names itself.
  dos::DosError locateDirectory(std::string_view path, std::shared_ptr<Folder>& folder);
  dos::DosError walk(const dos::DosPath& parsed, std::size_t directories, Place& place);
  // After a name was not found in a folder kept from before: whether that
  // folder is still the directory at its path. When it is not, what was
  // kept is forgotten.
  bool stillThere(Folder& folder);
  // The host directory at `hostPath`, the kept one or opened now by `open`.
  // `held` tells whether it was kept from before.
  template <typename Open>
  dos::DosError folderAt(const std::string& hostPath, Open open, std::shared_ptr<Folder>& folder,
                         bool& held);
  // The host spelling of `dosName` in `folder` by its listing: the exact
  // one, else the first in byte order of those differing only in case.
  // `shortage`, when given, is set when the folder could not be listed for
  // want of a handle or memory: the name's absence is then not known.
  std::optional<std::string> listedSpelling(Folder& folder, std::string_view dosName,
                                            dos::DosError* shortage = nullptr);
  Listing& listingOf(Folder& folder);
  // Closes the directories kept from before that nothing uses now, for a
  // call that ran short of handles or memory and is tried again; whether
  // any was.
  bool releaseKeptFolders();
  const Listing& indexed(Listing& listing);
  // The directory `dosName` in `folder`, looked up and held.
  dos::DosError child(const std::shared_ptr<Folder>& folder, const std::string& dosName,
                      std::shared_ptr<Folder>& found, bool& held);
  // Forgets what is held and listed at `hostPath`: it may be another
  // directory now.
  void forgetFolder(const std::string& hostPath);
  // The run changed `folder`: its listing is read again when next asked,
  // by whichever path.
  void changed(Folder& folder);
  std::string joined(const std::string& directory, const std::string& name) const;
  std::string hostNameOf(std::string_view dosName) const;
  std::string dosNameOf(const std::string& hostName) const;
  // Opens `place`'s file by `how`: the name as given first, then as the
  // lookup finds it.
  dos::DosError openPlaced(std::string_view path, const HostOpen& how,
                           std::unique_ptr<HostFile>& file);
  FileHandle adopt(std::unique_ptr<HostFile> file, FileAccess access);
  // The identities of the directory at `hostPath` and of every directory on
  // that path, as a walk's loop rule compares them.
  std::vector<FileIdentity> identitiesOnPath(const std::string& hostPath);
  // Whether the directory `directory` is `top` or lies below it: by the
  // identities of the directories its ".." lead up to.
  static dos::DosError liesInside(HostDirectory& directory, HostDirectory& top, bool& inside);
  // The entries of `folder` matching `wildcard`, as findFirst lists them;
  // `held`: its names read afresh and each entry with its identity.
  std::unique_ptr<DirectorySearch> search(Folder& folder, std::string_view wildcard,
                                          std::uint8_t attributes, bool held, dos::DosError& error);
  // The host name openListed opens `entry` by in `folder`.
  dos::DosError listedName(Folder& folder, const DirEntry& entry, std::string& hostName);
  // Opens the file `name` of `directory` as a message is opened; a shortage
  // of handles or memory lets go of what can be let go and tries again.
  dos::DosError openMessageIn(HostDirectory& directory, const std::string& name,
                              std::unique_ptr<HostFile>& file);
  // The host name of the DOS name `name` in `directory`, read afresh, and
  // what it is (links followed); kFileNotFound when there is none.
  dos::DosError findAfresh(HostDirectory& directory, std::string_view name, std::string& hostName,
                           HostEntry& entry);

  Host& host_;
  std::vector<const DriveMappings*> drives_;
  HostNames names_;
  Options options_;
  std::uint16_t listingsCodePage_ = 0;
  std::map<std::string, std::shared_ptr<Folder>> folders_;  // by host path
  std::map<std::string, Listing> listings_;                 // by host path
  Listing unkept_;  // the last listing that failed for want of a resource
  // Directories found on the way of earlier paths: the parent's host path
  // and the folded DOS name -> the host name. A walk down a tree looks each
  // directory up once, not once for every path below it.
  std::map<std::pair<std::string, std::string>, std::string> found_;
  struct Open {
    std::unique_ptr<HostFile> file;
    FileAccess access = FileAccess::Read;
  };
  std::map<FileHandle, Open> files_;
  FileHandle nextHandle_ = 5;  // after DOS's five standard handles
};

}  // namespace tessaryn::platform
