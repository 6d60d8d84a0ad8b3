#pragma once
// The two places a site keeps the program's files: beside the program, and
// the configuration directory of its installation.

#include <string>
#include <string_view>

namespace tessaryn::platform {

struct SiteDirectories {
  // Up to and including the program path's last "\", "/" or ":"; never cut.
  std::string program;
  // With its trailing separator: PREFIX/etc/tessaryn/ for a program in
  // PREFIX/bin, /etc/tessaryn/ for one in /usr/bin or /bin; for a program
  // that lies in no bin directory `systemConfiguration` (the OS's own place,
  // System::configurationDirectory), which may be empty.
  std::string configuration;
};

SiteDirectories siteDirectoriesOf(std::string_view programPath,
                                  std::string_view systemConfiguration);

}  // namespace tessaryn::platform
