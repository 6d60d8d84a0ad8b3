#include "services/program_location.h"

#include "services/text.h"

namespace tessaryn {

ProgramLocation locateProgram(std::string_view programPath) {
  std::size_t cut = programPath.find_last_of("\\/:");
  std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  ProgramLocation location;
  // The directory is kept whole: cut short it would name another directory,
  // and the host's paths are often longer than DOS allowed.
  location.programDirectory = std::string(programPath.substr(0, nameStart));
  std::string name = cutTo(programPath.substr(nameStart), 8);
  location.baseName = name.substr(0, name.find('.'));
  return location;
}

}  // namespace tessaryn
