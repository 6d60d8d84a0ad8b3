#include "platform/linux/linux_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/linux/linux_host.h"
#include "platform/linux/local_date_time.h"

namespace tessaryn::platform {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string withCurrentDirectory(const std::string& relative) {
  std::string path = relative;
  while (path.starts_with("./")) path.erase(0, 2);
  std::string cwd = currentHostDirectory();
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

// The program's own file, for a start whose argv[0] leads nowhere (a launcher
// may pass any name): its directory with the name it was started under, so
// the mode still follows the name while the files "beside the program" are
// the program's own, never those of the current directory.
std::string besideOwnFile(const std::string& argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return argv0;
  return (self.parent_path() / (argv0.empty() ? self.filename().string() : argv0)).string();
}

std::string locate(const std::string& argv0) {
  if (argv0.empty()) return besideOwnFile(argv0);
  if (argv0.find('/') != std::string::npos) {
    return argv0.front() == '/' ? argv0 : withCurrentDirectory(argv0);
  }
  // PATH as execvp reads it: an empty entry is the current directory.
  const char* searchPath = std::getenv("PATH");
  std::string path = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string directory = path.substr(start, end - start);
    std::string candidate = directory.empty() ? argv0 : directory + "/" + argv0;
    if (isExecutableFile(candidate)) {
      return candidate.front() == '/' ? candidate : withCurrentDirectory(candidate);
    }
    start = end + 1;
  }
  return besideOwnFile(argv0);
}

}  // namespace

LinuxSystem::LinuxSystem(int argc, char** argv) {
  if (argc > 0 && argv[0]) programPath_ = locate(argv[0]);
  for (int i = 1; i < argc; ++i) parameters_.emplace_back(argv[i] ? argv[i] : "");
}

std::optional<std::string> LinuxSystem::environment(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

dos::LocalDateTime LinuxSystem::now() const {
  timespec clock = {};
  clock_gettime(CLOCK_REALTIME, &clock);
  std::optional<dos::LocalDateTime> local = localDateTimeOf(clock.tv_sec);
  if (!local) return dos::LocalDateTime{};
  local->hundredths = static_cast<int>(clock.tv_nsec / 10'000'000);
  return *local;
}

void LinuxSystem::exitProcess(int status) {
  if (beforeExit_) beforeExit_();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace tessaryn::platform
