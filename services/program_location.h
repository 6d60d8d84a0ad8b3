#pragma once
// Where the program lies and the name it was started under.

#include <string>
#include <string_view>

namespace tessaryn {

struct ProgramLocation {
  std::string programDirectory;  // up to and including the last "\", "/" or ":"; never cut
  std::string baseName;          // at most 8 characters, without extension, case as started
};

ProgramLocation locateProgram(std::string_view programPath);

}  // namespace tessaryn
