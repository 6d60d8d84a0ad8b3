#include "platform/read_only_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tessaryn::platform {

bool isReadOnlyHostFile(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  return isReadOnlyHostFile(path, status.st_mode);
}

bool isReadOnlyHostFile(const std::string& path, mode_t mode) {
  // The bits first: root may write every file, yet DOS keeps it from
  // erasing a read-only one.
  return (mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace tessaryn::platform
