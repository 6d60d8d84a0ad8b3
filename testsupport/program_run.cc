#include "testsupport/program_run.h"

#include <filesystem>

namespace tessaryn::testing {

std::string buildPath(const std::string& name) {
  std::string path = std::string(TESSARYN_BUILD_DIR) + "/" + name;
#ifdef _WIN32
  // The program and its modes are .exe files on Windows.
  if (std::error_code ignored; std::filesystem::exists(path + ".exe", ignored))
    return path + ".exe";
#endif
  return path;
}
std::string sourcePath(const std::string& relative) {
  return std::string(TESSARYN_SOURCE_DIR) + "/" + relative;
}

ProgramRun siteRun(const std::string& site, std::vector<std::string> arguments) {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.environment["NB"] = site + "/nb";
  run.environment["DOS_DRIVE_C"] = site;
  run.environment["PMUSER"] = "john";
  return run;
}

void copyStation(const std::string& station) {
  // Entry by entry: a copy of a directory into one that exists is refused
  // by some hosts' library (MinGW's) as "file exists".
  for (const auto& entry : std::filesystem::directory_iterator(sourcePath("examples/station")))
    std::filesystem::copy(entry.path(), std::filesystem::path(station) / entry.path().filename(),
                          std::filesystem::copy_options::recursive);
}

ProgramRun stationRun(const std::string& station, std::vector<std::string> arguments) {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.environment["NW_STATION"] = station + "/station.ini";
  run.environment["NB"] = "N:\\";
  return run;
}

std::vector<std::string> linesOf(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(output.substr(start, end - start));
  if (start < output.size()) lines.push_back(output.substr(start));
  return lines;
}

}  // namespace tessaryn::testing
