#include "platform/linux/share_locks.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>

namespace tessaryn::platform {
namespace {

// Marker bytes at 2^62: no mail file comes near, and the range is valid on
// local and network file systems alike.
constexpr off_t kMarkerBase = off_t{1} << 62;
enum Marker : off_t { kReads = 0, kWrites = 1, kDeniesRead = 2, kDeniesWrite = 3 };

struct flock markerLock(short type, Marker marker) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkerBase + marker;
  lock.l_len = 1;
  return lock;
}

// Whether a holder other than `fd` has a lock on the marker. Errors count
// as "no holder": the sharing mode then cannot be enforced.
bool heldByOther(int fd, Marker marker) {
  struct flock probe = markerLock(F_WRLCK, marker);
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

}  // namespace

dos::DosError acquireSharing(int fd, FileAccess access, FileSharing sharing) {
  bool reads = access != FileAccess::Write;
  bool writes = access != FileAccess::Read;
  bool deniesRead = sharing == FileSharing::DenyAll || sharing == FileSharing::DenyRead;
  bool deniesWrite = sharing == FileSharing::DenyAll || sharing == FileSharing::DenyWrite;

  const std::pair<bool, Marker> mine[] = {
      {reads, kReads}, {writes, kWrites}, {deniesRead, kDeniesRead}, {deniesWrite, kDeniesWrite}};
  for (auto [held, marker] : mine) {
    if (!held) continue;
    struct flock lock = markerLock(F_RDLCK, marker);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      // EINVAL, ENOLCK, EOPNOTSUPP: no locks here; nothing to enforce.
      return dos::kSuccess;
    }
  }

  bool clash = (reads && heldByOther(fd, kDeniesRead)) ||
               (writes && heldByOther(fd, kDeniesWrite)) ||
               (deniesRead && heldByOther(fd, kReads)) || (deniesWrite && heldByOther(fd, kWrites));
  if (!clash) return dos::kSuccess;

  struct flock release = markerLock(F_UNLCK, kReads);
  release.l_len = 4;  // all four markers
  fcntl(fd, F_OFD_SETLK, &release);
  return dos::kSharingViolation;
}

}  // namespace tessaryn::platform
