#include "platform/windows/windows_platform.h"

#include <optional>
#include <vector>

#include "platform/code_page_system.h"
#include "platform/environment_drives.h"
#include "platform/host_charset.h"
#include "platform/site_environment_system.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "platform/tick_pausing_launcher.h"
#include "platform/windows/host_places_system.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_country.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process_launcher.h"
#include "platform/windows/windows_sound.h"
#include "platform/windows/windows_system.h"

namespace tessaryn::platform {
namespace {

// No NetWare client runs on today's Windows: the station is the simulated
// one NW_STATION names, or none (standalone).
std::optional<NetWareStation> loadStation(const System& system, Console& console) {
  std::optional<std::string> path = system.environment("NW_STATION");
  if (!path || path->empty()) return std::nullopt;
  std::optional<NetWareStation> station = NetWareStation::load(*path);
  if (!station) console.writeStandardError("NW_STATION: cannot read " + *path + "\n");
  return station;
}

std::vector<const DriveMappings*> driveSources(const std::optional<NetWareStation>& station,
                                               const DriveMappings& environmentDrives) {
  std::vector<const DriveMappings*> sources;
  if (station) sources.push_back(&*station);
  sources.push_back(&environmentDrives);
  return sources;
}

}  // namespace

struct WindowsPlatform::Services {
  Services()
      : system(host, findSiteEnvironment(host)),
        charset(HostCharset::fromEnvironment(system)),
        country(system),
        console(system, country.codePage()),
        reasons(console.codePage()),
        station(loadStation(system, console)),
        environmentDrives(system),
        places(system, driveSources(station, environmentDrives)),
        programSystem(places, country, charset),
        files(driveSources(station, environmentDrives), HostNames(charset, country)),
        processes(files, HostNames(charset, country)),
        sound(system),
        launcher(processes, sound) {
    host.runBeforeExit([this] {
      console.flushStandardOutput();
      sound.shutDown();
    });
  }

  WindowsSystem host;  // the host's own values (UTF-8)
  SiteEnvironmentSystem system;  // with site.env's
  HostCharset charset;
  WindowsCountry country;
  WindowsConsole console;
  WindowsFailureReasons reasons;
  std::optional<NetWareStation> station;
  EnvironmentDrives environmentDrives;
  HostPlacesSystem places;  // the program's folder beyond the drive mappings
  CodePageSystem programSystem;  // the values as the program sees them, in the code page
  WindowsFileSystem files;
  WindowsProcessLauncher processes;
  WindowsSound sound;
  TickPausingLauncher<WindowsSound> launcher;  // no tick while a child runs
  NoNetWareShell noNetWareShell;
  std::optional<SimulatedNetWareShell> simulatedShell =
      station ? std::optional<SimulatedNetWareShell>(std::in_place, *station) : std::nullopt;
  NetWareShell& netwareShell() {
    if (simulatedShell) return *simulatedShell;
    return noNetWareShell;
  }
};

WindowsPlatform::WindowsPlatform()
    : services_(std::make_unique<Services>()),
      platform_(std::make_unique<Platform>(Platform{services_->programSystem, services_->files,
                                                    services_->console, services_->country,
                                                    services_->launcher, services_->netwareShell(), services_->reasons,
                                                    services_->sound.speaker(),
                                                    services_->sound.tick()})) {}

WindowsPlatform::~WindowsPlatform() = default;

}  // namespace tessaryn::platform
