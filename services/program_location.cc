#include "services/program_location.h"

#include "services/text.h"

namespace tessaryn {

namespace {

std::string configDirectoryOf(std::string_view programDirectory) {
  if (!programDirectory.ends_with("/bin/")) return "";
  std::string_view prefix = programDirectory.substr(0, programDirectory.size() - 5);
  // A system install keeps its configuration in /etc, not in /usr/etc.
  if (prefix.empty() || prefix == "/usr") return "/etc/tessaryn/";
  return std::string(prefix) + "/etc/tessaryn/";
}

bool exists(platform::FileSystem& files, const std::string& path) {
  dos::DosError error = dos::kSuccess;
  return files.findFirst(path, platform::attribute::kAll, error) != nullptr;
}

}  // namespace

ProgramLocation locateProgram(std::string_view programPath, std::string_view systemConfiguration) {
  std::size_t cut = programPath.find_last_of("\\/:");
  std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  ProgramLocation location;
  // The directory is kept whole: cut short it would name another directory,
  // and the host's paths are often longer than DOS allowed.
  location.programDirectory = std::string(programPath.substr(0, nameStart));
  std::string name = cutTo(programPath.substr(nameStart), 8);
  location.baseName = name.substr(0, name.find('.'));
  location.configDirectory = configDirectoryOf(location.programDirectory);
  if (location.configDirectory.empty()) location.configDirectory = std::string(systemConfiguration);
  return location;
}

std::string fileBesideProgram(const ProgramLocation& location, platform::FileSystem& files,
                              std::string_view name) {
  std::string beside = location.programDirectory + std::string(name);
  if (location.configDirectory.empty() || exists(files, beside)) return beside;
  std::string configured = location.configDirectory + std::string(name);
  return exists(files, configured) ? configured : beside;
}

}  // namespace tessaryn
