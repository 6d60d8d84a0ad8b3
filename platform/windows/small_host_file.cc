/*
 * Reads at most `limit` bytes of a host file into memory and reports how that went. A missing file
 * is simply not found, without a failure; other errors set `failure` with both the Windows code
 * and its DOS counterpart. Text is handed out only when the reading succeeded.
 */
#include "platform/small_host_file.h"

#include <windows.h>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {
namespace {

HostFailure failureOf(DWORD error) {
  return HostFailure{static_cast<std::uint32_t>(error), dosErrorFromWindows(error)};
}

}  // namespace

SmallHostFile readSmallHostFile(const std::string& hostPath, std::size_t limit) {
  SmallHostFile file;
  // Others may go on reading, writing, renaming or deleting it meanwhile.
  HANDLE handle = CreateFileW(wideOf(hostPath).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An error other than these two says something is there that cannot be opened.
    file.found = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    if (file.found) file.failure = failureOf(error);
    return file;
  }
  file.found = true;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    file.failure = failureOf(ERROR_INVALID_FUNCTION);
  } else {
    // One byte beyond the limit tells a full file from a longer one: with a limit of 100, a size
    // of 100 is whole and 101 is cut.
    file.text.resize(limit + 1);
    std::size_t size = 0;
    while (size < file.text.size()) {
      DWORD got = 0;
      if (!ReadFile(handle, file.text.data() + size, static_cast<DWORD>(file.text.size() - size),
                    &got, nullptr)) {
        file.failure = failureOf(GetLastError());
        break;
      }
      if (got == 0) break;
      size += got;
    }
    file.cut = size > limit;
    // After a failure the part already read is dropped.
    file.text.resize(file.failure ? 0 : (file.cut ? limit : size));
  }
  CloseHandle(handle);
  return file;
}

}  // namespace tessaryn::platform
