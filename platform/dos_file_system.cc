#include "platform/dos_file_system.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "dos/dos_wildcard.h"
#include "platform/held_directory_wrapper.h"
#include "platform/listed_search.h"
#include "platform/lock_file.h"
#include "platform/walk_ahead.h"
#include "platform/worker_threads.h"

namespace tessaryn::platform {

namespace {

// More open directories than this and those not in use are let go: a walk
// of a whole tree must not hold a descriptor for each of its directories.
constexpr std::size_t kKeptFolders = 64;
// Far deeper than any tree a path can name: a walk up that has not met the
// host root by then has met something else.
constexpr int kMaxWalkUp = 4096;

std::optional<std::vector<std::string>> applyDots(const std::vector<std::string>& components) {
  std::vector<std::string> result;
  for (const std::string& name : components) {
    if (name == "..") {
      if (result.empty()) return std::nullopt;
      result.pop_back();
    } else {
      result.push_back(name);
    }
  }
  return result;
}

// Whether the directory lists `name`, ASCII letter case aside, as its host
// gives the listing now (a server's, through a network client).
bool listsAnyCase(HostDirectory& directory, const std::string& name) {
  std::vector<std::string> names;
  if (directory.names(names) != dos::kSuccess) return true;  // cannot tell: taken as there
  return std::any_of(names.begin(), names.end(), [&name](const std::string& listed) {
    return listed.size() == name.size() &&
           std::equal(listed.begin(), listed.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  });
}

bool missing(dos::DosError error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// An entry with what orders it: a file's last write to the host's precision
// (finer than the two seconds of a packed time, so mail that arrives within
// them still lists in arrival order) and its name as the host writes it.
struct ListedEntry {
  DirEntry entry;
  std::string hostName;
  std::int64_t lastWrite;
};

bool listsBefore(const ListedEntry& a, const ListedEntry& b) {
  const bool aDirectory = a.entry.attributes & attribute::kDirectory;
  const bool bDirectory = b.entry.attributes & attribute::kDirectory;
  if (aDirectory != bDirectory) return aDirectory;
  if (!aDirectory && a.lastWrite != b.lastWrite) return a.lastWrite < b.lastWrite;
  return a.hostName < b.hostName;
}

}  // namespace

// Holds the folder that was opened: what it lists, opens and erases is there.
class DosFileSystem::Held final : public HeldDirectory {
 public:
  Held(DosFileSystem& files, std::shared_ptr<Folder> folder, HoldFor purpose)
      : files_(files), folder_(std::move(folder)), judging_(purpose == HoldFor::Judging) {}

  DosFileSystem& files() const { return files_; }
  Folder& folder() const { return *folder_; }

  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override {
    if (!dos::isPlainName(pattern)) {
      error = dos::kPathNotFound;
      return nullptr;
    }
    return files_.search(*folder_, pattern, attributes, judging_, error);
  }

  dos::DosError openListed(const DirEntry& entry, FileHandle& handle) override {
    std::string hostName;
    if (dos::DosError error = files_.listedName(*folder_, entry, hostName)) return error;
    std::unique_ptr<HostFile> file;
    if (dos::DosError error = files_.openMessageIn(*folder_->handle, hostName, file)) return error;
    handle = files_.adopt(std::move(file), FileAccess::Read);
    return dos::kSuccess;
  }

  dos::DosError open(std::string_view name, FileHandle& handle, FileIdentity& identity) override {
    if (!dos::isPlainName(name)) return dos::kPathNotFound;
    std::string hostName;
    HostEntry entry;
    if (dos::DosError error = files_.findAfresh(*folder_->handle, name, hostName, entry))
      return error;
    HostOpen message;
    message.message = true;
    std::unique_ptr<HostFile> file;
    if (dos::DosError error = folder_->handle->openFile(hostName, message, file)) return error;
    FileVersion version;
    if (dos::DosError error = file->version(version)) return error;
    identity = FileIdentity{version.volume, version.file};
    handle = files_.adopt(std::move(file), FileAccess::Read);
    return dos::kSuccess;
  }

  dos::DosError liesInside(const HeldDirectory& top, bool& inside) override {
    inside = false;
    const auto* held = dynamic_cast<const Held*>(&unwrapped(top));
    if (!held) return dos::kInvalidFunction;
    const dos::DosError error =
        DosFileSystem::liesInside(*folder_->handle, *held->folder_->handle, inside);
    if (error) inside = false;
    return error;
  }

  dos::DosError erase(std::string_view name, const FileIdentity& judged) override {
    if (!dos::isPlainName(name)) return dos::kPathNotFound;
    std::string hostName;
    HostEntry entry;
    if (dos::DosError error = files_.findAfresh(*folder_->handle, name, hostName, entry))
      return error;
    if (!entry.link && entry.kind == HostKind::Directory) return dos::kAccessDenied;
    // Another file has taken the name since it was judged.
    if (entry.identity != judged) return dos::kFileNotFound;
    // DOS erases no read-only file. A link has no such bit of its own: it
    // goes, whatever it leads to, and what it leads to stays.
    if (!entry.link && (entry.attributes & attribute::kReadOnly)) return dos::kAccessDenied;
    if (dos::DosError removed = folder_->handle->remove(hostName, &judged)) return removed;
    files_.changed(*folder_);
    return dos::kSuccess;
  }

 private:
  DosFileSystem& files_;
  std::shared_ptr<Folder> folder_;
  const bool judging_;
};

dos::DosError DosFileSystem::listedName(Folder& folder, const DirEntry& entry,
                                        std::string& hostName) {
  if (entry.hostName.empty()) {
    if (!dos::isPlainName(entry.name)) return dos::kPathNotFound;
    HostEntry found;
    return findAfresh(*folder.handle, entry.name, hostName, found);
  }
  // A host name is a name alone, as a listing gives it.
  if (entry.hostName == "." || entry.hostName == ".." ||
      entry.hostName.find_first_of("/\\") != std::string::npos)
    return dos::kPathNotFound;
  hostName = entry.hostName;
  return dos::kSuccess;
}

dos::DosError DosFileSystem::openMessageIn(HostDirectory& directory, const std::string& name,
                                           std::unique_ptr<HostFile>& file) {
  HostOpen message;
  message.message = true;
  dos::DosError error = directory.openFile(name, message, file);
  if (dos::isShortage(error) && releaseKeptFolders())
    error = directory.openFile(name, message, file);
  if (dos::isShortage(error) && releaseHelpers()) error = directory.openFile(name, message, file);
  return error;
}

dos::DosError DosFileSystem::placeListed(const HeldDirectory& directory, const DirEntry& entry,
                                         std::shared_ptr<HostDirectory>& host, std::string& name) {
  const auto* held = dynamic_cast<const Held*>(&unwrapped(directory));
  if (!held || &held->files() != this) return dos::kInvalidFunction;
  if (dos::DosError error = listedName(held->folder(), entry, name)) return error;
  host = hostDirectoryOf(held->folder().handle);  // for threads of their own
  return dos::kSuccess;
}

dos::DosError DosFileSystem::findAfresh(HostDirectory& directory, std::string_view name,
                                        std::string& hostName, HostEntry& entry) {
  hostName = hostNameOf(name);
  dos::DosError error = directory.examine(hostName, entry);
  if (error != dos::kFileNotFound) return error;
  // Of the names differing only in letter case, the first in byte order, as
  // a lookup by path takes it.
  std::vector<std::string> names;
  if (dos::DosError listed = directory.names(names)) return listed;
  const std::string wanted = names_.folded(dos::withoutTrailingDot(name));
  hostName.clear();
  for (const std::string& candidate : names)
    if (names_.folded(dosNameOf(candidate)) == wanted && (hostName.empty() || candidate < hostName))
      hostName = candidate;
  if (hostName.empty()) return dos::kFileNotFound;
  return directory.examine(hostName, entry);
}

DosFileSystem::DosFileSystem(Host& host, std::vector<const DriveMappings*> drives, HostNames names,
                             Options options)
    : host_(host), drives_(std::move(drives)), names_(names), options_(options) {}

DosFileSystem::~DosFileSystem() = default;

std::string DosFileSystem::hostNameOf(std::string_view dosName) const {
  return names_.toHost(dos::withoutTrailingDot(dosName));
}

std::string DosFileSystem::dosNameOf(const std::string& hostName) const {
  return names_.toDos(hostName);
}

std::string DosFileSystem::joined(const std::string& directory, const std::string& name) const {
  if (directory.empty()) return std::string(1, host_.separator()) + name;
  if (isSeparator(directory.back())) return directory + name;
  return directory + host_.separator() + name;
}

template <typename OpenIt>
dos::DosError DosFileSystem::folderAt(const std::string& hostPath, OpenIt open,
                                      std::shared_ptr<Folder>& folder, bool& held) {
  auto kept = folders_.find(hostPath);
  held = kept != folders_.end();
  if (held) {
    folder = kept->second;
    return dos::kSuccess;
  }
  std::unique_ptr<HostDirectory> handle;
  dos::DosError error = open(handle);
  if (dos::isShortage(error) && releaseKeptFolders()) error = open(handle);
  if (error) return error;
  if (folders_.size() >= kKeptFolders) {
    std::erase_if(folders_, [](const auto& item) { return item.second.use_count() == 1; });
  }
  folder = std::make_shared<Folder>();
  folder->handle = std::move(handle);
  folder->hostPath = hostPath;
  folders_.emplace(hostPath, folder);
  return dos::kSuccess;
}

bool DosFileSystem::releaseKeptFolders() {
  const std::size_t before = folders_.size();
  std::erase_if(folders_, [](const auto& item) { return item.second.use_count() == 1; });
  return folders_.size() < before;
}

void DosFileSystem::forgetFolder(const std::string& hostPath) {
  folders_.erase(hostPath);
  listings_.erase(hostPath);
  found_.clear();
}

void DosFileSystem::forgetAll() {
  folders_.clear();
  listings_.clear();
  found_.clear();
}

void DosFileSystem::noteAdded(const std::string& hostDirectory, const std::string& name) {
  auto kept = listings_.find(hostDirectory);
  if (kept == listings_.end() || kept->second.error) return;
  Listing& listing = kept->second;
  indexed(listing);
  if (!listing.present.insert(name).second) return;
  listing.names.push_back(name);
  auto [known, added] = listing.index.try_emplace(names_.folded(dosNameOf(name)), name);
  if (!added && name < known->second) known->second = name;
}

void DosFileSystem::changed(Folder& folder) {
  FileIdentity identity;
  if (folder.handle->identity(identity) != dos::kSuccess) {
    listings_.clear();
    return;
  }
  std::erase_if(listings_, [&](const auto& item) {
    return item.first == folder.hostPath || item.second.identity == identity;
  });
}

DosFileSystem::Listing& DosFileSystem::listingOf(Folder& folder) {
  if (names_.codePage() != listingsCodePage_) {
    listings_.clear();
    found_.clear();
    listingsCodePage_ = names_.codePage();
  }
  auto kept = listings_.find(folder.hostPath);
  if (kept != listings_.end() && options_.keepListings) return kept->second;
  Listing listing;
  listing.error = folder.handle->identity(listing.identity);
  if (!listing.error) listing.error = folder.handle->names(listing.names);
  if (dos::isShortage(listing.error) && releaseKeptFolders())
    listing.error = folder.handle->names(listing.names);
  // A directory that could not be read for want of a handle or memory is
  // read again when next asked: only what the directory itself answered is
  // kept for the run.
  if (dos::isShortage(listing.error)) {
    unkept_ = std::move(listing);
    return unkept_;
  }
  return listings_.insert_or_assign(folder.hostPath, std::move(listing)).first->second;
}

const DosFileSystem::Listing& DosFileSystem::indexed(Listing& listing) {
  if (listing.indexed) return listing;
  listing.index.reserve(listing.names.size());
  listing.present.reserve(listing.names.size());
  for (const std::string& name : listing.names) {
    listing.present.insert(name);
    // Of two names differing only in case the first in byte order wins, so
    // the same one wins on every run.
    auto [known, added] = listing.index.try_emplace(names_.folded(dosNameOf(name)), name);
    if (!added && name < known->second) known->second = name;
  }
  listing.indexed = true;
  return listing;
}

std::optional<std::string> DosFileSystem::listedSpelling(Folder& folder, std::string_view dosName,
                                                         dos::DosError* shortage) {
  const Listing& listing = indexed(listingOf(folder));
  if (shortage && dos::isShortage(listing.error)) *shortage = listing.error;
  if (listing.error) return std::nullopt;
  const std::string exact = hostNameOf(dosName);
  if (listing.present.contains(exact)) return exact;
  auto match = listing.index.find(names_.folded(dos::withoutTrailingDot(dosName)));
  if (match == listing.index.end()) return std::nullopt;
  return match->second;
}

dos::DosError DosFileSystem::child(const std::shared_ptr<Folder>& folder,
                                   const std::string& dosName, std::shared_ptr<Folder>& found,
                                   bool& held) {
  auto openIn = [&folder](const std::string& name) {
    return [&folder, name](std::unique_ptr<HostDirectory>& handle) {
      return folder->handle->openDirectory(name, handle);
    };
  };
  if (dosName == "..") return folderAt(joined(folder->hostPath, ".."), openIn(".."), found, held);
  const std::pair<std::string, std::string> key{folder->hostPath, names_.folded(dosName)};
  auto remembered = found_.find(key);
  std::string name = remembered != found_.end() ? remembered->second : hostNameOf(dosName);
  if (remembered == found_.end() && options_.keepListings) {
    auto kept = listings_.find(folder->hostPath);
    if (kept != listings_.end() && !kept->second.error) {
      std::optional<std::string> listed = listedSpelling(*folder, dosName);
      if (!listed) return dos::kPathNotFound;
      name = *listed;
    }
  }
  dos::DosError error = folderAt(joined(folder->hostPath, name), openIn(name), found, held);
  if (missing(error) && remembered == found_.end()) {
    dos::DosError shortage = dos::kSuccess;
    std::optional<std::string> listed = listedSpelling(*folder, dosName, &shortage);
    if (shortage) return shortage;  // no answer: not a missing directory
    if (!listed || *listed == name) return dos::kPathNotFound;
    name = *listed;
    error = folderAt(joined(folder->hostPath, name), openIn(name), found, held);
  }
  if (missing(error)) return dos::kPathNotFound;
  if (!error) found_.insert_or_assign(key, name);
  return error;
}

dos::DosError DosFileSystem::walk(const dos::DosPath& parsed, std::size_t directories,
                                  Place& place) {
  std::string base;
  switch (parsed.base) {
    case dos::PathBase::CurrentDirectory: base = host_.currentDirectory(); break;
    case dos::PathBase::HostRoot: base = host_.rootPath(); break;
    case dos::PathBase::Drive:
    case dos::PathBase::Volume: {
      for (const DriveMappings* source : drives_) {
        place.mount = parsed.base == dos::PathBase::Drive
                          ? source->drive(parsed.drive)
                          : source->volume(parsed.server, parsed.volume);
        if (place.mount) break;
      }
      if (place.mount) {
        base = place.mount->hostDirectory;
        while (base.size() > 1 && isSeparator(base.back()) && base[base.size() - 2] != ':')
          base.pop_back();
        // An empty directory is the host root (DOS_DRIVE_C=/), not the
        // current one; a relative one lies in the current directory.
        if (base.empty()) {
          base = host_.rootPath();
        } else if (!isSeparator(base.front()) && !(base.size() >= 2 && base[1] == ':')) {
          base = joined(host_.currentDirectory(), base);
        }
      } else {
        std::optional<std::string> own = parsed.base == dos::PathBase::Drive
                                             ? host_.driveRoot(parsed.drive)
                                             : host_.volumeRoot(parsed.server, parsed.volume);
        if (!own) {
          if (parsed.base == dos::PathBase::Drive) host_.noteUnmappedDrive(parsed.drive);
          return dos::kPathNotFound;
        }
        base = *own;
        place.ownDrive = true;
      }
      break;
    }
  }
  place.base = base;
  place.normalized = applyDots(parsed.components);
  std::shared_ptr<Folder> folder;
  dos::DosError error = folderAt(
      base,
      [&](std::unique_ptr<HostDirectory>& handle) { return host_.openDirectory(base, handle); },
      folder, place.reused);
  if (missing(error)) return dos::kPathNotFound;
  if (error) return error;
  // A drive's root may lie below its mount's directory.
  const std::size_t below = place.mount ? place.mount->below.size() : 0;
  for (std::size_t i = 0; i < below + directories; ++i) {
    const std::string& name = i < below ? place.mount->below[i] : parsed.components[i - below];
    std::shared_ptr<Folder> next;
    if (dos::DosError stepped = child(folder, name, next, place.reused)) return stepped;
    folder = std::move(next);
  }
  place.folder = std::move(folder);
  return dos::kSuccess;
}

bool DosFileSystem::stillThere(Folder& folder) {
  std::unique_ptr<HostDirectory> now;
  FileIdentity was, is;
  if (host_.openDirectory(folder.hostPath, now) == dos::kSuccess &&
      folder.handle->identity(was) == dos::kSuccess && now->identity(is) == dos::kSuccess &&
      was == is)
    return true;
  forgetAll();
  return false;
}

dos::DosError DosFileSystem::locate(std::string_view path, Place& place, Look look) {
  for (int attempt = 0;; ++attempt) {
    dos::DosError error = locateOnce(path, place, look);
    // A name missing from a directory kept from before may be missing only
    // there: that directory was removed or replaced meanwhile.
    if (error || place.exists || look == Look::NameOnly || !place.reused || attempt > 0 ||
        stillThere(*place.folder))
      return error;
  }
}

dos::DosError DosFileSystem::locateOnce(std::string_view path, Place& place, Look look) {
  host_.noteUnmappedDrive(0);
  place = Place{};
  std::optional<dos::DosPath> parsed = dos::parseDosPath(path);
  if (!parsed) return dos::kPathNotFound;
  const std::vector<std::string>& names = parsed->components;
  // A path that ends in ".." names a directory of its own.
  const bool ownDirectory = names.empty() || names.back() == "..";
  if (dos::DosError error = walk(*parsed, ownDirectory ? names.size() : names.size() - 1, place))
    return error;
  Folder& folder = *place.folder;
  if (ownDirectory) {
    place.exists = true;
    place.hostPath = folder.hostPath;
    place.entry.kind = HostKind::Directory;
    return folder.handle->identity(place.entry.identity);
  }
  place.dosName = names.back();
  place.name = hostNameOf(place.dosName);
  if (options_.keepListings) {
    auto kept = listings_.find(folder.hostPath);
    if (kept != listings_.end() && !kept->second.error) {
      if (std::optional<std::string> listed = listedSpelling(folder, place.dosName))
        place.name = *listed;
    }
  }
  place.hostPath = joined(folder.hostPath, place.name);
  if (look == Look::NameOnly) return dos::kSuccess;
  dos::DosError error = folder.handle->examine(place.name, place.entry);
  if (error == dos::kFileNotFound) {
    dos::DosError shortage = dos::kSuccess;
    std::optional<std::string> listed = listedSpelling(folder, place.dosName, &shortage);
    if (shortage) return shortage;  // no answer: not a missing file
    if (listed && *listed != place.name) {
      place.name = *listed;
      place.hostPath = joined(folder.hostPath, place.name);
      error = folder.handle->examine(place.name, place.entry);
    }
  }
  if (error == dos::kFileNotFound) return dos::kSuccess;  // exists stays false
  if (error) return error;
  place.exists = true;
  return dos::kSuccess;
}

dos::DosError DosFileSystem::locateDirectory(std::string_view path,
                                             std::shared_ptr<Folder>& folder) {
  std::optional<dos::DosPath> parsed = dos::parseDosPath(path);
  if (!parsed) return dos::kPathNotFound;
  host_.noteUnmappedDrive(0);
  Place place;
  if (dos::DosError error = walk(*parsed, parsed->components.size(), place)) return error;
  folder = std::move(place.folder);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::openPlaced(std::string_view path, const HostOpen& how,
                                        std::unique_ptr<HostFile>& file) {
  for (int attempt = 0;; ++attempt) {
    Place place;
    if (dos::DosError error = locate(path, place, Look::NameOnly)) return error;
    if (place.name.empty()) return dos::kAccessDenied;
    HostDirectory& directory = *place.folder->handle;
    dos::DosError error = directory.openFile(place.name, how, file);
    if (dos::isShortage(error) && releaseKeptFolders())
      error = directory.openFile(place.name, how, file);
    if (!missing(error)) return error;
    // Only a name that is not there is looked up again, letter case aside;
    // any other failure (no handle or memory to be had, say) is the answer.
    dos::DosError shortage = dos::kSuccess;
    std::optional<std::string> listed = listedSpelling(*place.folder, place.dosName, &shortage);
    if (shortage) return shortage;
    if (listed && *listed != place.name) return directory.openFile(*listed, how, file);
    // Not there either: the directory held may have been removed or
    // replaced meanwhile; once more from the paths.
    if (attempt > 0 || !place.reused || stillThere(*place.folder))
      return listed ? error : dos::kFileNotFound;
  }
}

struct DosFileSystem::WalkFromFolder final : WalkAhead {
  std::unique_ptr<TreeWalkAhead> walk;  // ends first
  std::shared_ptr<Folder> root;
  ~WalkFromFolder() override { walk.reset(); }
};

std::unique_ptr<WalkAhead> DosFileSystem::startWalkAhead(std::string_view root,
                                                         const WalkAheadPlan& plan) {
  if (options_.walkThreads <= 1) return nullptr;
  std::shared_ptr<Folder> folder;
  if (locateDirectory(root, folder) != dos::kSuccess) return nullptr;
  auto walk = std::make_unique<WalkFromFolder>();
  walk->walk = std::make_unique<TreeWalkAhead>(
      host_, hostDirectoryOf(folder->handle),
      TreeWalkAhead::Plan{hostNameOf(plan.marker), plan.markerLimit, options_.walkThreads,
                          std::max<std::size_t>(availableProcessors(), 2) - 1});
  // Whichever path leads to it, the root is this folder while the walk
  // lasts (never let go as one not in use), through the walk ahead.
  folder->handle = walk->walk->root();
  walk->root = std::move(folder);
  return walk;
}

FileHandle DosFileSystem::adopt(std::unique_ptr<HostFile> file, FileAccess access) {
  const FileHandle number = nextHandle_++;
  files_[number] = Open{std::move(file), access};
  return number;
}

dos::DosError DosFileSystem::open(std::string_view path, FileAccess access, FileSharing sharing,
                                  FileHandle& handle) {
  HostOpen how;
  how.access = access;
  how.sharing = sharing;
  std::unique_ptr<HostFile> file;
  if (dos::DosError error = openPlaced(path, how, file)) return error;
  handle = adopt(std::move(file), access);
  return dos::kSuccess;
}

bool DosFileSystem::missingFromKeptListing(std::string_view path) {
  if (!options_.keepListings) return false;
  Place place;
  if (locate(path, place, Look::NameOnly) != dos::kSuccess || !place.folder ||
      place.dosName.empty())
    return false;
  const auto kept = listings_.find(place.folder->hostPath);
  if (kept == listings_.end() || kept->second.error) return false;
  return !listedSpelling(*place.folder, place.dosName).has_value();
}

dos::DosError DosFileSystem::openToRead(std::string_view path, FileHandle& handle) {
  HostOpen how;
  how.apartFromSharing = true;
  std::unique_ptr<HostFile> file;
  if (dos::DosError error = openPlaced(path, how, file)) return error;
  handle = adopt(std::move(file), FileAccess::Read);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::create(std::string_view path, FileSharing sharing, FileHandle& handle,
                                    std::string_view permissionsFrom) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (place.name.empty()) return dos::kAccessDenied;
  HostOpen how;
  how.access = FileAccess::ReadWrite;
  how.sharing = sharing;
  const bool exact = !permissionsFrom.empty();
  if (exact) {
    how.permissions = 0600;
    Place model;
    if (locate(permissionsFrom, model) == dos::kSuccess && model.exists && !model.entry.broken)
      how.permissions = model.entry.permissions & 07777;
    how.noFollow = true;
  }
  HostDirectory& directory = *place.folder->handle;
  // A file made private to the user is never written through a link, and a
  // link of any kind (dangling, to a directory, a loop) must not block it:
  // the link itself goes, never what it leads to.
  if (exact && place.exists && place.entry.link) {
    if (dos::DosError error = directory.remove(place.name)) return error;
    changed(*place.folder);
    place.exists = false;
  }
  std::unique_ptr<HostFile> file;
  bool isNew = false;
  // Made anew, or the file there opened and emptied, once more the other way
  // when the first finds the name not as it was looked up: a file made
  // meanwhile (kFileExists), or one a network client's cache still answers
  // for though the server has it no more (another workstation removed it, or
  // a run killed in the middle of a request left the client unsure).
  for (bool exists = place.exists, again = false;; exists = !exists, again = true) {
    dos::DosError error = dos::kSuccess;
    if (!exists) {
      how.creation = HostCreation::New;
      error = directory.openFile(place.name, how, file);
      isNew = !error;
      if (error == dos::kFileExists && !again) continue;
    } else {
      // Never emptied before the sharing mode is granted: another instance
      // may hold the file deny-all.
      how.creation = HostCreation::Existing;
      error = directory.openFile(place.name, how, file);
      if (missing(error) && !again) continue;
      if (!error) error = file->truncate();
    }
    if (error) return error;
    break;
  }
  if (isNew) changed(*place.folder);
  handle = adopt(std::move(file), FileAccess::ReadWrite);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::read(FileHandle handle, std::span<std::uint8_t> buffer,
                                  std::size_t& bytesRead) {
  bytesRead = 0;
  auto open = files_.find(handle);
  if (open == files_.end()) return dos::kInvalidHandle;
  if (open->second.access == FileAccess::Write) return dos::kAccessDenied;
  return open->second.file->read(buffer, bytesRead);
}

dos::DosError DosFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data,
                                   std::size_t& bytesWritten) {
  bytesWritten = 0;
  auto open = files_.find(handle);
  if (open == files_.end()) return dos::kInvalidHandle;
  if (open->second.access == FileAccess::Read) return dos::kAccessDenied;
  return open->second.file->write(data, bytesWritten);
}

dos::DosError DosFileSystem::seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                                  std::int64_t& position) {
  auto open = files_.find(handle);
  if (open == files_.end()) return dos::kInvalidHandle;
  return open->second.file->seek(offset, origin, position);
}

dos::DosError DosFileSystem::commit(FileHandle handle) {
  auto open = files_.find(handle);
  if (open == files_.end()) return dos::kInvalidHandle;
  return open->second.file->sync();
}

dos::DosError DosFileSystem::close(FileHandle handle) {
  auto open = files_.find(handle);
  if (open == files_.end()) return dos::kInvalidHandle;
  std::unique_ptr<HostFile> file = std::move(open->second.file);
  files_.erase(open);
  return file->close();
}

dos::DosError DosFileSystem::erase(std::string_view path) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (place.name.empty()) return dos::kAccessDenied;
  if (!place.exists) return dos::kFileNotFound;
  if (!place.entry.link && place.entry.kind == HostKind::Directory) return dos::kAccessDenied;
  // DOS erases no read-only file. A link has no such bit of its own: it
  // goes, whatever it leads to, and what it leads to stays.
  if (!place.entry.link && (place.entry.attributes & attribute::kReadOnly))
    return dos::kAccessDenied;
  if (dos::DosError error = place.folder->handle->remove(place.name)) return error;
  changed(*place.folder);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::rename(std::string_view from, std::string_view to) {
  Place source, target;
  if (dos::DosError error = locate(from, source)) return error;
  if (!source.exists) return dos::kFileNotFound;
  if (dos::DosError error = locate(to, target)) return error;
  if (source.name.empty() || target.name.empty()) return dos::kAccessDenied;
  // A name that differs only in case is the same name to DOS. One that a
  // network client's cache still answers for, though renamed away in
  // another spelling, is not there: the server's listing decides.
  // Refused, the rename tells of a name that another run (another
  // workstation's, say) may have made since the directory was listed: what
  // is looked up there next asks the host again.
  if (target.exists && listsAnyCase(*target.folder->handle, target.name)) {
    changed(*target.folder);
    return dos::kAccessDenied;
  }
  // A directory is not kept open by this file system while it goes: one
  // held open is not renamed on Windows.
  if (source.entry.kind == HostKind::Directory && !source.entry.link) forgetFolder(source.hostPath);
  if (dos::DosError error = source.folder->handle->rename(
          source.name, target.folder->handle->itself(), target.name)) {
    changed(*target.folder);
    return error;
  }
  changed(*source.folder);
  changed(*target.folder);
  return dos::kSuccess;
}

std::vector<FileIdentity> DosFileSystem::identitiesOnPath(const std::string& hostPath) {
  std::vector<FileIdentity> identities;
  auto add = [&](const std::string& prefix) {
    std::unique_ptr<HostDirectory> directory;
    FileIdentity identity;
    if (host_.openDirectory(prefix, directory) == dos::kSuccess &&
        directory->identity(identity) == dos::kSuccess)
      identities.push_back(identity);
  };
  add(host_.rootPath());
  for (std::size_t i = 1; i < hostPath.size(); ++i) {
    if (!isSeparator(hostPath[i]) || isSeparator(hostPath[i - 1])) continue;
    // "C:" alone is the drive's current directory; "C:\" its root.
    add(hostPath.substr(0, hostPath[i - 1] == ':' ? i + 1 : i));
  }
  add(hostPath);
  return identities;
}

std::unique_ptr<DirectorySearch> DosFileSystem::findFirst(std::string_view pattern,
                                                          std::uint8_t attributes,
                                                          dos::DosError& error) {
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string_view directory =
      split == std::string_view::npos ? std::string_view(".") : pattern.substr(0, split + 1);
  const std::string_view wildcard =
      split == std::string_view::npos ? pattern : pattern.substr(split + 1);

  std::shared_ptr<Folder> folder;
  error = locateDirectory(directory, folder);
  if (missing(error)) error = dos::kPathNotFound;
  if (!error && wildcard.empty()) error = dos::kNoMoreFiles;
  if (error) return nullptr;
  return search(*folder, wildcard, attributes, false, error);
}

std::unique_ptr<DirectorySearch> DosFileSystem::search(Folder& folder, std::string_view wildcard,
                                                       std::uint8_t attributes, bool held,
                                                       dos::DosError& error) {
  Listing afresh;
  if (held) {
    afresh.error = folder.handle->names(afresh.names);
    if (dos::isShortage(afresh.error) && releaseKeptFolders())
      afresh.error = folder.handle->names(afresh.names);
  }
  const Listing& listing = held ? afresh : listingOf(folder);
  if (listing.error) {
    // Short of a handle or memory, the directory is not missing.
    error = listing.error == dos::kAccessDenied || dos::isShortage(listing.error)
                ? listing.error
                : dos::kPathNotFound;
    return nullptr;
  }
  const std::vector<std::string>& hostNames = listing.names;
  // Host names that differ only in case are one DOS name, and a path with
  // that name opens only one of them: the exact spelling, else the first in
  // byte order. Only that one is listed, so that what is done with a listed
  // name (read, erase) meets the file the entry describes.
  std::vector<std::string> dosNames;
  dosNames.reserve(hostNames.size());
  for (const std::string& name : hostNames) dosNames.push_back(names_.folded(dosNameOf(name)));
  std::unordered_map<std::string_view, std::size_t> shownAs;  // DOS name -> index in hostNames
  shownAs.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    auto [known, added] = shownAs.emplace(dosNames[i], i);
    if (added) continue;
    const std::string exact = names_.toHost(dosNames[i]);
    const std::string& shown = hostNames[known->second];
    if (shown != exact && (hostNames[i] == exact || hostNames[i] < shown)) known->second = i;
  }
  std::optional<std::vector<FileIdentity>> ancestors;  // only needed when a link is met
  std::vector<ListedEntry> listed;
  listed.reserve(hostNames.size());
  HostDirectory& here = *folder.handle;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    const std::string& name = hostNames[i];
    const std::string& dosName = dosNames[i];
    if (shownAs.find(dosName)->second != i) continue;
    // A name with a "\" or ":" (a host name may hold them, a DOS name never)
    // would name another file when joined to its directory's path, possibly
    // one outside it ("..\..\x.CNB"): such a file is not listed.
    if (dosName.find_first_of("\\:") != std::string::npos) continue;
    // Nor is one ending in "." (not all dots): DOS drops that dot, so the
    // name would open the file without it ("X." is "X", counted twice).
    if (dos::withoutTrailingDot(dosName).size() != dosName.size()) continue;
    if (!dos::matchesDosWildcard(wildcard, dosName)) continue;
    HostEntry found;
    if (here.examine(name, found, held ? HostDetail::Full : HostDetail::Listed) != dos::kSuccess ||
        found.broken)
      continue;

    DirEntry entry;
    entry.name = dosName;
    entry.attributes = found.attributes & (attribute::kReadOnly | attribute::kHidden |
                                           attribute::kSystem | attribute::kArchive);
    if (found.kind == HostKind::Directory) {
      // A link to the directory listed or to one on its path is left out,
      // so a walk down the tree cannot run in a circle.
      if (found.link) {
        if (!ancestors) ancestors = identitiesOnPath(folder.hostPath);
        if (std::find(ancestors->begin(), ancestors->end(), found.identity) != ancestors->end())
          continue;
      }
      entry.attributes |= attribute::kDirectory;
    } else if (found.kind == HostKind::Device) {
      entry.attributes |= attribute::kDevice;
    } else {
      entry.size = found.size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(found.size);
    }
    entry.packedTime = found.packedTime;
    if (held) entry.identity = found.identity;
    entry.hostName = name;
    if (leftOutOfSearch(entry.attributes, attributes)) continue;
    listed.push_back({std::move(entry), name, found.lastWrite});
  }
  std::sort(listed.begin(), listed.end(), listsBefore);
  std::vector<DirEntry> entries;
  entries.reserve(listed.size());
  for (ListedEntry& item : listed) entries.push_back(std::move(item.entry));
  if (entries.empty()) {
    error = dos::kNoMoreFiles;
    return nullptr;
  }
  return std::make_unique<ListedSearch>(std::move(entries));
}

dos::DosError DosFileSystem::trueName(std::string_view path, std::string& canonical) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (place.mount && place.normalized) {
    canonical = place.mount->trueNamePrefix + "\\";
    for (std::size_t i = 0; i < place.normalized->size(); ++i) {
      if (i > 0) canonical += "\\";
      canonical += names_.folded((*place.normalized)[i]);
    }
    return dos::kSuccess;
  }
  std::string real;
  std::unique_ptr<HostDirectory> itself;
  if (place.name.empty()) {
    if (place.folder->handle->finalPath(real)) real = place.hostPath;
  } else if (place.exists && place.entry.kind == HostKind::Directory &&
             place.folder->handle->openDirectory(place.name, itself) == dos::kSuccess &&
             itself->finalPath(real) == dos::kSuccess) {
  } else {
    std::string directory;
    if (place.folder->handle->finalPath(directory)) directory = place.folder->hostPath;
    real = joined(directory, place.name);
  }
  if (real.starts_with("//")) real.erase(0, 1);
  std::optional<std::string> network = host_.networkName(real);
  canonical = network ? *network : dosNameOf(real);
  return dos::kSuccess;
}

