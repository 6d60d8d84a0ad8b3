// This process as the holder of a lock file, told by its process identifier
// and the computer's name.
#include <windows.h>

#include <array>

#include "platform/lock_file.h"
#include "platform/windows/wide_text.h"

namespace tessaryn::platform {

LockOwner thisProcess() {
  LockOwner owner;
  owner.self.process = GetCurrentProcessId();
  // The extra element is for the terminating null, which the returned length leaves out.
  std::array<wchar_t, MAX_COMPUTERNAME_LENGTH + 1> name{};
  DWORD length = static_cast<DWORD>(name.size());
  if (GetComputerNameW(name.data(), &length))
    owner.self.host = utf8Of(std::wstring(name.data(), length));
  owner.self.system = "Windows";
  owner.keepOpen = true;
  // Copied so that the closure holds its own string and does not depend on `owner`.
  const std::string host = owner.self.host;
  owner.holder = [host](const LockRecord& record) {
    // A process identifier means something only on the computer that gave it.
    if (record.system != "Windows" || record.host != host || host.empty())
      return HolderState::Unknown;
    // Identifiers are 32 bits wide here; the cast below would cut a larger one down to some other
    // process's.
    if (record.process > 0xFFFFFFFFu) return HolderState::Ended;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(record.process));
    // This error says no such process exists; others, such as access denied, prove nothing.
    if (!process)
      return GetLastError() == ERROR_INVALID_PARAMETER ? HolderState::Ended : HolderState::Unknown;
    // A process handle is signalled once its process ends; the zero timeout asks without waiting.
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended ? HolderState::Ended : HolderState::Running;
  };
  return owner;
}

}  // namespace tessaryn::platform
