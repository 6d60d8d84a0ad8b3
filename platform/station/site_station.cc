#include "platform/station/site_station.h"

namespace tessaryn::platform {

namespace {

std::optional<NetWareStation> loadStation(
    const System& system, const std::function<void(const std::string&)>& tellProblem) {
  std::optional<std::string> path = system.environment("NW_STATION");
  if (!path || path->empty()) return std::nullopt;
  std::optional<NetWareStation> station = NetWareStation::load(*path);
  if (!station) tellProblem("NW_STATION: cannot read " + *path + "\n");
  return station;
}

}  // namespace

SiteStation::SiteStation(const System& system,
                         const std::function<void(const std::string&)>& tellProblem)
    : station_(loadStation(system, tellProblem)), environmentDrives_(system) {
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
