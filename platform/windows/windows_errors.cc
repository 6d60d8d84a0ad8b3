#include "platform/windows/windows_errors.h"

#include <windows.h>

namespace tessaryn::platform {

dos::DosError dosErrorFromWindows(std::uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS:
      return dos::kSuccess;
    case ERROR_ALREADY_EXISTS:  // DOS's rename onto an existing name
      return dos::kAccessDenied;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return dos::kPathNotFound;
    case ERROR_DISK_FULL:
      return dos::kDiskFull;
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_OUTOFMEMORY:
      return dos::kNotEnoughMemory;
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return dos::kGeneralFailure;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_PRIVILEGE_NOT_HELD:
      return dos::kAccessDenied;
    default:
      // The DOS range: the same number and meaning on both.
      if (error <= 0x58) return dos::DosError{static_cast<std::uint16_t>(error)};
      return dos::kGeneralFailure;
  }
}

dos::DosError lastDosError() { return dosErrorFromWindows(GetLastError()); }

}  // namespace tessaryn::platform
