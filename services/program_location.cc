/*
 * Splits the program's path into directory and base name, and finds files that may lie beside the
 * program or in the configuration directory.
 */
#include "services/program_location.h"

#include "platform/site_directories.h"
#include "services/text.h"

namespace tessaryn {

namespace {

bool exists(platform::FileSystem& files, const std::string& path) {
  dos::DosError error = dos::kSuccess;
  return files.findFirst(path, platform::attribute::kAll, error) != nullptr;
}

}  // namespace

ProgramLocation locateProgram(std::string_view programPath, std::string_view systemConfiguration) {
  platform::SiteDirectories directories =
      platform::siteDirectoriesOf(programPath, systemConfiguration);
  ProgramLocation location;
  // The directory must be a leading part of programPath, as its length is where the name starts.
  // The cut to 8 comes before the dot is sought, so TOOL.EXE gives TOOL.
  std::string name = cutTo(programPath.substr(directories.program.size()), 8);
  location.baseName = name.substr(0, name.find('.'));
  location.programDirectory = std::move(directories.program);
  location.configDirectory = std::move(directories.configuration);
  return location;
}

std::string fileBesideProgram(const ProgramLocation& location, platform::FileSystem& files,
                              std::string_view name) {
  std::string beside = location.programDirectory + std::string(name);
  if (location.configDirectory.empty() || exists(files, beside)) return beside;
  std::string configured = location.configDirectory + std::string(name);
  // When neither file exists the path beside the program is returned, so the result may name a
  // missing file.
  return exists(files, configured) ? configured : beside;
}

}  // namespace tessaryn
