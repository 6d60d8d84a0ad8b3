#pragma once
// Where DOS drives and network volumes lie on the host. The file system asks
// every source in turn; the first that knows a drive or volume decides.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::platform {

struct Mount {
  Mount() = default;
  Mount(std::string directory, std::string prefix, std::vector<std::string> names = {})
      : hostDirectory(std::move(directory)),
        trueNamePrefix(std::move(prefix)),
        below(std::move(names)) {}

  std::string hostDirectory;   // absolute host path, no trailing "/"
  std::string trueNamePrefix;  // canonical DOS form of the drive's root: "C:" or "\\FS1\SYS"
  // DOS names of directories below hostDirectory where the drive's root
  // lies ("PUBLIC", "NB" for a drive mapped to FS1\SYS:\PUBLIC\NB), looked
  // up as the names of any path are.
  std::vector<std::string> below;
};

class DriveMappings {
 public:
  virtual ~DriveMappings() = default;
  // The directory a drive letter ('A' to 'Z', upper case) stands for.
  virtual std::optional<Mount> drive(char letter) const = 0;
  // The directory of a server's volume ("FS1", "SYS", both upper case), for
  // paths of the form FS1\SYS:\MAIL, FS1/SYS:MAIL or \\FS1\SYS\MAIL. The server
  // is empty for \SYS:\MAIL and SYS:MAIL: the volume of the default server.
  virtual std::optional<Mount> volume(std::string_view server, std::string_view volume) const = 0;
};

}  // namespace tessaryn::platform