std::optional<std::string> DosFileSystem::hostPath(std::string_view path) {
  Place place;
  if (locate(path, place) == dos::kSuccess) return place.hostPath;
  // On a drive of the host's own the path is where it would lie, there or not.
  std::optional<dos::DosPath> parsed = dos::parseDosPath(path);
  if (!place.ownDrive || !parsed) return std::nullopt;
  std::string text = place.base;
  for (const std::string& name : parsed->components)
    text = joined(text, name == ".." ? name : hostNameOf(name));
  return text;
}

bool DosFileSystem::readOnlyOnPurpose(std::string_view path) {
  Place place;
  if (locate(path, place) != dos::kSuccess || !place.exists || place.entry.broken) return true;
  return place.entry.readOnlyOwn;
}

dos::DosError DosFileSystem::identify(std::string_view path, FileIdentity& identity) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (!place.exists || place.entry.broken) return dos::kFileNotFound;
  identity = place.entry.identity;
  return dos::kSuccess;
}

dos::DosError DosFileSystem::liesInside(HostDirectory& directory, HostDirectory& top,
                                        bool& inside) {
  inside = false;
  FileIdentity wanted, here;
  if (dos::DosError error = top.identity(wanted)) return error;
  if (dos::DosError error = directory.identity(here)) return error;
  std::unique_ptr<HostDirectory> current;  // the directory reached; `directory` itself at first
  for (int step = 0; step < kMaxWalkUp; ++step) {
    if (here == wanted) {
      inside = true;
      return dos::kSuccess;
    }
    std::unique_ptr<HostDirectory> parent;
    if (dos::DosError error = (current ? *current : directory).openDirectory("..", parent))
      return error;
    FileIdentity above;
    if (dos::DosError error = parent->identity(above)) return error;
    // The host root is its own "..": nothing above it.
    if (above == here) return dos::kSuccess;
    current = std::move(parent);
    here = above;
  }
  return dos::kSuccess;
}

