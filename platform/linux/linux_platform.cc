#include "platform/linux/linux_platform.h"

#include <cstdio>
#include <vector>

#include "platform/code_page_system.h"
#include "platform/environment_drives.h"
#include "platform/host_charset.h"
#include "platform/linux/linux_console.h"
#include "platform/linux/linux_country.h"
#include "platform/linux/linux_failure_reasons.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_process_launcher.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_system.h"
#include "platform/site_environment_system.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "platform/linux/standard_streams.h"
#include "platform/tick_pausing_launcher.h"

namespace tessaryn::platform {
namespace {

// The NetWare station named by NW_STATION; none when unset or unreadable.
std::optional<NetWareStation> loadStation(const System& system) {
  std::optional<std::string> path = system.environment("NW_STATION");
  if (!path || path->empty()) return std::nullopt;
  std::optional<NetWareStation> station = NetWareStation::load(*path);
  if (!station) std::fprintf(stderr, "NW_STATION: cannot read %s\n", path->c_str());
  return station;
}

// The station's drives and volumes come before the environment's drives.
std::vector<const DriveMappings*> driveSources(const std::optional<NetWareStation>& station,
                                               const DriveMappings& environmentDrives) {
  std::vector<const DriveMappings*> sources;
  if (station) sources.push_back(&*station);
  sources.push_back(&environmentDrives);
  return sources;
}

}  // namespace

struct LinuxPlatform::Services {
  Services(int argc, char** argv)
      : streamsReady((prepareStandardStreams(), true)),
        host(argc, argv),
        system(host, findSiteEnvironment(host)),
        charset(HostCharset::fromEnvironment(system)),
        country(system),
        programSystem(system, country, charset),
        station(loadStation(system)),
        environmentDrives(system),
        files(driveSources(station, environmentDrives), "/proc/self/mounts",
              HostNames(charset, country)),
        console(system, country.codePage()),
        reasons(console),
        processes(files, HostNames(charset, country)),
        sound(system),
        launcher(processes, sound) {
    host.runBeforeExit([this] { console.flushStandardOutput(); });
  }

  bool streamsReady;  // first: before any service opens a file
  LinuxSystem host;
  // The host's own values with site.env's: the platform reads host paths from it.
  SiteEnvironmentSystem system;
  HostCharset charset;
  LinuxCountry country;
  CodePageSystem programSystem;  // the values as the program sees them, in the code page
  std::optional<NetWareStation> station;
  EnvironmentDrives environmentDrives;
  LinuxFileSystem files;
  LinuxConsole console;
  LinuxFailureReasons reasons;
  LinuxProcessLauncher processes;
  LinuxSound sound;
  TickPausingLauncher<LinuxSound> launcher;  // no tick while a child runs
  NoNetWareShell noNetWareShell;
  std::optional<SimulatedNetWareShell> simulatedShell =
      station ? std::optional<SimulatedNetWareShell>(std::in_place, *station) : std::nullopt;
  NetWareShell& netwareShell() {
    if (simulatedShell) return *simulatedShell;
    return noNetWareShell;
  }
};

LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : services_(std::make_unique<Services>(argc, argv)),
      platform_(std::make_unique<Platform>(Platform{services_->programSystem, services_->files,
                                                    services_->console, services_->country,
                                                    services_->launcher,
                                                    services_->netwareShell(),
                                                    services_->reasons,
                                                    services_->sound.speaker(),
                                                    services_->sound.tick()})) {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace tessaryn::platform
