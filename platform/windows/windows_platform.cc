#include "platform/windows/windows_platform.h"

#include <string>

#include "platform/code_page_system.h"
#include "platform/host_charset.h"
#include "platform/site_environment_system.h"
#include "platform/station/site_station.h"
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

struct WindowsPlatform::Services {
  Services()
      : system(host, findSiteEnvironment(host)),
        charset(HostCharset::fromEnvironment(system)),
        country(system),
        console(system, country.codePage()),
        reasons(console.codePage()),
        // No NetWare client runs on today's Windows: the station is the
        // simulated one NW_STATION names, or none (standalone).
        station(system, [this](const std::string& problem) { console.writeStandardError(problem); }),
        places(system, station.driveSources()),
        programSystem(places, country, charset),
        files(station.driveSources(), HostNames(charset, country)),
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
  SiteStation station;  // the simulated NetWare station, the drives, the shell
  HostPlacesSystem places;  // the program's folder beyond the drive mappings
  CodePageSystem programSystem;  // the values as the program sees them, in the code page
  WindowsFileSystem files;
  WindowsProcessLauncher processes;
  WindowsSound sound;
  TickPausingLauncher<WindowsSound> launcher;  // no tick while a child runs
};

WindowsPlatform::WindowsPlatform()
    : services_(std::make_unique<Services>()),
      platform_(std::make_unique<Platform>(Platform{services_->programSystem, services_->files,
                                                    services_->console, services_->country,
                                                    services_->launcher, services_->station.shell(),
                                                    services_->reasons,
                                                    services_->sound.speaker(),
                                                    services_->sound.tick()})) {}

WindowsPlatform::~WindowsPlatform() = default;

}  // namespace tessaryn::platform
