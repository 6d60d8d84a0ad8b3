#pragma once
// What the NetWare side of a run is made of on either OS: the simulated
// station NW_STATION names (none when unset; a file that cannot be read is
// kept as a start-up problem and the run is standalone), the drives the
// program maps (the station's drives and volumes before DOS_DRIVE_x), and the
// shell the program asks (the station's, else none).

#include <optional>
#include <string>
#include <vector>

#include "platform/drive_mappings.h"
#include "platform/environment_drives.h"
#include "platform/netware_shell.h"
#include "platform/startup_problem.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "platform/system.h"

namespace tessaryn::platform {

class SiteStation {
 public:
  // `system` must outlive this.
  explicit SiteStation(const System& system);
  SiteStation(const SiteStation&) = delete;
  SiteStation& operator=(const SiteStation&) = delete;

  // The drive mappings in the order they are asked; they live as long as this.
  std::vector<const DriveMappings*> driveSources() const;
  NetWareShell& shell();
  // "NW_STATION <path>" and why, when the file it names could not be read.
  const std::optional<StartupProblem>& problem() const { return problem_; }

 private:
  std::optional<StartupProblem> problem_;
  std::optional<NetWareStation> station_;
  EnvironmentDrives environmentDrives_;
  NoNetWareShell noShell_;
  std::optional<SimulatedNetWareShell> simulatedShell_;
};

}  // namespace tessaryn::platform
