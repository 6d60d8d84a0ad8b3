/*
 * Keeps a tree of nodes in memory and serves host file calls from it. A test builds the tree by
 * path; the program then opens a Directory, and from it Files, which hold their nodes directly and
 * share the host's mutex, fault table, sharing table and counters. Each path lookup goes through
 * find, which follows links, and each new node below the root comes from made, which numbers it.
 * Most primitives take the mutex first, then ask fault whether to fail, before they touch the
 * tree.
 */
#include "platform/testing/memory_host.h"

#include <algorithm>

namespace tessaryn::testing {

using dos::DosError;
using platform::HostKind;

// Owned by the parent's `children` and also by each open File or Directory on it, so a node that
// was removed or replaced stays readable through handles opened before. A link is a node of kind
// File with `link` set.
struct MemoryHost::Node {
  std::string name;
  HostKind kind = HostKind::File;
  bool link = false;
  std::string target;  // of a link
  std::string data;
  std::map<std::string, std::shared_ptr<Node>> children;
  // Weak, because the parent already owns the child: a strong pointer back would make a cycle that
  // is never freed.
  std::weak_ptr<Node> parent;
  // The identity given to callers and the key for sharing. The counter starts at 1 for the root,
  // so 0 is left for the blank node that stands in for a ghost.
  std::uint64_t number = 0;
  std::uint32_t packedTime = 0;
  std::int64_t changed = 0;
  std::uint8_t attributes = 0;
  bool readOnlyOwn = false;
};

namespace {

// Limits the recursion in find, so links that lead to each other end as "not found" and not in
// endless recursion.
constexpr int kMaxLinks = 40;

// Empty parts are dropped: "/a//b/" gives "a" and "b". With no further "/", find returns npos, min
// turns that into the size, and `start` then passes the end and stops the loop.
std::vector<std::string> componentsOf(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

class MemoryHost::File final : public platform::HostFile {
 public:
  // The ticket has already been taken by openFile; 0 means that this handle takes no part in
  // sharing.
  File(MemoryHost& host, std::shared_ptr<Node> node, bool writes,
       platform::SharingTable::Ticket ticket)
      : host_(host), node_(std::move(node)), writes_(writes), ticket_(ticket) {
    ++host_.openFiles_;
  }
  // A handle dropped without close still gives back its ticket and its place in the open count; an
  // error injected at Close is lost here.
  ~File() override { static_cast<void>(close()); }

  // At or past the end this succeeds with 0 bytes. With 10 bytes of data, position 7 and a buffer
  // of 5, it reads 3 and moves to 10.
  DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) override {
    const std::lock_guard hold(host_.mutex_);
    bytesRead = 0;
    if (DosError error = host_.fault(HostCall::Read, node_->name)) return error;
    if (node_->kind != HostKind::File) return dos::kSuccess;
    if (position_ < node_->data.size()) {
      bytesRead = std::min(buffer.size(), node_->data.size() - position_);
      std::copy_n(node_->data.begin() + static_cast<std::ptrdiff_t>(position_), bytesRead,
                  buffer.begin());
      position_ += bytesRead;
    }
    return dos::kSuccess;
  }
  // A position past the end leaves a gap that resize fills with zero bytes: 3 bytes of data,
  // position 5 and 2 bytes written give a size of 7, with bytes 3 and 4 zero. A device reports the
  // bytes as written but keeps none.
  DosError write(std::span<const std::uint8_t> data, std::size_t& bytesWritten) override {
    const std::lock_guard hold(host_.mutex_);
    bytesWritten = 0;
    if (DosError error = host_.fault(HostCall::Write, node_->name)) return error;
    if (!writes_) return dos::kAccessDenied;
    if (node_->kind == HostKind::File) {
      std::string& file = node_->data;
      if (file.size() < position_ + data.size()) file.resize(position_ + data.size());
      std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(position_));
      node_->changed = ++host_.changes_;
    }
    position_ += data.size();
    bytesWritten = data.size();
    return dos::kSuccess;
  }
  DosError seek(std::int64_t offset, platform::SeekOrigin origin, std::int64_t& position) override {
    const std::lock_guard hold(host_.mutex_);
    std::int64_t base = 0;
    if (origin == platform::SeekOrigin::Current) base = static_cast<std::int64_t>(position_);
    if (origin == platform::SeekOrigin::End) base = static_cast<std::int64_t>(node_->data.size());
    if (base + offset < 0) return dos::kInvalidFunction;  // as a host refuses it
    // Set only once the result is known not to be negative, so a refused seek leaves the position
    // as it was. Positions past the end are allowed.
    position_ = static_cast<std::size_t>(base + offset);
    position = base + offset;
    return dos::kSuccess;
  }
  // Drops all the data wherever the position is, and does not move the position.
  DosError truncate() override {
    const std::lock_guard hold(host_.mutex_);
    if (!writes_) return dos::kAccessDenied;
    node_->data.clear();
    node_->changed = ++host_.changes_;
    return dos::kSuccess;
  }
  DosError sync() override {
    const std::lock_guard hold(host_.mutex_);
    return host_.fault(HostCall::Sync, node_->name);
  }
  DosError close() override {
    const std::lock_guard hold(host_.mutex_);
    if (closed_) return dos::kSuccess;
    // The handle is released before the fault is looked up, so a close that reports an injected
    // error has still closed the file. A second close does nothing and succeeds.
    closed_ = true;
    --host_.openFiles_;
    if (ticket_) host_.sharing_.leave(ticket_);
    return host_.fault(HostCall::Close, node_->name);
  }
  // A replaced file shows another number and a rewritten one another `changed`, even when size and
  // time are equal.
  DosError version(platform::FileVersion& version) override {
    const std::lock_guard hold(host_.mutex_);
    version = platform::FileVersion{0, node_->number, node_->data.size(), node_->packedTime,
                                    node_->changed};
    return dos::kSuccess;
  }

