#include "platform/site_directories.h"

namespace tessaryn::platform {

SiteDirectories siteDirectoriesOf(std::string_view programPath,
                                  std::string_view systemConfiguration) {
  const std::size_t cut = programPath.find_last_of("\\/:");
  SiteDirectories directories;
  // The directory is kept whole: cut short it would name another directory,
  // and the host's paths are often longer than DOS allowed.
  directories.program =
      std::string(programPath.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  const std::string_view program = directories.program;
  if (program.ends_with("/bin/")) {
    const std::string_view prefix = program.substr(0, program.size() - 5);
    // A system install keeps its configuration in /etc, not in /usr/etc.
    directories.configuration = prefix.empty() || prefix == "/usr"
                                    ? std::string("/etc/tessaryn/")
                                    : std::string(prefix) + "/etc/tessaryn/";
  } else {
    directories.configuration = std::string(systemConfiguration);
  }
  return directories;
}

}  // namespace tessaryn::platform
