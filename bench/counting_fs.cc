// A read-only pass-through file system for the benchmark: it shows the
// directory SOURCE at MOUNTPOINT, counts each kind of request the kernel
// sends it, and can answer each after a fixed delay, as a file server's
// round trip would.
//
//   counting_fs SOURCE MOUNTPOINT [DELAY_MICROSECONDS]
//
// It stays in the foreground until the mount goes (fusermount3 -u). Reading
// the file ".counts" at the mount's root (not listed, not counted) gives the
// counts since the last such read, one "kind number" a line, and
// "directories_read_again" (directories whose entries were read from the
// first more than once).
// Directories are listed with their entries' attributes (as NFS lists
// them), entries and attributes are kept by the kernel for a second, as an
// NFS client keeps them, and file data is read afresh on every open.

#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

enum Kind {
  kLookup,
  kGetattr,
  kOpen,
  kRead,
  kRelease,
  kFlush,
  kLocks,
  kOpendir,
  kReaddir,
  kReleasedir,
  kStatfs,
  kOther,
  kKinds
};
const char* const kKindNames[kKinds] = {"lookup",  "getattr",    "open",   "read",
                                        "release", "flush",      "locks",  "opendir",
                                        "readdir", "releasedir", "statfs", "other"};
constexpr const char* kCountsName = ".counts";
constexpr fuse_ino_t kCountsInode = 0x7fffffffffffffffULL;

struct Inode {
  int fd = -1;  // O_PATH
  std::uint64_t lookups = 0;
};

struct State {
  std::chrono::microseconds delay{0};
  std::atomic<long> counts[kKinds] = {};
  std::mutex mutex;
  std::map<fuse_ino_t, Inode> inodes;  // by a number of our own
  std::map<std::pair<dev_t, ino_t>, fuse_ino_t> byHostInode;
  std::map<fuse_ino_t, int> directoryReads;
  fuse_ino_t nextInode = 2;
  int rootFd = -1;
};
State state;

// Counts the request and waits the delay.
void request(Kind kind) {
  state.counts[kind].fetch_add(1);
  if (state.delay.count() > 0) std::this_thread::sleep_for(state.delay);
}

int fdOf(fuse_ino_t inode) {
  if (inode == FUSE_ROOT_ID) return state.rootFd;
  std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.inodes.find(inode);
  return found == state.inodes.end() ? -1 : found->second.fd;
}

std::string countsText() {
  std::string text;
  for (int kind = 0; kind < kKinds; ++kind)
    text +=
        std::string(kKindNames[kind]) + " " + std::to_string(state.counts[kind].exchange(0)) + "\n";
  std::lock_guard<std::mutex> lock(state.mutex);
  int again = 0;
  for (auto& [inode, reads] : state.directoryReads) again += reads > 1;
  state.directoryReads.clear();
  return text + "directories_read_again " + std::to_string(again) + "\n";
}