 private:
  // The host must outlive its handles: the destructor still uses its mutex and counters.
  MemoryHost& host_;
  std::shared_ptr<Node> node_;
  bool writes_;
  platform::SharingTable::Ticket ticket_;
  std::size_t position_ = 0;
  bool closed_ = false;
};

class MemoryHost::Directory final : public platform::HostDirectory {
 public:
  Directory(MemoryHost& host, std::shared_ptr<Node> node) : host_(host), node_(std::move(node)) {}

  DosError names(std::vector<std::string>& names) override {
    const std::lock_guard hold(host_.mutex_);
    names.clear();
    if (DosError error = host_.fault(HostCall::Names, node_->name)) return error;
    for (const auto& [name, child] : node_->children) names.push_back(name);
    return dos::kSuccess;
  }
  // Real children come first, then ghosts. A link is reported under its own name but with its
  // target's size, times and identity; one that leads nowhere is still a success, marked broken.
  DosError examine(const std::string& name, platform::HostEntry& entry,
                   platform::HostDetail) override {
    const std::lock_guard hold(host_.mutex_);
    entry = platform::HostEntry{};
    if (DosError error = host_.fault(HostCall::Examine, name)) return error;
    auto child = node_->children.find(name);
    if (child == node_->children.end()) {
      if (!host_.ghosts_.contains({node_->number, name})) return dos::kFileNotFound;
      // A blank node is of kind File with no data, which is how a ghost looks like an empty file.
      host_.fill(Node{}, name, entry, false);
      return dos::kSuccess;
    }
    if (!child->second->link) {
      host_.fill(*child->second, name, entry, false);
      return dos::kSuccess;
    }
    std::shared_ptr<Node> target = host_.find(child->second->target, true, node_);
    if (!target) {
      entry.name = name;
      entry.link = entry.broken = true;
      return dos::kSuccess;
    }
    host_.fill(*target, name, entry, true);
    return dos::kSuccess;
  }
  // The name is looked up from this directory with links followed, so a link to a directory opens
  // its target. A file gives the same error as a missing name.
  DosError openDirectory(const std::string& name,
                         std::unique_ptr<platform::HostDirectory>& directory) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::OpenDirectory, name)) return error;
    std::shared_ptr<Node> found = host_.find(name, true, node_);
    if (!found || found->kind != HostKind::Directory) return dos::kPathNotFound;
    directory = std::make_unique<Directory>(host_, std::move(found));
    return dos::kSuccess;
  }
  // Checks run in a fixed order: fault, existence, kind and attributes, then sharing. Since
  // sharing comes last, a ticket is held only when a File is made to give it back.
  DosError openFile(const std::string& name, const platform::HostOpen& how,
                    std::unique_ptr<platform::HostFile>& file) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::OpenFile, name)) return error;
    auto child = node_->children.find(name);
    std::shared_ptr<Node> node;
    if (how.creation == platform::HostCreation::New) {
      // A link counts as existing here even when its target is missing.
      if (child != node_->children.end()) return dos::kFileExists;
      node = host_.made(node_, name, HostKind::File);
      node->attributes = platform::attribute::kArchive;
    } else {
      if (child == node_->children.end()) return dos::kFileNotFound;
      if (child->second->link && how.noFollow) return dos::kAccessDenied;
      node = host_.find(name, true, node_);
      if (!node) return dos::kFileNotFound;
    }
    const bool writes = how.access != platform::FileAccess::Read;
    // A message open skips the kind, read-only and sharing checks, but its File is made without
    // the right to write, so write and truncate refuse.
    if (!how.message) {
      if (node->kind == HostKind::Directory) return dos::kAccessDenied;
      if (node->kind == HostKind::Device && !writes) return dos::kAccessDenied;
      if (writes && (node->attributes & platform::attribute::kReadOnly)) return dos::kAccessDenied;
    }
    platform::SharingTable::Ticket ticket = 0;
    if (!how.message && !how.apartFromSharing) {
      // Keyed by node number, so opens through a link and through the real name meet the same
      // sharing rules.
      if (DosError error = host_.sharing_.enter({0, node->number}, how.access, how.sharing, ticket))
        return error;
    }
    file = std::make_unique<File>(host_, std::move(node), writes && !how.message, ticket);
    return dos::kSuccess;
  }
  DosError remove(const std::string& name, const platform::FileIdentity* expected) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::Remove, name)) return error;
    auto child = node_->children.find(name);
    if (child == node_->children.end()) return dos::kFileNotFound;
    // For a link the identity compared is the target's, as examine reports it, or the link's own
    // when it leads nowhere. What gets erased is still the link, not the target.
    if (expected) {
      std::shared_ptr<Node> target =
          child->second->link ? host_.find(child->second->target, true, node_) : child->second;
      const std::shared_ptr<Node>& known = target ? target : child->second;
      if (platform::FileIdentity{0, known->number} != *expected) return dos::kFileNotFound;
    }
    // A link to a directory may be removed here; a real directory needs removeDirectory.
    if (!child->second->link && child->second->kind == HostKind::Directory)
      return dos::kAccessDenied;
    node_->children.erase(child);
    return dos::kSuccess;
  }
  DosError rename(const std::string& from, platform::HostDirectory& to,
                  const std::string& toName) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::Rename, from)) return error;
    auto source = node_->children.find(from);
    if (source == node_->children.end()) return dos::kFileNotFound;
    auto& target = static_cast<Directory&>(to.itself()).node_;
    // An existing target is refused, not replaced, and that includes renaming an entry to its own
    // name.
    if (target->children.contains(toName)) return dos::kAccessDenied;
    // This copy keeps the node alive once the erase below drops the old entry. The number stays
    // the same, so the identity survives the move.
    std::shared_ptr<Node> node = source->second;
    node_->children.erase(source);
    node->name = toName;
    node->parent = target;
    node->changed = ++host_.changes_;
    target->children.emplace(toName, std::move(node));
    return dos::kSuccess;
  }
  DosError makeDirectory(const std::string& name) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::MakeDirectory, name)) return error;
    if (node_->children.contains(name)) return dos::kAccessDenied;
    host_.made(node_, name, HostKind::Directory);
    return dos::kSuccess;
  }
  DosError removeDirectory(const std::string& name) override {
    const std::lock_guard hold(host_.mutex_);
    if (DosError error = host_.fault(HostCall::RemoveDirectory, name)) return error;
    auto found = node_->children.find(name);
    if (found == node_->children.end()) return dos::kFileNotFound;
    // A link to a directory is refused here too, since the link's own node is of kind File.
    if (found->second->kind != HostKind::Directory || !found->second->children.empty())
      return dos::kAccessDenied;
    node_->children.erase(found);
    return dos::kSuccess;
  }
  DosError identity(platform::FileIdentity& identity) override {
    const std::lock_guard hold(host_.mutex_);
    identity = platform::FileIdentity{0, node_->number};
    return dos::kSuccess;
  }
  DosError finalPath(std::string& path) override {
    const std::lock_guard hold(host_.mutex_);
    std::vector<const std::string*> names;
    // Climbs through the parents, so for /a/b it collects "b", "a" and reverses them. The root
    // collects nothing and gives "/".
    for (std::shared_ptr<Node> node = node_; node && node != host_.root_;
         node = node->parent.lock())
      names.push_back(&node->name);
    path.assign(names.empty() ? 1 : 0, '/');
    std::reverse(names.begin(), names.end());  // from the root down
    for (const std::string* name : names) path.append(1, '/').append(*name);
    return dos::kSuccess;
  }

 private:
  MemoryHost& host_;
  std::shared_ptr<Node> node_;
};

