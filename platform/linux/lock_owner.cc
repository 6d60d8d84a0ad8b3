// This process as the holder of a lock file, told by its process number and
// the workstation's host name.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <string>

#include "platform/lock_file.h"

namespace tessaryn::platform {
namespace {

// A process killed but not yet waited for by its parent holds nothing.
bool isZombie(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t end = line.rfind(')');  // the name may hold anything
  return end != std::string::npos && line.compare(end, 4, ") Z ") == 0;
}

}  // namespace

LockOwner thisProcess() {
  LockOwner owner;
  owner.self.process = static_cast<std::uint64_t>(getpid());
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) == 0) owner.self.host = name.data();
  owner.self.system = "Linux";
  const std::string host = owner.self.host;
  owner.holder = [host](const LockRecord& record) {
    if (record.system != "Linux" || record.host != host || host.empty())
      return HolderState::Unknown;
    const auto process = static_cast<pid_t>(record.process);
    if (process <= 0 || static_cast<std::uint64_t>(process) != record.process)
      return HolderState::Ended;  // no process of this host has that number
    if (kill(process, 0) != 0 && errno == ESRCH) return HolderState::Ended;
    return isZombie(process) ? HolderState::Ended : HolderState::Running;
  };
  return owner;
}

}  // namespace tessaryn::platform
