#include "platform/linux/host_errors.h"

#include <cerrno>

namespace tessaryn::platform {

namespace {

// Per thread, as errno itself: the tick's thread never mixes into the run's.
thread_local HostFailure latestFailure;

dos::DosError mappedError(int error, HostOperation operation) {
  switch (error) {
    case 0: return dos::kSuccess;
    case ENOENT:
      return operation == HostOperation::OpenDirectory ? dos::kPathNotFound : dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return dos::kAccessDenied;
    // A file server's refusal to rename or erase a file another client has
    // open (smbnetfs answers EBUSY): over in a moment, as DOS's is.
    case EBUSY: return dos::kSharingViolation;
    case EBADF: return dos::kInvalidHandle;
    case ENOMEM: return dos::kNotEnoughMemory;
    case EINVAL: return dos::kInvalidFunction;
    case EXDEV: return dos::kNotSameDevice;
    case ETXTBSY: return dos::kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::kDiskFull;
    case EIO:
      if (operation == HostOperation::Read) return dos::kReadFault;
      if (operation == HostOperation::Write) return dos::kWriteFault;
      return dos::kGeneralFailure;
    default: return dos::kGeneralFailure;
  }
}

}  // namespace

dos::DosError dosErrorFromErrno(int error, HostOperation operation) {
  return keepHostFailure(error, mappedError(error, operation));
}

dos::DosError keepHostFailure(int error, dos::DosError given) {
  // A 0 leaves the earlier failure in place, so the slot tells of the last failure, not of the
  // last call.
  if (error > 0) latestFailure = HostFailure{static_cast<std::uint32_t>(error), given};
  return given;
}

void keepHostFailure(const HostFailure& failure) { latestFailure = failure; }

dos::DosError keepUnmappedDrive(char letter) {
  latestFailure = unmappedDriveFailure(letter);
  return latestFailure.dosError;
}

void forgetUnmappedDrive() {
  if (latestFailure.unmappedDrive != 0) latestFailure = HostFailure{};
}

HostFailure lastHostFailure() { return latestFailure; }

}  // namespace tessaryn::platform