MemoryHost::MemoryHost() : root_(std::make_shared<Node>()) {
  root_->kind = HostKind::Directory;
  root_->number = ++nodes_;
}

MemoryHost::~MemoryHost() = default;

// The root node, the faults, the current directory and the counters stay, so node numbers are not
// used again.
void MemoryHost::clear() {
  root_->children.clear();
  ghosts_.clear();
}

std::shared_ptr<MemoryHost::Node> MemoryHost::find(std::string_view path, bool followLast,
                                                   const std::shared_ptr<Node>& from,
                                                   int depth) const {
  if (depth > kMaxLinks) return nullptr;
  // A relative path starts at `from`, or else at the current directory. Looking that up costs a
  // level of depth, so a current directory that is itself relative ends in null.
  std::shared_ptr<Node> node = path.starts_with('/') ? root_
                               : from                ? from
                                                     : find(current_, true, nullptr, depth + 1);
  const std::vector<std::string> names = componentsOf(path);
  for (std::size_t i = 0; i < names.size() && node; ++i) {
    const std::string& name = names[i];
    if (name == ".") continue;
    if (node->kind != HostKind::Directory) return nullptr;
    if (name == "..") {
      // The root has no parent, so ".." there stays at the root. After a link, ".." leads to the
      // parent of the target, not of the link.
      if (std::shared_ptr<Node> parent = node->parent.lock()) node = parent;
      continue;
    }
    auto child = node->children.find(name);
    if (child == node->children.end()) return nullptr;
    const bool last = i + 1 == names.size();
    if (child->second->link && (!last || followLast)) {
      // A relative target starts from the directory that holds the link, which `node` still is at
      // this point.
      node = find(child->second->target, true, node, depth + 1);
    } else {
      node = child->second;
    }
  }
  return node;
}