dos::DosError DosFileSystem::holdDirectory(std::string_view path, HoldFor purpose,
                                           std::unique_ptr<HeldDirectory>& held) {
  held.reset();
  // To judge, opened afresh, links followed; from then on the held
  // directory alone is asked, so what is listed, judged and erased is of one
  // directory. To read, the directory the lookups reach.
  if (purpose == HoldFor::Judging) folders_.clear();
  std::shared_ptr<Folder> folder;
  dos::DosError error = locateDirectory(path, folder);
  if (missing(error)) return dos::kPathNotFound;
  if (error) return error;
  held = std::make_unique<Held>(*this, std::move(folder), purpose);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::fileVersion(std::string_view path, FileVersion& version) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (!place.exists || place.entry.broken) return dos::kFileNotFound;
  // Another workstation's replacement of the file does not show at once
  // where the host answers from a cache (and a FUSE client may number files
  // by their paths): such a file's state cannot be told.
  if (place.folder->handle->cachesStates()) return dos::kInvalidFunction;
  version = FileVersion{place.entry.identity.volume, place.entry.identity.file, place.entry.size,
                        place.entry.lastWrite, place.entry.changed};
  return dos::kSuccess;
}

namespace {

// The lock file held, and beneath it the machine's own lock of the
// directory: the lock file goes first, so that no run of this machine sees
// it in place once the machine's lock is free.
class LockWithHold final : public DirectoryLock {
 public:
  LockWithHold(std::unique_ptr<HostDirectoryHold> hold, std::unique_ptr<DirectoryLock> fileLock)
      : hold_(std::move(hold)), fileLock_(std::move(fileLock)) {}
  std::string tookOver() const override { return fileLock_->tookOver(); }

