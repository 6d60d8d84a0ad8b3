/*
 * Turns Windows error numbers into DOS ones and remembers the latest failure of the thread, so
 * that a message can later give the exact Windows reason behind a coarser DOS code. Every mapping
 * goes through dosErrorFromWindows, which does the remembering.
 */
#include "platform/windows/windows_errors.h"

#include <windows.h>

#include "platform/host_charset.h"
#include "platform/windows/wide_text.h"

namespace tessaryn::platform {

namespace {

thread_local HostFailure latestFailure;

dos::DosError mapped(std::uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS: return dos::kSuccess;
    case ERROR_ALREADY_EXISTS:  // DOS's rename onto an existing name
      return dos::kAccessDenied;
    // 53 and 67 lie within the range the default passes through, so they need cases of their own
    // here.
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return dos::kPathNotFound;
    case ERROR_DISK_FULL: return dos::kDiskFull;
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
    case ERROR_COMMITMENT_LIMIT: return dos::kNotEnoughMemory;
    case ERROR_TOO_MANY_OPEN_FILES: return dos::kTooManyOpenFiles;
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return dos::kGeneralFailure;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_PRIVILEGE_NOT_HELD: return dos::kAccessDenied;
    default:
      // The DOS range: the same number and meaning on both.
      if (error <= 0x58) return dos::DosError{static_cast<std::uint16_t>(error)};
      // So 32 stays 32, while an unlisted number above 88 ends here.
      return dos::kGeneralFailure;
  }
}

}  // namespace

dos::DosError dosErrorFromWindows(std::uint32_t error) {
  const dos::DosError dosError = mapped(error);
  // Success is not recorded, so an earlier failure stays available.
  if (error != 0) latestFailure = HostFailure{error, dosError};
  return dosError;
}

// Call it right after the failing function, before another Windows call can replace the thread's
// last error.
dos::DosError lastDosError() { return dosErrorFromWindows(GetLastError()); }

HostFailure lastHostFailure() { return latestFailure; }

std::string WindowsFailureReasons::describe(const HostFailure& failure) const {
  const DWORD error =
      failure.hostCode != 0 ? failure.hostCode : static_cast<DWORD>(failure.dosError);
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER Windows allocates the text and stores its address through the cast
  // pointer; LocalFree releases it below. IGNORE_INSERTS leaves marks such as %1 as they are,
  // since no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring words = length > 0 && text ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  // Windows ends its words with a full stop and a line end.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L' ' || words.back() == L'.'))
    words.pop_back();
  std::string inCodePage = HostCharset("UTF-8").toCodePage(utf8Of(words), codePage_, '?');
  // A number without a message still gives words, such as "error 1234".
  if (inCodePage.empty()) inCodePage = "error " + std::to_string(error);
  return inCodePage;
}

}  // namespace tessaryn::platform