std::shared_ptr<MemoryHost::Node> MemoryHost::made(const std::shared_ptr<Node>& parent,
                                                   const std::string& name, HostKind kind) {
  auto node = std::make_shared<Node>();
  node->name = name;
  node->kind = kind;
  node->parent = parent;
  node->number = ++nodes_;
  node->changed = ++changes_;
  // An existing entry of that name is replaced by a node with a new number; handles on the old
  // node keep the old data.
  parent->children.insert_or_assign(name, node);
  return node;
}

// Null when the path has no name in it, as "/" has none, or when a link on the way leads nowhere,
// even with `make`.
std::shared_ptr<MemoryHost::Node> MemoryHost::parentOf(std::string_view path, std::string& name,
                                                       bool make) {
  std::vector<std::string> names = componentsOf(path);
  if (names.empty()) return nullptr;
  name = names.back();
  names.pop_back();
  std::shared_ptr<Node> node = path.starts_with('/') ? root_ : find(current_, true);
  for (const std::string& directory : names) {
    auto child = node->children.find(directory);
    if (child == node->children.end()) {
      if (!make) return nullptr;
      node = made(node, directory, HostKind::Directory);
    } else {
      node = child->second->link ? find(child->second->target, true, node) : child->second;
      if (!node) return nullptr;
    }
  }
  return node;
}

void MemoryHost::addFile(std::string_view path, std::string_view contents,
                         std::uint32_t packedTime) {
  std::string name;
  std::shared_ptr<Node> parent = parentOf(path, name, true);
  std::shared_ptr<Node> node = made(parent, name, HostKind::File);
  node->data = std::string(contents);
  node->packedTime = packedTime;
  node->attributes = platform::attribute::kArchive;
}