 private:
  std::unique_ptr<HostDirectoryHold> hold_;  // declared first: let go of last
  std::unique_ptr<DirectoryLock> fileLock_;
};

}  // namespace

dos::DosError DosFileSystem::lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                                           std::unique_ptr<DirectoryLock>& lock) {
  std::shared_ptr<Folder> folder;
  dos::DosError error = locateDirectory(path, folder);
  if (missing(error)) return dos::kPathNotFound;
  if (error) return error;
  const std::string hostPath = folder->hostPath;
  // The runs of this machine take the lock file one at a time: of two that
  // find one stale, only one puts it aside, and none can put aside the lock
  // another has just taken. Between machines the lock file alone decides.
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<HostDirectoryHold> hold;
  error = folder->handle->itself().holdAgainstThisMachine(wait, hold);
  folder.reset();
  if (error) return error;
  const auto left = std::max(std::chrono::milliseconds{0},
                             wait - std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started));
  std::unique_ptr<DirectoryLock> fileLock;
  error = lockWithFile(*this, path, thisProcess(), LockTimes{left}, fileLock);
  if (error) return error;
  lock = std::make_unique<LockWithHold>(std::move(hold), std::move(fileLock));
  // Whoever held the lock may have renamed or removed files in the
  // directory meanwhile: it is looked up afresh.
  forgetFolder(hostPath);
  return error;
}

dos::DosError DosFileSystem::makeDirectory(std::string_view path) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (place.name.empty() || place.exists) return dos::kFileExists;
  if (dos::DosError error = place.folder->handle->makeDirectory(place.name))
    return error == dos::kAccessDenied && listsAnyCase(*place.folder->handle, place.name)
               ? dos::kFileExists
               : error;
  changed(*place.folder);
  return dos::kSuccess;
}

dos::DosError DosFileSystem::removeDirectory(std::string_view path) {
  Place place;
  if (dos::DosError error = locate(path, place)) return error;
  if (place.name.empty()) return dos::kAccessDenied;
  if (!place.exists) return dos::kPathNotFound;
  if (place.entry.link || place.entry.kind != HostKind::Directory) return dos::kAccessDenied;
  // Not kept open by this file system: a directory held open is not
  // removed on Windows.
  forgetFolder(place.hostPath);
  const dos::DosError error = place.folder->handle->removeDirectory(place.name);
  if (error == dos::kFileNotFound) return dos::kPathNotFound;
  if (error) return error;
  changed(*place.folder);
  return dos::kSuccess;
}

}  // namespace tessaryn::platform
