#pragma once
// Where the program lies and the name it was started under.

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tessaryn {

struct ProgramLocation {
  std::string programDirectory;  // up to and including the last "\", "/" or ":"; never cut
  std::string baseName;          // at most 8 characters, without extension, case as started
  // An installed program's configuration directory, with its trailing "/":
  // PREFIX/etc/tessaryn/ for a program in PREFIX/bin, /etc/tessaryn/ for one
  // in /usr/bin or /bin; for a program that lies in no bin directory the OS's
  // own place (%ProgramData%\tessaryn\ on Windows), or empty.
  std::string configDirectory;
};

// `systemConfiguration` is the OS's own place for the configuration
// (System::configurationDirectory), for a program in no bin directory.
ProgramLocation locateProgram(std::string_view programPath,
                              std::string_view systemConfiguration = {});

// The path of the file or directory `name` beside the program. When it is
// missing there and present in the configuration directory, the path there.
std::string fileBesideProgram(const ProgramLocation& location, platform::FileSystem& files,
                              std::string_view name);

}  // namespace tessaryn