void MemoryHost::addDirectory(std::string_view path) {
  std::string name;
  std::shared_ptr<Node> parent = parentOf(path, name, true);
  // An existing name is left alone, so adding a directory twice keeps what is in it.
  if (parent && !parent->children.contains(name)) made(parent, name, HostKind::Directory);
}

void MemoryHost::addLink(std::string_view path, std::string_view target) {
  std::string name;
  std::shared_ptr<Node> node = made(parentOf(path, name, true), name, HostKind::File);
  // The target is stored unchecked and resolved at each lookup, so it may be added after the link.
  node->link = true;
  node->target = std::string(target);
}

void MemoryHost::addDevice(std::string_view path) {
  std::string name;
  made(parentOf(path, name, true), name, HostKind::Device);
}

void MemoryHost::addGhost(std::string_view path) {
  std::string name;
  // Stored apart from the tree, under the directory's number, which is why listings and opens do
  // not see it.
  if (std::shared_ptr<Node> parent = parentOf(path, name, true))
    ghosts_.emplace(parent->number, name);
}

void MemoryHost::setReadOnly(std::string_view path, bool own) {
  // Follows links, so the target gets the attribute. Other attributes stay, whereas setAttributes
  // replaces them all.
  if (std::shared_ptr<Node> node = find(path, true)) {
    node->attributes |= platform::attribute::kReadOnly;
    node->readOnlyOwn = own;
  }
}

void MemoryHost::setAttributes(std::string_view path, std::uint8_t attributes) {
  if (std::shared_ptr<Node> node = find(path, true)) node->attributes = attributes;
}

bool MemoryHost::setPackedTime(std::string_view path, std::uint32_t packedTime) {
  std::shared_ptr<Node> node = find(path, true);
  if (!node) return false;
  node->packedTime = packedTime;
  return true;
}

std::optional<std::string> MemoryHost::contents(std::string_view path) const {
  std::shared_ptr<Node> node = find(path, true);
  if (!node || node->kind != HostKind::File) return std::nullopt;
  return node->data;
}

// The last link is not followed, so a link that leads nowhere still exists, while contents gives
// nullopt for it.
bool MemoryHost::exists(std::string_view path) const { return find(path, false) != nullptr; }

void MemoryHost::fail(HostCall call, std::string name, DosError error) {
  faults_[{call, std::move(name)}] = error;
}

// A fault set for the name wins over one set for any name. The name is the one each primitive
// passes: a File gives its node's name, not that of a link it was opened through, and the host's
// openDirectory gives the whole path.
DosError MemoryHost::fault(HostCall call, const std::string& name) const {
  if (faults_.empty()) return dos::kSuccess;
  auto named = faults_.find({call, name});
  if (named != faults_.end()) return named->second;
  auto any = faults_.find({call, std::string()});
  return any != faults_.end() ? any->second : dos::kSuccess;
}

// `name` is passed apart from the node because a link's entry has its own name and its target's
// data. Sizes of directories and devices are 0.
void MemoryHost::fill(const Node& node, const std::string& name, platform::HostEntry& entry,
                      bool link) const {
  entry.name = name;
  entry.kind = node.kind;
  entry.link = link;
  entry.size = node.kind == HostKind::File ? node.data.size() : 0;
  entry.lastWrite = node.packedTime;
  entry.changed = node.changed;
  entry.packedTime = node.packedTime;
  entry.attributes = node.attributes;
  entry.readOnlyOwn = node.readOnlyOwn;
  entry.permissions = (node.attributes & platform::attribute::kReadOnly) ? 0444 : 0644;
  entry.identity = platform::FileIdentity{0, node.number};
}

DosError MemoryHost::openDirectory(const std::string& path,
                                   std::unique_ptr<platform::HostDirectory>& directory) {
  const std::lock_guard hold(mutex_);
  if (DosError error = fault(HostCall::OpenDirectory, path)) return error;
  std::shared_ptr<Node> node = find(path, true);
  if (!node || node->kind != HostKind::Directory) return dos::kPathNotFound;
  directory = std::make_unique<Directory>(*this, std::move(node));
  return dos::kSuccess;
}

}  // namespace tessaryn::testing
