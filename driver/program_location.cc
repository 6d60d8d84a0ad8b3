/*
 * Splits a program path into its directory, trailing separator kept, and its base name.
 */
#include "driver/program_location.h"

#include "driver/text.h"

namespace tessaryn {

ProgramLocation locateProgram(std::string_view programPath) {
  std::size_t cut = programPath.find_last_of("\\/:");
  std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  ProgramLocation location;
  location.programDirectory = cutTo(programPath.substr(0, nameStart), 67);
  std::string name = cutTo(programPath.substr(nameStart), 8);
  // NEWMAIL.EXE, cut to "NEWMAIL.", gives NEWMAIL; without a dot, the whole cut name stays.
  location.baseName = name.substr(0, name.find('.'));
  return location;
}

}  // namespace tessaryn
