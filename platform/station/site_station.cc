#include "platform/station/site_station.h"

#include <filesystem>
#include <system_error>

namespace tessaryn::platform {

namespace {

// Why a station file could not be read, in the DOS terms both OSes word:
// not there, or there and refused (a directory, no right to read it).
HostFailure stationFileFailure(const std::string& hostPath) {
  std::error_code error;
  const bool exists = std::filesystem::exists(hostPath, error);
  return HostFailure{0, exists || error ? dos::kAccessDenied : dos::kFileNotFound};
}

std::optional<NetWareStation> loadStation(const System& system,
                                          std::optional<StartupProblem>& problem) {
  std::optional<std::string> path = system.environment("NW_STATION");
  if (!path || path->empty()) return std::nullopt;
  std::optional<NetWareStation> station = NetWareStation::load(*path);
  if (!station) problem = StartupProblem{"NW_STATION " + *path, stationFileFailure(*path)};
  return station;
}

}  // namespace

SiteStation::SiteStation(const System& system)
    : station_(loadStation(system, problem_)), environmentDrives_(system) {
  if (station_) simulatedShell_.emplace(*station_);
}

std::vector<const DriveMappings*> SiteStation::driveSources() const {
  std::vector<const DriveMappings*> sources;
  if (station_) sources.push_back(&*station_);
  sources.push_back(&environmentDrives_);
  return sources;
}

NetWareShell& SiteStation::shell() {
  if (simulatedShell_) return *simulatedShell_;
  return noShell_;
}

}  // namespace tessaryn::platform