void replyAttributes(fuse_req_t req, int fd) {
  struct stat status;
  if (fstatat(fd, "", &status, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_attr(req, &status, 1.0);
}

// Looks `name` up in `parent` into `entry` (its lookup count raised); an
// errno on failure.
int doLookup(fuse_ino_t parent, const char* name, fuse_entry_param& entry) {
  entry = {};
  const int fd = openat(fdOf(parent), name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  if (fstatat(fd, "", &entry.attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    auto key = std::make_pair(entry.attr.st_dev, entry.attr.st_ino);
    auto known = state.byHostInode.find(key);
    if (known != state.byHostInode.end()) {
      entry.ino = known->second;
      close(fd);
    } else {
      entry.ino = state.nextInode++;
      state.byHostInode.emplace(key, entry.ino);
      state.inodes[entry.ino].fd = fd;
    }
    ++state.inodes[entry.ino].lookups;
  }
  entry.attr.st_ino = entry.ino;
  entry.attr_timeout = 1.0;
  entry.entry_timeout = 1.0;
  return 0;
}

void lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  if (parent == FUSE_ROOT_ID && std::strcmp(name, kCountsName) == 0) {
    fuse_entry_param entry = {};
    entry.ino = kCountsInode;
    entry.attr.st_ino = kCountsInode;
    entry.attr.st_mode = S_IFREG | 0444;
    entry.attr.st_nlink = 1;
    entry.attr.st_size = 4096;
    fuse_reply_entry(req, &entry);  // no timeouts: looked up afresh each time
    return;
  }
  request(kLookup);
  fuse_entry_param entry;
  if (const int error = doLookup(parent, name, entry)) {
    fuse_reply_err(req, error);
    return;
  }
  fuse_reply_entry(req, &entry);
}

void forgetOne(fuse_ino_t inode, std::uint64_t count) {
  std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.inodes.find(inode);
  if (found != state.inodes.end() && (found->second.lookups -= count) == 0) {
    struct stat status;
    if (fstatat(found->second.fd, "", &status, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) == 0)
      state.byHostInode.erase({status.st_dev, status.st_ino});
    close(found->second.fd);
    state.inodes.erase(found);
  }
}

void forget(fuse_req_t req, fuse_ino_t inode, std::uint64_t count) {
  forgetOne(inode, count);
  fuse_reply_none(req);
}

void getattr(fuse_req_t req, fuse_ino_t inode, fuse_file_info*) {
  if (inode == kCountsInode) {
    struct stat status = {};
    status.st_ino = kCountsInode;
    status.st_mode = S_IFREG | 0444;
    status.st_nlink = 1;
    status.st_size = 4096;
    fuse_reply_attr(req, &status, 0);
    return;
  }
  request(kGetattr);
  replyAttributes(req, fdOf(inode));
}

void readlink(fuse_req_t req, fuse_ino_t inode) {
  request(kOther);
  char target[4096];
  const ssize_t length = readlinkat(fdOf(inode), "", target, sizeof target - 1);
  if (length < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  target[length] = '\0';
  fuse_reply_readlink(req, target);
}

void open(fuse_req_t req, fuse_ino_t inode, fuse_file_info* info) {
  if (inode == kCountsInode) {
    info->direct_io = 1;
    info->fh = static_cast<std::uint64_t>(-1);
    fuse_reply_open(req, info);
    return;
  }
  request(kOpen);
  if ((info->flags & O_ACCMODE) != O_RDONLY) {
    fuse_reply_err(req, EROFS);
    return;
  }
  const int file = ::open(("/proc/self/fd/" + std::to_string(fdOf(inode))).c_str(),
                          O_RDONLY | O_CLOEXEC | (info->flags & O_NONBLOCK));
  if (file < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  info->fh = static_cast<std::uint64_t>(file);
  info->keep_cache = 0;  // data read afresh on every open, as over NFS
  fuse_reply_open(req, info);
}

void read(fuse_req_t req, fuse_ino_t inode, std::size_t size, off_t offset, fuse_file_info* info) {
  if (inode == kCountsInode) {
    const std::string text = offset == 0 ? countsText() : std::string();
    fuse_reply_buf(req, text.data(), std::min(size, text.size()));
    return;
  }
  request(kRead);
  std::string buffer(size, '\0');
  const ssize_t count = pread(static_cast<int>(info->fh), buffer.data(), size, offset);
  if (count < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_buf(req, buffer.data(), static_cast<std::size_t>(count));
}

void flush(fuse_req_t req, fuse_ino_t inode, fuse_file_info*) {
  if (inode != kCountsInode) request(kFlush);
  fuse_reply_err(req, 0);
}

void release(fuse_req_t req, fuse_ino_t inode, fuse_file_info* info) {
  if (inode != kCountsInode) {
    request(kRelease);
    close(static_cast<int>(info->fh));
  }
  fuse_reply_err(req, 0);
}

void getlk(fuse_req_t req, fuse_ino_t, fuse_file_info*, struct flock* lock) {
  request(kLocks);
  lock->l_type = F_UNLCK;  // locks are granted and hold nothing here
  fuse_reply_lock(req, lock);
}

void setlk(fuse_req_t req, fuse_ino_t, fuse_file_info*, struct flock*, int) {
  request(kLocks);
  fuse_reply_err(req, 0);
}

void opendir(fuse_req_t req, fuse_ino_t inode, fuse_file_info* info) {
  request(kOpendir);
  const int fd = openat(fdOf(inode), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!directory) {
    const int error = errno;
    if (fd >= 0) close(fd);
    fuse_reply_err(req, error);
    return;
  }
  info->fh = reinterpret_cast<std::uint64_t>(directory);
  fuse_reply_open(req, info);
}

void readdir(fuse_req_t req, fuse_ino_t inode, std::size_t size, off_t offset,
             fuse_file_info* info) {
  request(kReaddir);
  if (offset == 0) {  // a reading of the directory begins (an open alone reads nothing)
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.directoryReads[inode];
  }
  DIR* directory = reinterpret_cast<DIR*>(info->fh);
  seekdir(directory, offset);
  std::string buffer(size, '\0');
  std::size_t used = 0;
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(directory);
    if (!entry) break;
    struct stat status = {};
    status.st_ino = entry->d_ino;
    status.st_mode = static_cast<mode_t>(entry->d_type) << 12;
    const std::size_t length = fuse_add_direntry(req, buffer.data() + used, size - used,
                                                 entry->d_name, &status, entry->d_off);
    if (length > size - used) break;
    used += length;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

// The entries with their attributes, as NFS lists a directory: no lookup
// of each entry afterwards.
void readdirplus(fuse_req_t req, fuse_ino_t inode, std::size_t size, off_t offset,
                 fuse_file_info* info) {
  request(kReaddir);
  if (offset == 0) {
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.directoryReads[inode];
  }
  DIR* directory = reinterpret_cast<DIR*>(info->fh);
  seekdir(directory, offset);
  std::string buffer(size, '\0');
  std::size_t used = 0;
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(directory);
    if (!entry) break;
    fuse_entry_param found = {};
    const bool dots = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
    if (dots) {
      found.attr.st_ino = entry->d_ino;
      found.attr.st_mode = static_cast<mode_t>(entry->d_type) << 12;
    } else if (doLookup(inode, entry->d_name, found) != 0) {
      continue;  // gone meanwhile
    }
    const std::size_t length = fuse_add_direntry_plus(req, buffer.data() + used, size - used,
                                                      entry->d_name, &found, entry->d_off);
    if (length > size - used) {
      if (!dots) forgetOne(found.ino, 1);
      seekdir(directory, offset);  // (the next call starts from its own offset)
      break;
    }
    used += length;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

void releasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* info) {
  request(kReleasedir);
  closedir(reinterpret_cast<DIR*>(info->fh));
  fuse_reply_err(req, 0);
}

void statfs(fuse_req_t req, fuse_ino_t inode) {
  request(kStatfs);
  struct statvfs volume;
  if (fstatvfs(fdOf(inode), &volume) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  volume.f_flag |= ST_RDONLY;
  fuse_reply_statfs(req, &volume);
}

void init(void*, fuse_conn_info* connection) {
  // Every listing with the attributes, not only when the kernel guesses
  // that they will be wanted.
  connection->want &= ~FUSE_CAP_READDIRPLUS_AUTO;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: counting_fs SOURCE MOUNTPOINT [DELAY_MICROSECONDS]\n");
    return 2;
  }
  state.rootFd = ::open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (state.rootFd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  if (argc == 4) state.delay = std::chrono::microseconds(std::atol(argv[3]));

  fuse_lowlevel_ops operations = {};
  operations.init = init;
  operations.lookup = lookup;
  operations.forget = forget;
  operations.getattr = getattr;
  operations.readlink = readlink;
  operations.open = open;
  operations.read = read;
  operations.flush = flush;
  operations.release = release;
  operations.getlk = getlk;
  operations.setlk = setlk;
  operations.opendir = opendir;
  operations.readdir = readdir;
  operations.readdirplus = readdirplus;
  operations.releasedir = releasedir;
  operations.statfs = statfs;

  char* arguments[] = {argv[0], const_cast<char*>("-o"),
                       const_cast<char*>("ro,default_permissions,fsname=counting_fs")};
  fuse_args args = FUSE_ARGS_INIT(3, arguments);
  fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
  if (!session) return 1;
  int status = 1;
  if (fuse_set_signal_handlers(session) == 0) {
    if (fuse_session_mount(session, argv[2]) == 0) {
      fuse_loop_config config = {};
      config.clone_fd = 0;
      config.max_idle_threads = 16;
      status = fuse_session_loop_mt(session, &config) == 0 ? 0 : 1;
      fuse_session_unmount(session);
    }
    fuse_remove_signal_handlers(session);
  }
  fuse_session_destroy(session);
  return status;
}
